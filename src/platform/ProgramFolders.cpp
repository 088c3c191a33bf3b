#include "platform/ProgramFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace Platform {

QString ProgramDataFolder()
{
    const QString overridden = qEnvironmentVariable("KVR731_DATA_DIR");
    if (!overridden.isEmpty())
        return overridden;
    // Installed: bin/kvr731 and share/kvr731 share the prefix.
    if (QCoreApplication::instance()) {
        const QString installed = QDir(QCoreApplication::applicationDirPath())
                                      .absoluteFilePath(QStringLiteral("../" KVR731_INSTALL_DATADIR "/kvr731"));
        if (QFileInfo(installed).isDir())
            return QDir::cleanPath(installed);
    }
    return QStringLiteral(KVR731_BUILD_DATA_DIR);
}

} // namespace Platform
