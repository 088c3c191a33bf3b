/*
 * Tests how TFirmwareUpdater::Locate finds the firmware updater from a machine registry kept in an
 * INI-style file. The updater's section gives its version and install folder. The program file in
 * that folder decides whether it counts as installed. An optional minver.ini there gives minimum
 * firmware versions per device. Each test writes the registry and folder inside a temporary
 * directory and hands that file to MachineRegistry.
 */
#include "app/FirmwareUpdater.h"
#include "platform/MachineRegistry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class FirmwareUpdaterTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // These members are initialised after dir because they are declared after it, and they need
    // its path.
    QString installDir = dir.path() + QStringLiteral("/DfuWriter");
    QString registryFile = dir.path() + QStringLiteral("/software.ini");

    void SetUp() override { QDir().mkpath(installDir); }

    // A failing ASSERT here returns from Write only; the calling test carries on.
    static void Write(const QString &path, const QByteArray &text)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    void Register(const char *keyName = "Tolvex_DfuWriter")
    {
        // An unrelated section comes first, so Locate has to pick the updater's section by its
        // name. Lines end in CRLF.
        Write(registryFile, QByteArray("[Tolvex_Other]\r\nVersion=1.0\r\n[") + keyName + "]\r\nVersion=2.3.0.1\r\nInstall_Dir="
                                + installDir.toUtf8() + "\r\n");
    }
    // Only the file's existence matters to these tests; its content is never examined.
    void InstallProgram() { Write(installDir + QLatin1Char('/') + UpdaterProgramFileName(), "#!"); }
    TFirmwareUpdater Locate() const { return TFirmwareUpdater::Locate(Platform::MachineRegistry(registryFile)); }
};

TEST_F(FirmwareUpdaterTest, NoRegistryMeansNotInstalled)
{
    const TFirmwareUpdater u = Locate();
    EXPECT_FALSE(u.FUpdaterInstalled);
    EXPECT_FALSE(u.FCheckVer);
}

TEST_F(FirmwareUpdaterTest, RegisteredButProgramMissingIsNotInstalled)
{
    Register();
    const TFirmwareUpdater u = Locate();
    // The install folder is taken from the registry even when the program is not there.
    EXPECT_EQ(u.FUpdaterPath, installDir);
    EXPECT_FALSE(u.FUpdaterInstalled);
}

TEST_F(FirmwareUpdaterTest, InstalledWithoutMinVerFileHasNoVersions)
{
    Register("tolvex_dfuwriter"); // registry key names ignore case
    InstallProgram();
    const TFirmwareUpdater u = Locate();
    EXPECT_TRUE(u.FUpdaterInstalled);
    EXPECT_EQ(u.FUpdaterVersion, QStringLiteral("2.3.0.1"));
    EXPECT_FALSE(u.FCheckVer);
}

TEST_F(FirmwareUpdaterTest, ReadsMinimumVersionsAsHexWithZeroDefaults)
{
    Register();
    InstallProgram();
    // Values are hex without a prefix: "105" gives 0x105 = 261, and lower-case "0a" is accepted.
    // Devices not listed default to 0.
    Write(installDir + QStringLiteral("/minver.ini"), "[CT]\r\nLK410N=0106140B\r\nLK410=105\r\nRM300N=0127020a\r\n");
    const TFirmwareUpdater u = Locate();
    ASSERT_TRUE(u.FCheckVer);
    EXPECT_EQ(u.MinVer.LK410N, 0x0106140B);
    EXPECT_EQ(u.MinVer.LK410, 0x105);
    EXPECT_EQ(u.MinVer.RM300N, 0x0127020A);
    EXPECT_EQ(u.MinVer.LK400, 0);
    EXPECT_EQ(u.MinVer.LK410A, 0);
}

TEST_F(FirmwareUpdaterTest, BadMinVerValueClearsCheckVer)
{
    Register();
    InstallProgram();
    // "0x12" is rejected. One bad value clears FCheckVer for the whole file but leaves
    // FUpdaterInstalled set.
    Write(installDir + QStringLiteral("/minver.ini"), "[CT]\r\nLK400=1\r\nRM300=0x12\r\n");
    const TFirmwareUpdater u = Locate();
    EXPECT_TRUE(u.FUpdaterInstalled);
    EXPECT_FALSE(u.FCheckVer);
}

TEST(MachineRegistryTest, EnvironmentNamesTheFile)
{
    // A default-constructed registry takes its file name from the variable named by
    // OverrideVariable.
    EXPECT_EQ(Platform::MachineRegistry().FileName(), qEnvironmentVariable(Platform::MachineRegistry::OverrideVariable));
}

} // namespace
