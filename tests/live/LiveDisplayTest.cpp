#include "live/BarGraph.h"
#include "live/ChannelStrip.h"
#include "live/ColouredBars.h"
#include "live/FlagsEventsGroup.h"
#include "live/LiveDisplay.h"
#include "platform/Clock.h"

#include "live/FakeScope.h"
#include "widgets/WaitFor.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// A display as the main window wires it, with the chip and the scope recorded.
class LiveDisplayFixture : public ::testing::Test {
protected:
    LiveDisplayFixture()
    {
        Platform::SetClock(&Clock);
        Clock.SetTicks(1000);
        Display = std::make_unique<TLiveDisplay>();
        Display->resize(1000, 420);
        Display->SetStreamBlocks({true, true, true, true});
        Display->SetScope(&Scope);
        Display->OnChipCommand = [this](TChipCommand c) {
            Commands.push_back(c);
            return WriteSucceeds;
        };
        Display->OnCheckDevicePower = [this] {
            if (!PowerOn)
                Messages.push_back(QStringLiteral("Device power is off!"));
            return PowerOn;
        };
        Display->IsLoadingSettings = [this] { return LoadingSettings; };
        Display->OnWriteActiveChannels = [this](uint8_t mask) { Writes.push_back(mask); };
        Display->OnLoadImageScope = [this](const QPixmap &, int index) { ScopePictures.push_back(index); };
        Display->OnMessage = [this](const QString &text, bool) { Messages.push_back(text); };
        V.FCurrentChs = {1400, 1500, 1600, 1700, 1800, 1900};
        V.FLTAChs = {1280, 1550, 1600, 1700, 1800, 1900};
    }
    ~LiveDisplayFixture() override { Platform::SetClock(nullptr); }

    // One packet in a screen frame of its own: the labels show it at once.
    void Packet()
    {
        Display->UpdateLabels(V);
        Display->UpdateGraphs(V);
        EndFrame();
    }
    void EndFrame()
    {
        if (Display->BarTimer.isActive())
            Display->BarTimerTimer();
        if (Display->LabelTimer.isActive()) {
            Display->LabelTimer.stop();
            Display->LabelTimerTimer();
        }
    }
    QLabel *Label(const char *name) const { return Display->findChild<QLabel *>(QString::fromLatin1(name)); }
    QCheckBox *Box(const QString &name) const { return Display->findChild<QCheckBox *>(name); }
    QColor Back(QLabel *l) const { return l->palette().color(QPalette::Window); }
    qint64 PictureKey(int n) const { return Display->ChannelStrip->CHPTShapes[n]->pixmap().cacheKey(); }

    Platform::FakeClock Clock;
    FakeScope Scope;
    std::unique_ptr<TLiveDisplay> Display;
    TLiveValues V;
    bool PowerOn = true;
    bool LoadingSettings = false;
    bool WriteSucceeds = true;
    std::vector<TChipCommand> Commands;
    std::vector<uint8_t> Writes;
    std::vector<int> ScopePictures;
    QStringList Messages;
};

TEST_F(LiveDisplayFixture, ControlsCarryTheirNames)
{
    for (const char *name : {"CS0Lbl", "CS7Lbl", "LTA5Lbl", "DT0Lbl", "PowerModesLabel", "ATIBLabel", "LPLabel",
                             "NPSegLabel", "ResetLabel", "FEGlobalLabel", "FEHallCoverLabel", "FESARAcLabel",
                             "CH0PTShape", "CH5Label"})
        EXPECT_NE(Label(name), nullptr) << name;
    for (const char *name : {"RedoATIBtn", "ReseedBtn", "SoftResetButton", "AckResetButton"})
        EXPECT_NE(Display->findChild<QPushButton *>(QString::fromLatin1(name)), nullptr) << name;
    EXPECT_NE(Box(QStringLiteral("AllCHsCheck")), nullptr);
    EXPECT_NE(Box(QStringLiteral("CH7Check")), nullptr);
    EXPECT_EQ(Display->BarGraph->objectName(), QStringLiteral("BarGraph"));
    EXPECT_EQ(Display->BarGraph->Series1->name(), QStringLiteral("CS"));
    EXPECT_EQ(Display->BarGraph->Series2->name(), QStringLiteral("LTA"));
    EXPECT_EQ(Label("CS0Lbl")->accessibleDescription(), QStringLiteral("Count CH0"));
    EXPECT_EQ(Display->FlagsGroup->title(), QStringLiteral("Flags && Events"));
}

