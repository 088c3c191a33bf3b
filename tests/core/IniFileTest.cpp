/*
 * Tests IniFile, the reader and writer of INI files exchanged with a Windows program: section and
 * key names match without regard to case, values stay verbatim, and an update rewrites only the
 * changed line, in CRLF, keeping comments, unknown sections and non-UTF-8 bytes. Each test writes
 * raw bytes into a temporary folder, acts through IniFile, then compares the raw file. The failure
 * tests change file and folder permissions, run the attempt in an unprivileged child process when
 * run as root, and restore the permissions before checking. Other tests cover batching several
 * writes into one disk write and reporting failed writes to a reporter set on the class.
 */
#include "core/IniFile.h"
#include "core/Tolvex.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class IniFileTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path;

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath("settings.ini");
    }
    void WriteRaw(const QByteArray &data)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    }
    QByteArray ReadRaw()
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

// Comment lines, blank lines between sections, a section name with a space and a value containing
// '=' must all survive an update byte for byte.
const QByteArray kExchanged =
    "; written by the Windows program\r\n"
    "[IC]\r\n"
    "Type=KVR731\r\n"
    "Version=14\r\n"
    "\r\n"
    "[Vendor Extras]\r\n"
    "Anything=goes here = too\r\n"
    "# another comment\r\n"
    "\r\n"
    "[DevSetup]\r\n"
    "SysCtrl=4A\r\n"
    "Rate=10\r\n";

// Runs attempt as an unprivileged user when the tests run as root (root writes anywhere),
// in a child process; returns its result, or 4 when root could not be dropped.
int AsUnprivilegedUser(const std::function<int()> &attempt)
{
    // Without root the permission bits already apply, so the attempt runs in this process.
    if (geteuid() != 0)
        return attempt();
    const pid_t pid = fork();
    if (pid < 0)
        return 6;
    if (pid == 0) {
        // The group changes first, because once setuid gives up root the process may no longer
        // change its group.
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(4);
        // _exit skips the atexit handlers and destructors inherited from the test process, such as
        // the temporary folder's.
        _exit(attempt());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // 5 means the child ended without a normal exit; 6 above means fork failed.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 5;
}

} // namespace

TEST_F(IniFileTest, UpdatingOneKeyKeepsEveryOtherByte)
{
    WriteRaw(kExchanged);
    IniFile ini(path);
    ASSERT_TRUE(ini.WriteString("devsetup", "SYSCTRL", "4B"));
    QByteArray expected = kExchanged;
    // The line takes the key spelling used in the write call, while the section header keeps its
    // own.
    expected.replace("SysCtrl=4A", "SYSCTRL=4B");
    EXPECT_EQ(ReadRaw(), expected);
}

TEST_F(IniFileTest, ReadsCaseInsensitiveNamesAndVerbatimValues)
{
    WriteRaw(kExchanged);
    IniFile ini(path);
    EXPECT_EQ(ini.ReadString("ic", "TYPE", "x"), "KVR731");
    EXPECT_EQ(ini.ReadString("vendor extras", "anything", "x"), "goes here = too");
    EXPECT_EQ(ini.ReadString("IC", "Missing", "dflt"), "dflt");
    EXPECT_EQ(ini.ReadString("NoSection", "Type", "dflt"), "dflt");
    EXPECT_EQ(ini.ReadInteger("DevSetup", "Rate", -1), 10);
    // 4A is not decimal, so the default comes back rather than a hex value.
    EXPECT_EQ(ini.ReadInteger("DevSetup", "SysCtrl", -1), -1);  // not decimal
    EXPECT_EQ(ini.ReadSection("DEVSETUP"), QStringList({"SysCtrl", "Rate"}));
    // Sections are listed in file order, spelled as in the file.
    EXPECT_EQ(ini.ReadSections(), QStringList({"IC", "Vendor Extras", "DevSetup"}));
    EXPECT_TRUE(ini.SectionExists("vendor EXTRAS"));
    EXPECT_FALSE(ini.ValueExists("IC", "Nope"));
}

TEST_F(IniFileTest, ReadsLfOnlyFilesAndWritesCrLf)
{
    WriteRaw("[A]\nx=1\ny=2");
    IniFile ini(path);
    EXPECT_EQ(ini.ReadInteger("a", "Y", 0), 2);
    ASSERT_TRUE(ini.WriteInteger("A", "z", 3));
    // A missing final line break is added, and every line, old ones included, is written with
    // CRLF.
    EXPECT_EQ(ReadRaw(), QByteArray("[A]\r\nx=1\r\ny=2\r\nz=3\r\n"));
}

