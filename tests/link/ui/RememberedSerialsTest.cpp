#include "link/RememberedSerials.h"

#include "core/IniFile.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class RememberedSerialsTest : public ::testing::Test {
protected:
    QString Read(const char *key) const { return IniFile(Path).ReadString(QStringLiteral("CTTool"), QString::fromLatin1(key), QStringLiteral("<none>")); }
    void Write(const char *key, const char *value) const
    {
        IniFile(Path).WriteString(QStringLiteral("CTTool"), QString::fromLatin1(key), QString::fromLatin1(value));
    }

    QTemporaryDir Dir;
    // Dir is declared before Path and Serials, so the folder exists before both are built from it.
    QString Path = Dir.filePath(QStringLiteral("TolvexKVR731.ini"));
    TRememberedSerials Serials{Path};
};

TEST_F(RememberedSerialsTest, LoadStopsAtTheFirstGapAndReadsFourAtMost)
{
    // The missing Prev2 stops loading at two entries. Once Prev2 is filled, the five keys load
    // only four. A blank Prev1 counts as a gap.
    Write("Prev0", "A");
    Write("Prev1", "B");
    Write("Prev3", "D");
    Serials.Load();
    EXPECT_EQ(Serials.Serials(), QStringList({"A", "B"}));

    Write("Prev2", "C");
    Write("Prev4", "E");
    Serials.Load();
    EXPECT_EQ(Serials.Serials(), QStringList({"A", "B", "C", "D"}));

    Write("Prev1", "");
    Serials.Load();
    EXPECT_EQ(Serials.Serials(), QStringList({"A"}));
}

TEST_F(RememberedSerialsTest, ChooseTakesTheEarliestRemembered)
{
    // Choose returns an index into the given list, namely that of the serial earliest in
    // remembered order. With B then A remembered, {"A","B"} gives 1, the position of B. When
    // nothing matches, or nothing was loaded, the result is -1.
    Write("Prev0", "B");
    Write("Prev1", "A");
    Serials.Load();
    EXPECT_EQ(Serials.Choose({"A", "B"}), 1);
    EXPECT_EQ(Serials.Choose({"X", "A"}), 1);
    EXPECT_EQ(Serials.Choose({"X", "Y"}), -1);
    EXPECT_EQ(TRememberedSerials().Choose({"A"}), -1);
}

// A fifth tool is written as Prev4 and never read back, so it counts as new next time.
TEST_F(RememberedSerialsTest, FifthToolIsWrittenButNotReadBack)
{
    // Each Remember appends after a fresh Load, so the four serials fill Prev0 to Prev3 in order.
    for (const char *s : {"A", "B", "C", "D"}) {
        Serials.Load();
        EXPECT_TRUE(Serials.Remember(QString::fromLatin1(s)));
    }
    Serials.Load();
    ASSERT_EQ(Serials.Serials().size(), 4);
    // With four held, E goes to Prev4. The next Load stops at four, so E is not found. Remembering
    // E again rewrites Prev4 rather than moving on to Prev5.
    EXPECT_TRUE(Serials.Remember(QStringLiteral("E")));
    EXPECT_EQ(Read("Prev4"), "E");
    Serials.Load();
    EXPECT_EQ(Serials.Choose({"E"}), -1);
    // Remembered again, it lands on Prev4 once more.
    EXPECT_TRUE(Serials.Remember(QStringLiteral("E")));
    EXPECT_EQ(Read("Prev4"), "E");
    EXPECT_EQ(Read("Prev5"), "<none>");
}

TEST_F(RememberedSerialsTest, RememberDropsTheFifthWhenFiveAreHeld)
{
    // Without a Load in between, five serials are held in memory, and a sixth replaces the fifth
    // at Prev4.
    for (const char *s : {"A", "B", "C", "D", "E"})
        Serials.Remember(QString::fromLatin1(s));
    Serials.Remember(QStringLiteral("F"));
    EXPECT_EQ(Serials.Serials(), QStringList({"A", "B", "C", "D", "F"}));
    EXPECT_EQ(Read("Prev4"), "F");
}

TEST_F(RememberedSerialsTest, MoveToFrontRewritesTheOrder)
{
    // MoveToFront rewrites the keys from Prev0 in the new order. A serial not yet held is put in
    // front, and a file that does not exist yet is created with it alone.
    Write("Prev0", "A");
    Write("Prev1", "B");
    Write("Prev2", "C");
    Serials.Load();
    EXPECT_TRUE(Serials.MoveToFront(QStringLiteral("C")));
    EXPECT_EQ(Serials.Serials(), QStringList({"C", "A", "B"}));
    EXPECT_EQ(Read("Prev0"), "C");
    EXPECT_EQ(Read("Prev1"), "A");
    EXPECT_EQ(Read("Prev2"), "B");

    EXPECT_TRUE(Serials.MoveToFront(QStringLiteral("N")));
    Serials.Load();
    EXPECT_EQ(Serials.Serials(), QStringList({"N", "C", "A", "B"}));

    TRememberedSerials fresh(Dir.filePath(QStringLiteral("new.ini")));
    fresh.MoveToFront(QStringLiteral("Z"));
    fresh.Load();
    EXPECT_EQ(fresh.Serials(), QStringList({"Z"}));
}

TEST_F(RememberedSerialsTest, UnwritableFileIsReported)
{
    // Remember returns false when the file cannot be written, yet the serial is still kept in
    // memory.
    TRememberedSerials serials(Dir.filePath(QStringLiteral("missing/folder/x.ini")));
    EXPECT_FALSE(serials.Remember(QStringLiteral("A")));
    EXPECT_EQ(serials.Serials(), QStringList({"A"}));
}

} // namespace
