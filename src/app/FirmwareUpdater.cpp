/*
 * Fills a TFirmwareUpdater from the registry step by step, returning at the first missing piece so
 * the later fields keep their defaults: first the key, then the install folder with its program
 * file, then minver.ini, whose CT section gives the minimum versions as hex text.
 */
#include "app/FirmwareUpdater.h"

#include "core/IniFile.h"
#include "core/Tolvex.h"
#include "platform/MachineRegistry.h"

#include <QFileInfo>

TFirmwareUpdater TFirmwareUpdater::Locate(const Platform::MachineRegistry &registry)
{
    TFirmwareUpdater u;
    const QString key = QString::fromLatin1(RegistryKey);
    // The key name is matched without regard to case.
    if (!registry.SubKeys().contains(key, Qt::CaseInsensitive))
        return u;
    u.FUpdaterPath = registry.ReadString(key, QStringLiteral("Install_Dir")).value_or(QString());
    u.FUpdaterVersion = registry.ReadString(key, QStringLiteral("Version")).value_or(QString());
    // Installed means a non-empty folder that contains the updater's program file; a file path
    // alone is not enough.
    u.FUpdaterInstalled = !u.FUpdaterPath.isEmpty() && QFileInfo(u.FUpdaterPath + QLatin1Char('/') + UpdaterProgramFileName()).isFile();
    if (!u.FUpdaterInstalled)
        return u;

    const QString minVerFile = u.FUpdaterPath + QStringLiteral("/minver.ini");
    if (!QFileInfo(minVerFile).isFile())
        return u;
    // A missing entry reads as "0". If a conversion error is thrown, the versions read before it
    // keep their values, but FCheckVer stays false.
    try {
        const IniFile ini(minVerFile);
        const QString ct = QStringLiteral("CT");
        const auto read = [&](const char *name) {
            return Tolvex::HexTextToInt(ini.ReadString(ct, QString::fromLatin1(name), QStringLiteral("0")).trimmed());
        };
        u.MinVer.LK400 = read("LK400");
        u.MinVer.RM300 = read("RM300");
        u.MinVer.VN250 = read("VN250");
        u.MinVer.LK420 = read("LK420");
        u.MinVer.LK410 = read("LK410");
        u.MinVer.LK410A = read("LK410A");
        u.MinVer.LK410N = read("LK410N");
        u.MinVer.RM300N = read("RM300N");
        u.FCheckVer = true;
    } catch (const Tolvex::EConvertError &) {
        u.FCheckVer = false;
    }
    return u;
}
