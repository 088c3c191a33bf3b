/*
 * Remembers, for each file kind, the folder of the last chosen file, and opens the prompts' file
 * dialogs there. With an ini path set, folders are read and written under the FileDialogs section,
 * keyed by the kind's name. With no path, they live in a map for this run only. SetIniFilePath
 * switches between the two stores and empties the run map.
 */
#include "widgets/FileFolders.h"

#include "core/IniFile.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <map>

namespace {

const QString kSection = QStringLiteral("FileDialogs");

// Empty until SetIniFilePath names a file, so folders stay in memory by default.
QString &IniPath()
{
    static QString path;
    return path;
}

// The folders of this run, for a program without an app-state file.
std::map<TFileKind, QString> &RunFolders()
{
    static std::map<TFileKind, QString> folders;
    return folders;
}

QString KeyOf(TFileKind Kind)
{
    switch (Kind) {
    case TFileKind::Settings:
        return QStringLiteral("Settings");
    case TFileKind::HeaderExport:
        return QStringLiteral("HeaderExport");
    case TFileKind::DataLog:
        return QStringLiteral("DataLog");
    case TFileKind::ScopeExport:
        return QStringLiteral("ScopeExport");
    case TFileKind::CommandLog:
        return QStringLiteral("CommandLog");
    }
    // Reached only for a value outside the enum, which then gives an empty key.
    return {};
}

QString DocumentsFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

// A file name with a folder of its own decides where the dialog opens.
bool NamesAFolder(const TFileDialogOptions &Options)
{
    return !Options.InitialDir.isEmpty() || QFileInfo(Options.FileName).isAbsolute();
}

QString Chosen(TFileKind Kind, const QString &File)
{
    // An empty result means the dialog was cancelled, so the remembered folder stays as it was.
    if (!File.isEmpty())
        FileFolders::Remember(Kind, File);
    return File;
}

} // namespace

namespace FileFolders {

void SetIniFilePath(const QString &Path)
{
    IniPath() = Path;
    RunFolders().clear();
}

QString Folder(TFileKind Kind)
{
    QString folder;
    if (IniPath().isEmpty()) {
        const auto it = RunFolders().find(Kind);
        if (it != RunFolders().end())
            folder = it->second;
    } else {
        folder = IniFile(IniPath()).ReadString(kSection, KeyOf(Kind), QString());
    }
    // An empty entry, or a folder that was removed since it was stored, falls back to the
    // documents folder.
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : DocumentsFolder();
}

void Remember(TFileKind Kind, const QString &File)
{
    // absolutePath resolves a relative name against the current directory before it is stored.
    const QString folder = QFileInfo(File).absolutePath();
    if (IniPath().isEmpty()) {
        RunFolders()[Kind] = folder;
        return;
    }
    // A failed write is told through IniFile's reporter; the dialog's choice stands.
    IniFile(IniPath()).WriteString(kSection, KeyOf(Kind), folder);
}

QString OpenFile(TFileKind Kind, TFileDialogOptions Options)
{
    // A non-empty InitialDir or an absolute FileName wins. A bare name such as "log.txt" is opened
    // in the remembered folder.
    if (!NamesAFolder(Options))
        Options.InitialDir = Folder(Kind);
    return Chosen(Kind, Prompts().OpenFile(Options));
}

QString SaveFile(TFileKind Kind, TFileDialogOptions Options)
{
    if (!NamesAFolder(Options))
        Options.InitialDir = Folder(Kind);
    return Chosen(Kind, Prompts().SaveFile(Options));
}

} // namespace FileFolders
