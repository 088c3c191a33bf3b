#pragma once
// A program started on its own that we still hear from when it ends: it runs in its own
// session (a Ctrl+C for us is not one for it), is never waited for, and is left running
// when we end, as a detached start would leave it. Its exit is reported on this thread.

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QSocketNotifier;
class QTimer;

namespace Platform {

class TWatchedProcess {
public:
    TWatchedProcess();
    // A program still running keeps running; only our watch ends.
    ~TWatchedProcess();
    TWatchedProcess(const TWatchedProcess &) = delete;
    TWatchedProcess &operator=(const TWatchedProcess &) = delete;

    // Starts Program with Arguments in WorkingDir. False when it could not be started
    // (missing, not executable) or one started here still runs.
    bool Start(const QString &Program, const QStringList &Arguments, const QString &WorkingDir);
    bool Running() const { return FPid > 0; }
    long long ProcessId() const { return FPid; }

    // The program ended: its exit code, or Crashed when a signal ended it.
    std::function<void(int ExitCode, bool Crashed)> OnExited;

private:
    // Collects the exit status once the program has ended.
    void Reap();
    void StopWatching();

    int FPid = -1;
    int FPidFd = -1;
    std::unique_ptr<QSocketNotifier> FNotifier;
    // Without pidfd support the exit is looked for a few times a second instead.
    std::unique_ptr<QTimer> FPoll;
};

} // namespace Platform
