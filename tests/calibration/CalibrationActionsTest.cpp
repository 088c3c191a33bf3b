// What the user sees of a calibration: every text, colour and control state of a run and
// its outcomes, the table group, the manual phase delay, and what save and load put in
// force. A recording view writes each call into a log, so one assertion shows a sequence.

#include "WheelTurn.h"
#include "calibration/CalibrationActions.h"
#include "calibration/CalibrationStorage.h"
#include "calibration/CalibrationView.h"
#include "core/DecimalSeparator.h"
#include "platform/Clock.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Gives the two calibration colours names, so logged lines read "green" or "red"; any other colour
// is logged by its name().
QString Colour(const QColor &c) { return c == CalGreen ? QStringLiteral("green") : c == CalRed ? QStringLiteral("red") : c.name(); }

// View whose setters each append one line to Log and whose messages go to Messages, prefixed "E:"
// for errors and "I:" otherwise. Its getters return public fields that a test sets beforehand.
class RecordingView : public ICalibrationView {
public:
    QStringList Log;
    QStringList Messages;
    // StepProgress is counted rather than logged, so the many steps of a capture do not flood Log.
    int Steps = 0;
    // Starts as "N/A". A failed calculation writes "N/A" again, and a completed run writes the
    // phase it found.
    QString Pha = QStringLiteral("N/A");
    // Max starts at 0, so a table calculation reports "Max Counts is 0" unless the test sets it.
    // The Hall arrays are indexed by pair, 0 and 1.
    int BaseItem = 2, Max = 0, HallBase[2] = {2, 2}, HallTarget[2] = {4, 4};
    bool Misaligned = false;
    QString IaLeft = QStringLiteral("0.00"), IaRight = QStringLiteral("0.00");
    // One row per trim value, 0 to 15. SetTableRow stores the left and right values; rows never
    // set stay {0, 0}.
    std::array<std::pair<int, int>, 16> Rows{};
    // The byte ReadTrimRegister returns. At the default 0, ReadTrimValue hides the table.
    uint8_t Trim = 0;
    // Every sin/cos pair written, in order; empty means nothing reached the chip.
    std::vector<std::pair<float, float>> Written;

