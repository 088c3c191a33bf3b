#include "platform/MachineRegistry.h"

#include "core/IniFile.h"

#include <QFileInfo>
#include <QStandardPaths>

namespace Platform {

namespace {
QString LocateRegistryFile()
{
    const QString overridden = qEnvironmentVariable(MachineRegistry::OverrideVariable);
    if (!overridden.isEmpty())
        return overridden;
    return QStandardPaths::locate(QStandardPaths::GenericConfigLocation, QStringLiteral("Tolvex/software.ini"));
}
} // namespace

MachineRegistry::MachineRegistry() : FFileName(LocateRegistryFile()) {}

MachineRegistry::MachineRegistry(QString fileName) : FFileName(std::move(fileName)) {}

QStringList MachineRegistry::SubKeys() const
{
    if (FFileName.isEmpty() || !QFileInfo(FFileName).isFile())
        return {};
    return IniFile(FFileName).ReadSections();
}

bool MachineRegistry::KeyExists(const QString &key) const
{
    return !FFileName.isEmpty() && IniFile(FFileName).SectionExists(key);
}

std::optional<QString> MachineRegistry::ReadString(const QString &key, const QString &value) const
{
    if (FFileName.isEmpty())
        return std::nullopt;
    const IniFile ini(FFileName);
    if (!ini.ValueExists(key, value))
        return std::nullopt;
    return ini.ReadString(key, value, QString());
}

} // namespace Platform
