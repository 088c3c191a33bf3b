// The chip session's state as the real windows meet it: one owner for the start-up
// actions and the packets to drop, the display following every new stream setup, the
// bar graph's axis while nothing streams, the tool button and the hover hints.

#include "app/ProgramSimTest.h"

#include "live/BarGraph.h"
#include "settings/DataLogPage.h"
#include "settings/NumberEdit.h"
#include "link/ui/CtSetupUnit.h"
#include "settings/SettingsBottomBar.h"
#include "widgets/ToolTipItem.h"
#include "widgets/ToolTipManager.h"
#include "widgets/WaitFor.h"

#include <QListWidget>

namespace {

QString Na() { return QStringLiteral("N/A"); }

} // namespace

namespace {
class LiveSessionTest : public ProgramSim::ProgramSimTest {};
using Bytes = ProgramSim::Bytes;
} // namespace

TEST_F(LiveSessionTest, DisplayRefreshesAfterAStartWithoutTheSettingsFileOption)
{
    // The settings file was still pending at Stop, or had been applied: either way the
    // next start without the option must show its packets.
    for (const int streamedMs : {0, 300}) {
        SCOPED_TRACE(streamedMs);
        Open();
        SettingsForm->SetupPage->LoadSettingsCheck->setChecked(true);
        Click(MainForm->StartButton);
        Run(streamedMs);
        Click(MainForm->StartButton); // Stop
        SettingsForm->SetupPage->LoadSettingsCheck->setChecked(false);
        Click(MainForm->StartButton);
        EXPECT_FALSE(MainForm->Streaming->Requests.FBlockDisplay);
        Run(300);
        const TStreamDecoder &d = MainForm->Decoder;
        ASSERT_GT(d.FCurrentChs[0], 0);
        // The labels take the latest values once the screen frame is over.
        EXPECT_TRUE(WaitFor([&] { return MainForm->CSLbls[0]->text() == QString::number(d.FCurrentChs[0]); }));
        TearDown();
        SetUp();
    }
}

TEST_F(LiveSessionTest, DisplayFollowsTheStreamingSelectionApplied)
{
    Open();
    Click(MainForm->StartButton);
    Run(300);
    ASSERT_NE(MainForm->LTALbls[0]->text(), Na());

    // LTAs no longer streamed: no LTA and no delta from old LTAs.
    SettingsForm->SetupPage->LtaCheck->click();
    Click(SettingsForm->BottomBar->ApplyButton);
    Run(300);
    EXPECT_TRUE(WaitFor([&] { return MainForm->LTALbls[0]->text() == Na(); }));
    EXPECT_EQ(MainForm->DTLbls[0]->text(), Na());

    // Streamed again: shown again at once, not only after the next Start.
    SettingsForm->SetupPage->LtaCheck->click();
    Click(SettingsForm->BottomBar->ApplyButton);
    Run(300);
    EXPECT_TRUE(WaitFor([&] { return MainForm->LTALbls[0]->text() == QString::number(MainForm->Decoder.FLTAChs[0]); }));
}

TEST_F(LiveSessionTest, NewAxisRangeIsDrawnAtOnceWhilePaused)
{
    Open();
    Click(MainForm->StartButton);
    Run(100);
    Click(MainForm->PauseButton);
    ASSERT_FALSE(MainForm->LiveDisplay->FramesOn());
    int drawn = 0;
    QObject::connect(MainForm->BarGraph, &QCustomPlot::afterReplot, [&] { ++drawn; });
    SettingsForm->SetupPage->YMaxEdit->setText("3000");
    Click(SettingsForm->BottomBar->ApplyButton);
    Pump();
    EXPECT_EQ(MainForm->BarGraph->yAxis->range().upper, 3000);
    EXPECT_GE(drawn, 1);
}

TEST_F(LiveSessionTest, ToolButtonShowsTheToolInUse)
{
    Open({QStringLiteral("SIM0731A"), QStringLiteral("SIM0731B")});
    Click(MainForm->CtSetupButton);
    auto *list = CtSetupForm->findChild<QListWidget *>(QStringLiteral("DevList"));
    ASSERT_EQ(list->count(), 2);
    const int inUse = list->currentRow();
    list->setCurrentRow(1 - inUse); // browse the other tool
    CtSetupForm->close();

    Click(MainForm->CtSetupButton);
    EXPECT_EQ(list->currentRow(), inUse);
    EXPECT_EQ(list->item(inUse)->checkState(), Qt::Checked);
}

TEST_F(LiveSessionTest, HoverHintsAreAttachedToTheirControls)
{
    Open();
    TToolTipManager &tips = *MainForm->ToolTipManager1;
    QMap<QString, QWidget *> attached;
    for (int i = 0; i < tips.ToolTips().Count(); ++i) {
        TToolTipItem *tip = tips.ToolTips().Items(i);
        tips.OnBeforeShow(nullptr, tip);
        attached.insert(tip->Title(), tip->Control());
    }
    const TSetupPage &setup = *SettingsForm->SetupPage;
    const QMap<QString, QWidget *> expected{
        {QStringLiteral("Start Streaming (F1)"), MainForm->StartButton},
        {QStringLiteral("Pause Streaming (F2)"), MainForm->PauseButton},
        {QStringLiteral("Open Scope (F3)"), MainForm->ScopeButton},
        {QStringLiteral("Device & Application Setup"), MainForm->SettingsButton},
        {QStringLiteral("Deltas Only"), setup.BaselineViewCheck},
        {QStringLiteral("Start Up Read"), setup.LoadDefaultCheck},
        {QStringLiteral("Start Data Log"), SettingsForm->DataLogPage->LogDataButton},
        {QStringLiteral("Apply Settings"), setup.LoadSettingsButton},
        {QStringLiteral("Save Settings"), setup.SaveSettingsButton},
        {QStringLiteral("Load Settings"), setup.LoadSettingsCheck},
    };
    EXPECT_EQ(attached, expected);
}
