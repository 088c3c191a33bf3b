// WheelCal.ini written and read back, the files a load refuses, and the binary export.

#include "calibration/CalibrationStorage.h"
#include "core/DecimalSeparator.h"
#include "core/IniFile.h"

#include <QFile>
#include <unistd.h>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace CalibrationStorage;

namespace {

// Every field differs from a default-constructed TWheelCalibration, and values like 1528.25 and
// 898.125 are exact in binary, so a round trip through text can be compared with EXPECT_EQ.
TWheelCalibration Calibrated()
{
    TWheelCalibration cal;
    cal.PhaDelFinal = 0.5235988f;
    cal.PhaDelFinalSin = 127.49999f;
    cal.PhaDelFinalCos = 220.83647f;
    cal.FChCalMax = {1528.25f, 1511.0f, 1540.75f, 1499.0f};
    cal.FChCalMin = {900.5f, 899.0f, 902.0f, 898.125f};
    cal.ChCalInvMax = {1, 2, 3, 4};
    cal.ChCalInvMin = {-0.25f, 0, 0, 7};
    return cal;
}

// Each test gets its own temporary folder, so the INI path starts out absent and is removed
// afterwards.
struct StorageTest : ::testing::Test {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("WheelCal.ini"));
    // The first test shows that saving and loading leave the program-wide decimal separator at
    // '.', so it is reset after every test to keep the tests independent.
    void TearDown() override { Tolvex::ResetDecimalSeparator(); }
};

TEST_F(StorageTest, SavedAndLoadedGivesTheSameValuesAndTheKValues)
{
    IniFile ini(path);
    ASSERT_TRUE(SaveCal(Calibrated(), ini, QStringLiteral("Cal")));
    const IniFile written(path);
    // ReadSection lists keys in file order, so this pins the order SaveCal writes them in: the
    // phase values, then maxima and inverse maxima, then minima and inverse minima.
    EXPECT_EQ(written.ReadSection(QStringLiteral("Cal")).join(','),
              QStringLiteral("PhaseDelay,PhaseDelaySin,PhaseDelayCos,Ch1Max,Ch2Max,Ch3Max,Ch4Max,Ch1InvMax,Ch2InvMax,"
                             "Ch3InvMax,Ch4InvMax,Ch1Min,Ch2Min,Ch3Min,Ch4Min,Ch1InvMin,Ch2InvMin,Ch3InvMin,Ch4InvMin"));
    EXPECT_EQ(written.ReadString(QStringLiteral("Cal"), QStringLiteral("Ch1Max"), {}), QStringLiteral("1528.25"));
    // The float is widened to double before printing, so the file holds its exact value to 15
    // significant digits rather than the shorter 0.5235988.
    EXPECT_EQ(written.ReadString(QStringLiteral("Cal"), QStringLiteral("PhaseDelay"), {}),
              QString::number(double(0.5235988f), 'g', 15)) << "15 significant digits";

    TWheelCalibration loaded;
    ASSERT_TRUE(LoadCal(loaded, written, QStringLiteral("Cal")));
    const TWheelCalibration want = Calibrated();
    EXPECT_EQ(loaded.PhaDelFinal, want.PhaDelFinal);
    EXPECT_EQ(loaded.PhaDelFinalSin, want.PhaDelFinalSin);
    EXPECT_EQ(loaded.PhaDelFinalCos, want.PhaDelFinalCos);
    EXPECT_EQ(loaded.FChCalMax, want.FChCalMax);
    EXPECT_EQ(loaded.FChCalMin, want.FChCalMin);
    EXPECT_EQ(loaded.ChCalInvMin, want.ChCalInvMin);
    // K values are not among the saved keys, so they appear after the load as derived values; for
    // channel 1, (1528.25 - 900.5) / 900.5 x 255 is about 177.8.
    for (size_t k = 0; k < 4; ++k)
        EXPECT_FLOAT_EQ(loaded.FChCalKVal[k], (want.FChCalMax[k] - want.FChCalMin[k]) / want.FChCalMin[k] * 255);
    EXPECT_EQ(Tolvex::DecimalSeparator(), QLatin1Char('.')) << "the program writes '.' from now on";
}

TEST_F(StorageTest, ALoadThatFailsLeavesTheCalibrationInForceAsItWas)
{
    IniFile ini(path);
    ASSERT_TRUE(SaveCal(Calibrated(), ini, QStringLiteral("Cal")));
    struct Case {
        const char *what;
        const char *key;
        const char *value;  // nullptr: the key is deleted
    };
    // Each case spoils one key of an otherwise good file: a negative phase delay or inverse
    // minimum, a missing key, or a decimal comma.
    const Case cases[] = {
        {"PhaseDelay -1", "PhaseDelay", "-1"},
        {"PhaseDelay missing", "PhaseDelay", nullptr},
        {"Ch3Min missing", "Ch3Min", nullptr},
        {"Ch4InvMin -1", "Ch4InvMin", "-1"},
        {"not a number", "Ch2Max", "12,5"},
    };
    for (const Case &c : cases) {
        IniFile broken(path);
        // The file is saved afresh in every round, so each case spoils exactly one key.
        ASSERT_TRUE(SaveCal(Calibrated(), broken, QStringLiteral("Cal")));
        if (c.value)
            broken.WriteString(QStringLiteral("Cal"), QLatin1String(c.key), QLatin1String(c.value));
        else
            broken.DeleteKey(QStringLiteral("Cal"), QLatin1String(c.key));
        // cal holds distinct values and FCalDone, so any partial overwrite by a failing LoadCal
        // would show in the comparisons below.
        TWheelCalibration cal;
        cal.PhaDelFinal = 1.0f;
        cal.FChCalMin = {11, 12, 13, 14};
        cal.FCalDone = true;
        const TWheelCalibration before = cal;
        EXPECT_FALSE(LoadCal(cal, broken, QStringLiteral("Cal"))) << c.what;
        EXPECT_EQ(cal.PhaDelFinal, before.PhaDelFinal) << c.what;
        EXPECT_EQ(cal.FChCalMin, before.FChCalMin) << c.what;
        EXPECT_EQ(cal.FChCalMax, before.FChCalMax) << c.what;
        EXPECT_TRUE(cal.FCalDone) << c.what;
    }
    TWheelCalibration cal;
    // A file that does not exist is refused like a broken one.
    EXPECT_FALSE(LoadCal(cal, IniFile(dir.filePath(QStringLiteral("none.ini"))), QStringLiteral("Cal")))
        << "no file";
}