    void Add(const QString &s) { Log << s; }
    void AddMessage(const QString &t, bool e) override { Messages << (e ? "E:" : "I:") + t; }
    void SetDisplayTimer(bool r) override { Add(QStringLiteral("timer %1").arg(r ? "on" : "off")); }
    void SetCalibrationButtons(bool e) override { Add(QStringLiteral("cal buttons %1").arg(e)); }
    void SetSaveCalibration(bool e) override { Add(QStringLiteral("save %1").arg(e)); }
    void SetBannerCaption(const QString &c) override { Add("banner " + c); }
    void SetBannerVisible(bool v) override { Add(QStringLiteral("banner visible %1").arg(v)); }
    void SetProgress(int v, bool s) override { Add(QStringLiteral("progress %1 %2").arg(v).arg(s)); }
    void StepProgress() override { ++Steps; }
    void SetStatusLabel(const QString &t, const QColor &c, bool s) override
    {
        Add(QStringLiteral("status %1 %2%3").arg(t, Colour(c), s ? " shown" : ""));
    }
    void SetDemoStatus(const QString &t, const QColor &c) override { Add(QStringLiteral("demo %1 %2").arg(t, Colour(c))); }
    void SetDemoProgress(int v, bool s) override { Add(QStringLiteral("demo progress %1 %2").arg(v).arg(s)); }
    void SetDemoCalibrationButton(bool e) override { Add(QStringLiteral("demo button %1").arg(e)); }
    QString PhaseDelayText() const override { return Pha; }
    void SetPhaseDelayText(const QString &t) override { Pha = t; Add("pha " + t); }
    void ErrorBox(const QString &t) override { Add("box " + t); }
    void SetTableVisible(bool v) override { Add(QStringLiteral("table %1").arg(v)); }
    void SetTableRowRed(int r, bool red) override
    {
        // Only rows turned red are logged, so the log shows which row is marked without a line per
        // cleared row.
        if (red)
            Add(QStringLiteral("row %1 red").arg(r));
    }
    void SetTableRow(int r, int l, int rt) override { Rows[size_t(r)] = {l, rt}; }
    int TableAtiBaseItem() const override { return BaseItem; }
    void SetTableAtiBaseItem(int i) override { BaseItem = i; Add(QStringLiteral("base item %1").arg(i)); }
    int MaxCounts() const override { return Max; }
    void SetMaxCounts(int v) override { Max = v; Add(QStringLiteral("max %1").arg(v)); }
    bool MisalignedMagnet() const override { return Misaligned; }
    QString IaLeftText() const override { return IaLeft; }
    QString IaRightText() const override { return IaRight; }
    void SetIaTexts(const QString &l, const QString &r) override { IaLeft = l; IaRight = r; Add("ia " + l + " " + r); }
    void SetApplyTargetsEnabled(bool e) override { Add(QStringLiteral("apply targets %1").arg(e)); }
    int HallAtiBaseItem(int p) const override { return HallBase[p]; }
    int HallAtiTargetSpin(int p) const override { return HallTarget[p]; }
    void ApplyHallTargets(int l, int r) override { Add(QStringLiteral("apply targets %1 %2").arg(l).arg(r)); }
    void ApplyHallAtiBase(int i) override { Add(QStringLiteral("apply base %1").arg(i)); }
    void UpdateAllSettings() override { Add(QStringLiteral("update all")); }
    void RedoATI() override { Add(QStringLiteral("redo ATI")); }
    void WriteHallSinCos(float s, float c) override
    {
        Written.emplace_back(s, c);
        // Logged as whole numbers, so a pair near 127.x and 220.x reads "write 127 220".
        Add(QStringLiteral("write %1 %2").arg(int(s)).arg(int(c)));
    }
    uint8_t ReadTrimRegister() override { return Trim; }
    // Register reads always fail here.
    bool ReadRegisters(uint8_t, int, uint8_t *) override { return false; }
};

// Holds a calibration, the view and the actions bound to both. A fake clock is installed for each
// test, so sleeps are recorded instead of waited.
struct ActionsTest : ::testing::Test {
    TWheelCalibration Cal;
    RecordingView View;
    TCalibrationActions Actions{Cal, View};
    Platform::FakeClock Clock;

    void SetUp() override { Platform::SetClock(&Clock); }
    void TearDown() override
    {
        Platform::SetClock(nullptr);
        // Clock and decimal separator are reset after every test, whatever the test changed.
        Tolvex::ResetDecimalSeparator();
    }
    // Turns until the capture ends; the result of the last step.
    bool TurnWheel(WheelTurn wheel)
    {
        // Feeds samples while the capture runs, at most 2000. Returns false at the first failed
        // step, and true when the capture ends or the limit is reached.
        for (int i = 0; i < 2000 && Cal.FDoCalCapture; ++i) {
            const auto c = wheel.Next();
            if (!Actions.CaptureStep(c[0], c[1], c[2], c[3]))
                return false;
        }
        return true;
    }
};

