// The scope window and the data log on the real windows, fed by a simulated tool: the scope
// keeps the last 2500 samples while its X goes on counting, and the Settings window's
// data-log page writes the file the packets make.

#include "app/DataLogControl.h"
#include "logging/FailingDisk.h"
#include "app/ProgramSimTest.h"
#include "scope/ScopeChart.h"
#include "scope/ScopeUnit.h"
#include "settings/DataLogPage.h"
#include "settings/SettingsForm.h"
#include "settings/NumberEdit.h"
#include "settings/SetupPage.h"
#include "widgets/ToolTipItem.h"
#include "widgets/ToolTipManager.h"

#include <QLabel>
#include <QTimer>

#include <QComboBox>
#include <QFileInfo>
#include <QRegularExpression>

#include <csignal>
#include <sys/resource.h>

namespace {

class ScopeLogWindowTest : public ProgramSim::ProgramSimTest {
protected:
    TDataLogPage &Page() const { return *SettingsForm->DataLogPage; }
    QString LogPath() const { return QDir(logDir.path()).filePath(QStringLiteral("run.txt")); }
    QList<QByteArray> LogLines() const
    {
        QFile f(LogPath());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QList<QByteArray> lines = f.readAll().split('\n');
        if (!lines.isEmpty() && lines.back().isEmpty())
            lines.removeLast();
        return lines;
    }
    // Only the counts of these channels, nothing else.
    void ChooseCounts(std::initializer_list<int> channels)
    {
        for (QCheckBox *c : Page().LogCountChecks)
            c->setChecked(false);
        for (int ch : channels)
            Page().LogCountChecks[size_t(ch)]->setChecked(true);
        for (QCheckBox *c : {Page().LogWheelCheck, Page().LogRotCorCheck, Page().LogFilWheelCheck,
                             Page().LogWheelIntervalCheck})
            c->setChecked(false);
    }
    void StartLog()
    {
        prompts.QueueFile(LogPath());
        Click(Page().LogDataButton);
    }
    // Packets that reached the log step.
    int LogSteps() const { return steps; }
    void CountLogSteps()
    {
        auto step = MainForm->Decoder.OnLogPacket;
        MainForm->Decoder.OnLogPacket = [this, step] {
            ++steps;
            step();
        };
    }

    QTemporaryDir logDir;
    int steps = 0;
};

} // namespace

TEST_F(ScopeLogWindowTest, ScopeOpensWhenAScriptAsks)
{
    Open();
    ASSERT_FALSE(ScopeForm->isVisible());
    EXPECT_EQ(MainForm->HandleCopyDataText(QStringLiteral("Scope")), 1);
    Run(10);
    EXPECT_TRUE(ScopeForm->isVisible());
}

TEST_F(ScopeLogWindowTest, ScopeKeepsTheLast2500SamplesWhileXCountsOn)
{
    Prepare = [](SimTool &tool) { tool.SetMaxRate(true); };
    Open();
    MainForm->KeyF3();
    ASSERT_TRUE(ScopeForm->isVisible());
    Click(MainForm->StartButton);
    int runs = 0;
    while (ScopeForm->FXPos() <= 2600 && runs++ < 2000)
        Run(5);
    ASSERT_GT(ScopeForm->FXPos(), 2600);
    EXPECT_TRUE(ScopeForm->UpdateTimer.isActive());

    const TScopeBuffers &b = ScopeForm->Buffers;
    EXPECT_TRUE(b.FMaxPoints);
    // The buffers hold the last 2500 samples in order, X still counting.
    const int first = ScopeForm->FXPos() - TScopeBuffers::FMaxNrChartPoints;
    for (int i = 0; i < TScopeBuffers::FMaxNrChartPoints; ++i)
        ASSERT_EQ(b.X(0, i), first + i) << i;
    EXPECT_EQ(b.Y(0, 2499), MainForm->Decoder.FCurrentChs[0]);
    EXPECT_EQ(b.Y(6, 2499), MainForm->Decoder.FLTAChs[0]);

    // A redraw hands the points to the chart: CH0 and CH1 are shown, CH2 is not.
    ScopeForm->UpdateTimerTimer();
    EXPECT_EQ(ScopeForm->ScopeGraph->Series[0]->dataCount(), 2500);
    EXPECT_TRUE(ScopeForm->ScopeGraph->Series[1]->visible());
    EXPECT_FALSE(ScopeForm->ScopeGraph->Series[2]->visible());
    EXPECT_GE(ScopeForm->ScopeGraph->xAxis->range().upper, ScopeForm->FXPos() - 200);

    // Stop powers the chip off and the scope's timer stops with it.
    Click(MainForm->StartButton);
    EXPECT_FALSE(ScopeForm->UpdateTimer.isActive());
}

