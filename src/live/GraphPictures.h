#pragma once
// The two pictures shown centred behind the bar graph, drawn once at start-up:
// "BackText" while nothing streams yet, "WaitText" while a settings file is applied
// after Start and the bars are held back.

#include <QPixmap>

class TGraphPictures {
public:
    static constexpr int Width = 420;
    static constexpr int Height = 120;

    // Needs a QGuiApplication.
    TGraphPictures();

    const QPixmap &BackText() const { return FBackText; }
    const QPixmap &WaitText() const { return FWaitText; }

private:
    QPixmap FBackText;
    QPixmap FWaitText;
};