TEST_F(ActionsTest, ACalibrationFromTheMainWindowClearsShowsItsProgressAndCompletes)
{
    // Set to 3 to show that CalButtonClick resets the count.
    Cal.FCalCount = 3;
    Actions.CalButtonClick();
    // The refresh timer is stopped first, then the buttons are disabled and the banner, progress
    // and instructions are shown. The demo controls are disabled last.
    EXPECT_EQ(View.Log, (QStringList{"timer off", "cal buttons 0", "banner Calibration in progress...",
                                     "banner visible 1", "progress 0 1",
                                     QString::fromUtf8("status Turn the wheel 360° in a direction green shown"),
                                     "demo Please run or load the Calibration... green", "demo progress 0 1",
                                     "demo Please turn the wheel one full rotation... red", "demo button 0"}));
    EXPECT_EQ(Cal.FCalCount, 0) << "a run from the main window is always a first run";
    EXPECT_TRUE(Cal.FDoCalCapture);

    View.Log.clear();
    ASSERT_TRUE(TurnWheel(WheelTurn{}));
    // On completion the sin/cos pair is written first, then the controls and timer come back and
    // the phase is shown. The status comes last. The phase text is taken from View.Pha and checked
    // on the next line.
    EXPECT_EQ(View.Log, (QStringList{"write 127 220", "cal buttons 1", "save 1", "progress 0 0", "banner visible 0",
                                     "timer on", "demo button 1", "demo progress 0 0", "pha " + View.Pha,
                                     "status Calibration completed! green"}));
    EXPECT_NEAR(View.Pha.toDouble(), 30.0, 1.0);
    // A completed run adds an empty information message before its own.
    EXPECT_EQ(View.Messages, (QStringList{"I:", "I:Calibration completed!"}));
    // FCalIndex counts the captured samples, so Steps must match it.
    EXPECT_EQ(View.Steps, int(Cal.FCalIndex)) << "one progress step per sample";
    EXPECT_TRUE(Cal.FCalDone);
    EXPECT_EQ(Cal.FCalCount, 1);
}

TEST_F(ActionsTest, ARunCutShortByStartOrAPulledToolTakesItsInstructionAway)
{
    Actions.CalButtonClick();
    const auto c = WheelTurn{}.Next();
    ASSERT_TRUE(Actions.CaptureStep(c[0], c[1], c[2], c[3]));
    View.Log.clear();
    // Stopping mid-run clears the progress bars and empties the status text ("status  green" has
    // no text) and re-enables the demo button.
    Actions.StopCapture();
    EXPECT_FALSE(Cal.FDoCalCapture);
    EXPECT_EQ(View.Log, (QStringList{"progress 0 0", "status  green", "demo progress 0 0", "demo button 1"}));
    EXPECT_TRUE(View.Messages.isEmpty()) << "the removal or the Start says what happened";

    // Without a run, Start and a removal change nothing the user sees.
    View.Log.clear();
    // A second stop with no run under way logs nothing.
    Actions.StopCapture();
    EXPECT_TRUE(View.Log.isEmpty());
}

TEST_F(ActionsTest, TheTwoFailuresAndWhatTheyShow)
{
    struct Case {
        const char *what;
        WheelTurn wheel;
        // True for the case that fails in the calculation: only that case shows the status label
        // and resets the phase field to "N/A".
        bool calculationFailed;
    };
    WheelTurn slow;
    // 0.05° per sample: the 2000-sample limit allows at most 100° of turn.
    slow.StepDegrees = 0.05;
    WheelTurn coarse;  // steps so large that no sample lands near the middle
    coarse.StepDegrees = 47.0;
    for (Case c : {Case{"too slow", slow, false}, Case{"no crossing", coarse, true}}) {
        // A fresh calibration and view for each case, so the two cases share no state.
        TWheelCalibration cal;
        RecordingView view;
        TCalibrationActions actions(cal, view);
        actions.CalButtonClick();
        view.Log.clear();
        bool ended = true;
        // The loop stops at the first failed step, so ended being false shows that the run failed
        // rather than ran out of samples.
        for (int i = 0; i < 2000 && cal.FDoCalCapture && ended; ++i) {
            const auto counts = c.wheel.Next();
            ended = actions.CaptureStep(counts[0], counts[1], counts[2], counts[3]);
        }
        EXPECT_FALSE(ended) << c.what;
        QStringList want{"demo button 1", "demo progress 0 0", "banner Calibration failed!",
                         QStringLiteral("status Calibration failed! red%1").arg(c.calculationFailed ? " shown" : ""),
                         "cal buttons 1"};
        if (c.calculationFailed)
            want << "pha N/A";
        EXPECT_EQ(view.Log, want) << c.what;
        EXPECT_EQ(view.Messages, (QStringList{"E:", "E:Calibration failed!"})) << c.what;
        EXPECT_FALSE(cal.FCalDone) << c.what;
        EXPECT_EQ(cal.FCalCount, 0) << c.what;
        // Neither failure writes a sin/cos pair or counts as a run.
        EXPECT_TRUE(view.Written.empty()) << c.what;
    }
}