TEST_F(ScopeLogWindowTest, LogOfCountsCH2AndCH5)
{
    Open();
    Click(MainForm->StartButton);
    Run(100);
    ChooseCounts({2, 5});
    StartLog();
    ASSERT_TRUE(MainForm->DataLogging()->FDoLog());
    EXPECT_EQ(Page().LogDataButton->text(), "Stop Log");
    EXPECT_FALSE(Page().LogCombo->isEnabled());
    EXPECT_FALSE(Page().LogCountChecks[0]->isEnabled());
    EXPECT_FALSE(Page().LogChLabels[3]->isEnabled());
    const TFileDialogOptions &dialog = prompts.Records().back().Dialog;
    EXPECT_EQ(dialog.FileName, "KVR731_Log");
    EXPECT_EQ(dialog.Filter, "Text Files (*.txt)|*.txt");
    EXPECT_EQ(dialog.DefaultExt, "txt");
    EXPECT_TRUE(dialog.OverwritePrompt);

    Run(300);
    Click(Page().LogDataButton);
    EXPECT_FALSE(MainForm->DataLogging()->FDoLog());
    EXPECT_EQ(Page().LogDataButton->text(), "Start Log");
    EXPECT_TRUE(Page().LogCombo->isEnabled());
    EXPECT_FALSE(Page().SampleRateSpin->isEnabled()); // "Log All Samples"
    EXPECT_TRUE(Messages().contains("Data log started"));
    EXPECT_TRUE(Messages().contains("Data log stopped"));

    const QList<QByteArray> lines = LogLines();
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines[0], "Time Stamp\tTime Difference (ms)\tCount CH2\tCount CH5\r");
    const QRegularExpression stamp(QStringLiteral("^\\d\\d.\\d\\d.\\d\\d\\.\\(\\d\\d\\d\\)$"));
    for (int i = 1; i < lines.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(lines[i].endsWith('\r'));
        const QList<QByteArray> fields = lines[i].chopped(1).split('\t');
        ASSERT_EQ(fields.size(), 4);
        EXPECT_TRUE(stamp.match(QString::fromLatin1(fields[0])).hasMatch()) << fields[0].constData();
        if (i == 1)
            EXPECT_EQ(fields[1], "-");
        else
            EXPECT_GE(fields[1].toInt(), 0);
        EXPECT_GT(fields[2].toInt(), 0);
    }
    // The last line holds what the decoder held for those channels then.
    const QList<QByteArray> last = lines.back().chopped(1).split('\t');
    EXPECT_EQ(last[2].toInt(), MainForm->Decoder.FCurrentChs[2]);
    EXPECT_EQ(last[3].toInt(), MainForm->Decoder.FCurrentChs[5]);

    // Closing the main window while logging stops the log as the button would.
    StartLog();
    ASSERT_TRUE(MainForm->DataLogging()->FDoLog());
    EXPECT_EQ(prompts.Records().back().Dialog.FileName, LogPath()); // the dialog keeps the last name
    MainForm->close();
    EXPECT_FALSE(MainForm->DataLogging()->FDoLog());
    EXPECT_EQ(Messages().count("Data log stopped"), 2);
}

