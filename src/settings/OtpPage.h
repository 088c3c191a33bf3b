#pragma once
// "OTP Setup": the chip's I2C address in its fuse banks, and the Hall wheel calibration
// table of ATI targets per trim value.

#include <QWidget>

#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TNumberEdit;
class TTvxRadioGroup;

class TOtpPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int TrimCount = 15;

    explicit TOtpPage(QWidget *parent = nullptr);

    // I2C address group.
    QLabel *CurrentAddressLabel;
    QComboBox *NewAddressCombo;
    QPushButton *ReadAddressButton;
    QPushButton *WriteAddressButton;

    // Calibration table group (hidden until a trimmed chip is calibrated).
    QGroupBox *CalTableGroup;
    TTvxRadioGroup *ATIBaseOTPSetup;
    TNumberEdit *MaxCountsSpin;
    QLineEdit *IaLeftEdit;
    QLineEdit *IaRightEdit;
    QLabel *Ch23Label;
    QLabel *Ch45Label;
    QCheckBox *MisalignedMagnetCheck;
    QPushButton *CalculateTableButton;
    QPushButton *ApplyTargetsButton;
    std::array<QLabel *, TrimCount> TrimLabels;   // Trim1Label ..
    std::array<QLabel *, TrimCount> LeftLabels;   // Left1Label ..
    std::array<QLabel *, TrimCount> RightLabels;  // Right1Label ..

private:
    QGroupBox *BuildAddressGroup();
    QGroupBox *BuildCalTableGroup();
    void MisalignedMagnetCheckClick();
};