TEST_F(StorageTest, SavingIntoAReadOnlyFileFails)
{
    IniFile ini(path);
    ASSERT_TRUE(SaveCal(TWheelCalibration{}, ini, QStringLiteral("Cal")));
    QFile::setPermissions(path, QFile::ReadOwner);
    // Making the folder read-only as well means the write cannot create or rename a file beside
    // WheelCal.ini either.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
    IniFile readOnly(path);
    const bool saved = SaveCal(Calibrated(), readOnly, QStringLiteral("Cal"));
    // Permissions are restored before the possible skip, because GTEST_SKIP leaves the test at
    // once and QTemporaryDir could not clean a read-only folder.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // root ignores permission bits, so the save may succeed there.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes anywhere";
    EXPECT_FALSE(saved);
}

TEST_F(StorageTest, TheFileFollowsTheProgramsDataFolder)
{
    // These overloads take no IniFile; main points XDG_DATA_HOME at a temporary folder, so the
    // paths and the save below land there.
    EXPECT_TRUE(CalibrationFilePath().endsWith(QStringLiteral("/Tolvex/KVR731/WheelCal.ini")));
    EXPECT_TRUE(BinaryFilePath().endsWith(QStringLiteral("/Tolvex/KVR731/Calib731_32.bin")));
    ASSERT_TRUE(SaveCal(Calibrated(), QStringLiteral("Cal")));
    TWheelCalibration cal;
    ASSERT_TRUE(LoadCal(cal, QStringLiteral("Cal")));
    EXPECT_EQ(cal.FChCalMax, Calibrated().FChCalMax);
}

// ---- Binary export ------------------------------------------------------------------------------

TEST(BinaryExport, RegistersInReadOrderThenTheirExclusiveOr)
{
    std::array<uint8_t, 32> regs{};
    // Byte 32 is the exclusive-or of the 32 registers, so all-zero registers give an all-zero
    // image.
    EXPECT_EQ(BinaryImage(regs), TBinaryImage{}) << "all zero";
    regs[31] = 0x5A;  // register 0xD8
    const TBinaryImage image = BinaryImage(regs);
    EXPECT_EQ(image[31], 0x5A);
    EXPECT_EQ(image[32], 0x5A);
    regs[0] = 0x0F;
    // 0x0F xor 0x5A = 0x55.
    EXPECT_EQ(BinaryImage(regs)[32], 0x55);
}

TEST(BinaryExport, WritesWhatTheChipSentAndNothingWhenAReadFails)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Calib731_32.bin"));
    std::vector<std::pair<int, int>> reads;
    // The fake chip records each read and fills byte i with address + i, so every file byte shows
    // which register it came from.
    const auto chip = [&](uint8_t address, int length, uint8_t *into) {
        reads.emplace_back(address, length);
        for (int i = 0; i < length; ++i)
            into[i] = uint8_t(address + i);
        return true;
    };
    QString error;
    ASSERT_EQ(WriteBinaryFile(chip, path, error), TBinaryResult::brWritten);
    // Reads of 10 + 5 + 16 + 1 = 32 registers plus the exclusive-or byte make the 33 bytes checked
    // below.
    EXPECT_EQ(reads, (std::vector<std::pair<int, int>>{{0x40, 10}, {0x50, 5}, {0x70, 16}, {0xD8, 1}}));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    ASSERT_EQ(bytes.size(), 33);
    EXPECT_EQ(uint8_t(bytes[0]), 0x40);
    EXPECT_EQ(uint8_t(bytes[10]), 0x50);
    // The last of the 16 registers read from 0x70 is 0x70 + 15 = 0x7F.
    EXPECT_EQ(uint8_t(bytes[30]), 0x7F);
    EXPECT_EQ(uint8_t(bytes[31]), 0xD8);
    file.close();

    const auto failsAtHall = [&](uint8_t address, int length, uint8_t *into) {
        return address == 0x70 ? false : chip(address, length, into);
    };
    // The earlier file is removed first, so the exists check proves the failed run wrote nothing.
    QFile::remove(path);
    EXPECT_EQ(WriteBinaryFile(failsAtHall, path, error), TBinaryResult::brReadFailed);
    EXPECT_EQ(error, QStringLiteral("Could not read registers 70 to 7F from the device"));
    EXPECT_FALSE(QFile::exists(path));

    // All reads succeed here; only the missing folder makes the write fail.
    EXPECT_EQ(WriteBinaryFile(chip, dir.filePath(QStringLiteral("no/such/folder/x.bin")), error),
              TBinaryResult::brFileFailed);
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