// While a log runs the page shows its file, its time and its lines, refreshed by a timer
// about once a second, and the button's hover hint says what the button does now.
TEST_F(ScopeLogWindowTest, RunningLogShowsItsFileTimeAndLines)
{
    Open();
    Click(MainForm->StartButton);
    Run(100);
    ChooseCounts({0});
    EXPECT_TRUE(Page().LogStatusGroup->isHidden()) << "nothing to show before the first log";
    TToolTipManager &tips = *MainForm->ToolTipManager1;
    const auto hintTitle = [&] {
        for (int i = 0; i < tips.ToolTips().Count(); ++i) {
            TToolTipItem *tip = tips.ToolTips().Items(i);
            if (tip->Control() == Page().LogDataButton) {
                tips.OnBeforeShow(nullptr, tip);
                return tip->Title();
            }
        }
        return QString();
    };
    EXPECT_EQ(hintTitle(), "Start Data Log");

    StartLog();
    ASSERT_TRUE(MainForm->DataLogging()->FDoLog());
    EXPECT_EQ(hintTitle(), "Stop Data Log");
    EXPECT_FALSE(Page().LogStatusGroup->isHidden());
    EXPECT_EQ(Page().LogFileLabel->toolTip(), LogPath());
    EXPECT_EQ(Page().LogTimeLabel->text(), "0:00:00");
    EXPECT_EQ(Page().LogLinesLabel->text(), "0");
    const QTimer &timer = MainForm->DataLogging()->StatusTimer();
    EXPECT_TRUE(timer.isActive());
    EXPECT_EQ(timer.interval(), 1000) << "about once a second, not per packet";

    Run(2100);
    MainForm->DataLogging()->RefreshLogStatus(); // what the timer does each second
    EXPECT_EQ(Page().LogTimeLabel->text(), "0:00:02");
    const qint64 written = MainForm->DataLogging()->LinesWritten();
    EXPECT_GT(written, 0);
    EXPECT_EQ(Page().LogLinesLabel->text(), QString::number(written));

    Run(200);
    Click(Page().LogDataButton);
    EXPECT_FALSE(timer.isActive());
    EXPECT_EQ(hintTitle(), "Start Data Log");
    // The last log's figures stay, and they are what the file holds.
    EXPECT_FALSE(Page().LogStatusGroup->isHidden());
    EXPECT_EQ(Page().LogLinesLabel->text(), QString::number(LogLines().size() - 1));
    EXPECT_EQ(TDataLogPage::DurationText(3725), "1:02:05");
}

TEST_F(ScopeLogWindowTest, RateModeLogsEveryXthPacket)
{
    Open();
    Click(MainForm->StartButton);
    Run(50);
    CountLogSteps();
    for (int x : {5, 1}) {
        SCOPED_TRACE(x);
        ChooseCounts({0});
        Page().LogCombo->setCurrentIndex(1);
        EXPECT_TRUE(Page().SampleRateSpin->isEnabled());
        Page().SampleRateSpin->SetValue(x);
        steps = 0;
        StartLog();
        Run(400);
        Click(Page().LogDataButton);
        EXPECT_TRUE(Page().SampleRateSpin->isEnabled()); // back on in this mode
        ASSERT_GE(LogSteps(), 10);
        EXPECT_EQ(LogLines().size() - 1, LogSteps() / x);
    }
}

TEST_F(ScopeLogWindowTest, StartRefusalsAndTheEnableQuestion)
{
    Open();
    // Only the sensor boxes: refused before any file is asked for.
    for (QCheckBox *c : Page().LogCountChecks)
        c->setChecked(false);
    Click(Page().LogDataButton);
    EXPECT_EQ(prompts.Messages(), QStringList{"Please select at least one logging option."});
    EXPECT_FALSE(MainForm->DataLogging()->FDoLog());
    EXPECT_EQ(Page().LogDataButton->text(), "Start Log");

    // Counts wanted but not streamed: No still starts the log, and the choice stays.
    prompts.Clear();
    Page().LogCountChecks[0]->setChecked(true);
    SettingsForm->SetupPage->CountSamplesCheck->setChecked(false);
    prompts.QueueAnswer(TPromptAnswer::No);
    StartLog();
    ASSERT_EQ(prompts.Records().size(), 2u);
    EXPECT_EQ(prompts.Records()[0].Text, "Some of the data you want to log is not currently enabled.\n"
                                         "Do you want to enable these streaming options?");
    EXPECT_EQ(prompts.Records()[0].Kind, TPromptKind::Warning);
    EXPECT_TRUE(MainForm->DataLogging()->FDoLog());
    EXPECT_FALSE(SettingsForm->SetupPage->CountSamplesCheck->isChecked());
    Click(Page().LogDataButton);

    // Yes ticks what is missing.
    prompts.Clear();
    prompts.QueueAnswer(TPromptAnswer::Yes);
    StartLog();
    EXPECT_TRUE(SettingsForm->SetupPage->CountSamplesCheck->isChecked());
    EXPECT_TRUE(MainForm->DataLogging()->FDoLog());
    Click(Page().LogDataButton);

    // Cancelling the file dialog: nothing starts.
    prompts.Clear();
    prompts.QueueFile(QString());
    Click(Page().LogDataButton);
    EXPECT_FALSE(MainForm->DataLogging()->FDoLog());
    EXPECT_EQ(Page().LogDataButton->text(), "Start Log");

    // A file that cannot be created.
    prompts.Clear();
    prompts.QueueFile(QDir(logDir.path()).filePath(QStringLiteral("no/such/folder/log.txt")));
    Click(Page().LogDataButton);
    EXPECT_FALSE(MainForm->DataLogging()->FDoLog());
    EXPECT_TRUE(Messages().contains("Unabled to start data log!"));
    EXPECT_EQ(prompts.Messages(), QStringList{"Unable to save log file!\nFile might be in use by another program."});
    EXPECT_TRUE(Page().LogCombo->isEnabled());
}

