#include "platform/LocalData.h"

#include <QDir>
#include <QStandardPaths>

namespace Platform {

QString LocalDataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

QString AppDataFolder()
{
    const QString base = LocalDataFolder();
    if (base.isEmpty())
        return {};
    const QString path = base + QStringLiteral("/Tolvex/KVR731");
    if (!QDir().mkpath(path))
        return {};
    return path;
}

} // namespace Platform
