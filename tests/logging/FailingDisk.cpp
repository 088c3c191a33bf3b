/*
 * Defines fsync() and close() in the test program, so these are found before the C library's and
 * see every call. Each finds the real function through dlsym(RTLD_NEXT). For a descriptor whose
 * /proc/self/fd link names the armed path, it counts the call and may fail it with the armed
 * errno. Arm stores the path, errors and zeroed counts, then sets gArmed last, so a hook sees a
 * new path only once it is fully stored.
 */
#include "FailingDisk.h"

#include <QFileInfo>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <unistd.h>

namespace {

char gPath[PATH_MAX] = {};
std::atomic<bool> gArmed{false};
std::atomic<int> gSyncError{0};
std::atomic<int> gCloseError{0};
std::atomic<int> gSyncs{0};
std::atomic<int> gCloses{0};

template <typename F>
F Real(const char *Name)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, Name));
}

// The descriptor belongs to the armed file.
bool IsArmedFile(int Fd)
{
    if (!gArmed.load())
        return false;
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", Fd);
    char target[PATH_MAX];
    const ssize_t n = ::readlink(link, target, sizeof target - 1);
    if (n <= 0)
        return false;
    target[n] = '\0';
    return std::strcmp(target, gPath) == 0;
}

} // namespace

extern "C" int fsync(int Fd)
{
    // The real function is resolved once, on the first call.
    static const auto real = Real<int (*)(int)>("fsync");
    if (IsArmedFile(Fd)) {
        ++gSyncs;
        if (const int error = gSyncError.load()) {
            errno = error;
            return -1;
        }
    }
    return real(Fd);
}

extern "C" int close(int Fd)
{
    static const auto real = Real<int (*)(int)>("close");
    const bool armed = IsArmedFile(Fd);
    // The real close() always runs first, so the descriptor is released even when an error is then
    // reported.
    const int result = real(Fd);
    if (armed) {
        ++gCloses;
        if (const int error = gCloseError.load()) {
            errno = error;
            return -1;
        }
    }
    return result;
}

namespace FailingDisk {

void Arm(const QString &Path, int SyncError, int CloseError)
{
    gArmed = false;
    // The kernel names an open file by its real path.
    const QString real = QFileInfo(Path).canonicalFilePath();
    const QByteArray path = (real.isEmpty() ? Path : real).toLocal8Bit();
    std::snprintf(gPath, sizeof gPath, "%s", path.constData());
    gSyncError = SyncError;
    gCloseError = CloseError;
    gSyncs = 0;
    gCloses = 0;
    gArmed = true;
}

void Disarm() { gArmed = false; }
int Syncs() { return gSyncs.load(); }
int Closes() { return gCloses.load(); }

} // namespace FailingDisk
