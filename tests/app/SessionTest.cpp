// Recorded sessions in the program: a recording of the simulated tool with an Apply in
// the middle, played back as fast as possible into a data log that must match the stored
// one byte for byte, and what the windows say about a running recording, a playing one,
// a damaged file and a file of another kind.

#include "ProgramSimTest.h"

#include "app/DataLogControl.h"
#include "app/SessionControl.h"
#include "app/SessionPlaybackBar.h"
#include "session/SessionReader.h"
#include "settings/DataLogPage.h"
#include "settings/DebugPage.h"
#include "settings/HallPage.h"
#include "settings/OtpPage.h"
#include "settings/PairedRow.h"
#include "settings/PxsUIPage.h"
#include "settings/SettingsBottomBar.h"
#include "settings/SettingsForm.h"
#include "widgets/WaitFor.h"

#include <QAction>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QSlider>
#include <QStatusBar>

namespace {

QString Fixture(const char *name)
{
    return qEnvironmentVariable("KVR731_FIXTURES") + QStringLiteral("/sessions/") + QLatin1String(name);
}

QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class SessionTest : public ProgramSim::ProgramSimTest {
protected:
    QString Temp(const char *name) const { return dir.filePath(QLatin1String(name)); }
    bool AnyMessage(const QString &part) const
    {
        const QStringList all = Messages();
        return std::any_of(all.begin(), all.end(), [&](const QString &m) { return m.contains(part); });
    }
    // Runs the event loop (no simulated tool needed) until done, for at most 60 s.
    bool PumpUntil(const std::function<bool()> &done)
    {
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < 60000)
            Pump();
        return done();
    }
    // Opens a recorded session, paused, and waits for the recorded tool to stream.
    void Play(const QString &path)
    {
        ASSERT_TRUE(MainForm->OpenSession(path));
        MainForm->Sessions()->Playback()->SetPaused(true);
        ASSERT_TRUE(PumpUntil([] { return MainForm->Streaming->FIsStreaming; }));
    }
    QTemporaryDir dir;
};

// The simulated tool streams a packet a millisecond of simulated time; a recording of
// three seconds with a proximity threshold changed and applied halfway. With
// KVR731_SESSION_FIXTURE_OUT set, the recording is also kept there (how the fixture of
// the playback test was made).
TEST_F(SessionTest, RecordingTakesTheStreamAndTheApplyAndShowsThatItRuns)
{
    Prepare = [](SimTool &tool) { tool.SetStreamIntervalMs(1); };
    Open();
    MainForm->Sessions()->Recorder().NowUs = [this] { return uint64_t(clock.TickCount()) * 1000; };
    Click(MainForm->StartButton);
    Run(50);
    const int heightBefore = MainForm->height();
    const QString path = Temp("run.kvrsession");
    prompts.QueueFile(path);
    MainForm->RecordSession1->trigger();
    ASSERT_TRUE(MainForm->Sessions()->Recording());
    // The status line adds to the window; the client area keeps its height, so no scroll bar.
    const int lineHeight = MainForm->statusBar()->sizeHint().height();
    EXPECT_EQ(MainForm->height(), heightBefore + lineHeight);
    EXPECT_EQ(MainForm->RecordSession1->text(), "Stop Recording");
    Run(1500);
    EXPECT_TRUE(WaitFor([] { return MainForm->findChild<QLabel *>("SessionStatusLabel")->text().contains("Recording 0:00:01"); }));

    TPairedRow &prox = *SettingsForm->PxsUIPage->Prox0;
    prox.Slider()->setValue(prox.Value() + 5);
    Click(SettingsForm->BottomBar->ApplyButton);
    Run(1500);
    MainForm->RecordSession1->trigger();
    EXPECT_FALSE(MainForm->Sessions()->Recording());
    EXPECT_EQ(MainForm->RecordSession1->text(), "Record Session...");
    EXPECT_EQ(MainForm->height(), heightBefore);
    EXPECT_TRUE(AnyMessage("Recording stopped: 0:03"));

    const QByteArray bytes = ReadAll(path);
    const auto parsed = Session::Reader::Parse({reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size())});
    ASSERT_TRUE(parsed.Whole) << parsed.StopReason.toStdString();
    EXPECT_EQ(parsed.Fields.Value("tool.serial"), "SIM0731A");
    EXPECT_EQ(parsed.Fields.Value("chip.model"), "KVR731");
    EXPECT_FALSE(parsed.Fields.Value("stream.list").isEmpty());
    int streamed = 0;
    int proxWrites = 0;
    for (uint64_t offset : parsed.Reports) {
        const Session::ReportRecord r = Session::Reader::At({reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size())}, offset);
        streamed += r.Type == Session::RecordType::Input && (r.Report[1] & 0x0F) == 0x0F;
        proxWrites += r.Type == Session::RecordType::Output && r.Report[2] == 0x0B && r.Report[4] == 0x50;
    }
    EXPECT_GT(streamed, 2500);
    EXPECT_EQ(proxWrites, 1);
    // The file's budget: 80 bytes a streamed report, and a header.
    EXPECT_LT(bytes.size(), 300 * 1024);
    if (const QString out = qEnvironmentVariable("KVR731_SESSION_FIXTURE_OUT"); !out.isEmpty()) {
        QFile::remove(out);
        QFile::copy(path, out);
    }
}