TEST_F(ActionsTest, DemoRunsAverageWithTheCalibrationInForce)
{
    Actions.CalButtonClick();
    ASSERT_TRUE(TurnWheel(WheelTurn{}));
    // Runs 2 and 3 are demo runs started from 200° and 300°; each one completed raises FCalCount
    // to the run's number.
    for (int run = 2; run <= 3; ++run) {
        Actions.DemoCalibrationClick();
        WheelTurn wheel;
        wheel.Angle = 100.0 * run;
        ASSERT_TRUE(TurnWheel(wheel));
        EXPECT_EQ(Cal.FCalCount, run);
    }
    EXPECT_NE(Cal.CalAmp1, 0.0f) << "the third run keeps its own amplitude apart";
    EXPECT_NE(Cal.CalAmp1, Cal.FCalAmp1);
}

TEST_F(ActionsTest, TrimValueShowsTheTableAndASuccessfulRunEstimatesIa)
{
    // Only the low bits count: 0xF6 gives trim 6.
    View.Trim = 0xF6;  // the upper bits are not the trim
    Actions.ReadTrimValue();
    EXPECT_EQ(Cal.TrimValue, 6);
    // A trim of 6 shows the table and marks row 6 red.
    EXPECT_EQ(View.Log, (QStringList{"table 1", "row 6 red"}));

    View.Log.clear();
    Actions.CalButtonClick();
    WheelTurn wheel;
    // Channel counts of a pair with base "200", target 16 x 32 and ia 2.6 µA on trim 6.
    View.HallBase[0] = View.HallBase[1] = 3;
    View.HallTarget[0] = View.HallTarget[1] = 16;
    wheel.Target = 512;
    wheel.Gain = 2.6 / (200 * 10.516);
    ASSERT_TRUE(TurnWheel(wheel));
    bool ok = false;
    const double ia = View.IaLeft.toDouble(&ok);
    ASSERT_TRUE(ok) << View.IaLeft.toStdString();
    EXPECT_NEAR(ia, 2.6, 0.1);
    EXPECT_EQ(View.IaLeft, View.IaRight) << "one value unless the magnet is misaligned";
    // At most two decimals, and shown with no trailing zeros.
    EXPECT_EQ(View.IaLeft, QString::number(std::round(ia * 100) / 100, 'g', 15)) << "two decimals at most";
    // Max Counts is 0 until a calibration is loaded: the table waits for it, nothing failed.
    EXPECT_TRUE(View.Messages.endsWith(
        QStringLiteral("I:Enter Max Counts on the OTP Setup page to calculate the trim table")))
        << View.Messages.join(QLatin1Char('|')).toStdString();
    for (const QString &m : View.Messages)
        EXPECT_FALSE(m.startsWith(QLatin1String("E:"))) << m.toStdString();
    EXPECT_FALSE(View.Log.contains(QStringLiteral("apply targets 1"))) << "no table was calculated";

    // With Max Counts 1500, base item 3 and ia 2.6 on both sides, the calculation succeeds and
    // gives 512 for both sides of row 6.
    View.Max = 1500;
    View.BaseItem = 3;
    View.Misaligned = true;
    View.IaLeft = QStringLiteral("2.6");
    View.IaRight = QStringLiteral("2.6");
    ASSERT_TRUE(Actions.CalculateTableButtonClick());
    EXPECT_EQ(View.Rows[6], std::make_pair(512, 512));
    EXPECT_TRUE(View.Log.endsWith(QStringLiteral("apply targets 1")));

    View.Log.clear();
    Actions.ApplyTargetsButtonClick();
    // Apply writes the targets from HallAtiTargetSpin, then the base from TableAtiBaseItem, then
    // reads all settings back.
    EXPECT_EQ(View.Log, (QStringList{"apply targets 16 16", "apply base 3", "update all"}));
}