TEST_F(IniFileTest, NewKeysGoToTheirSectionAndNewSectionsAreAppended)
{
    WriteRaw("[A]\r\nx=1\r\n\r\n[B]\r\nq=0\r\n");
    IniFile ini(path);
    ASSERT_TRUE(ini.WriteString("a", "y", "2"));
    ASSERT_TRUE(ini.WriteString("C", "k", "v"));
    // y goes at the end of section A, before its blank line, and the new section C is set off by a
    // blank line.
    EXPECT_EQ(ReadRaw(), QByteArray("[A]\r\nx=1\r\ny=2\r\n\r\n[B]\r\nq=0\r\n\r\n[C]\r\nk=v\r\n"));
    // A fresh instance reads what was written.
    IniFile again(path);
    EXPECT_EQ(again.ReadString("c", "K", ""), "v");
}

TEST_F(IniFileTest, EraseKeyAndSection)
{
    WriteRaw("[A]\r\nx=1\r\ny=2\r\n[B]\r\nq=0\r\n[a]\r\nz=9\r\n");
    IniFile ini(path);
    ASSERT_TRUE(ini.DeleteKey("A", "X"));
    EXPECT_FALSE(ini.ValueExists("A", "x"));
    EXPECT_EQ(ini.ReadString("A", "y", ""), "2");
    // Sections A and a have the same name, so both go, with their keys.
    ASSERT_TRUE(ini.EraseSection("a"));  // both spellings of the section go
    EXPECT_EQ(ReadRaw(), QByteArray("[B]\r\nq=0\r\n"));
    // Deleting what does not exist counts as success.
    EXPECT_TRUE(ini.DeleteKey("Nowhere", "x"));
    EXPECT_TRUE(ini.EraseSection("Nowhere"));
}

