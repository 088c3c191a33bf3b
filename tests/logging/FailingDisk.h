#pragma once
// A disk whose write errors show up late, as on network and FUSE file systems or under
// a full quota: the writes to a file are taken, and its fsync() and close() fail. The
// test program's own fsync() and close() stand in front of the C library's for this;
// every other file goes straight on to the real ones.

#include <QString>

namespace FailingDisk {

// From now on the file at Path fails fsync() with SyncError and close() with CloseError
// (0: that call goes through). close() still releases the descriptor, as the kernel does.
void Arm(const QString &Path, int SyncError, int CloseError);
void Disarm();
// fsync() and close() calls made on the armed file since Arm.
int Syncs();
int Closes();

// Arms for the lifetime of a test.
struct Armed {
    Armed(const QString &Path, int SyncError, int CloseError) { Arm(Path, SyncError, CloseError); }
    ~Armed() { Disarm(); }
    Armed(const Armed &) = delete;
    Armed &operator=(const Armed &) = delete;
};

} // namespace FailingDisk