TEST_F(ActionsTest, TrimZeroHidesTheTableAndEstimatesNothing)
{
    // With trim 0 the table is hidden and one empty information message is added.
    Actions.ReadTrimValue();
    EXPECT_EQ(View.Log, QStringList{"table 0"});
    EXPECT_EQ(View.Messages, QStringList{"I:"});
    Actions.CalButtonClick();
    ASSERT_TRUE(TurnWheel(WheelTurn{}));
    // No estimate on trim 0: the left text keeps the view's default.
    EXPECT_EQ(View.IaLeft, QStringLiteral("0.00"));
}

TEST_F(ActionsTest, TableInputsThatCannotBeCalculatedChangeNothing)
{
    struct Case {
        const char *ia;
        int max;
        const char *message;
    };
    // A non-numeric ia and a Max Counts of 0 each fail with their own message.
    const Case cases[] = {
        {"abc", 1500, "E:'abc' is not a valid floating point value"},
        {"2.6", 0, "E:Max Counts is 0: table values not calculated!"},
    };
    for (const Case &c : cases) {
        View.Messages.clear();
        View.Log.clear();
        View.IaLeft = QLatin1String(c.ia);
        View.Max = c.max;
        EXPECT_FALSE(Actions.CalculateTableButtonClick()) << c.ia;
        EXPECT_EQ(View.Messages, QStringList{QLatin1String(c.message)});
        EXPECT_TRUE(View.Log.isEmpty()) << "no row and no Apply state changed";
        // Row 1 was never set, so it must still be {0, 0}.
        EXPECT_EQ(View.Rows[1], std::make_pair(0, 0));
    }
}

TEST_F(ActionsTest, ManualPhaseDelay)
{
    Cal.PhaDelFinal = 0.5f;
    // Set to 1 so the test can show that a manual entry leaves the sin value alone.
    Cal.PhaDelFinalSin = 1;
    View.Pha = QStringLiteral("45");
    // "45" is parsed and put in force as the phase in degrees.
    Actions.UpdatePhaseDelayClick();
    EXPECT_NEAR(Cal.PhaseDelayDegrees(), 45.0, 1e-4);
    EXPECT_EQ(Cal.PhaDelFinalSin, 1.0f) << "not recomputed";
    EXPECT_TRUE(View.Written.empty()) << "nothing written";

    View.Pha = QStringLiteral("4x");
    Actions.UpdatePhaseDelayClick();
    // "4x" is rejected: an error box, then the field is reset to the phase in force with two
    // decimals.
    EXPECT_EQ(View.Log, (QStringList{"box Invalid value entered!", "pha 45.00"}));
    EXPECT_NEAR(Cal.PhaseDelayDegrees(), 45.0, 1e-4);
}

// Only a completed run rounds the phase to 4 significant digits; the field shows the
// phase in force with 2 decimals after a bad entry and after a load, whatever its size.
TEST_F(ActionsTest, ThePhaseFieldShowsTwoDecimals)
{
    // CalibratedPhaseText rounds to 4 significant digits before showing 2 decimals: 123.456
    // becomes 123.5, shown "123.50", and 5.4321 becomes 5.432, shown "5.43". PhaseText rounds
    // straight to 2 decimals, giving "123.46".
    EXPECT_EQ(TCalibrationActions::CalibratedPhaseText(123.456), "123.50");
    EXPECT_EQ(TCalibrationActions::CalibratedPhaseText(5.4321), "5.43");
    EXPECT_EQ(TCalibrationActions::PhaseText(123.456), "123.46");

    Cal.SetPhaseDelayDegrees(123.456);
    View.Pha = QStringLiteral("4x");
    Actions.UpdatePhaseDelayClick();
    EXPECT_EQ(View.Pha, "123.46") << "after a bad entry";

    // Saved to the calibration file and loaded into a fresh calibration and view. The file is
    // removed so later loads do not find it.
    Actions.SaveAction();
    TWheelCalibration loaded;
    RecordingView view;
    TCalibrationActions actions(loaded, view);
    ASSERT_TRUE(actions.LoadAction());
    EXPECT_EQ(view.Pha, "123.46") << "after a load";
    QFile::remove(CalibrationStorage::CalibrationFilePath());
}

