#pragma once
// The machine-wide, read-only software registry. Installers of the maker's programs
// record themselves in one INI file, Tolvex/software.ini, in the configuration folders:
// one section per program (the key name) with its values (Version, Install_Dir ...).
// KVR731_SOFTWARE_INI names another file, so tests can supply their own; a program run
// from its build tree with nothing installed uses the registry its build wrote (named
// in the build-tree file beside the program).

#include <QString>
#include <QStringList>
#include <optional>

namespace Platform {

class MachineRegistry {
public:
    static constexpr const char *OverrideVariable = "KVR731_SOFTWARE_INI";

    // The file named by the override variable, else the first Tolvex/software.ini found
    // in the configuration folders; no file at all reads as an empty registry.
    MachineRegistry();
    explicit MachineRegistry(QString fileName);

    // Where the registry was looked for; empty when no file was found.
    const QString &FileName() const { return FFileName; }
    // The key names below Software, in file order.
    QStringList SubKeys() const;
    bool KeyExists(const QString &key) const;
    // A text value of a key; nothing when the key or the value is missing.
    std::optional<QString> ReadString(const QString &key, const QString &value) const;

private:
    QString FFileName;
};

} // namespace Platform
