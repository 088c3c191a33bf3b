// Grabs the live display with plausible values, and each named picture, as PNGs for a
// visual check (not a test).
// Usage: kvr731-live-shots <output folder>
#include "live/BarGraph.h"
#include "live/FlagsEventsGroup.h"
#include "live/LiveDisplay.h"
#include "live/NamedPictures.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QTest>

namespace {

// CH0 and CH1 have counts below their LTAs (1386 vs 1502, 2410 vs 2436), while the other four are
// equal. Prox is shown on CH0 and prox plus touch on CH1.
TLiveValues Streaming()
{
    TLiveValues v;
    v.FCurrentChs = {1386, 2410, 3120, 2875, 1190, 1744};
    v.FLTAChs = {1502, 2436, 3120, 2875, 1190, 1744};
    v.FLPcsCH = v.FCurrentChs[0];
    v.FLPltaCH = v.FLTAChs[0];
    v.FProxBools[0] = true;
    v.FTouchBools[1] = true;
    v.FProxBools[1] = true;
    v.FSegNPActive = true;
    v.FEGlobal = true;
    v.FEPxs = true;
    return v;
}

// Keeps the streaming counts but clears every prox and touch flag and switches the global event
// off and the hall-closed event on.
TLiveValues LowPower()
{
    TLiveValues v = Streaming();
    v.FProxBools = {};
    v.FTouchBools = {};
    v.FLP = true;
    v.FPowerMode = 2;
    v.FEGlobal = false;
    v.FEHallClosed = true;
    return v;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));
    QDir().mkpath(out.path());

    QWidget window;
    window.setWindowTitle(QStringLiteral("Live display"));
    auto *row = new QHBoxLayout(&window);
    auto *left = new QWidget(&window);
    left->setFixedWidth(253);
    auto *column = new QVBoxLayout(left);
    column->setContentsMargins(4, 4, 4, 4);
    auto *display = new TLiveDisplay(&window, left);
    column->addWidget(display->FlagsGroup);
    column->addStretch(1);
    row->addWidget(left);
    row->addWidget(display, 1);
    // The fixed 253-pixel left column plus 1013 leaves the display 1013 pixels of width.
    window.resize(1013 + 253, 470);
    window.show();
    // Lets the window be shown and laid out before the first values arrive.
    QTest::qWait(100);

    display->SetStreamBlocks({true, true, true, true});
    display->StartDisplay();
    // Each shot feeds labels and graphs, waits, forces the bar graph to repaint, waits again, then
    // saves a grab of the whole window. It returns whether the save succeeded.
    const auto shot = [&](const TLiveValues &v, const QString &name) {
        display->UpdateLabels(v);
        display->UpdateGraphs(v);
        QTest::qWait(120);
        display->BarGraph->ForceRepaint();
        QTest::qWait(30);
        return window.grab().save(out.filePath(name));
    };
    bool ok = shot(Streaming(), QStringLiteral("live-streaming.png"));
    // ok comes after the call so every shot is still taken after an earlier one failed to save.
    ok = shot(LowPower(), QStringLiteral("live-lowpower.png")) && ok;

    display->SetEngineeringMode(true);
    display->Delta(true, true, true);
    // Same values as streaming, with bar 1 shown at 312 and CH0's count lowered to 1300.
    TLiveValues eng = Streaming();
    eng.Bar1Val = 312;
    eng.Bar1Shown = true;
    eng.FCurrentChs[0] = 1300;
    ok = shot(eng, QStringLiteral("live-baseline-engineering.png")) && ok;

    // Every named picture on its own, for a look at the artwork.
    const TNamedPictures pictures(display->Pictures());
    for (const QString &name : TNamedPictures::Names())
        ok = pictures.Picture(name).save(out.filePath(QStringLiteral("picture-%1.png").arg(name))) && ok;
    // The exit code is 1 if any picture failed to save.
    return ok ? 0 : 1;
}
