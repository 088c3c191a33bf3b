#include "platform/ProgramFolders.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A program folder laid out as the build tree or an installation would leave it.
struct TLayout {
    const char *Name;
    const char *ProgramFolder; // below the temporary folder
    bool BuildTreeFile;        // the build wrote its file beside the program
    bool DataFolder;           // <prefix>/share/kvr731 exists
    const char *DataDir;       // expected, below the temporary folder
    const char *Registry;      // expected, below the temporary folder; "" = none
};

void PrintTo(const TLayout &l, std::ostream *os) { *os << l.Name; }

class ProgramFoldersTest : public ::testing::TestWithParam<TLayout> {
protected:
    QTemporaryDir Dir;
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        qunsetenv("KVR731_DATA_DIR");
        const TLayout &l = GetParam();
        ASSERT_TRUE(QDir().mkpath(Folder(l.ProgramFolder)));
        if (l.DataFolder) {
            ASSERT_TRUE(QDir().mkpath(Folder("usr/share/kvr731")));
        }
        if (l.BuildTreeFile) {
            QFile f(QDir(Folder(l.ProgramFolder)).filePath(QString::fromLatin1(Platform::BuildTreeFileName)));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("; written by the build\r\n[BuildTree]\r\nDataDir=" + Folder("build/share/kvr731").toUtf8() +
                    "\r\nRegistry=" + Folder("build/software.ini").toUtf8() + "\r\n");
        }
    }
    QString Folder(const char *below) const { return QDir::cleanPath(Dir.filePath(QString::fromLatin1(below))); }
};

TEST_P(ProgramFoldersTest, DataFolderAndRegistry)
{
    const TLayout &l = GetParam();
    EXPECT_EQ(Platform::ProgramDataFolder(Folder(l.ProgramFolder)), Folder(l.DataDir));
    EXPECT_EQ(Platform::BuildTreeRegistry(Folder(l.ProgramFolder)), *l.Registry ? Folder(l.Registry) : QString());
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, ProgramFoldersTest,
    ::testing::Values(
        TLayout{"BuildTree", "build/src/app", true, false, "build/share/kvr731", "build/software.ini"},
        TLayout{"Installed", "usr/bin", false, true, "usr/share/kvr731", ""},
        // Never a build-tree folder for an installed program, even without its data.
        TLayout{"InstalledWithoutData", "usr/bin", false, false, "usr/share/kvr731", ""}),
    [](const auto &info) { return std::string(info.param.Name); });

TEST(ProgramFoldersOverride, EnvironmentNamesTheDataFolder)
{
    qputenv("KVR731_DATA_DIR", "/somewhere/data");
    EXPECT_EQ(Platform::ProgramDataFolder(QStringLiteral("/usr/bin")), QStringLiteral("/somewhere/data"));
    qunsetenv("KVR731_DATA_DIR");
}

} // namespace
