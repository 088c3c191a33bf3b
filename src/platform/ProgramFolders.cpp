/*
 * Finds the read-only data folder and the build-tree registry for a program folder. It reads the
 * build-tree INI beside the program when that file exists. The environment override is checked
 * before anything else.
 */
#include "platform/ProgramFolders.h"

#include "core/IniFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace Platform {

namespace {

QString OwnFolder()
{
    // applicationDirPath needs an application object; without one the program folder reads as
    // empty.
    return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
}

QString BuildTreeValue(const QString &programFolder, const QString &name)
{
    const QString file = QDir(programFolder).filePath(QString::fromLatin1(BuildTreeFileName));
    if (!QFileInfo(file).isFile())
        return {};
    // The value comes from section [BuildTree]; a missing key reads as empty.
    return IniFile(file).ReadString(QStringLiteral("BuildTree"), name, QString());
}

} // namespace

QString ProgramDataFolder(const QString &programFolder)
{
    const QString overridden = qEnvironmentVariable("KVR731_DATA_DIR");
    if (!overridden.isEmpty())
        return overridden;
    if (programFolder.isEmpty())
        return {};
    const QString buildTree = BuildTreeValue(programFolder, QStringLiteral("DataDir"));
    if (!buildTree.isEmpty())
        return buildTree;
    // Installed: bin/kvr731 and share/kvr731 share the prefix.
    return QDir::cleanPath(QDir(programFolder).absoluteFilePath(QStringLiteral("../" KVR731_INSTALL_DATADIR "/kvr731")));
}

QString ProgramDataFolder()
{
    return ProgramDataFolder(OwnFolder());
}

QString BuildTreeRegistry(const QString &programFolder)
{
    return BuildTreeValue(programFolder, QStringLiteral("Registry"));
}

QString BuildTreeRegistry()
{
    return BuildTreeRegistry(OwnFolder());
}

} // namespace Platform
