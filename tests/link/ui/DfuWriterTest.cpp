/*
 * Tests the firmware updater in three layers: parsing its command-line arguments, parsing a
 * dfu-util device listing, and whole runs of TDfuWriter against the FakeDfuUtil script. In the run
 * tests, a fake clock drives the waiting and polling. They read back what the writer reported
 * through OnReport and which dfu-util calls the script logged. Each case therefore checks the exit
 * code and also the order of listings and writes. The last tests start the built program with
 * --console, found through the build's software ini, and check its plain output and exit code.
 */
#include "DfuWriter.h"

#include "core/IniFile.h"
#include "core/Tolvex.h"
#include "link/ui/CtFirmware.h"
#include "link/ui/FakeDfuUtil.h"
#include "link/ui/QtPrint.h"
#include "platform/Clock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Each row gives arguments, then the expected Valid, Override and File. Quotes around either
// argument are stripped, and Override matches in any case but must stand alone. A file needs a
// second argument of Y or y. A blank file name, N, a missing confirmation or any extra argument
// makes the request invalid. Invalid rows also expect Override false and an empty File.
TEST(DfuWriterArguments, AcceptedForms)
{
    struct Case {
        QStringList args;
        bool valid;
        bool override;
        const char *file;
    };
    const Case cases[] = {
        {{"Override"}, true, true, ""},
        {{"\"Override\""}, true, true, ""},
        {{"override"}, true, true, ""},
        {{"/fw/LK410.dfu", "Y"}, true, false, "/fw/LK410.dfu"},
        {{"\"/fw/my tool.dfu\"", "\"Y\""}, true, false, "/fw/my tool.dfu"},
        {{"LK410.dfu", "y"}, true, false, "LK410.dfu"},
        {{}, false, false, ""},
        {{"/fw/LK410.dfu"}, false, false, ""},
        {{"/fw/LK410.dfu", "N"}, false, false, ""},
        {{"\"\"", "Y"}, false, false, ""},
        {{"/fw/LK410.dfu", "Y", "extra"}, false, false, ""},
        {{"Override", "now"}, false, false, ""},
    };
    for (const Case &c : cases) {
        // Joining with '|' lets a failing row be named in the output; the empty row shows as an
        // empty trace.
        SCOPED_TRACE(c.args.join(QLatin1Char('|')).toStdString());
        const TDfuWriter::TRequest r = TDfuWriter::ParseArguments(c.args);
        EXPECT_EQ(r.Valid, c.valid);
        EXPECT_EQ(r.Override, c.override);
        EXPECT_EQ(r.File, QString::fromUtf8(c.file));
    }
}

// The listing mixes a Runtime line, which must be skipped, with three DFU lines. The two alt
// settings of the device on path 1-1 count once, and the alt 0 entry is the one kept. The device
// written as "2150:DF10" comes back as "2150:df10", so VidPid is lower-cased. A listing holding
// only the version line yields no devices.
TEST(DfuWriterDevices, ListingOfDfuModeDevicesOnly)
{
    const QString listing = QStringLiteral(
        "dfu-util 0.11\n\n"
        "Found Runtime: [2150:0108] ver=0106, devnum=4, cfg=1, intf=2, path=\"1-2\", alt=0, name=\"UNKNOWN\", serial=\"S1\"\n"
        "Found DFU: [0483:df11] ver=2200, devnum=7, cfg=1, intf=0, path=\"1-1\", alt=0, name=\"@Internal Flash  /0x08000000/064*0002Kg\", serial=\"3276\"\n"
        "Found DFU: [0483:df11] ver=2200, devnum=7, cfg=1, intf=0, path=\"1-1\", alt=1, name=\"@Option Bytes  /0x1FFFF800/01*016 e\", serial=\"3276\"\n"
        "Found DFU: [2150:DF10] ver=0100, devnum=9, cfg=1, intf=0, path=\"3-4.1\", alt=0, name=\"UNKNOWN\", serial=\"UNKNOWN\"\n");
    const QList<TDfuWriter::TDfuDevice> devices = TDfuWriter::ParseDeviceList(listing);
    ASSERT_EQ(devices.size(), 2);
    EXPECT_EQ(devices[0].VidPid, "0483:df11");
    EXPECT_EQ(devices[0].Path, "1-1");
    EXPECT_EQ(devices[0].Alt, "0");
    EXPECT_EQ(devices[0].Name, "@Internal Flash  /0x08000000/064*0002Kg");
    EXPECT_EQ(devices[0].Serial, "3276");
    EXPECT_EQ(devices[1].VidPid, "2150:df10");
    EXPECT_EQ(devices[1].Path, "3-4.1");
    EXPECT_TRUE(TDfuWriter::ParseDeviceList(QStringLiteral("dfu-util 0.11\n")).isEmpty());
}

