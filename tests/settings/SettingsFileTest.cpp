// The settings file on its own: what a save writes, what a load accepts, and that a
// refused file leaves the data as it was.

#include "settings/SettingsFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// gtest makes a new fixture object per test, so each test gets its own temporary directory,
// removed when that object is destroyed.
class SettingsFileTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString Path() const { return dir.filePath(QStringLiteral("settings.ini")); }
    // A failed ASSERT here only returns from the helper. The calling test carries on, and its
    // later checks fail on the missing content.
    void Write(const QByteArray &text)
    {
        QFile f(Path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    QByteArray Read()
    {
        QFile f(Path());
        // An unreadable file yields an empty array, so a failed save shows up as failing text
        // checks rather than a crash.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

} // namespace

// The expected text shows CRLF line endings and a blank line between sections. Register bytes are
// written as two-digit upper-case hex, for example 0x08 as "08". Booleans are written as -1 and 0.
// Channel flags that are not set stay true, as CH2=-1 shows.
TEST_F(SettingsFileTest, SaveWritesEverySectionInOrderAsTheWindowsProgramDoes)
{
    TSettingsFileData d;
    d.DevSetup = {0x08, 0x0A, 0xFF};
    d.Hall[15] = 0x7E;
    d.PXSSetup[9] = 0xC3;
    d.RRT[5] = 0x20;
    d.DeltaOnly = true;
    d.Comms = 2;
    d.Channels[3] = false;
    d.LT = false;
    ASSERT_TRUE(SettingsFile::Save(Path(), d));
    const QByteArray text = Read();
    EXPECT_TRUE(text.startsWith("[IC]\r\nDevice=KVR731\r\n\r\n[DevSetup]\r\nSetting0=08\r\nSetting1=0A\r\nSetting2=FF\r\n"));
    EXPECT_TRUE(text.contains("[Hall]\r\nSetting0=00\r\n"));
    EXPECT_TRUE(text.contains("Setting15=7E\r\n\r\n[PXSSetup]"));
    EXPECT_TRUE(text.contains("[Other]\r\nDeltaOnly=-1\r\nComms=2\r\n"));
    EXPECT_TRUE(text.contains("CH2=-1\r\nCH3=0\r\n"));
    EXPECT_TRUE(text.endsWith("[Streaming]\r\nCS=-1\r\nLT=0\r\nPT=-1\r\n"));
    const char *const order[] = {"[IC]",    "[DevSetup]", "[ActiveIR]", "[PXSUi]",    "[SARUi]",   "[MetalUI]",
                                 "[Hall]",  "[PXSSetup]", "[RRT]",      "[Other]",    "[Channels]", "[Streaming]"};
    // indexOf returns -1 for a missing section, which fails the check against the previous
    // position.
    qsizetype at = -1;
    for (const char *section : order) {
        const qsizetype next = text.indexOf(section);
        EXPECT_GT(next, at) << section;
        at = next;
    }

    // Reading the file back must give the same values that were saved.
    TSettingsFileData back;
    ASSERT_EQ(SettingsFile::Load(Path(), back), TSettingsFileResult::sfOk);
    EXPECT_EQ(back.DevSetup, d.DevSetup);
    EXPECT_EQ(back.Hall, d.Hall);
    EXPECT_EQ(back.PXSSetup, d.PXSSetup);
    EXPECT_EQ(back.RRT, d.RRT);
    EXPECT_EQ(back.Channels, d.Channels);
    EXPECT_TRUE(back.DeltaOnly);
    EXPECT_EQ(back.Comms, 2);
    EXPECT_FALSE(back.LT);
}

// Save replaces only its own keys where they stand. The comment, the unknown [Notes] section and
// the unknown Owner key survive, and PXSUi's Setting0 changes in place from 99 to 14.
TEST_F(SettingsFileTest, SavingOverAFileKeepsWhatElseItHolds)
{
    Write("; board notes\r\n[Notes]\r\nBoard=EV03\r\n[PXSUi]\r\nSetting0=99\r\nOwner=lab\r\n");
    TSettingsFileData d;
    d.PXSUi[0] = 0x14;
    ASSERT_TRUE(SettingsFile::Save(Path(), d));
    const QByteArray text = Read();
    EXPECT_TRUE(text.startsWith("; board notes\r\n[Notes]\r\nBoard=EV03\r\n[PXSUi]\r\nSetting0=14\r\nOwner=lab\r\n"));
}

TEST_F(SettingsFileTest, MissingKeysTakeTheirDefaultsAndValuesAreReadGenerously)
{
    // A file as a person or another program may write it.
    Write("[ic]\nDevice=KVR731\n[pxsui]\nsetting0=7\nSetting1=000000000A\nSetting2= 1f \n"
          "[Other]\nDeltaOnly=TRUE\n[Streaming]\nCS=false\nLT=0\n");
    TSettingsFileData d;
    d.Hall[3] = 0x55;
    ASSERT_EQ(SettingsFile::Load(Path(), d), TSettingsFileResult::sfOk);
    EXPECT_EQ(d.PXSUi, (std::array<int32_t, 5>{0x07, 0x0A, 0x1F, 0, 0}));
    // Load overwrites what d held before: a key missing from the file resets the element to 0
    // instead of keeping 0x55.
    EXPECT_EQ(d.Hall[3], 0);  // missing: 0
    EXPECT_TRUE(d.DeltaOnly);
    EXPECT_EQ(d.Comms, 0);
    EXPECT_EQ(d.Channels, (std::array<bool, 6>{true, true, true, true, true, true}));
    EXPECT_FALSE(d.CS);
    EXPECT_FALSE(d.LT);
    EXPECT_TRUE(d.PT);
}

TEST_F(SettingsFileTest, RefusedFilesLeaveTheDataAsItWas)
{
    struct Case {
        const char *Name;
        QByteArray Text;
        TSettingsFileResult Result;
    };
    // A missing file counts as the wrong device. "0x20" is refused because the prefix is not
    // accepted. 100000000 hex is 2^32, one past 32 bits. Comms accepts only 0 to 2.
    const Case cases[] = {
        {"no file", QByteArray(), TSettingsFileResult::sfWrongDevice},
        {"device in lower case", "[IC]\r\nDevice=kvr731\r\n", TSettingsFileResult::sfWrongDevice},
        {"another device", "[IC]\r\nDevice=KVR562\r\n", TSettingsFileResult::sfWrongDevice},
        {"not hexadecimal", "[IC]\r\nDevice=KVR731\r\n[RRT]\r\nSetting5=0x20\r\n", TSettingsFileResult::sfBadValue},
        {"empty register value", "[IC]\r\nDevice=KVR731\r\n[Hall]\r\nSetting4=\r\n", TSettingsFileResult::sfBadValue},
        {"too big for 32 bits", "[IC]\r\nDevice=KVR731\r\n[Hall]\r\nSetting4=100000000\r\n", TSettingsFileResult::sfBadValue},
        {"boolean that is none", "[IC]\r\nDevice=KVR731\r\n[Streaming]\r\nPT=yes\r\n", TSettingsFileResult::sfBadValue},
        {"comms item out of range", "[IC]\r\nDevice=KVR731\r\n[Other]\r\nComms=3\r\n", TSettingsFileResult::sfBadValue},
        {"comms not a number", "[IC]\r\nDevice=KVR731\r\n[Other]\r\nComms=Polling\r\n", TSettingsFileResult::sfBadValue},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        // Removing the file first keeps one case's text from carrying into the next, above all
        // into the no-file case.
        QFile::remove(Path());
        if (!c.Text.isEmpty())
            Write(c.Text);
        TSettingsFileData d;
        // These preset values are not in any case's file. Finding them unchanged shows that a
        // refused load writes nothing into d.
        d.PXSUi[0] = 0x42;
        d.Channels[2] = false;
        EXPECT_EQ(SettingsFile::Load(Path(), d), c.Result);
        EXPECT_EQ(d.PXSUi[0], 0x42);
        EXPECT_FALSE(d.Channels[2]);
    }
}