TEST_F(LiveDisplayFixture, PacketsFillLabelsAndSeriesButNeverRepaint)
{
    Display->StopFrames(); // draws what is pending
    QTest::qWait(20);  // the graph's first drawing after its creation
    QSignalSpy replots(Display->BarGraph, &QCustomPlot::afterReplot);
    // Whole drawings and drawings of the bars alone.
    const auto draws = [&] { return replots.count() + Display->BarGraph->BarRedraws(); };
    for (int i = 0; i < 50; ++i) {
        V.FCurrentChs[2] = 1600 + i;
        Packet();
    }
    QTest::qWait(30);
    EXPECT_EQ(draws(), 0);
    EXPECT_EQ(Label("CS2Lbl")->text(), QStringLiteral("1649"));
    EXPECT_EQ(Label("DT0Lbl")->text(), QStringLiteral("-120"));
    EXPECT_EQ(Display->BarGraph->Series1->data()->size(), 6);
    EXPECT_EQ(Display->BarGraph->Series1->data()->at(2)->value, 1649);
    EXPECT_EQ(Display->BarGraph->Series2->data()->at(1)->value, 1550);
    EXPECT_EQ(Display->BarGraph->Series1->BarColour(0), qRgb(0, 193, 97));

    // The timer draws, once per change, and only the bars.
    Display->BarTimerTimer();
    EXPECT_EQ(draws(), 1);
    Display->BarTimerTimer();
    EXPECT_EQ(draws(), 1);
    // A count that moves a bar by less than a pixel changes nothing on the screen.
    V.FCurrentChs[2] = 1650;
    Packet();
    Display->BarTimerTimer();
    EXPECT_EQ(draws(), 1);
    // A bar that moves is drawn again alone, never more than once a screen frame.
    V.FCurrentChs[2] = 2400;
    Packet();
    Display->StartFrames();
    EXPECT_TRUE(WaitFor([&] { return draws() == 2; }));
    EXPECT_EQ(replots.count(), 0);
    Display->StopFrames();
}

TEST_F(LiveDisplayFixture, BarsDrawnAloneLookAsTheWholeGraphDrawsThem)
{
    const auto screen = [&] { return Display->BarGraph->grab().toImage(); };
    Display->StopFrames();
    Display->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Display.get()));
    Display->SetGraphBackImage(Display->Pictures().TouchPNG());
    Packet();
    // A bar that grows, one that shrinks, one that changes its colour. The packet's labels
    // and pictures go first and the window settles: the layout change they may bring, and
    // the lining up of the labels under the bars after it, would otherwise draw the whole
    // graph in place of the bars alone.
    V.FCurrentChs[2] = 2400;
    V.FLTAChs[0] = 300;
    V.FTouchBools[1] = true;
    Display->UpdateLabels(V);
    EndFrame();
    for (int i = 0; i < 40; ++i) {
        Display->BarGraph->ForceRepaint();
        QTest::qWait(50);
        if (!Display->BarGraph->HasChanges() && !Display->RePosTimer.isActive())
            break;
    }
    Display->BarGraph->ForceRepaint();
    const QImage before = screen();
    Display->UpdateGraphs(V);
    EXPECT_TRUE(WaitFor([&] {
        Display->BarTimerTimer();
        return Display->BarGraph->BarRedraws() == 1;
    }));
    const QImage alone = screen();
    Display->BarGraph->ForceRepaint();
    const QImage whole = screen();
    EXPECT_NE(alone, before);
    EXPECT_EQ(alone, whole);
}