// Members are constructed in declaration order, so Dfu exists before Writer asks for its script
// path. SetUp installs the fake clock so the writer's waits are measured on it. TearDown removes
// the clock before the fixture, and so the clock, is destroyed.
class DfuWriterRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        Platform::SetClock(&Clock);
        Writer.FirmwareFolder = Work.filePath(QStringLiteral("firmware"));
        QDir().mkpath(Writer.FirmwareFolder);
        // With a 1000 ms wait and 500 ms polls, the writer lists devices three times, at 0, 500
        // and 1000 ms, before it gives up.
        Writer.DeviceWaitMs = 1000;
        Writer.PollIntervalMs = 500;
        Writer.OnReport = [this](const QString &line) { Reports.append(line); };
    }
    void TearDown() override { Platform::SetClock(nullptr); }
    // An empty file is enough here, because the fake dfu-util never reads the firmware it is
    // given.
    QString Firmware(const QString &name) const
    {
        const QString path = QDir(Writer.FirmwareFolder).filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        return path;
    }

    Platform::FakeClock Clock;
    FakeDfuUtil Dfu;
    QTemporaryDir Work;
    TDfuWriter Writer{Dfu.Path(QStringLiteral("dfu-util"))};
    QStringList Reports;
};

TEST_F(DfuWriterRun, BadArgumentsShowTheUsage)
{
    // A refused request reports nothing but the usage text and returns before any dfu-util call.
    EXPECT_EQ(Writer.Run({QStringLiteral("now")}), TDfuWriter::ecBadArguments);
    EXPECT_EQ(Reports, QStringList({TDfuWriter::UsageText}));
    EXPECT_TRUE(Dfu.Calls().isEmpty());
}

TEST_F(DfuWriterRun, MissingFileIsReportedBeforeAnyDevice)
{
    // The file check comes before any listing, so the call log stays empty.
    const QString missing = Work.filePath(QStringLiteral("LK410.dfu"));
    EXPECT_EQ(Writer.Run({missing, QStringLiteral("Y")}), TDfuWriter::ecNoFile);
    EXPECT_EQ(Reports, QStringList({QStringLiteral("Firmware file not found: ") + missing}));
    EXPECT_TRUE(Dfu.Calls().isEmpty());
}

TEST_F(DfuWriterRun, NoDeviceAfterWaiting)
{
    // The listing file is empty, so every poll finds nothing until the wait runs out.
    EXPECT_EQ(Writer.Run({Firmware(QStringLiteral("LK410.dfu")), QStringLiteral("Y")}), TDfuWriter::ecNoDevice);
    EXPECT_EQ(Reports.last(), "No Configuration Tool in firmware update mode was found.");
    EXPECT_EQ(Dfu.Calls(), QStringList({"-l", "-l", "-l"})); // at 0, 500 and 1000 ms
    EXPECT_TRUE(Reports.first().startsWith(QStringLiteral("Waiting")));
}

TEST_F(DfuWriterRun, WritesTheFileToTheToolOnceItAppears)
{
    // The "appear" value of 2 makes the first poll empty and the second show the tool. The writer
    // therefore lists twice, then writes with the device's vid:pid, path and alt, the file, and
    // -R. The quotes around both arguments are stripped even though the file name holds a space.
    // Each line the script prints reaches Reports, including the 100% progress text that follows
    // the carriage return.
    Dfu.ListOne();
    Dfu.Write(QStringLiteral("appear"), QStringLiteral("2"));
    const QString file = Firmware(QStringLiteral("LK410 v1.dfu"));
    EXPECT_EQ(Writer.Run({QLatin1Char('"') + file + QLatin1Char('"'), QStringLiteral("\"Y\"")}),
              TDfuWriter::ecCompleted);
    EXPECT_EQ(Dfu.Calls(), QStringList({"-l", "-l", QStringLiteral("-d 0483:df11 -p 1-1 -a 0 -D %1 -R").arg(file)}));
    EXPECT_TRUE(Reports.contains(QStringLiteral("Download done.")));
    EXPECT_TRUE(Reports.contains(QStringLiteral("Download\t[=========] 100%")));
    EXPECT_EQ(Reports.last(), "Firmware update completed.");
}

