// The program without windows, on its simulated tool, driven by a script over its
// JSON-RPC socket: what the script does is what the windows show and the message list
// says, and its mistakes are answered with the program's codes and texts.

#include "app/FirmwareUpdater.h"
#include "app/MainUnit.h"
#include "app/Program.h"
#include "app/RpcService.h"
#include "app/SettingsUnit.h"
#include "scripting/RpcError.h"
#include "settings/PairedRow.h"
#include "settings/PxsUIPage.h"
#include "settings/SettingsForm.h"
#include "stream/StreamingController.h"
#include "widgets/TvxListBox.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Each test gets a fresh headless TProgram with a temporary data folder and updater install, plus
// one socket to its JSON-RPC server; requests and answers travel as one compact JSON object per
// line.
class RpcServiceTest : public ::testing::Test {
protected:
    QTemporaryDir home;
    QByteArray savedDataHome;
    QByteArray savedRegistry;
    std::unique_ptr<TProgram> program;
    QLocalSocket socket;
    QList<QJsonObject> notes;
    // Ids start at 1 and rise with each Call, so an answer can be told apart from earlier answers
    // and from notifications, which carry no matching id.
    int nextId = 1;

    void SetUp() override
    {
        // The old XDG_DATA_HOME is saved before it is pointed into the temporary folder, so the
        // program's state file and session log land there and TearDown can put the old value back.
        savedDataHome = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
        qputenv("KVR731_SIMULATOR", "1");
        // The tool's firmware is judged against an updater's list; without one Start stays off.
        savedRegistry = qgetenv("KVR731_SOFTWARE_INI");
        // software.ini's Install_Dir names the temporary folder, where the updater program and
        // minver.ini (LK410 minimum 0106) are written next, all before the program is made.
        qputenv("KVR731_SOFTWARE_INI", home.filePath(QStringLiteral("software.ini")).toUtf8());
        Write(home.filePath(UpdaterProgramFileName()), "#!");
        Write(home.filePath(QStringLiteral("minver.ini")), "[CT]\r\nLK410=0106\r\n");
        Write(home.filePath(QStringLiteral("software.ini")),
              "[Tolvex_DfuWriter]\r\nVersion=1.0.0.1\r\nInstall_Dir=" + home.path().toUtf8() + "\r\n");
        program = std::make_unique<TProgram>(TProgram::TMode::Headless);
        // ASSERT in SetUp ends the test here, so no test runs with a socket that has no server to
        // connect to.
        ASSERT_TRUE(program->ServesScripts());
        socket.connectToServer(program->Rpc().Path());
        ASSERT_TRUE(socket.waitForConnected(1000));
        // The simulated tool is chosen once the event loop turns.
        ASSERT_TRUE(QTest::qWaitFor([] { return MainForm->StartButton->isEnabled(); }, 5000));
    }
    void TearDown() override
    {
        // The socket is dropped first, while the server it is connected to still exists; the
        // environment is restored only after the program is gone.
        socket.abort();
        program.reset();
        qunsetenv("KVR731_SIMULATOR");
        qputenv("KVR731_SOFTWARE_INI", savedRegistry);
        qputenv("XDG_DATA_HOME", savedDataHome);
    }