TEST_F(LiveDisplayFixture, LabelsShowTheLatestPacketOncePerFrame)
{
    // Streaming: every packet waits for the graph's frame, which shows the last one.
    Packet();
    for (int i = 1; i <= 20; ++i) {
        V.FCurrentChs[2] = 1600 + i;
        Display->UpdateLabels(V);
    }
    EXPECT_EQ(Label("CS2Lbl")->text(), QStringLiteral("1600"));
    EXPECT_TRUE(WaitFor([&] { return Label("CS2Lbl")->text() == QStringLiteral("1620"); }));

    // Paused: the frame the stop cut short is shown; then a packet shows at once, and
    // those that follow it within LabelTimer's period when it runs out.
    V.FCurrentChs[2] = 1630;
    Display->UpdateLabels(V);
    Display->StopFrames();
    EXPECT_EQ(Label("CS2Lbl")->text(), QStringLiteral("1630"));
    V.FCurrentChs[2] = 1640;
    Display->UpdateLabels(V);
    EXPECT_EQ(Label("CS2Lbl")->text(), QStringLiteral("1640"));
    for (int i = 1; i <= 20; ++i) {
        V.FCurrentChs[2] = 1640 + i;
        Display->UpdateLabels(V);
    }
    EXPECT_EQ(Label("CS2Lbl")->text(), QStringLiteral("1640"));
    EXPECT_TRUE(WaitFor([&] { return Label("CS2Lbl")->text() == QStringLiteral("1660"); }));
}

// The reports that wait for a frame are handed over first, so the frame shows them. With
// nothing to draw the frames rest until a packet comes; with frames off, nothing wakes them.
TEST_F(LiveDisplayFixture, FramesHandOverReportsAndRestWhileNothingChanges)
{
    int stopped = 0;
    bool report = true;
    Display->OnFrame = [&] {
        if (!report)
            return;
        V.FCurrentChs[2] = 1777;
        Display->UpdateLabels(V);
    };
    Display->OnFramesStopped = [&] { ++stopped; };
    ASSERT_TRUE(Display->BarTimer.isActive());
    Display->BarTimerTimer();
    EXPECT_EQ(Label("CS2Lbl")->text(), QStringLiteral("1777"));

    report = false;
    for (int i = 0; i < 20 && Display->BarTimer.isActive(); ++i) {
        QTest::qWait(20); // past the graph's frame limit
        Display->BarTimerTimer();
    }
    EXPECT_FALSE(Display->BarTimer.isActive());
    EXPECT_EQ(stopped, 1);
    EXPECT_TRUE(Display->FramesOn());
    V.FCurrentChs[2] = 1778;
    Display->UpdateLabels(V);
    EXPECT_TRUE(Display->BarTimer.isActive());

    Display->StopFrames();
    EXPECT_EQ(stopped, 2);
    EXPECT_EQ(Label("CS2Lbl")->text(), QStringLiteral("1778")) << "the frame the stop cut short is shown";
    V.FCurrentChs[2] = 1779;
    Display->UpdateGraphs(V);
    Display->UpdateLabels(V);
    EXPECT_FALSE(Display->BarTimer.isActive());
}

TEST_F(LiveDisplayFixture, PicturesChangeOnlyOnStateChange)
{
    const TChannelPictures &pics = Display->Pictures();
    Packet();
    EXPECT_EQ(PictureKey(0), pics.NonePNG().cacheKey());
    EXPECT_TRUE(ScopePictures.empty());

    V.FProxBools[0] = true;
    V.FTouchBools[1] = true;
    Packet();
    EXPECT_EQ(PictureKey(0), pics.ProxPNG().cacheKey());
    EXPECT_EQ(PictureKey(1), pics.TouchPNG().cacheKey());
    EXPECT_EQ(ScopePictures, (std::vector<int>{0, 1}));

    // A steady stream assigns nothing: a picture set behind the display's back stays.
    Display->LoadImage(pics.NonePNG(), 0);
    for (int i = 0; i < 10; ++i)
        Packet();
    EXPECT_EQ(PictureKey(0), pics.NonePNG().cacheKey());
    EXPECT_EQ(ScopePictures.size(), 2u);

    // Start puts every picture back to none.
    Display->StartDisplay();
    EXPECT_EQ(PictureKey(1), pics.NonePNG().cacheKey());
    EXPECT_EQ(Display->BarGraph->Series1->data()->size(), 0);
}

TEST_F(LiveDisplayFixture, EventLabelHoldInStreamingMode)
{
    QLabel *global = Label("FEGlobalLabel");
    V.FEGlobal = true;
    Packet();
    EXPECT_EQ(Back(global), QColor(0, 255, 255));
    V.FEGlobal = false;
    Clock.Advance(199);
    Packet();
    EXPECT_EQ(Back(global), QColor(0, 255, 255));
    Clock.Advance(1);
    Packet();
    EXPECT_EQ(Back(global), QColor(240, 240, 240));
    EXPECT_FALSE(Display->EventTimer.isActive());
}

