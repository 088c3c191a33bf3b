/*
 * Provides the file steps between a downloaded archive and a started installer: locating 7za,
 * running it with a wait that can be aborted, emptying a folder, picking the installer from the
 * unpacked files, hashing it and launching it. Each function keeps no state and works only on the
 * names it is given.
 */
#include "update/InstallerArchive.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QDesktopServices>
#include <QUrl>

namespace InstallerArchive {

QString SevenZipProgram()
{
    // A set but empty variable still wins, and Extract then returns NotStarted.
    if (qEnvironmentVariableIsSet("KVR731_7ZA"))
        return qEnvironmentVariable("KVR731_7ZA");
    return QStandardPaths::findExecutable(QStringLiteral("7za"));
}

TExtractResult Extract(const QString &SevenZip, const QString &Folder, const QString &Archive,
                       const std::atomic<bool> &Abort)
{
    if (SevenZip.isEmpty())
        return TExtractResult::NotStarted;
    QProcess process;
    process.setWorkingDirectory(Folder);
    process.setProcessChannelMode(QProcess::MergedChannels);
    // The slash after Folder makes -o name the folder itself.
    process.start(SevenZip, {QStringLiteral("e"), QStringLiteral("-o") + Folder + QLatin1Char('/'), Archive});
    if (!process.waitForStarted())
        return TExtractResult::NotStarted;
    // No answers to its questions (overwrite?): it stops rather than waiting for us.
    process.closeWriteChannel();
    // Polls every 250 ms so an Abort set by another thread is seen within about a quarter second.
    // The NotRunning check ends the loop once the process has exited, because waitForFinished then
    // returns false.
    while (!process.waitForFinished(250)) {
        if (process.state() == QProcess::NotRunning)
            break;
        if (Abort) {
            process.kill();
            process.waitForFinished();
            return TExtractResult::Failed;
        }
    }
    // A crash counts as a failure even when the exit code reads 0.
    const bool ok = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    return ok ? TExtractResult::Done : TExtractResult::Failed;
}

bool ClearFolder(const QString &Folder)
{
    bool ok = true;
    const QDir dir(Folder);
    // Subfolders are not listed, so they stay and do not make the result false.
    for (const QFileInfo &entry : dir.entryInfoList(QDir::Files | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot))
        ok &= QFile::remove(entry.filePath());
    return ok;
}

QString FindInstaller(const QString &Folder)
{
    QDir dir(Folder);
    // AllEntries also lists links to folders, so those links are removed along with links to
    // files.
    for (const QFileInfo &entry : dir.entryInfoList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot))
        if (entry.isSymLink())
            QFile::remove(entry.filePath());
    const QStringList patterns{QStringLiteral("*.deb"), QStringLiteral("*.AppImage"), QStringLiteral("*.run")};
    // Excluding links and sorting by name make the choice repeatable: with a.deb and b.run both
    // present, a.deb is returned.
    const QFileInfoList files = dir.entryInfoList(patterns, QDir::Files | QDir::NoSymLinks, QDir::Name);
    return files.isEmpty() ? QString() : files.first().absoluteFilePath();
}

QString FileMd5(const QString &FileName)
{
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Md5);
    // A read error gives an empty result instead of a digest of part of the file.
    if (!hash.addData(&file))
        return {};
    return QString::fromLatin1(hash.result().toHex().toUpper());
}

} // namespace InstallerArchive

namespace InstallerArchive {

bool RunInstaller(const QString &FileName)
{
    const QFileInfo info(FileName);
    if (!info.isFile())
        return false;
    if (FileName.endsWith(QLatin1String(".deb"), Qt::CaseInsensitive))
        return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
    QFile file(info.absoluteFilePath());
    // Adds execute rights and keeps every other permission bit the file already had.
    if (!file.setPermissions(file.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser))
        return false;
    // The installer's own folder becomes its working directory.
    return QProcess::startDetached(info.absoluteFilePath(), {}, info.absolutePath());
}

} // namespace InstallerArchive