// The recorded tool unplugged: the recording ends at once, whole (its end record written),
// the message list names the file and why, and the menu and status bar are back to normal.
TEST_F(SessionTest, ARecordingWhoseToolIsUnpluggedStopsAndSaysWhy)
{
    Prepare = [](SimTool &tool) { tool.SetStreamIntervalMs(1); };
    Open();
    Click(MainForm->StartButton);
    Run(50);
    const QString path = Temp("unplugged.kvrsession");
    ASSERT_EQ(MainForm->Sessions()->StartRecording(path), "");
    Run(300);
    EXPECT_FALSE(MainForm->statusBar()->isHidden());
    Tool().Unplug();
    Pump();
    EXPECT_FALSE(MainForm->Sessions()->Recording());
    EXPECT_TRUE(AnyMessage(QStringLiteral("Session recording stopped: the tool was unplugged (%1)").arg(path)));
    EXPECT_EQ(MainForm->RecordSession1->text(), "Record Session...");
    EXPECT_TRUE(MainForm->OpenSession1->isEnabled());
    EXPECT_TRUE(MainForm->statusBar()->isHidden());

    const QByteArray bytes = ReadAll(path);
    const auto parsed = Session::Reader::Parse({reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size())});
    EXPECT_TRUE(parsed.Whole) << parsed.StopReason.toStdString();
    EXPECT_GT(parsed.Reports.size(), 100u);

    // Plugged in again, the tool is not recorded behind the user's back.
    Tool().Replug();
    Run(100);
    EXPECT_FALSE(MainForm->Sessions()->Recording());
    EXPECT_EQ(ReadAll(path), bytes);
}

// A recording made with engineering addresses in the stream (Debug page fields and an
// extra bar) keeps them; played back after the fields were cleared, it puts them back
// before the stream starts, so the packets decode at the recorded offsets: the Debug
// page shows the recorded chip's values.
TEST_F(SessionTest, ARecordingWithEngineeringAddressesPlaysThemBack)
{
    Open();
    MainForm->ToggleEngineering(); // the Debug page shows the streamed values
    ASSERT_TRUE(MainForm->EngineeringMode());
    TDebugPage &debug = *SettingsForm->DebugPage;
    SettingsForm->SetDebugAddress(0, "50");
    SettingsForm->SetDebugAddress(3, "51");
    MainForm->BarAdrEdit1->setText("01");
    MainForm->FCHChecks[6]->setChecked(true);
    Click(MainForm->StartButton);
    Run(50);
    const QString path = Temp("addresses.kvrsession");
    ASSERT_EQ(MainForm->Sessions()->StartRecording(path), "");
    Run(300);
    ASSERT_EQ(MainForm->Sessions()->StopRecording(), "");
    const QString live0 = debug.ResultEdits[0]->text();
    const QString live3 = debug.ResultEdits[3]->text();
    ASSERT_FALSE(live0.isEmpty());
    ASSERT_NE(live0, live3);
    Click(MainForm->StartButton);
    Pump();
    ASSERT_FALSE(MainForm->Streaming->FIsStreaming);
    Tool().Unplug(); // the recorded tool alone, as for a colleague without one
    Pump();

    const QByteArray bytes = ReadAll(path);
    const auto parsed = Session::Reader::Parse({reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size())});
    EXPECT_EQ(parsed.Fields.Value("stream.addresses"), "0=50 3=51 20=01");

    for (int i = 0; i < TDebugPage::AddressCount; ++i) {
        SettingsForm->SetDebugAddress(i, "");
        debug.ResultEdits[size_t(i)]->clear();
    }
    MainForm->BarAdrEdit1->clear();
    MainForm->FCHChecks[6]->setChecked(false);
    Play(path);
    EXPECT_EQ(SettingsForm->DebugAddress(0), "50");
    EXPECT_EQ(SettingsForm->DebugAddress(3), "51");
    EXPECT_EQ(MainForm->BarAdrEdit1->text(), "01");
    EXPECT_TRUE(MainForm->FCHChecks[6]->isChecked());
    EXPECT_EQ(MainForm->SettingsHost()->StreamSetup().PacketLength(), parsed.Fields.Value("stream.packet").toInt());

    Session::Player &player = *MainForm->Sessions()->Playback();
    player.SetSpeed(Session::Player::Speed::Fastest);
    player.SetPaused(false);
    ASSERT_TRUE(PumpUntil([&] { return player.AtEnd(); }));
    Pump();
    EXPECT_EQ(debug.ResultEdits[0]->text(), live0);
    EXPECT_EQ(debug.ResultEdits[3]->text(), live3);
}