TEST_F(LiveDisplayFixture, EventLabelGoesOutThroughEventTimerInEventMode)
{
    QLabel *cover = Label("FEHallCoverLabel");
    Display->SetEventMode(true);
    V.FEHallClosed = true;
    Packet();
    EXPECT_EQ(Back(cover), QColor(255, 128, 0));
    EXPECT_EQ(cover->palette().color(QPalette::WindowText), QColor(Qt::white));
    EXPECT_TRUE(Display->EventTimer.isActive());

    // No further packet arrives; the timer keeps the label lit until 200 ms have passed.
    QTest::qWait(120);
    EXPECT_EQ(Back(cover), QColor(255, 128, 0));
    Clock.Advance(200);
    EXPECT_TRUE(WaitFor([&] { return Back(cover) == QColor(240, 240, 240); }, 500));
    EXPECT_TRUE(Display->EventTimer.isActive());

    Display->SetEventMode(false);
    EXPECT_TRUE(WaitFor([&] { return !Display->EventTimer.isActive(); }, 500));
}

TEST_F(LiveDisplayFixture, UntickingAChannelWritesTheMaskAndClearsItsPicture)
{
    const TChannelPictures &pics = Display->Pictures();
    V.FTouchBools[3] = true;
    Packet();
    ASSERT_EQ(PictureKey(3), pics.TouchPNG().cacheKey());
    Box(QStringLiteral("CH3Check"))->click();
    EXPECT_EQ(Writes, (std::vector<uint8_t>{0b110111}));
    EXPECT_EQ(PictureKey(3), pics.NonePNG().cacheKey());
    EXPECT_EQ(Display->Model().FResources[3], TRecourceStatus::rsTouch);
    Packet();
    EXPECT_EQ(Label("CS3Lbl")->text(), QStringLiteral("N/A"));
    EXPECT_EQ(Display->BarGraph->Series1->data()->at(3)->value, 0);
    EXPECT_TRUE(Display->FActiveChannels());
}

TEST_F(LiveDisplayFixture, ChannelClickWritesNothingWhileLoadingOrPoweredOff)
{
    LoadingSettings = true;
    Box(QStringLiteral("CH2Check"))->click();
    EXPECT_TRUE(Writes.empty());
    EXPECT_TRUE(Messages.isEmpty());
    LoadingSettings = false;
    PowerOn = false;
    Box(QStringLiteral("CH1Check"))->click();
    EXPECT_TRUE(Writes.empty());
    EXPECT_EQ(Messages, QStringList{QStringLiteral("Device power is off!")});
    // The boxes keep their new state and the labels follow them.
    Packet();
    EXPECT_EQ(Label("CS1Lbl")->text(), QStringLiteral("N/A"));
    EXPECT_EQ(Label("CS2Lbl")->text(), QStringLiteral("N/A"));
}

TEST_F(LiveDisplayFixture, AllUntickedAndTicked)
{
    QCheckBox *all = Box(QStringLiteral("AllCHsCheck"));
    all->click();
    EXPECT_EQ(Writes, (std::vector<uint8_t>{0}));
    EXPECT_TRUE(Commands.empty());
    EXPECT_FALSE(Display->FActiveChannels());
    for (int n = 0; n < 6; ++n)
        EXPECT_FALSE(Display->ChannelStrip->CHChecks[n]->isChecked());
    Scope.TimerRunning = true;
    Packet();
    EXPECT_FALSE(Scope.TimerRunning);
    EXPECT_TRUE(Scope.Points.empty());

    all->click();
    EXPECT_EQ(Writes, (std::vector<uint8_t>{0, 0x3F}));
    EXPECT_EQ(Commands, (std::vector<TChipCommand>{TChipCommand::ccRedoATI}));
    EXPECT_TRUE(Display->FActiveChannels());

    // With the chip off the boxes still change and "Redo ATI" is still tried.
    PowerOn = false;
    all->click();
    all->click();
    EXPECT_EQ(Writes.size(), 2u);
    EXPECT_EQ(Messages.size(), 2);
    EXPECT_EQ(Commands.size(), 2u);
    for (int n = 0; n < 6; ++n)
        EXPECT_TRUE(Display->ChannelStrip->CHChecks[n]->isChecked());
}

