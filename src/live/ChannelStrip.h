#pragma once
// The controls under the bars: per channel its proximity/touch picture, its number and
// check box and its count, LTA and delta labels; "All", the row captions, the column
// separators and, in engineering mode, the two extra bars' address edits, boxes and
// labels. Placed by hand under the bar positions (Place), since the columns follow the
// bar graph's axis rather than a layout grid.

#include <QWidget>

#include <array>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;

class TChannelStrip : public QWidget {
    Q_OBJECT
public:
    static constexpr int ChannelCount = 6;
    static constexpr int BarCount = 8;

    explicit TChannelStrip(QWidget *parent = nullptr);

    // Centre every column on its bar: X holds the bar positions in this widget's pixels,
    // Count is 6, or 8 with the extra bars.
    void Place(const std::array<int, BarCount> &X, int Count);
    void SetEngineeringMode(bool On);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    std::array<QLabel *, ChannelCount> CHPTShapes{};  // CH0PTShape .. CH5PTShape
    std::array<QLabel *, ChannelCount> CHLabels{};    // CH0Label .. CH5Label
    std::array<QCheckBox *, BarCount> CHChecks{};     // CH0Check .. CH7Check
    QCheckBox *AllCHsCheck = nullptr;
    std::array<QLabel *, BarCount> CSLbls{};          // CS0Lbl .. CS7Lbl
    std::array<QLabel *, ChannelCount> LTALbls{};     // LTA0Lbl .. LTA5Lbl
    std::array<QLabel *, ChannelCount> DTLbls{};      // DT0Lbl .. DT5Lbl
    std::array<QFrame *, ChannelCount - 1> Shapes{};  // Shape1 .. Shape5
    QLineEdit *BarAdrEdit1 = nullptr;
    QLineEdit *BarAdrEdit2 = nullptr;

private:
    std::array<QLabel *, 3> FCaptions{};  // "Count:", "LTA:", "Delta:"
};