TEST_F(ActionsTest, ASaveThatCannotBeWrittenSaysSo)
{
    // The program's data folder cannot be made: a file has its place.
    QTemporaryDir home;
    QFile blocker(home.filePath(QStringLiteral("Tolvex")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QByteArray saved = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", home.path().toUtf8());
    Actions.SaveAction();
    // Restored straight after the save, so later tests use the usual data folder.
    qputenv("XDG_DATA_HOME", saved);
    EXPECT_EQ(View.Messages, QStringList{"E:Calibration data save failed"});
    // The failure is shown once as an error and once in red in the demo status.
    EXPECT_EQ(View.Log, QStringList{"demo Calibration data save failed red"});
}

TEST_F(ActionsTest, SaveAndLoadPutTheCalibrationBackAndWriteIt)
{
    Actions.CalButtonClick();
    ASSERT_TRUE(TurnWheel(WheelTurn{}));
    // A copy of the completed calibration, to compare with what a load restores.
    const TWheelCalibration saved = Cal;
    View.Log.clear();
    View.Messages.clear();
    Actions.SaveAction();
    EXPECT_EQ(View.Messages, QStringList{"I:Calibration data saved"});
    EXPECT_EQ(View.Log, QStringList{"demo Calibration data saved green"});

    // Trim 0: the phase values in force and written, no Settings-window field touched.
    TWheelCalibration cal;
    RecordingView view;
    TCalibrationActions actions(cal, view);
    actions.LoadAction();
    EXPECT_EQ(cal.PhaDelFinal, saved.PhaDelFinal);
    EXPECT_EQ(cal.FChCalMax, saved.FChCalMax);
    EXPECT_TRUE(cal.FCalDone);
    // A load adds the "loaded" message and then the same two messages a completed run gives.
    EXPECT_EQ(view.Messages, (QStringList{"I:Calibration data loaded", "I:", "I:Calibration completed!"}));
    // The phase is shown through PhaseText, and the sin/cos pair is written last.
    EXPECT_EQ(view.Log, (QStringList{"demo Calibration data loaded green", "demo button 1", "demo progress 0 0",
                                     "pha " + TCalibrationActions::PhaseText(saved.PhaseDelayDegrees()),
                                     "demo Calibration completed! green", "write 127 220"}));

    // Trim 6: the default table, targets and base applied, ATI redone, settings read back.
    TWheelCalibration trimmed;
    // Trim 6 makes the load also fill in and apply the trim table.
    trimmed.TrimValue = 6;
    RecordingView tv;
    TCalibrationActions ta(trimmed, tv);
    ta.LoadAction();
    // Skips the first six entries, as many as the trim-0 load's whole log above.
    EXPECT_EQ(tv.Log.mid(6), (QStringList{"ia 2.6 2.6", "max 1500", "base item 3", "apply targets 16 16",
                                          "apply base 3", "update all", "redo ATI", "update all"}));
    EXPECT_EQ(tv.Rows[6], std::make_pair(512, 512));
    // The load sleeps 300 ms on the fake clock; no real time passes.
    EXPECT_EQ(Clock.SleptMs(), 300u);
}

TEST_F(ActionsTest, AFailedLoadSaysSoAndShowsNoPhase)
{
    // Without the file the load fails. FCalDone is set beforehand to show it survives the failure.
    QFile::remove(CalibrationStorage::CalibrationFilePath());
    Cal.FCalDone = true;
    Actions.LoadAction();
    EXPECT_EQ(View.Messages, QStringList{"E:Calibration data load failed"});
    // After the failure the phase field shows "N/A" and nothing is written.
    EXPECT_EQ(View.Log, (QStringList{"demo Calibration data load failed red", "demo button 1", "demo progress 0 0",
                                     "pha N/A"}));
    EXPECT_TRUE(View.Written.empty());
    EXPECT_TRUE(Cal.FCalDone) << "a failed load does not take the calibration out of force";
}

} // namespace