TEST_F(DfuWriterRun, FailedWriteIsNotReportedAsDone)
{
    // The write ends with code 74. The run returns ecFailed and names that code, and it reports no
    // completion, even though the script printed "Download done.".
    Dfu.ListOne();
    Dfu.Write(QStringLiteral("exit"), QStringLiteral("74"));
    EXPECT_EQ(Writer.Run({Firmware(QStringLiteral("LK410.dfu")), QStringLiteral("Y")}), TDfuWriter::ecFailed);
    EXPECT_EQ(Reports.last(), "Firmware update failed (dfu-util exit code 74).");
    EXPECT_FALSE(Reports.contains(QStringLiteral("Firmware update completed.")));
}

TEST_F(DfuWriterRun, SeveralToolsInDfuModeAreNotGuessedAt)
{
    // Two DFU devices on different paths make the writer stop after the first listing without
    // writing to either.
    Dfu.Write(QStringLiteral("listing"),
              QStringLiteral("Found DFU: [0483:df11] ver=2200, devnum=7, cfg=1, intf=0, path=\"1-1\", alt=0, name=\"A\", serial=\"1\"\n"
                             "Found DFU: [0483:df11] ver=2200, devnum=8, cfg=1, intf=0, path=\"1-2\", alt=0, name=\"A\", serial=\"2\"\n"));
    EXPECT_EQ(Writer.Run({Firmware(QStringLiteral("LK410.dfu")), QStringLiteral("Y")}), TDfuWriter::ecSeveralDevices);
    EXPECT_EQ(Dfu.Calls(), QStringList({"-l"}));
}

TEST_F(DfuWriterRun, MissingDfuUtil)
{
    // This separate writer points at a dfu-util path that does not exist. It shares the fixture's
    // reporter so that Reports collects its lines.
    TDfuWriter writer(Work.filePath(QStringLiteral("no-such-dfu-util")));
    writer.OnReport = Writer.OnReport;
    EXPECT_EQ(writer.Run({Firmware(QStringLiteral("LK410.dfu")), QStringLiteral("Y")}), TDfuWriter::ecNoDfuUtil);
    EXPECT_EQ(Reports.last(), "dfu-util could not be started; install the dfu-util package.");
}

TEST_F(DfuWriterRun, OverrideUsesTheUpdatersOwnFirmware)
{
    // With Override, the writer picks the file itself from FirmwareFolder. No file gives ecNoFile
    // naming the folder, and exactly one file is written. Two files give ecNoFile again, and the
    // unchanged call count shows that no listing was even made.
    Dfu.ListOne();
    EXPECT_EQ(Writer.Run({QStringLiteral("Override")}), TDfuWriter::ecNoFile);
    EXPECT_EQ(Reports.last(), QStringLiteral("No firmware file found in ") + Writer.FirmwareFolder);

    const QString file = Firmware(QStringLiteral("LK410_V0106.dfu"));
    EXPECT_EQ(Writer.Run({QStringLiteral("Override")}), TDfuWriter::ecCompleted);
    EXPECT_TRUE(Dfu.Calls().last().endsWith(QStringLiteral("-D ") + file + QStringLiteral(" -R")));

    Firmware(QStringLiteral("RM300_V0127.dfu"));
    const int calls = static_cast<int>(Dfu.Calls().size());
    EXPECT_EQ(Writer.Run({QStringLiteral("Override")}), TDfuWriter::ecNoFile);
    EXPECT_TRUE(Reports.last().startsWith(QStringLiteral("Several firmware files found")));
    EXPECT_EQ(Dfu.Calls().size(), calls);
}

// ---- The built program and its registration ------------------------------------------

QString BuildRegistryValue(const char *key)
{
    // Reads a key from the Tolvex_DfuWriter section of the build's software ini, giving an empty
    // string when the key is absent.
    return IniFile(QStringLiteral(KVR731_BUILD_SOFTWARE_INI))
        .ReadString(QStringLiteral("Tolvex_DfuWriter"), QString::fromLatin1(key), QString());
}

