#pragma once
// The file work of a download, run on the download's worker thread: unpack the archive
// with 7-Zip's stand-alone console (7za), find the installer in it and check its MD5.

#include <QString>
#include <atomic>

namespace InstallerArchive {

// 7za: KVR731_7ZA when set (tests name a missing one), else the one on the PATH; empty
// when there is none.
QString SevenZipProgram();

enum class TExtractResult { Done, NotStarted, Failed };

// "7za e -o<Folder>/ <Archive>", without a shell; the members land flat in Folder.
// Abort set by another thread stops it.
TExtractResult Extract(const QString &SevenZip, const QString &Folder, const QString &Archive,
                       const std::atomic<bool> &Abort);

// Deletes every file in Folder (not the folder itself); false when one stays.
bool ClearFolder(const QString &Folder);

// The first regular file in name order ending in .deb, .AppImage or .run; empty when
// there is none. Links an archive may have brought along are removed first, so nothing
// found here points out of the folder.
QString FindInstaller(const QString &Folder);

// The file's MD5 digest as upper-case hexadecimal; empty when it cannot be read.
QString FileMd5(const QString &FileName);

} // namespace InstallerArchive

namespace InstallerArchive {

// Starts an installer without waiting for it: a .deb opens with the desktop's package
// handler, an .AppImage or .run is made executable and started in its own folder.
// False when it could not be started.
bool RunInstaller(const QString &FileName);

} // namespace InstallerArchive
