/*
 * Starts a child with posix_spawn in a new session with default signal handling. It then watches
 * for the exit through a pidfd read notifier or, when no pidfd is available, a 250 ms polling
 * timer. Both paths end in Reap, which collects the status with a non-blocking waitpid, ends the
 * watch and fires OnExited. The destructor only ends the watch and neither kills nor waits for the
 * child.
 */
#include "platform/WatchedProcess.h"

#include <QFile>
#include <QSocketNotifier>
#include <QTimer>

#include <csignal>
#include <spawn.h>
#include <string>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace Platform {

namespace {

// Returns -1 when the headers lack pidfd_open or the call fails, which makes Start fall back to
// polling.
int PidFdOpen(int Pid)
{
#ifdef SYS_pidfd_open
    return int(::syscall(SYS_pidfd_open, Pid, 0));
#else
    (void)Pid;
    return -1;
#endif
}

// The child's spawn attributes: its own session, default signal handling and nothing
// blocked, whatever this program has set up for itself.
struct TSpawnAttributes {
    TSpawnAttributes()
    {
        posix_spawnattr_init(&Attr);
        sigset_t none;
        sigemptyset(&none);
        posix_spawnattr_setsigmask(&Attr, &none);
        sigset_t all;
        sigfillset(&all);
        posix_spawnattr_setsigdefault(&Attr, &all);
        posix_spawnattr_setflags(&Attr, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    }
    ~TSpawnAttributes() { posix_spawnattr_destroy(&Attr); }
    posix_spawnattr_t Attr;
};

struct TSpawnActions {
    TSpawnActions() { posix_spawn_file_actions_init(&Actions); }
    ~TSpawnActions() { posix_spawn_file_actions_destroy(&Actions); }
    posix_spawn_file_actions_t Actions;
};

} // namespace

TWatchedProcess::TWatchedProcess() = default;

TWatchedProcess::~TWatchedProcess()
{
    StopWatching();
}

bool TWatchedProcess::Start(const QString &Program, const QStringList &Arguments, const QString &WorkingDir)
{
    if (Running())
        return false;
    std::vector<std::string> words;
    // The program path is encoded as a file name, the arguments in the local 8-bit encoding. words
    // owns the bytes that argv points into, so it must outlive posix_spawn.
    words.push_back(QFile::encodeName(Program).toStdString());
    for (const QString &a : Arguments)
        words.push_back(a.toLocal8Bit().toStdString());
    std::vector<char *> argv;
    for (std::string &w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);

    TSpawnActions actions;
    const std::string folder = QFile::encodeName(WorkingDir).toStdString();
    // An empty WorkingDir leaves the child in this process's current folder.
    if (!WorkingDir.isEmpty() && posix_spawn_file_actions_addchdir_np(&actions.Actions, folder.c_str()) != 0)
        return false;
    TSpawnAttributes attributes;
    pid_t pid = -1;
    // posix_spawn reports a program that cannot be executed before it returns.
    if (posix_spawn(&pid, argv[0], &actions.Actions, &attributes.Attr, argv.data(), environ) != 0)
        return false;
    FPid = pid;
    FPidFd = PidFdOpen(pid);
    if (FPidFd >= 0) {
        FNotifier = std::make_unique<QSocketNotifier>(FPidFd, QSocketNotifier::Read);
        // A pidfd becomes readable once the process has exited.
        QObject::connect(FNotifier.get(), &QSocketNotifier::activated, FNotifier.get(), [this] { Reap(); });
    } else {
        FPoll = std::make_unique<QTimer>();
        FPoll->setInterval(250);
        QObject::connect(FPoll.get(), &QTimer::timeout, FPoll.get(), [this] { Reap(); });
        FPoll->start();
    }
    return true;
}

void TWatchedProcess::Reap()
{
    if (FPid <= 0)
        return;
    int status = 0;
    const pid_t done = ::waitpid(FPid, &status, WNOHANG);
    if (done == 0)
        return; // still running
    // A failed waitpid counts as a crash with code -1, and a death by signal also reports code -1.
    const bool crashed = done < 0 || WIFSIGNALED(status);
    const int code = done > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // We are inside the watcher's own signal, and the event may start the next program:
    // the watcher goes quiet now and away later.
    if (FNotifier) {
        FNotifier->setEnabled(false);
        // release hands the object to deleteLater, so the reset in StopWatching does not destroy
        // the notifier whose signal is still being delivered.
        FNotifier.release()->deleteLater();
    }
    if (FPoll) {
        FPoll->stop();
        FPoll.release()->deleteLater();
    }
    StopWatching();
    // OnExited runs after the state is cleared, so Running() is false and a Start from inside the
    // callback is accepted.
    if (OnExited)
        OnExited(code, crashed);
}

void TWatchedProcess::StopWatching()
{
    FNotifier.reset();
    FPoll.reset();
    if (FPidFd >= 0)
        ::close(FPidFd);
    FPidFd = -1;
    FPid = -1;
}

} // namespace Platform