// The fixture played as fast as possible into a data log of every column: the same
// bytes as the stored log, whose times are the recording's. With
// KVR731_SESSION_FIXTURE_OUT set the log is kept beside it.
TEST_F(SessionTest, PlaybackAsFastAsPossibleWritesTheStoredDataLog)
{
    Open({}, 0);
    Play(Fixture("sim-apply.kvrsession"));
    TDataLogPage &page = *SettingsForm->DataLogPage;
    for (QCheckBox *c : page.LogCountChecks)
        c->setChecked(true);
    for (QCheckBox *c : {page.LogWheelCheck, page.LogRotCorCheck, page.LogFilWheelCheck, page.LogWheelIntervalCheck})
        c->setChecked(true);
    MainForm->DataLogging()->Log().TimeSeparator = ':';
    const QString log = Temp("log.txt");
    prompts.QueueFile(log);
    Click(page.LogDataButton);
    ASSERT_TRUE(MainForm->DataLogging()->FDoLog());

    Session::Player &player = *MainForm->Sessions()->Playback();
    player.SetSpeed(Session::Player::Speed::Fastest);
    player.SetPaused(false);
    ASSERT_TRUE(PumpUntil([&] { return player.AtEnd(); }));
    Pump();
    Click(page.LogDataButton);
    EXPECT_TRUE(AnyMessage("The recorded session has played to its end."));
    EXPECT_EQ(MainForm->Streaming->FStreamGaps, 0u);

    const QByteArray written = ReadAll(log);
    if (const QString out = qEnvironmentVariable("KVR731_SESSION_FIXTURE_OUT"); !out.isEmpty()) {
        QFile f(out + QStringLiteral(".log"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(written);
    }
    EXPECT_GT(written.count('\n'), 2500);
    EXPECT_TRUE(written == ReadAll(Fixture("sim-apply.log"))) << "the data log differs from the stored one: " << log.toStdString();
}

TEST_F(SessionTest, WhileARecordingPlaysChipWritesAreRefusedAndSettingsShowItsImage)
{
    Open({}, 0);
    Play(Fixture("sim-apply.kvrsession"));
    MainForm->Sessions()->Playback()->SetPaused(false);
    // The first packet reads the recorded chip into the Settings window: the threshold
    // the recording started with.
    TPairedRow &prox = *SettingsForm->PxsUIPage->Prox0;
    const QByteArray bytes = ReadAll(Fixture("sim-apply.kvrsession"));
    const auto parsed = Session::Reader::Parse({reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size())});
    int recorded = -1;
    for (const auto &[address, value] : parsed.Fields.Registers())
        if (address == 0x50)
            recorded = value;
    ASSERT_GE(recorded, 0);
    ASSERT_TRUE(PumpUntil([&] { return AnyMessage("Read all settings") || prox.Value() == recorded; }));

    prox.Slider()->setValue(prox.Value() + 3);
    Click(SettingsForm->BottomBar->ApplyButton);
    Pump();
    EXPECT_TRUE(AnyMessage("A recorded session is playing: its chip takes no writes."));

    // Start/Stop act on the playback: stopped, it holds its place.
    Click(MainForm->StartButton);
    ASSERT_FALSE(MainForm->Streaming->FIsStreaming);
    const size_t held = MainForm->Sessions()->Playback()->ReportsPlayed();
    for (int i = 0; i < 20; ++i)
        Pump();
    EXPECT_EQ(MainForm->Sessions()->Playback()->ReportsPlayed(), held);
    MainForm->PlaybackBar()->CloseButton->click();
    EXPECT_EQ(MainForm->Sessions()->Playback(), nullptr);
}

// Every chip write the windows offer goes through the chip session's one guard while a
// recording plays: each says why with the same text and sends no register write to the
// recorded tool; reads still work.
TEST_F(SessionTest, WhileARecordingPlaysEveryChipWriteIsRefusedWithOneText)
{
    Open({}, 0);
    EXPECT_FALSE(MainForm->Streaming->RefusesChipWrites());
    Play(Fixture("sim-apply.kvrsession"));
    ASSERT_TRUE(PumpUntil([] { return !MainForm->Streaming->FLoadingSettings; }));
    EXPECT_TRUE(MainForm->Sessions()->RefusesChipWrites());
    EXPECT_TRUE(MainForm->Streaming->RefusesChipWrites());
    EXPECT_EQ(MainForm->SettingsHost()->OnChipWriteRefusal(), TSessionControl::ChipWriteRefusalText);
    TEngineeringPage &eng = *SettingsForm->EngineeringPage;
    TOtpPage &otp = *SettingsForm->OtpPage;
    struct Case {
        const char *action;
        std::function<void()> run;
    };
    const Case cases[] = {
        {"Apply",
         [&] {
             TPairedRow &prox = *SettingsForm->PxsUIPage->Prox0;
             prox.Slider()->setValue(prox.Value() + 3);
             Click(SettingsForm->BottomBar->ApplyButton);
         }},
        {"Redo ATI", [&] { Click(MainForm->LiveDisplay->RedoATIBtn); }},
        {"Zero Wheel", [&] { Click(SettingsForm->HallPage->ZeroWheelButton); }},
        {"memory-map write",
         [&] {
             eng.MMAddressEdit->setText("50");
             eng.MMDataEdit->setText("77");
             Click(eng.WriteMMButton);
         }},
        {"indirect write",
         [&] {
             eng.InDirAddressEdit->setText("13");
             eng.InDirDataEdit->setText("05");
             Click(eng.InDirWriteButton);
         }},
        {"OTP address",
         [&] {
             otp.NewAddressCombo->setCurrentIndex(otp.NewAddressCombo->count() - 1);
             Click(otp.WriteAddressButton);
         }},
        {"calibration sine and cosine",
         [&] {
             TChipTransfers &t = *MainForm->SettingsHost()->Transfers();
             t.PhaDelFinalSin = 0.5f;
             t.PhaDelFinalCos = 0.5f;
             t.WriteHallSinCos();
         }},
        {"channel box", [&] { MainForm->LiveDisplay->ChannelStrip->CHChecks[2]->click(); }},
    };
    const auto refusals = [this] { return Messages().count(TSessionControl::ChipWriteRefusalText); };
    const auto registerWrites = [this] {
        return std::count_if(sent.begin(), sent.end(), [](const std::vector<uint8_t> &r) { return r[2] == 0x0B; });
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.action);
        const auto before = refusals();
        const auto writes = registerWrites();
        const size_t asked = prompts.Records().size();
        c.run();
        Pump();
        EXPECT_GT(refusals(), before);
        EXPECT_EQ(registerWrites(), writes);
        EXPECT_EQ(prompts.Records().size(), asked) << "nothing to confirm when the write is refused";
    }
    EXPECT_TRUE(WaitFor([] { return SettingsForm->BottomBar->ErrorLabel->text().contains("Chip writes refused"); }));

    eng.MMAddressEdit->setText("50");
    eng.MMDataEdit->clear();
    Click(eng.ReadMMButton);
    EXPECT_FALSE(eng.MMDataEdit->text().isEmpty()) << "reads stay allowed";

    MainForm->PlaybackBar()->CloseButton->click();
    EXPECT_FALSE(MainForm->Streaming->RefusesChipWrites());
}

