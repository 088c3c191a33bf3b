// The exported C header, byte for byte against fixture files, its calibration tables,
// and the header compiled as C and as C++ the way users' firmware projects include it.

#include "settings/HeaderExport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Reads a fixture from the settings folder under KVR731_FIXTURES_DIR. A missing file records a
// non-fatal failure that names it. Reading an unopened QFile then returns an empty array, so the
// byte comparison that follows fails as well.
QByteArray Fixture(const char *name)
{
    QFile f(QDir(QStringLiteral(KVR731_FIXTURES_DIR)).filePath(QStringLiteral("settings/") + name));
    // This is EXPECT rather than ASSERT because gtest's ASSERT macros can only be used in
    // functions returning void.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

// The inputs behind the fixture files.
THeaderExportInputs FixtureInputs(bool v11)
{
    // Both fixture headers are built from these same register bytes. The only differences between
    // them come from V11 and from what each test sets on top.
    THeaderExportInputs in;
    in.PxsSetup = {0x05, 0x0A, 0x03, 0x60, 0x60, 0x04, 0x00, 0x00, 0x00, 0x00};
    in.PxsUI = {0x14, 0x20, 0x14, 0x20, 0x14};
    in.Hall = {0x05, 0x93, 0xD0, 0x50, 0x00, 0x00, 0x00, 0x00, 0x08, 0x80, 0xDD, 0xC0, 0x84, 0x10, 0x34, 0x12};
    in.SystemSettings = 0x08;
    in.PmuSettings = 0x02;
    in.Timings = {0x0A, 0x30, 0x08, 0x28, 0x00};
    // V11 decides how many Hall defines the header carries: the compile test below expects sixteen
    // with it and eleven without.
    in.V11 = v11;
    return in;
}

// Fifteen targets per Hall table, one for each entry the compile test sums. 2000 and 10000 sit far
// from the rest, so the v1.1 fixture also pins how out-of-line targets are printed.
const THallAtiTable kLeftTargets = {2000, 1024, 1056, 1008, 1040, 992, 1072, 976, 1088, 960, 1104, 944, 1120, 928, 1136};
const THallAtiTable kRightTargets = {16, 48, 10000, 1024, 80, 512, 528, 496, 544, 480, 560, 464, 576, 448, 592};

} // namespace

TEST(HeaderExportTest, VersionOneOneWithTrimMatchesTheFixture)
{
    THeaderExportInputs in = FixtureInputs(true);
    // Channel i sets bit i. Here channels 0, 2, 3 and 5 give 1 + 4 + 8 + 32 = 45, which is 0x2D.
    in.Channels = {true, false, true, true, false, true};  // ACTIVE_CHS 0x2D
    in.WithTables = true;
    // The two tables use different bases, 1 and 0. The fixture therefore fixes the output of
    // HallAtiSettings for both bases as well as the header layout around them.
    in.Ch23Table = HeaderExport::HallAtiSettings(kLeftTargets, 1);
    in.Ch45Table = HeaderExport::HallAtiSettings(kRightTargets, 0);
    EXPECT_EQ(HeaderExport::Text(in), Fixture("KVR731_init_v11_trim.h"));
}

TEST(HeaderExportTest, OlderChipWithoutTrimMatchesTheFixture)
{
    // Eleven Hall defines, the 0x7A heading, and the file ends after the timings.
    EXPECT_EQ(HeaderExport::Text(FixtureInputs(false)), Fixture("KVR731_init_older.h"));
}

// Every case writes a target only into entry 7 of an otherwise zero table and checks entry 7
// alone. For example, 10000 at base 0 must give 312, more than a byte holds, and 48 and 80 at base
// 0 must both give 2.
TEST(HeaderExportTest, TableValuesRoundHalfToEvenAndMayNeedThreeDigits)
{
    struct Case {
        int32_t Target;
        int Base;
        int32_t Value;
    };
    for (const Case c : {Case{2000, 1, 126}, Case{16, 0, 0}, Case{48, 0, 2}, Case{80, 0, 2}, Case{2016, 3, 255},
                         Case{10000, 0, 312}, Case{3, 2, 128}}) {
        THallAtiTable targets{};
        targets[7] = c.Target;
        EXPECT_EQ(HeaderExport::HallAtiSettings(targets, c.Base)[7], c.Value) << c.Target << " base " << c.Base;
    }
    // All six flags give the six low bits, 0x3F; no flag gives 0x00.
    EXPECT_EQ(HeaderExport::ActiveChannels({true, true, true, true, true, true}), 0x3F);
    EXPECT_EQ(HeaderExport::ActiveChannels({false, false, false, false, false, false}), 0x00);
}

