#pragma once
// The folder each kind of file dialog starts in: the one last used for that kind, kept
// in the app-state file ([FileDialogs]), or the user's documents folder the first time.
// The dialogs themselves are the program's prompts.

#include "widgets/IPrompts.h"

#include <QString>

enum class TFileKind { Settings, HeaderExport, DataLog, ScopeExport, CommandLog };

namespace FileFolders {

// The app-state file that keeps the folders; empty keeps them for this run only.
void SetIniFilePath(const QString &Path);

// The remembered folder of this kind when it still exists, else the documents folder
// (the home folder when there is none).
QString Folder(TFileKind Kind);
// Remember the folder of File for this kind.
void Remember(TFileKind Kind, const QString &File);

// The prompts' dialogs, started in Folder(Kind) unless Options name a folder, and
// remembering the folder of the chosen file.
QString OpenFile(TFileKind Kind, TFileDialogOptions Options);
QString SaveFile(TFileKind Kind, TFileDialogOptions Options);

} // namespace FileFolders