TEST_F(SessionTest, ADamagedFilePlaysToItsLastGoodRecordAndAnotherFormatIsRefused)
{
    Open({}, 0);
    QByteArray cut = ReadAll(Fixture("sim-apply.kvrsession"));
    ASSERT_GT(cut.size(), 1000);
    cut.chop(30);
    const QString damaged = Temp("cut.kvrsession");
    Write(damaged, cut);
    Play(damaged);
    EXPECT_TRUE(AnyMessage("The file is damaged: it plays up to its last good record; reading stops at record"));
    Session::Player &player = *MainForm->Sessions()->Playback();
    player.SetSpeed(Session::Player::Speed::Fastest);
    player.SetPaused(false);
    ASSERT_TRUE(PumpUntil([&] { return player.AtEnd(); }));
    EXPECT_TRUE(AnyMessage("played up to its last good record; reading stopped at record"));
    EXPECT_TRUE(MainForm->PlaybackBar()->NoteLabel->text().contains("cut short"));

    const QString other = Temp("settings.kvrsession");
    Write(other, "[IC]\r\nDevice=KVR731\r\n");
    EXPECT_FALSE(MainForm->OpenSession(other));
    EXPECT_TRUE(AnyMessage("This is not a KVR731 session file."));
    EXPECT_TRUE(prompts.Records().back().Text.contains("This is not a KVR731 session file."));
}

} // namespace
