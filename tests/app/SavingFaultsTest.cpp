// The app-state file against what a user's machine does to it: the program killed at any
// moment while it writes, a full disk, a folder that cannot be there. The file is always
// either the old or the new one, never empty or cut, and a failure is reported.

#include "app/AppState.h"
#include "core/IniFile.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const QRect Place(100, 50, 1266, 715);

// Values whose every key says which save wrote them.
TAppStateValues Generation(int n)
{
    TAppStateValues v;
    for (QString &adr : v.Adr)
        adr = QStringLiteral("%1").arg(n, 4, 16, QLatin1Char('0'));
    v.Bar1 = n & 1;
    v.Bar2 = n & 1;
    return v;
}

// The generation the file holds, or -1 when it is missing, cut or mixed.
int FileGeneration(const QString &path)
{
    if (!QFile::exists(path))
        return -1;
    const IniFile ini(path);
    const QString first = ini.ReadString(QStringLiteral("Debug"), QStringLiteral("Adr0"), QString());
    bool ok = false;
    const int n = first.toInt(&ok, 16);
    if (!ok)
        return -1;
    const QStringList keys = ini.ReadSection(QStringLiteral("Debug"));
    if (keys.size() != TAppStateValues::AddressCount + 2 || ini.ReadSection(QStringLiteral("MainForm")).isEmpty())
        return -1;
    for (const QString &key : keys)
        if (key.startsWith(QLatin1String("Adr")) && ini.ReadString(QStringLiteral("Debug"), key, QString()) != first)
            return -1;
    return n;
}

// Runs body in a child process; its exit code, or -1 when it did not exit normally.
template <typename Body>
int InChild(Body body, pid_t *pid = nullptr)
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(body());
    if (pid)
        *pid = child;
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(SavingFaults, KilledWhileSavingLeavesTheOldOrTheNewFile)
{
    QTemporaryDir dir;
    const AppState state(dir.path());
    ASSERT_TRUE(state.Save(Place, false, Generation(1)));
    int generation = 1;
    for (int kill = 0; kill < 200; ++kill) {
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            // Saves the next generations for ever; says when it begins.
            ::close(pipeFds[0]);
            const char go = 1;
            if (::write(pipeFds[1], &go, 1) != 1)
                ::_exit(2);
            for (int n = generation + 1;; ++n)
                state.Save(Place, false, Generation(n));
        }
        ::close(pipeFds[1]);
        char go = 0;
        ASSERT_EQ(::read(pipeFds[0], &go, 1), 1);
        ::close(pipeFds[0]);
        ::usleep(QRandomGenerator::global()->bounded(20000));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);

        const int now = FileGeneration(state.IniFilePath());
        ASSERT_GE(now, generation) << "after kill " << kill << ": the file is cut, mixed or older";
        generation = now;
    }
    // What the killed writers left behind never stands in the program's way.
    EXPECT_TRUE(state.Save(Place, false, Generation(generation + 1)));
    EXPECT_EQ(FileGeneration(state.IniFilePath()), generation + 1);
}

TEST(SavingFaults, AFullDiskKeepsTheOldFileAndReportsTheFailure)
{
    QTemporaryDir dir;
    const AppState state(dir.path());
    ASSERT_TRUE(state.Save(Place, false, Generation(7)));
    QFile f(state.IniFilePath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();

    // A child whose files may not grow past 64 bytes sees the disk full.
    const int saved = InChild([&] {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{64, 64};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        return state.Save(Place, false, Generation(8)) ? 1 : 0;
    });
    EXPECT_EQ(saved, 0) << "the save reported success";
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    EXPECT_EQ(FileGeneration(state.IniFilePath()), 7);
}

TEST(SavingFaults, AFolderThatCannotBeMadeIsReported)
{
    QTemporaryDir dir;
    // The data folder's place is taken by a file.
    const QString blocked = dir.filePath(QStringLiteral("data"));
    QFile file(blocked);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const AppState state(blocked);
    EXPECT_FALSE(state.Save(Place, false, Generation(1)));

    // A folder removed while the program runs comes back with the next save.
    const AppState moved(dir.filePath(QStringLiteral("gone")));
    ASSERT_TRUE(moved.Save(Place, false, Generation(2)));
    ASSERT_TRUE(QDir(dir.filePath(QStringLiteral("gone"))).removeRecursively());
    EXPECT_TRUE(moved.Save(Place, false, Generation(3)));
    EXPECT_EQ(FileGeneration(moved.IniFilePath()), 3);
}

} // namespace
