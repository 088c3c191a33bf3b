/*
 * Builds the program's per-user data folder on the local application data path and creates it. The
 * result is empty when the base path is empty or mkpath fails.
 */
#include "platform/LocalData.h"

#include "core/Tolvex.h"

#include <QDir>

namespace Platform {

QString LocalDataFolder() { return Tolvex::LocalAppDataPath(); }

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
