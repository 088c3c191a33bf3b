/*
 * Picks which software.ini serves as the machine registry and reads its sections and values
 * through IniFile. The file name is fixed at construction, and each query opens the INI again. An
 * empty name reads as an empty registry.
 */
#include "platform/MachineRegistry.h"

#include "core/IniFile.h"
#include "platform/ProgramFolders.h"

#include <QFileInfo>
#include <QStandardPaths>

namespace Platform {

namespace {
// The search order is the override variable, then the configuration folders, then the build-tree
// registry when it names an existing file. The first one found wins.
QString LocateRegistryFile()
{
    const QString overridden = qEnvironmentVariable(MachineRegistry::OverrideVariable);
    if (!overridden.isEmpty())
        return overridden;
    const QString machine =
        QStandardPaths::locate(QStandardPaths::GenericConfigLocation, QStringLiteral("Tolvex/software.ini"));
    if (!machine.isEmpty())
        return machine;
    // A program run from its build tree, with nothing installed on the machine, finds the
    // helper programs built beside it.
    const QString buildTree = BuildTreeRegistry();
    if (!buildTree.isEmpty() && QFileInfo(buildTree).isFile())
        return buildTree;
    return {};
}
} // namespace

MachineRegistry::MachineRegistry() : FFileName(LocateRegistryFile()) {}

MachineRegistry::MachineRegistry(QString fileName) : FFileName(std::move(fileName)) {}

QStringList MachineRegistry::SubKeys() const
{
    // A name that no longer points at a file yields no keys instead of reading a missing file.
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
    // Checking that the value exists first is what tells a missing value, which gives nullopt,
    // from one that is present but empty.
    if (!ini.ValueExists(key, value))
        return std::nullopt;
    return ini.ReadString(key, value, QString());
}

} // namespace Platform
