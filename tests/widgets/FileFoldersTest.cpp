/*
 * Tests FileFolders, which picks the start folder of each file dialog by file kind and keeps it in
 * an ini file. The fixture points FileFolders at an ini in a fresh temporary folder and installs
 * ScriptedPrompts. Dialogs then return queued file names, or nothing as a cancel, and record the
 * options they were opened with. TearDown undoes both, so later tests get the default prompts
 * again.
 */
#include "core/IniFile.h"
#include "widgets/FileFolders.h"
#include "widgets/ScriptedPrompts.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Expected first start folder: the writable documents location, or the home folder when that does
// not exist, so the test also holds on machines with no documents folder.
QString Documents()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QDir(documents).exists() ? documents : QDir::homePath();
}

class FileFoldersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FileFolders::SetIniFilePath(AppState());
        SetPrompts(&Prompts);
    }
    void TearDown() override
    {
        SetPrompts(nullptr);
        FileFolders::SetIniFilePath(QString());
    }
    QString AppState() const { return Dir.filePath(QStringLiteral("TolvexKVR731.ini")); }
    QString Folder(const char *name) const
    {
        // Creates the folder under the temporary dir, so a path saved into it names a folder that
        // exists.
        const QString path = Dir.filePath(QString::fromLatin1(name));
        QDir().mkpath(path);
        return path;
    }
    // The folder the last dialog started in.
    QString StartedIn() const { return Prompts.Records().back().Dialog.InitialDir; }

    QTemporaryDir Dir;
    ScriptedPrompts Prompts;
};

TEST_F(FileFoldersTest, EachKindStartsWhereItWasLastUsedAndFirstInTheDocuments)
{
    const TFileKind kinds[] = {TFileKind::Settings, TFileKind::HeaderExport, TFileKind::DataLog,
                               TFileKind::ScopeExport, TFileKind::CommandLog};
    for (TFileKind kind : kinds) {
        // Nothing is queued, so each dialog is cancelled and only its start folder is checked.
        FileFolders::SaveFile(kind, {});
        EXPECT_EQ(StartedIn(), Documents()) << int(kind);
    }

    const QString settings = Folder("settings"), logs = Folder("logs");
    Prompts.QueueFile(settings + QStringLiteral("/KVR731.ini"));
    EXPECT_EQ(FileFolders::SaveFile(TFileKind::Settings, {}), settings + QStringLiteral("/KVR731.ini"));
    Prompts.QueueFile(logs + QStringLiteral("/run.txt"));
    FileFolders::SaveFile(TFileKind::DataLog, {});

    // Open and save of one kind share the folder; the other kinds keep theirs.
    FileFolders::OpenFile(TFileKind::Settings, {});
    EXPECT_EQ(StartedIn(), settings);
    FileFolders::SaveFile(TFileKind::DataLog, {});
    EXPECT_EQ(StartedIn(), logs);
    FileFolders::SaveFile(TFileKind::HeaderExport, {});
    EXPECT_EQ(StartedIn(), Documents());

    // Kept in the app-state file, beside what else it holds, for the next start.
    const IniFile ini(AppState());
    EXPECT_EQ(ini.ReadString(QStringLiteral("FileDialogs"), QStringLiteral("Settings"), QString()), settings);
    EXPECT_EQ(ini.ReadString(QStringLiteral("FileDialogs"), QStringLiteral("DataLog"), QString()), logs);
    // Setting the ini path again, as at the next start, must still give the saved folder.
    FileFolders::SetIniFilePath(AppState());
    EXPECT_EQ(FileFolders::Folder(TFileKind::Settings), settings);
}

TEST_F(FileFoldersTest, CancelledGoneOrNamedFoldersDoNotMoveTheStart)
{
    const QString first = Folder("first");
    Prompts.QueueFile(first + QStringLiteral("/a.h"));
    FileFolders::SaveFile(TFileKind::HeaderExport, {});

    FileFolders::SaveFile(TFileKind::HeaderExport, {}); // cancelled
    EXPECT_EQ(FileFolders::Folder(TFileKind::HeaderExport), first);

    // A dialog that names its own folder starts there.
    TFileDialogOptions named;
    named.FileName = Dir.filePath(QStringLiteral("elsewhere/KVR731_Log.txt"));
    FileFolders::SaveFile(TFileKind::HeaderExport, named);
    // An empty InitialDir leaves the folder to the named FileName.
    EXPECT_TRUE(StartedIn().isEmpty());
    EXPECT_EQ(Prompts.Records().back().Dialog.FileName, named.FileName);

    // Once the remembered folder is deleted, the dialog falls back to the documents start.
    QDir(first).removeRecursively();
    FileFolders::SaveFile(TFileKind::HeaderExport, {});
    EXPECT_EQ(StartedIn(), Documents()) << "a folder that is gone";
}

} // namespace