    // ASSERT_TRUE in this void helper returns only from Write on failure; the test is marked
    // failed but goes on.
    static void Write(const QString &path, const QByteArray &text)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    // The next line from the program; notifications are kept in notes.
    QJsonObject Next()
    {
        // On a 5000 ms timeout readLine yields nothing, fromJson gives a null document, and
        // object() returns an empty object, which Call treats as "no more lines".
        QTest::qWaitFor([&] { return socket.canReadLine(); }, 5000);
        return QJsonDocument::fromJson(socket.readLine()).object();
    }
    QJsonObject Call(const QString &method, const QJsonObject &params = {})
    {
        const int id = nextId++;
        QJsonObject request{{"jsonrpc", "2.0"}, {"id", id}, {"method", method}};
        if (!params.isEmpty())
            request.insert("params", params);
        // Compact output keeps the request on one line, and the newline ends it, matching the
        // line-based reading of answers.
        socket.write(QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n');
        // Reads at most 1000 lines; lines with another id or none, such as stream.block
        // notifications, are kept in notes in arrival order. An empty line object means a timeout,
        // so the loop breaks and an empty object is returned after the failure.
        for (int i = 0; i < 1000; ++i) {
            const QJsonObject line = Next();
            if (line.isEmpty())
                break;
            if (line.value("id") == id)
                return line;
            notes.append(line);
        }
        ADD_FAILURE() << "no answer to " << method.toStdString();
        return {};
    }
    QJsonObject Result(const QString &method, const QJsonObject &params = {})
    {
        const QJsonObject reply = Call(method, params);
        // The check is non-fatal: on an error reply there is no "result", so an empty object is
        // returned and the test goes on.
        EXPECT_FALSE(reply.contains("error")) << QJsonDocument(reply).toJson().constData();
        return reply.value("result").toObject();
    }
    // Empty when the reply holds no "error" member.
    static QJsonObject Error(const QJsonObject &reply) { return reply.value("error").toObject(); }
    static QStringList Messages()
    {
        QStringList list;
        for (int i = 0; i < MainForm->MessageBox->Count(); ++i)
            list << MainForm->MessageBox->ItemText(i).trimmed();
        return list;
    }
};

TEST_F(RpcServiceTest, ScriptStreamsAndItsBlocksFollowThePackets)
{
    QJsonObject status = Result("program.status");
    EXPECT_EQ(status.value("tools").toArray().size(), 1);
    EXPECT_FALSE(status.value("streaming").toBool());
    EXPECT_TRUE(status.value("chip").isNull());
    EXPECT_FALSE(MainForm->isVisible()) << "no window shows without a display";

    EXPECT_EQ(Result("stream.start"), (QJsonObject{{"streaming", true}, {"paused", false}}));
    EXPECT_TRUE(MainForm->Streaming->FIsStreaming);
    EXPECT_EQ(MainForm->StartButton->text(), "Stop");
    EXPECT_TRUE(Messages().contains("Device streaming started"));
    status = Result("program.status");
    EXPECT_EQ(status.value("chip").toObject().value("model"), "KVR731");
    EXPECT_EQ(status.value("i2c_address"), MainForm->Streaming->FDeviceAddress);
    EXPECT_EQ(Result("chip.read", {{"address", 0}}).value("value"), 65) << "the product number";

    // With block 5, each stream.block notification carries 5 samples per value: counts holds 6
    // arrays of 5, and wheel_angle holds 5.
    const int sub = Result("stream.subscribe", {{"values", QJsonArray{"counts", "wheel_angle"}}, {"block", 5}})
                        .value("subscription").toInt();
    ASSERT_TRUE(QTest::qWaitFor([&] {
        // No Call is waiting to collect notifications here, so every line that has arrived is read
        // into notes until two are in.
        while (socket.canReadLine())
            notes.append(QJsonDocument::fromJson(socket.readLine()).object());
        return notes.size() >= 2;
    }, 5000));
    const QJsonObject first = notes[0].value("params").toObject(), second = notes[1].value("params").toObject();
    EXPECT_EQ(notes[0].value("method"), "stream.block");
    EXPECT_EQ(first.value("subscription"), sub);
    EXPECT_EQ(first.value("count"), 5);
    EXPECT_EQ(first.value("counts").toArray().size(), 6);
    EXPECT_EQ(first.value("counts").toArray()[0].toArray().size(), 5);
    EXPECT_EQ(first.value("wheel_angle").toArray().size(), 5);
    // Consecutive blocks follow the packet counter: if the first starts at counter n, the second
    // starts at n + 5, and missed stays 0 when no packet was skipped between them.
    EXPECT_EQ(second.value("first_counter").toInteger(), first.value("first_counter").toInteger() + 5);
    EXPECT_EQ(second.value("missed"), 0);

    EXPECT_EQ(Result("stream.pause"), (QJsonObject{{"streaming", false}, {"paused", true}}));
    EXPECT_EQ(MainForm->PauseButton->text(), "Resume");
    // A second pause, like a second stop below, is refused with WrongState rather than ignored.
    EXPECT_EQ(Error(Call("stream.pause")).value("code"), RpcCode::WrongState);
    EXPECT_EQ(Result("stream.resume").value("streaming"), true);
    EXPECT_EQ(Result("stream.stop").value("streaming"), false);
    EXPECT_EQ(Error(Call("stream.stop")).value("code"), RpcCode::WrongState);
}

TEST_F(RpcServiceTest, AppliedSettingIsWhatTheSettingsWindowShows)
{
    Result("stream.start");
    // settings.set only stages the value: the window shows 40 and counts it as changed until
    // settings.apply.
    const QJsonObject set = Result("settings.set", {{"fields", QJsonObject{{"Prox Threshold CH0", 40}}}});
    EXPECT_EQ(set.value("pending").toArray(), QJsonArray{"Prox Threshold CH0"});
    EXPECT_EQ(SettingsForm->PxsUIPage->Prox0->Value(), 40);
    EXPECT_TRUE(SettingsForm->SettingsChanged());

    const QJsonObject field =
        Result("settings.get", {{"names", QJsonArray{"Prox Threshold CH0"}}}).value("fields").toArray()[0].toObject();
    EXPECT_EQ(field.value("value"), 40);
    EXPECT_EQ(field.value("page"), "Kinterra UI Settings");
    EXPECT_EQ(field.value("min"), 1);
    EXPECT_EQ(field.value("max"), 255);
    EXPECT_TRUE(field.value("pending").toBool());

    Result("settings.apply");
    EXPECT_FALSE(SettingsForm->SettingsChanged());
    // Read back from the chip, the window still shows the value applied.
    Result("settings.read");
    EXPECT_EQ(SettingsForm->PxsUIPage->Prox0->Value(), 40);
    const QJsonObject after = Result("settings.get", {{"names", QJsonArray{"Prox Threshold CH0"}}});
    EXPECT_FALSE(after.value("fields").toArray()[0].toObject().value("pending").toBool());
    EXPECT_FALSE(after.value("changed").toBool());
}

TEST_F(RpcServiceTest, BadSettingsChangeNothingAndNameTheField)
{
    struct Case {
        QJsonObject fields;
        QString field;
    };
    // Each case is wrong in one field; the first pairs a valid value (41) with an unknown name,
    // and the others are above the maximum of 255, not an integer, and an unknown choice text.
    const Case cases[] = {
        {{{"Prox Threshold CH0", 41}, {"No Such Field", 1}}, "No Such Field"},
        {{{"Prox Threshold CH0", 256}}, "Prox Threshold CH0"},
        {{{"Prox Threshold CH0", 4.5}}, "Prox Threshold CH0"},
        {{{"Comms Speed", "Warp"}}, "Comms Speed"},
        {{{"Count Samples", 1}}, "Count Samples"},
    };
    // Read before the cases, so the check after the loop shows that even the valid 41 of the first
    // case was not taken.
    const int before = SettingsForm->PxsUIPage->Prox0->Value();
    for (const Case &c : cases) {
        const QJsonObject error = Error(Call("settings.set", {{"fields", c.fields}}));
        EXPECT_EQ(error.value("code"), RpcCode::InvalidParams) << c.field.toStdString();
        // The error data names the rejected field, here the unknown one rather than the valid
        // field beside it.
        EXPECT_EQ(error.value("data").toObject().value("field"), c.field);
    }
    EXPECT_EQ(SettingsForm->PxsUIPage->Prox0->Value(), before);
    EXPECT_FALSE(SettingsForm->SettingsChanged());
}

TEST_F(RpcServiceTest, ProgramFailuresCarryTheProgramsText)
{
    // Registers need the chip powered, as the Engineering page's buttons do.
    const QJsonObject error = Error(Call("chip.read", {{"address", 0x10}}));
    EXPECT_EQ(error.value("code"), RpcCode::PowerOff);
    EXPECT_EQ(error.value("message"), "Device power is off!");
    // A failed call also leaves its text in the program's message list, as the windows would show
    // it.
    EXPECT_TRUE(Messages().contains("Device power is off!"));
    EXPECT_EQ(Error(Call("settings.load", {{"path", home.filePath("missing.ini")}})).value("code"), RpcCode::FileError);
    EXPECT_EQ(Error(Call("log.stop")).value("code"), RpcCode::WrongState);
    EXPECT_EQ(Error(Call("scope.export", {{"path", home.filePath("a.png")}, {"format", "csv"}})).value("code"),
              RpcCode::InvalidParams);
}

TEST_F(RpcServiceTest, SettingsFileSavedByAScriptLoadsBack)
{
    Result("stream.start");
    Result("settings.set", {{"fields", QJsonObject{{"Prox Threshold CH1", 77}}}});
    Result("settings.apply");
    const QString path = home.filePath("sweep");
    // A save path without an extension gets ".ini": "sweep" becomes "sweep.ini"; header.export
    // below turns "init" into "init.h".
    EXPECT_EQ(Result("settings.save", {{"path", path}}).value("path"), path + ".ini");
    ASSERT_TRUE(QFileInfo::exists(path + ".ini"));
    Result("settings.set", {{"fields", QJsonObject{{"Prox Threshold CH1", 20}}}});
    Result("settings.apply");
    // Loading the file saved with 77 replaces the 20 applied since then.
    Result("settings.load", {{"path", path + ".ini"}});
    EXPECT_EQ(SettingsForm->PxsUIPage->Prox1->Value(), 77);
    EXPECT_EQ(Result("header.export", {{"path", home.filePath("init")}}).value("path"), home.filePath("init.h"));
    EXPECT_TRUE(QFileInfo::exists(home.filePath("init.h")));
}

TEST_F(RpcServiceTest, CloseAnswersThenEndsTheProgramWithItsStateWritten)
{
    // The answer, an empty result, arrives before the program ends; FClosing is then awaited for
    // up to 3000 ms, and the state file is found under the temporary data folder.
    EXPECT_EQ(Result("program.close"), QJsonObject());
    EXPECT_TRUE(QTest::qWaitFor([] { return MainForm->FClosing; }, 3000));
    EXPECT_TRUE(QFileInfo::exists(home.filePath("data/Tolvex/KVR731/TolvexKVR731.ini")));
}

} // namespace
