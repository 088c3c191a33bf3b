#pragma once
// The window that shows one rich tip: a balloon with a stem pointing at its anchor, or a
// plain rectangle, with an icon and a bold title over the word-wrapped description.

#include <QColor>
#include <QIcon>
#include <QString>
#include <QWidget>

class TToolTipWindow : public QWidget {
    Q_OBJECT
public:
    explicit TToolTipWindow(bool Balloon);

    bool Balloon() const { return FBalloon; }
    QString Title() const { return FTitle; }
    QString Text() const { return FText; }
    QIcon Icon() const { return FIcon; }
    int IconSize() const { return FIconSize; }
    QColor BackgroundColor() const { return FBackground; }
    QColor TextColor() const { return FTextColor; }
    int MaxWidth() const { return FMaxWidth; }

    void SetText(const QString &Text);
    void SetTitle(const QString &Title, const QIcon &Icon, int IconSize);
    void SetColors(const QColor &Background, const QColor &Text);
    void SetMaxWidth(int Pixels);

    // Places the tip below Anchor (global coordinates), horizontally centred on it when
    // Centered, else starting at it; kept on Anchor's screen.
    void ShowAt(const QPoint &Anchor, bool Centered);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRect BodyRect() const;
    QSize ContentSize() const;

    bool FBalloon;
    QString FTitle;
    QString FText;
    QIcon FIcon;
    int FIconSize = 0;
    QColor FBackground;
    QColor FTextColor;
    int FMaxWidth = 400;
    int FStemX = 0; // x of the stem's point, in window coordinates
};