// Users' firmware includes the header: it must compile cleanly as C99 and as C++.
TEST(HeaderExportTest, TheHeaderIsRealC)
{
    const QString gcc = QStandardPaths::findExecutable(QStringLiteral("gcc"));
    const QString gxx = QStandardPaths::findExecutable(QStringLiteral("g++"));
    // A machine without compilers skips this test instead of failing it.
    if (gcc.isEmpty() || gxx.isEmpty())
        GTEST_SKIP() << "no gcc/g++ on this machine";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Targets as a calibration gives them: multiples of 32 the tables hold in a byte.
    THallAtiTable targets{};
    // Gives 1024, 1056, 1088 and so on, every entry a multiple of 32.
    for (size_t i = 0; i < targets.size(); ++i)
        targets[i] = int32_t(1024 + 32 * i);
    const char *const hallDefines[] = {"HALL_SETTINGS_0",  "HALL_SETTINGS_1",  "HALL_SETTINGS_2",  "HALL_SETTINGS_3",
                                       "HALL_SETTINGS_4",  "HALL_SETTINGS_5",  "HALL_SETTINGS_6",  "HALL_SETTINGS_7",
                                       "HALL_SETTINGS_8",  "HALL_SETTINGS_9",  "HALL_SETTINGS_10", "HALL_SETTINGS_11",
                                       "HALL_SETTINGS_12", "HALL_SETTINGS_13", "HALL_SETTINGS_14", "HALL_SETTINGS_15"};
    for (const bool v11 : {true, false}) {
        SCOPED_TRACE(v11 ? "version 1.1 with trim" : "older chip");
        THeaderExportInputs in = FixtureInputs(v11);
        // The header gets the calibration arrays only for v1.1. The unit code below also
        // references CH2_3_HALL_ATI_SETTINGS and CH4_5_HALL_ATI_SETTINGS only then.
        in.WithTables = v11;
        in.Ch23Table = HeaderExport::HallAtiSettings(targets, 1);
        in.Ch45Table = HeaderExport::HallAtiSettings(targets, 2);
        // Both passes reuse the same file names in one directory. Each write truncates the file,
        // so the second pass compiles the older header and not leftovers from the first.
        QFile header(dir.filePath(QStringLiteral("KVR731_init.h")));
        ASSERT_TRUE(header.open(QIODevice::WriteOnly));
        header.write(HeaderExport::Text(in));
        header.close();

        // Every define is used in an expression inside sum(). A define that is missing or
        // malformed, or that triggers a warning under -Wall -Werror, therefore fails the build.
        QByteArray unit = "#include \"KVR731_init.h\"\nunsigned sum(void);\nunsigned sum(void)\n{\n    unsigned s = 0;\n";
        for (int n = 0; n < 10; ++n)
            unit += "    s += PXS_SETTINGS_" + QByteArray::number(n) + ";\n";
        for (int n = 0; n < 5; ++n)
            unit += "    s += PXS_UI_SETTINGS_" + QByteArray::number(n) + " + REPORT_RATES_TIMINGS_" + QByteArray::number(n) + ";\n";
        for (int n = 0; n < (v11 ? 16 : 11); ++n)
            unit += QByteArray("    s += ") + hallDefines[n] + ";\n";
        unit += "    s += SYSTEM_SETTINGS + ACTIVE_CHS + PMU_SETTINGS;\n";
        if (v11)
            unit += "    for (unsigned i = 0; i < 15; ++i)\n        s += CH2_3_HALL_ATI_SETTINGS[i] + CH4_5_HALL_ATI_SETTINGS[i];\n";
        unit += "    return s;\n}\n";
        // Each QFile is destroyed at the end of its loop iteration, which closes and flushes it
        // before any compiler runs.
        for (const char *name : {"unit.c", "unit.cpp"}) {
            QFile source(dir.filePath(QString::fromLatin1(name)));
            ASSERT_TRUE(source.open(QIODevice::WriteOnly));
            source.write(unit);
        }

        struct Compile {
            QString Program;
            QStringList Arguments;
        };
        // gcc compiles the unit as C99 and g++ compiles it in its default C++ dialect. With -c
        // nothing is linked, so sum() needs no main.
        for (const Compile &c : {Compile{gcc, {"-std=c99", "-Wall", "-Werror", "-c", "unit.c", "-o", "unit_c.o"}},
                                 Compile{gxx, {"-Wall", "-Werror", "-c", "unit.cpp", "-o", "unit_cpp.o"}}}) {
            QProcess process;
            process.setWorkingDirectory(dir.path());
            // Merging stderr into stdout lets readAll return the compiler's diagnostics for the
            // failure message.
            process.setProcessChannelMode(QProcess::MergedChannels);
            process.start(c.Program, c.Arguments);
            // waitForFinished returns false if the compiler cannot be started or runs past 120
            // seconds.
            ASSERT_TRUE(process.waitForFinished(120000));
            EXPECT_EQ(process.exitCode(), 0) << c.Program.toStdString() << ":\n" << process.readAll().toStdString();
        }
    }
}
