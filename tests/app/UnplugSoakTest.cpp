// The program streaming from kvr731-toolsim in its own process, whose tool is pulled
// off the socket and plugged back in again and again, as a loose USB cable would. After
// each plug-in Start is pressed once more: the program keeps working, reports each loss
// once, and takes every stream up again.

#include "app/AppWindows.h"
#include "app/MainUnit.h"
#include "stream/StreamingController.h"
#include "link/TolvexKVR562.h"
#include "link/ui/MinVer.h"
#include "widgets/ScriptedPrompts.h"
#include "widgets/TvxListBox.h"
#include "widgets/WaitFor.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>

namespace {

void Write(const QString &path, const QByteArray &text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

TEST(UnplugSoak, StreamingSurvivesTwentyUnplugs)
{
    const int cycles = qEnvironmentVariableIntValue("KVR731_SOAK_CYCLES") > 0
                           ? qEnvironmentVariableIntValue("KVR731_SOAK_CYCLES") : 20;
    QTemporaryDir dir;
    // An updater whose minimum versions the simulated tool meets, so Start may be used.
    Write(dir.filePath(UpdaterProgramFileName()), "#!");
    Write(dir.filePath(QStringLiteral("minver.ini")), "[CT]\r\nLK410=0106\r\nLK410N=0106140B\r\n");
    Write(qEnvironmentVariable("KVR731_SOFTWARE_INI"),
          "[Tolvex_DfuWriter]\r\nVersion=1.0.0.1\r\nInstall_Dir=" + dir.path().toUtf8() + "\r\n");

    const QString socket = dir.filePath(QStringLiteral("tool.sock"));
    QProcess toolsim;
    toolsim.start(QStringLiteral(KVR731_TOOLSIM_PATH), {QStringLiteral("--interval"), QStringLiteral("5"), socket});
    ASSERT_TRUE(toolsim.waitForStarted(10000));
    QByteArray said;
    ASSERT_TRUE(WaitFor([&] {
        said += toolsim.readAllStandardOutput();
        return said.contains("serving");
    }, 20000)) << said.toStdString();
    const auto plug = [&] { ::kill(pid_t(toolsim.processId()), SIGUSR2); };

    const QByteArray oldSocket = qgetenv("KVR731_HID_SOCKET");
    qputenv("KVR731_HID_SOCKET", socket.toUtf8());
    ScriptedPrompts prompts;
    SetPrompts(&prompts);
    {
        TAppWindows windows;
        TMainForm &main = windows.Main();
        main.WindowsCreated();
        // Every message as it arrives (the list itself keeps only the latest).
        int losses = 0;
        QObject::connect(main.MessageBox->model(), &QAbstractItemModel::rowsInserted, &main,
                         [&](const QModelIndex &, int first, int last) {
                             for (int row = first; row <= last; ++row)
                                 if (main.MessageBox->ItemText(row).trimmed() == "Streaming device disconnected!")
                                     ++losses;
                         });
        long packets = 0;
        const auto decode = main.KVR562Device1->OnStreaming;
        main.KVR562Device1->OnStreaming = [&packets, decode](uint16_t size, uint8_t id, const uint8_t *data) {
            ++packets;
            decode(size, id, data);
        };

        for (int cycle = 0; cycle < cycles; ++cycle) {
            ASSERT_TRUE(WaitFor([&] { return main.StartButton->isEnabled(); }, 20000)) << "cycle " << cycle;
            main.StartButton->click();
            ASSERT_TRUE(main.Streaming->FIsStreaming) << "cycle " << cycle << ": " << prompts.Messages().join('|').toStdString();
            const long before = packets;
            ASSERT_TRUE(WaitFor([&] { return packets >= before + 20; }, 20000)) << "cycle " << cycle;
            plug();
            ASSERT_TRUE(WaitFor([&] { return !main.Streaming->FIsStreaming; }, 20000)) << "cycle " << cycle;
            EXPECT_EQ(losses, cycle + 1) << "each loss reported once";
            plug();
        }
        ASSERT_TRUE(WaitFor([&] { return main.StartButton->isEnabled(); }, 20000));
        EXPECT_EQ(losses, cycles);
        main.close();
    }
    SetPrompts(nullptr);
    qputenv("KVR731_HID_SOCKET", oldSocket);
    ::kill(pid_t(toolsim.processId()), SIGTERM);
    EXPECT_TRUE(toolsim.waitForFinished(10000));
}

} // namespace