TEST_F(ScopeLogWindowTest, WriteFailureMidLogStopsLoggingAndKeepsTheLines)
{
    Open();
    Click(MainForm->StartButton);
    ChooseCounts({0, 1});
    StartLog();
    Run(200);
    const QList<QByteArray> before = LogLines();
    ASSERT_GE(before.size(), 3);

    // The disk fills up: the next line does not fit.
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    auto *previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = old;
    limit.rlim_cur = rlim_t(QFileInfo(LogPath()).size() + 3);
    setrlimit(RLIMIT_FSIZE, &limit);
    Run(100);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);

    EXPECT_FALSE(MainForm->DataLogging()->FDoLog());
    EXPECT_EQ(Page().LogDataButton->text(), "Start Log");
    EXPECT_TRUE(Page().LogCombo->isEnabled());
    const QString error = QStringLiteral("Data log stopped: unable to write %1: %2")
                              .arg(LogPath(), QString::fromLocal8Bit(std::strerror(EFBIG)));
    EXPECT_TRUE(Messages().contains(error)) << Messages().join('\n').toStdString();
    EXPECT_EQ(LogLines(), before);
    EXPECT_TRUE(Tool().IsStreaming()); // streaming goes on
}

// "Stop Log" on a disk that fails the file only at its end (a full quota): the user is
// told as for a line that could not be written, never "Data log stopped".
TEST_F(ScopeLogWindowTest, StopLogOnADiskThatDidNotTakeTheFile)
{
    Open();
    Click(MainForm->StartButton);
    ChooseCounts({0, 1});
    StartLog();
    Run(200);
    ASSERT_GE(LogLines().size(), 3);
    {
        FailingDisk::Armed disk(LogPath(), EDQUOT, 0);
        Click(Page().LogDataButton); // "Stop Log"
        EXPECT_EQ(FailingDisk::Syncs(), 1);
    }
    EXPECT_FALSE(MainForm->DataLogging()->FDoLog());
    EXPECT_EQ(Page().LogDataButton->text(), "Start Log");
    EXPECT_TRUE(Page().LogCombo->isEnabled());
    const QString error = QStringLiteral("Data log stopped: unable to write %1: %2")
                              .arg(LogPath(), QString::fromLocal8Bit(std::strerror(EDQUOT)));
    EXPECT_TRUE(Messages().contains(error)) << Messages().join('\n').toStdString();
    EXPECT_FALSE(Messages().contains("Data log stopped"));
    EXPECT_TRUE(Tool().IsStreaming());
}

// While the graph moves, the tool's packets wait for the live view's next frame; while a
// log runs, each is taken as it comes, so that the times in the log are the packets' own.
TEST_F(ScopeLogWindowTest, PacketsWaitForTheFrameUnlessALogRuns)
{
    Open();
    CountLogSteps();
    Click(MainForm->StartButton);
    Run(100);
    ASSERT_GT(LogSteps(), 0);
    TLiveDisplay &display = *MainForm->LiveDisplay;
    // One frame after 20 ms of packets; its timer is kept from running on its own in real
    // time, so that only these frames hand packets over: on a loaded machine the loops
    // below can take longer than a real frame, and a packet that wakes the frames would
    // start it again.
    display.BarTimer.setInterval(24 * 3600 * 1000);
    const auto frame = [&] {
        clock.Advance(20);
        QCoreApplication::processEvents();
        display.BarTimerTimer();
        display.BarTimer.stop();
    };
    const auto withoutFrames = [this](int ms) {
        const int before = LogSteps();
        for (int done = 0; done < ms; done += 5) {
            clock.Advance(5);
            QCoreApplication::processEvents();
        }
        return LogSteps() - before;
    };
    frame();
    EXPECT_EQ(withoutFrames(100), 0);
    const int waiting = LogSteps();
    display.BarTimerTimer();
    display.BarTimer.stop();
    EXPECT_GE(LogSteps() - waiting, 5) << "the frame hands over the packets of 100 ms";

    ChooseCounts({0});
    StartLog();
    frame(); // sees the log
    EXPECT_GE(withoutFrames(100), 5);

    Click(Page().LogDataButton);
    frame();
    EXPECT_EQ(withoutFrames(100), 0);
}
