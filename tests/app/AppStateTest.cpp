/*
 * Tests AppState's loading and saving of the main window's INI file in a temporary folder: the
 * file's path, creation with defaults on a first start, placement applied only on a monitor, bad
 * values that stop the reading, a full save and load round trip that keeps other sections, and
 * removal. Each test gets a fresh QTemporaryDir, and WriteFile seeds the file at the path AppState
 * reports before Load or Save runs.
 */
#include "app/AppState.h"
#include "core/IniFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// One 1920x1080 monitor at the origin, the only area a saved position may fall in.
const QList<QRect> OneMonitor{QRect(0, 0, 1920, 1080)};
// Design-time window rectangle; its 1266x715 size is what a first start writes as Width and what a
// file without a size falls back to.
const QRect Design(100, 50, 1266, 715);

class AppStateTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Declared after dir, so the temporary folder exists when AppState is built from its path.
    AppState state{dir.path()};

    void WriteFile(const QByteArray &text)
    {
        // Creates the Tolvex/KVR731 subfolder first, because the file lies below it and opening a
        // QFile does not create folders.
        QDir().mkpath(dir.path() + QStringLiteral("/Tolvex/KVR731"));
        QFile f(state.IniFilePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
};

TEST_F(AppStateTest, FileLivesBelowTolvexKVR731)
{
    EXPECT_EQ(state.IniFilePath(), dir.path() + QStringLiteral("/Tolvex/KVR731/TolvexKVR731.ini"));
}

TEST_F(AppStateTest, FirstStartCreatesFileWithOnlyWidthAndAppliesDefaults)
{
    TAppStateValues values;
    values.Tips = values.Updates1 = values.NotifyReset = false; // defaults must come from the load
    Platform::TSavedPlacement placement;
    EXPECT_EQ(state.Load(Design, OneMonitor, values, placement), AppState::TLoadResult::Created);

    const IniFile ini(state.IniFilePath());
    EXPECT_EQ(ini.ReadSections(), QStringList{QStringLiteral("MainForm")});
    EXPECT_EQ(ini.ReadSection(QStringLiteral("MainForm")), QStringList{QStringLiteral("Width")});
    EXPECT_EQ(ini.ReadString(QStringLiteral("MainForm"), QStringLiteral("Width"), QString()), QStringLiteral("1266"));
    EXPECT_TRUE(values.Tips);
    EXPECT_TRUE(values.Updates1);
    EXPECT_TRUE(values.NotifyReset);
    EXPECT_EQ(placement.kind, Platform::TSavedPlacement::Kind::Keep);
}

struct PlacementCase {
    const char *name;
    QByteArray file;
    Platform::TSavedPlacement::Kind kind;
    QRect geometry;
};

class AppStatePlacementTest : public AppStateTest, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(AppStatePlacementTest, AppliesPlacementOnlyOnAMonitor)
{
    WriteFile(GetParam().file);
    TAppStateValues values;
    Platform::TSavedPlacement placement;
    EXPECT_EQ(state.Load(Design, OneMonitor, values, placement), AppState::TLoadResult::Loaded);
    EXPECT_EQ(placement.kind, GetParam().kind);
    // Maximized cases compare only the top-left corner, so the 1x1 size in their expected
    // rectangle is never checked.
    if (placement.kind == Platform::TSavedPlacement::Kind::Normal) {
        EXPECT_EQ(placement.geometry, GetParam().geometry);
    } else if (placement.kind == Platform::TSavedPlacement::Kind::Maximized) {
        EXPECT_EQ(placement.geometry.topLeft(), GetParam().geometry.topLeft());
    }
}

using K = Platform::TSavedPlacement::Kind;
// On the one monitor, Left=5000 lies past its right edge at 1920 and gives Keep. A maximised
// corner at -8,-8 passes but one at -20,-8 does not. The same -8,-8 corner fails for a normal
// window. A file without Width and Height keeps Design's 1266x715 at 0,0.
INSTANTIATE_TEST_SUITE_P(
    Cases, AppStatePlacementTest,
    ::testing::Values(
        PlacementCase{"NormalOnMonitor", "[MainForm]\r\nLeft=10\r\nTop=20\r\nWidth=800\r\nHeight=600\r\n", K::Normal, QRect(10, 20, 800, 600)},
        PlacementCase{"NormalOffEveryMonitor", "[MainForm]\r\nLeft=5000\r\nTop=20\r\nWidth=800\r\nHeight=600\r\n", K::Keep, {}},
        // A window maximised on the monitor reports a corner just outside it.
        PlacementCase{"MaxCornerJustOutside", "[MainForm]\r\nState=Max\r\nLeft=-8\r\nTop=-8\r\n", K::Maximized, QRect(-8, -8, 1, 1)},
        PlacementCase{"MaxTestPointOff", "[MainForm]\r\nState=Max\r\nLeft=-20\r\nTop=-8\r\n", K::Keep, {}},
        PlacementCase{"NormalTestIsTheCornerItself", "[MainForm]\r\nLeft=-8\r\nTop=-8\r\n", K::Keep, {}},
        PlacementCase{"MissingSizeKeepsCurrentSize", "[MainForm]\r\nLeft=0\r\nTop=0\r\n", K::Normal, QRect(0, 0, 1266, 715)}),
    [](const auto &info) { return std::string(info.param.name); });

// The non-numeric Left makes Load fail at once. Hints, Tips and the Debug section after it are
// never read, so they hold true, true and false rather than the file's 0, 0 and -1.
TEST_F(AppStateTest, BadLeftFailsAndAbandonsTheRest)
{
    WriteFile("[MainForm]\r\nLeft=abc\r\nTop=5\r\nHints=0\r\nTips=0\r\n[Debug]\r\nBar1=-1\r\n");
    TAppStateValues values;
    Platform::TSavedPlacement placement;
    EXPECT_EQ(state.Load(Design, OneMonitor, values, placement), AppState::TLoadResult::Failed);
    EXPECT_EQ(placement.kind, Platform::TSavedPlacement::Kind::Keep);
    EXPECT_TRUE(values.Hints);
    EXPECT_TRUE(values.Tips);
    EXPECT_FALSE(values.Bar1);
}

TEST_F(AppStateTest, FailureKeepsWhatWasReadBeforeIt)
{
    WriteFile("[MainForm]\r\nLeft=10\r\nTop=10\r\nHints=0\r\nTips=maybe\r\nNotifyReset=0\r\n");
    TAppStateValues values;
    Platform::TSavedPlacement placement;
    EXPECT_EQ(state.Load(Design, OneMonitor, values, placement), AppState::TLoadResult::Failed);
    // Left and Top were parsed before the bad Tips, so the placement is already Normal.
    EXPECT_EQ(placement.kind, Platform::TSavedPlacement::Kind::Normal);
    EXPECT_FALSE(values.Hints);      // read before the bad value
    EXPECT_TRUE(values.Tips);        // the bad value
    EXPECT_TRUE(values.NotifyReset); // after it: abandoned
}

TEST_F(AppStateTest, SaveWritesEveryKeyAndLoadReadsThemBack)
{
    TAppStateValues saved;
    saved.Hints = false;
    saved.Tips = false;
    saved.NotifyReset = false;
    saved.Updates = true;
    saved.Updates1 = false;
    for (int i = 0; i < TAppStateValues::AddressCount; ++i)
        saved.Adr[i] = QStringLiteral("%1").arg(0x40 + i, 2, 16, QLatin1Char('0')).toUpper();
    saved.Bar1 = true;
    WriteFile("[SendComForm]\r\nLeft=3\r\n");
    // The true argument comes back as State=Max in the file and as Maximized on the later load.
    ASSERT_TRUE(state.Save(QRect(30, 40, 900, 700), true, saved));

    const IniFile ini(state.IniFilePath());
    const QString m = QStringLiteral("MainForm");
    const QStringList mainKeys{"Width", "Height", "Left", "Top", "State", "Hints", "Tips", "NotifyReset", "Updates", "Updates1"};
    EXPECT_EQ(ini.ReadSection(m), mainKeys);
    EXPECT_EQ(ini.ReadString(m, "State", ""), "Max");
    EXPECT_EQ(ini.ReadString(m, "Updates", ""), "-1"); // true is stored as -1
    EXPECT_EQ(ini.ReadString(m, "Hints", ""), "0");
    EXPECT_EQ(ini.ReadSection("Debug").size(), 24);
    EXPECT_EQ(ini.ReadString("Debug", "Adr21", ""), "55");
    EXPECT_EQ(ini.ReadString("SendComForm", "Left", ""), "3"); // other windows' sections stay

    TAppStateValues loaded;
    Platform::TSavedPlacement placement;
    EXPECT_EQ(state.Load(Design, OneMonitor, loaded, placement), AppState::TLoadResult::Loaded);
    EXPECT_EQ(loaded.Hints, saved.Hints);
    EXPECT_EQ(loaded.Updates, saved.Updates);
    EXPECT_EQ(loaded.Updates1, saved.Updates1);
    EXPECT_EQ(loaded.Adr, saved.Adr);
    EXPECT_EQ(loaded.Bar1, saved.Bar1);
    EXPECT_EQ(loaded.Bar2, saved.Bar2);
    EXPECT_EQ(placement.kind, Platform::TSavedPlacement::Kind::Maximized);
}

TEST_F(AppStateTest, RemoveDeletesTheFile)
{
    WriteFile("[MainForm]\r\nWidth=1\r\n");
    EXPECT_TRUE(state.Remove());
    EXPECT_FALSE(QFile::exists(state.IniFilePath()));
    EXPECT_TRUE(state.Remove()); // nothing to remove is fine
}

} // namespace