TEST_F(LiveDisplayFixture, ChipCommandButtons)
{
    const std::pair<const char *, TChipCommand> buttons[] = {
        {"RedoATIBtn", TChipCommand::ccRedoATI},
        {"ReseedBtn", TChipCommand::ccReseed},
        {"SoftResetButton", TChipCommand::ccSoftReset},
    };
    for (const auto &[name, command] : buttons) {
        Commands.clear();
        Display->findChild<QPushButton *>(QString::fromLatin1(name))->click();
        EXPECT_EQ(Commands, std::vector<TChipCommand>{command}) << name;
    }

    // "Show Reset" stays enabled when its write fails, and waits for the reset otherwise.
    WriteSucceeds = false;
    Display->AckResetButtonClick();
    EXPECT_TRUE(Display->AckResetButton->isEnabled());
    WriteSucceeds = true;
    Display->AckResetButtonClick();
    EXPECT_FALSE(Display->AckResetButton->isEnabled());
    EXPECT_EQ(Commands.back(), TChipCommand::ccAckReset);
}

TEST_F(LiveDisplayFixture, BaselineView)
{
    Display->Delta(true, true, false);
    EXPECT_TRUE(Display->FDeltaOnly());
    EXPECT_EQ(Display->BarGraph->yAxis->range(), QCPRange(-100, 500));
    EXPECT_EQ(Messages, (QStringList{QStringLiteral("Long Term Averages are disabled"),
                                     QStringLiteral("Unable to calculate deltas!")}));
    Packet();
    EXPECT_EQ(Label("CS0Lbl")->text(), QStringLiteral("N/A"));
    EXPECT_EQ(Label("LTA1Lbl")->text(), QStringLiteral("N/A"));
    EXPECT_EQ(Label("DT1Lbl")->text(), QStringLiteral("50"));

    Messages.clear();
    Display->Delta(false, false, false);
    EXPECT_FALSE(Display->FDeltaOnly());
    EXPECT_EQ(Display->BarGraph->yAxis->range(), QCPRange(0, 1500));
    EXPECT_TRUE(Messages.isEmpty());
    EXPECT_EQ(Scope.BaselineCalls, (std::vector<bool>{true, false}));
    Packet();
    EXPECT_EQ(Label("CS0Lbl")->text(), QStringLiteral("1400"));
}

TEST_F(LiveDisplayFixture, LabelsLineUpUnderTheBarsAfterAResize)
{
    Display->StopFrames();
    QTest::qWait(20);  // the graph's first drawing after its creation
    QSignalSpy replots(Display->BarGraph, &QCustomPlot::afterReplot);
    Display->show();
    Display->resize(1200, 460);
    EXPECT_TRUE(Display->RePosTimer.isActive());
    // One placement after the burst of size changes settles.
    EXPECT_TRUE(WaitFor([&] { return !Display->RePosTimer.isActive(); }));
    EXPECT_EQ(replots.count(), 1);
    const auto centreOf = [&](QWidget *w) { return w->mapTo(Display.get(), w->rect().center()).x(); };
    int previous = -1;
    for (int n = 0; n < 6; ++n) {
        const int bar = Display->BarGraph->mapTo(Display.get(), QPoint(Display->BarGraph->XPixel(n), 0)).x();
        EXPECT_NEAR(centreOf(Label(QStringLiteral("CS%1Lbl").arg(n).toLatin1().constData())), bar, 1) << n;
        EXPECT_NEAR(centreOf(Display->ChannelStrip->CHPTShapes[n]), bar, 1) << n;
        EXPECT_GT(bar, previous);
        previous = bar;
    }

    // Engineering mode: eight columns, the extra bars' controls shown.
    Display->SetEngineeringMode(true);
    EXPECT_TRUE(WaitFor([&] { return !Display->RePosTimer.isActive(); }));
    const int bar7 = Display->BarGraph->mapTo(Display.get(), QPoint(Display->BarGraph->XPixel(7), 0)).x();
    EXPECT_TRUE(Label("CS7Lbl")->isVisible());
    EXPECT_NEAR(centreOf(Label("CS7Lbl")), bar7, 1);
    EXPECT_NEAR(centreOf(Label("CS0Lbl")), Display->BarGraph->mapTo(Display.get(), QPoint(Display->BarGraph->XPixel(0), 0)).x(), 1);
}

} // namespace