struct ProgramRun {
    int exitCode;
    QString output;
};

ProgramRun RunUpdater(const QStringList &args, const QStringList &extraEnv = {})
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Each entry is NAME=value split at the first '='. The value keeps any further '=' signs
    // because section runs to the end.
    for (const QString &kv : extraEnv)
        env.insert(kv.section(QLatin1Char('='), 0, 0), kv.section(QLatin1Char('='), 1));
    p.setProcessEnvironment(env);
    // The program is started from the registered install folder, with --console put ahead of the
    // given arguments.
    p.start(QDir(BuildRegistryValue("Install_Dir")).filePath(QStringLiteral("Tolvex DfuWriter")),
            QStringList{QStringLiteral("--console")} + args);
    EXPECT_TRUE(p.waitForFinished(30000));
    // The result carries the exit code and standard output, decoded from the local 8-bit encoding.
    return {p.exitCode(), QString::fromLocal8Bit(p.readAllStandardOutput())};
}

TEST(DfuWriterProgram, BuildRegistersTheUpdaterBesideItsMinVer)
{
    // The build must register an install folder holding an executable updater, and also a version.
    const QString dir = BuildRegistryValue("Install_Dir");
    ASSERT_FALSE(dir.isEmpty());
    EXPECT_FALSE(BuildRegistryValue("Version").isEmpty());
    EXPECT_TRUE(QFileInfo(QDir(dir).filePath(QStringLiteral("Tolvex DfuWriter"))).isExecutable());

    // minver.ini carries exactly the firmware shipped with the program.
    const IniFile minVer(QDir(dir).filePath(QStringLiteral("minver.ini")));
    // Reads a key of the CT section as hex text, with "0" when the key is absent.
    const auto hex = [&](const char *key) {
        return Tolvex::HexTextToInt(minVer.ReadString(QStringLiteral("CT"), QString::fromLatin1(key), QStringLiteral("0")));
    };
    EXPECT_EQ(hex("LK410N"), CtFirmware::ModelOf(0x0108)->Shipped);
    EXPECT_EQ(hex("LK410A"), CtFirmware::ModelOf(0x0107)->Shipped);
    EXPECT_EQ(hex("RM300N"), CtFirmware::ModelOf(0x0103)->Shipped);
    // The LK410 and RM300 keys hold only the upper 16 bits of the shipped value.
    EXPECT_EQ(hex("LK410"), CtFirmware::ModelOf(0x0108)->Shipped >> 16);
    EXPECT_EQ(hex("RM300"), CtFirmware::ModelOf(0x0103)->Shipped >> 16);
    // The source copy is what gets installed.
    EXPECT_EQ(IniFile(QStringLiteral(KVR731_DFUWRITER_SOURCE_DIR "/minver.ini")).ReadSection(QStringLiteral("CT")),
              minVer.ReadSection(QStringLiteral("CT")));
}

TEST(DfuWriterProgram, ReportsPlainlyAndExitsWithACode)
{
    // With no arguments, the program prints the usage and exits with ecBadArguments.
    ProgramRun r = RunUpdater({});
    EXPECT_EQ(r.exitCode, TDfuWriter::ecBadArguments);
    EXPECT_TRUE(r.output.startsWith(QStringLiteral("Usage:")));

    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("LK410.dfu"));
    // A quoted missing file gives exactly one line naming it without the quotes.
    r = RunUpdater({QLatin1Char('"') + missing + QLatin1Char('"'), QStringLiteral("\"Y\"")});
    EXPECT_EQ(r.exitCode, TDfuWriter::ecNoFile);
    EXPECT_EQ(r.output, QStringLiteral("Firmware file not found: ") + missing + QLatin1Char('\n'));

    FakeDfuUtil dfu;
    QFile file(missing);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // Once the file exists, the two variables point the program at the fake script and a 0 ms
    // wait. It then ends after listing nothing.
    r = RunUpdater({missing, QStringLiteral("Y")},
                   {QStringLiteral("KVR731_DFU_UTIL=") + dfu.Path(QStringLiteral("dfu-util")), QStringLiteral("KVR731_DFU_WAIT_MS=0")});
    EXPECT_EQ(r.exitCode, TDfuWriter::ecNoDevice);
    EXPECT_EQ(r.output, "No Configuration Tool in firmware update mode was found.\n");
}

} // namespace
