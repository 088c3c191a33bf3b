/*
 * Picks the scripting socket's path and readies its folder; PrepareFolder creates and checks the
 * folder only when it equals DefaultFolder() exactly, so both functions must build the same text.
 */
#include "scripting/RpcSocketPath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QString DefaultFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // Without XDG_RUNTIME_DIR the folder goes under /tmp, named by user id so that users do not
    // share it.
    return runtime.isEmpty() ? QStringLiteral("/tmp/kvr731-%1").arg(::getuid()) : runtime + QStringLiteral("/kvr731");
}
} // namespace

namespace RpcSocketPath {

QString Choose(const QString &Given)
{
    if (!Given.isEmpty())
        return Given;
    const QString variable = qEnvironmentVariable("KVR731_RPC_SOCKET");
    if (!variable.isEmpty())
        return variable;
    return DefaultFolder() + QStringLiteral("/rpc.sock");
}

QString PrepareFolder(const QString &Path)
{
    const QString folder = QFileInfo(Path).absolutePath();
    const QByteArray name = QFile::encodeName(folder);
    if (folder != DefaultFolder()) {
        // A folder the user named is theirs to make.
        return QFileInfo(folder).isDir() ? QString() : QStringLiteral("no folder %1").arg(folder);
    }
    // A folder that already exists is accepted here; the checks below decide whether it may be
    // used.
    if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST)
        return QStringLiteral("cannot make %1: %2").arg(folder, QString::fromLocal8Bit(strerror(errno)));
    struct stat info{};
    // lstat does not follow links, so a symbolic link standing in for the folder fails S_ISDIR and
    // is refused.
    if (::lstat(name.constData(), &info) != 0 || !S_ISDIR(info.st_mode))
        return QStringLiteral("%1 is not a folder").arg(folder);
    if (info.st_uid != ::getuid())
        return QStringLiteral("%1 belongs to another user").arg(folder);
    // Any other mode, wider or narrower, is set to 0700; chmod runs only when the mode differs.
    if ((info.st_mode & 0777) != 0700 && ::chmod(name.constData(), 0700) != 0)
        return QStringLiteral("cannot make %1 private").arg(folder);
    return {};
}

} // namespace RpcSocketPath