TEST_F(IniFileTest, BooleansReadLikeTheWindowsProgram)
{
    WriteRaw("[B]\r\none=1\r\nzero=0\r\nneg=-5\r\nT=TRUE\r\nf=false\r\nbad=yes\r\nblank=\r\n");
    IniFile ini(path);
    struct Case { const char *key; bool def; bool expected; };
    const Case cases[] = {
        {"one", false, true}, {"zero", true, false}, {"neg", false, true},
        {"t", false, true}, {"F", true, false}, {"missing", true, true}, {"missing", false, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ini.ReadBool("b", c.key, c.def), c.expected) << c.key;
    // Text that is neither a number nor true or false throws instead of giving the default, even
    // an empty value.
    EXPECT_THROW(ini.ReadBool("b", "bad", false), Tolvex::EConvertError);
    EXPECT_THROW(ini.ReadBool("b", "blank", false), Tolvex::EConvertError);
}

TEST_F(IniFileTest, BatchWritesOnce)
{
    IniFile ini(path);
    {
        IniBatch batch(ini);
        ini.WriteInteger("S", "a", 1);
        ini.WriteInteger("S", "b", 2);
        // Inside the batch nothing reaches the disk; Finish writes both keys at once.
        EXPECT_FALSE(QFile::exists(path));
        EXPECT_TRUE(batch.Finish());
    }
    EXPECT_EQ(ReadRaw(), QByteArray("[S]\r\na=1\r\nb=2\r\n"));
}

TEST_F(IniFileTest, ValuesWithLineBreaksStayOnOneLine)
{
    IniFile ini(path);
    ASSERT_TRUE(ini.WriteString("S", "k", "a\r\nb"));
    IniFile again(path);
    // CR and LF each become a space, so the value and the key list stay on one line.
    EXPECT_EQ(again.ReadString("S", "k", ""), "a  b");
    EXPECT_EQ(again.ReadSection("S"), QStringList({"k"}));
}

// A write into a folder the user may not write fails, says so, and leaves the file alone.
TEST_F(IniFileTest, ReadOnlyFolderFailsAndKeepsOldFile)
{
    WriteRaw(kExchanged);
    ASSERT_EQ(chmod(QFile::encodeName(path).constData(), 0644), 0);
    // The file stays 0644 while the folder becomes 0555, read and search only.
    ASSERT_EQ(chmod(QFile::encodeName(dir.path()).constData(), 0555), 0);

    auto attempt = [&]() -> int {
        IniFile ini(path);
        if (ini.WriteString("IC", "Type", "Other"))
            return 1;
        if (ini.LastError().isEmpty())
            return 2;
        return ReadRaw() == kExchanged ? 0 : 3;
    };

    const int result = AsUnprivilegedUser(attempt);
    // The folder is made writable again before any check, so the temporary folder can be removed.
    chmod(QFile::encodeName(dir.path()).constData(), 0755);
    EXPECT_EQ(result, 0) << "1: write succeeded, 2: no error text, 3: file changed, 4: cannot drop root";
    EXPECT_EQ(ReadRaw(), kExchanged);
    // A single file in the folder means the failed write left nothing behind.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).size() == 1) << "no temporary file left behind";
}

// Whoever the program asked to hear of failed writes hears of each, as LastError words it.
TEST_F(IniFileTest, FailedWritesReachTheReporter)
{
    QStringList reported;
    IniFile::SetWriteFailureReporter([&](const QString &error) { reported << error; });
    IniFile good(path);
    EXPECT_TRUE(good.WriteString("IC", "Type", "1"));
    EXPECT_TRUE(reported.isEmpty());

    // A plain file named folder makes folder/state.ini impossible to create.
    QFile blocker(dir.filePath(QStringLiteral("folder")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    IniFile bad(dir.filePath(QStringLiteral("folder/state.ini")));
    {
        IniBatch batch(bad);
        bad.WriteString("IC", "Type", "1");
        bad.WriteString("IC", "Rate", "2");
        // Two writes in one batch fail as one disk write, so one report is expected.
        EXPECT_FALSE(batch.Finish());
    }
    // The reporter is set on the class, so it is cleared before reported goes out of scope.
    IniFile::SetWriteFailureReporter(nullptr);
    EXPECT_EQ(reported, QStringList{bad.LastError()}) << "one failed disk write, one report";
    EXPECT_TRUE(bad.LastError().startsWith(QStringLiteral("Cannot write ") + bad.FileName() + QStringLiteral(": ")));
}

// A file in a Windows code page keeps its bytes through an update.
TEST_F(IniFileTest, NonUtf8BytesSurviveAnUpdate)
{
    struct Case {
        const char *Name;
        QByteArray Original, Owner, Expected;
    } cases[] = {
        {"inside the file", "[Notes]\r\nOwner=M\xFCller \xB5" "A\r\n[IC]\r\nType=1\r\n", "M\xFCller \xB5" "A",
         "[Notes]\r\nOwner=M\xFCller \xB5" "A\r\n[IC]\r\nType=2\r\n"},
        // The last byte starts a UTF-8 sequence that never ends: Latin-1 all the same.
        {"as the very last byte", "[IC]\r\nType=1\r\n[Notes]\r\nOwner=Ren\xE9", "Ren\xE9",
         "[IC]\r\nType=2\r\n[Notes]\r\nOwner=Ren\xE9\r\n"},
    };
    for (const Case &c : cases) {
        WriteRaw(c.Original);
        IniFile ini(path);
        // The bytes are read as Latin-1, one character per byte.
        EXPECT_EQ(ini.ReadString("Notes", "Owner", ""), QString::fromLatin1(c.Owner)) << c.Name;
        ASSERT_TRUE(ini.WriteString("IC", "Type", "2")) << c.Name;
        // The update writes those bytes back unchanged and ends the last line with CRLF.
        EXPECT_EQ(ReadRaw(), c.Expected) << c.Name;
    }
}

// A file that exists but cannot be read is never replaced by the few keys written later.
TEST_F(IniFileTest, UnreadableFileIsNotOverwritten)
{
    WriteRaw(kExchanged);
    // 0200 lets the owner write the file but not read it.
    ASSERT_EQ(chmod(QFile::encodeName(path).constData(), 0200), 0);
    auto attempt = [&]() -> int {
        IniFile ini(path);
        if (ini.WriteString("IC", "Type", "Other"))
            return 1;
        return ini.LastError().isEmpty() ? 2 : 0;
    };
    // The folder is writable for everybody: only the refusal to write can keep the file.
    ASSERT_EQ(chmod(QFile::encodeName(dir.path()).constData(), 0777), 0);
    const int result = AsUnprivilegedUser(attempt);
    // Read permission comes back so ReadRaw can check that the content is unchanged.
    chmod(QFile::encodeName(path).constData(), 0644);
    EXPECT_EQ(result, 0) << "1: write succeeded, 2: no error text, 4: cannot drop root";
    EXPECT_EQ(ReadRaw(), kExchanged);
}
