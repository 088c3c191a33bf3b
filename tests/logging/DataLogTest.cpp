// The data log file: header, line format, rate, separators and write failures, on a fixed
// clock so every byte of the file is known.

#include "FailingDisk.h"
#include "core/DecimalSeparator.h"
#include "logging/DataLog.h"
#include "platform/Clock.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

namespace {

// A file that cannot be opened reads as an empty array, so it never matches an expected non-empty
// content.
QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class DataLogTest : public ::testing::Test {
protected:
    // The fake clock is installed in SetUp and removed in TearDown. The log's TimeOfDay reads the
    // fixture's time, so every time stamp follows Step().
    Platform::FakeClock clock;
    QTemporaryDir dir;
    TDataLog log;
    // 14:03:27 and 45 ms, written in the file as "14:03:27.(045)".
    TTimeOfDay time{14, 3, 27, 45};

    void SetUp() override
    {
        Platform::SetClock(&clock);
        Tolvex::UsePointDecimalSeparator();
        log.TimeSeparator = ':';
        log.TimeOfDay = [this] { return time; };
    }
    void TearDown() override
    {
        Platform::SetClock(nullptr);
        Tolvex::ResetDecimalSeparator();
    }
    QString Path(const char *name = "log.txt") const { return dir.filePath(QString::fromLatin1(name)); }
    // One packet time ms after the previous one.
    void Step(int ms)
    {
        clock.Advance(uint32_t(ms));
        time.Millisecond += ms;
        time.Second += time.Millisecond / 1000;
        time.Millisecond %= 1000;
    }
};

} // namespace

TEST_F(DataLogTest, HeaderNamesTheChosenColumnsInFileOrder)
{
    struct Case {
        const char *Name;
        TLogColumns Columns;
        QByteArray Header;
    };
    // The header lists columns in the file's fixed order, not in the order the fields were set;
    // "mixed" checks prox before touch and the raw wheel before correction.
    TLogColumns ch2ch5;
    ch2ch5.Counts[2] = ch2ch5.Counts[5] = true;
    TLogColumns all;
    all.Counts.fill(true);
    all.LTAs.fill(true);
    all.Deltas.fill(true);
    all.Prox.fill(true);
    all.Touch.fill(true);
    all.WheelRaw = all.WheelFiltered = all.WheelInterval = all.RotationCorrection = true;
    TLogColumns mixed;
    mixed.Touch[1] = mixed.Prox[0] = mixed.RotationCorrection = mixed.WheelRaw = true;
    const Case cases[] = {
        {"counts of CH2 and CH5", ch2ch5, "Time Stamp\tTime Difference (ms)\tCount CH2\tCount CH5\r\n"},
        {"every column", all,
         "Time Stamp\tTime Difference (ms)\tCount CH0\tCount CH1\tCount CH2\tCount CH3\tCount CH4\tCount CH5\t"
         "LTA CH0\tLTA CH1\tDelta CH0\tDelta CH1\tProx CH0\tProx CH1\tTouch CH0\tTouch CH1\t"
         "Unfiltered Wheel Degrees\tFiltered Wheel Degrees\tWheel Interval\tRotation Correction Factor\r\n"},
        {"prox before touch, wheel before correction", mixed,
         "Time Stamp\tTime Difference (ms)\tProx CH0\tTouch CH1\tUnfiltered Wheel Degrees\t"
         "Rotation Correction Factor\r\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(TDataLog::HeaderLine(c.Columns), c.Header);
    }
    // AnyChannel() is true for channel columns and false when only the four wheel and correction
    // columns are chosen.
    EXPECT_TRUE(ch2ch5.AnyChannel());
    TLogColumns sensorsOnly;
    sensorsOnly.WheelRaw = sensorsOnly.WheelFiltered = sensorsOnly.WheelInterval = sensorsOnly.RotationCorrection = true;
    EXPECT_FALSE(sensorsOnly.AnyChannel());
}

TEST_F(DataLogTest, ShortRunIsWrittenByteForByte)
{
    TLogColumns c;
    c.Counts[0] = c.LTAs[0] = c.Deltas[0] = c.Prox[0] = c.Touch[1] = true;
    c.WheelRaw = c.RotationCorrection = true;
    // The last argument is the every-Xth-packet rate; 0 logs every packet, as the rate test shows.
    ASSERT_TRUE(log.Start(Path(), c, 0));

    TLogValues v;
    v.Counts[0] = 1400;
    v.LTAs[0] = 1280;
    v.Deltas[0] = -120;
    v.Prox[0] = true;
    // The float 100.4f widened to double is written with 15 significant digits, 100.400001525879.
    // The later value 0.44 is assigned as a double and prints as 0.44, and 359 has no fraction.
    v.WheelRaw = 100.4f; // a float as the decoder holds it
    v.RotationCorrection = 1.5;
    ASSERT_TRUE(log.WriteLine(v));
    Step(7);
    v.Touch[1] = true;
    v.WheelRaw = 0.44;
    ASSERT_TRUE(log.WriteLine(v));
    Step(1000);
    v.WheelRaw = 359;
    ASSERT_TRUE(log.WriteLine(v));
    // Whatever the file holds is complete at any moment, before the log is stopped.
    const QByteArray expected =
        "Time Stamp\tTime Difference (ms)\tCount CH0\tLTA CH0\tDelta CH0\tProx CH0\tTouch CH1\t"
        "Unfiltered Wheel Degrees\tRotation Correction Factor\r\n"
        "14:03:27.(045)\t-\t1400\t1280\t-120\t1\t0\t100.400001525879\t1.5\r\n"
        "14:03:27.(052)\t7\t1400\t1280\t-120\t1\t1\t0.44\t1.5\r\n"
        "14:03:28.(052)\t1000\t1400\t1280\t-120\t1\t1\t359\t1.5\r\n";
    // Read while the log is still running, so each line must already be in the file when WriteLine
    // returns.
    EXPECT_EQ(ReadAll(Path()), expected);
    log.Stop();
    EXPECT_EQ(ReadAll(Path()), expected);

    // A new file starts with "-" again; an existing file is replaced.
    ASSERT_TRUE(log.Start(Path(), c, 0));
    Step(5);
    ASSERT_TRUE(log.WriteLine(v));
    log.Stop();
    // Index 1 is the first data line: the time is 28.057 after Step(5), and the difference is "-"
    // because the file is new.
    EXPECT_TRUE(ReadAll(Path()).split('\n').at(1).startsWith("14:03:28.(057)\t-\t"));
}

TEST_F(DataLogTest, SeparatorsFollowTheUserAndTheCalibrationSwitch)
{
    TLogColumns c;
    c.Counts[0] = c.WheelRaw = true;
    TLogValues v;
    v.WheelRaw = 12.25;

    // The chosen time separator replaces ':' between hours, minutes and seconds; the ".(" before
    // the milliseconds stays.
    log.TimeSeparator = '.';
    Tolvex::ResetDecimalSeparator();
    // The locale's separator is read after the reset, so the expected line holds whatever the
    // locale uses.
    const QChar locale = Tolvex::DecimalSeparator();
    ASSERT_TRUE(log.Start(Path(), c, 0));
    ASSERT_TRUE(log.WriteLine(v));
    log.Stop();
    // Splitting at '\n' leaves the '\r' of CRLF at the end of each line.
    EXPECT_EQ(ReadAll(Path()).split('\n').at(1),
              QByteArray("14.03.27.(045)\t-\t0\t12") + char(locale.unicode()) + "25\r");

    // After a calibration file has been read, "." whatever the locale.
    Tolvex::UsePointDecimalSeparator();
    ASSERT_TRUE(log.Start(Path(), c, 0));
    ASSERT_TRUE(log.WriteLine(v));
    log.Stop();
    EXPECT_EQ(ReadAll(Path()).split('\n').at(1), QByteArray("14.03.27.(045)\t-\t0\t12.25\r"));
}

TEST_F(DataLogTest, RateModeLogsEveryXthPacket)
{
    struct Case {
        int EveryX;
        std::vector<int> Due; // packet numbers 1..12 that are logged
    };
    // EveryX 0 and 1 both log every packet; 5 logs packets 5 and 10, so the first packet logged is
    // the Xth, not the first.
    const Case cases[] = {{0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
                          {1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
                          {5, {5, 10}}};
    TLogColumns c;
    c.Counts[0] = true;
    for (const Case &k : cases) {
        SCOPED_TRACE(k.EveryX);
        ASSERT_TRUE(log.Start(Path(), c, k.EveryX));
        std::vector<int> due;
        for (int packet = 1; packet <= 12; ++packet)
            if (log.PacketDue())
                due.push_back(packet);
        EXPECT_EQ(due, k.Due);
        log.Stop();
    }
}

TEST_F(DataLogTest, FileThatCannotBeCreatedIsReported)
{
    TLogColumns c;
    c.Counts[0] = true;
    // The missing folder makes the open fail with ENOENT, whose system text becomes the error.
    EXPECT_FALSE(log.Start(dir.filePath("missing/folder/log.txt"), c, 0));
    EXPECT_FALSE(log.Active());
    EXPECT_EQ(log.ErrorText(), QString::fromLocal8Bit(std::strerror(ENOENT)));
    // A device that takes no bytes: the header cannot be written.
    EXPECT_FALSE(log.Start(QStringLiteral("/dev/full"), c, 0));
    EXPECT_FALSE(log.Active());
    EXPECT_FALSE(log.ErrorText().isEmpty());
}

TEST_F(DataLogTest, WriteFailureMidLogKeepsEveryWholeLine)
{
    TLogColumns c;
    c.Counts[0] = true;
    TLogValues v;
    v.Counts[0] = 1234;
    ASSERT_TRUE(log.Start(Path(), c, 0));
    ASSERT_TRUE(log.WriteLine(v));
    Step(10);
    ASSERT_TRUE(log.WriteLine(v));
    const QByteArray written = ReadAll(Path());

    // The disk fills up in the middle of the third line.
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    auto *previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = old;
    limit.rlim_cur = rlim_t(written.size() + 5);
    setrlimit(RLIMIT_FSIZE, &limit);
    Step(10);
    const bool ok = log.WriteLine(v);
    // Limit and handler are restored before the checks, so later tests write without a limit.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);

    EXPECT_FALSE(ok);
    EXPECT_FALSE(log.Active());
    EXPECT_EQ(log.ErrorText(), QString::fromLocal8Bit(std::strerror(EFBIG)));
    // The file still holds exactly the two whole lines; no part of the third remains.
    EXPECT_EQ(ReadAll(Path()), written);
    // After the failure the log is inactive and refuses further lines.
    EXPECT_FALSE(log.WriteLine(v));
}

// "Stop Log" hands the file to the disk and says when the disk did not take all of it;
// the file is closed either way.
TEST_F(DataLogTest, StopSyncsAndReportsALateWriteError)
{
    // SyncError and CloseError are errno values injected into fsync() and close(); Reported is the
    // errno Stop must report, or 0.
    struct Case {
        const char *Name;
        int SyncError;
        int CloseError;
        int Reported;  // 0: the file is whole
    };
    const Case cases[] = {
        {"the disk took it", 0, 0, 0},
        {"quota full at the sync", EDQUOT, 0, EDQUOT},
        {"network file system fails the close", 0, EIO, EIO},
        {"both: the first failure is the one told", ENOSPC, EIO, ENOSPC},
    };
    TLogColumns c;
    c.Counts[0] = true;
    for (const Case &k : cases) {
        SCOPED_TRACE(k.Name);
        // Each case writes its own file, named after the case, because the failing disk matches by
        // path.
        ASSERT_TRUE(log.Start(Path(k.Name), c, 0));
        ASSERT_TRUE(log.WriteLine({}));
        // Armed after the data line, so only Stop's fsync() and close() are counted; the
        // destructor disarms at the end of each case.
        FailingDisk::Armed disk(Path(k.Name), k.SyncError, k.CloseError);
        const bool whole = log.Stop();
        // Stop makes exactly one fsync() and one close(), even when the fsync() has failed.
        EXPECT_EQ(FailingDisk::Syncs(), 1);
        EXPECT_EQ(FailingDisk::Closes(), 1);
        EXPECT_EQ(whole, k.Reported == 0);
        EXPECT_FALSE(log.Active());
        EXPECT_EQ(log.ErrorText(), k.Reported ? QString::fromLocal8Bit(std::strerror(k.Reported)) : QString());
        // A second Stop finds no file open and reports success.
        EXPECT_TRUE(log.Stop()) << "nothing open any more";
    }
    // A file that cannot be synced has nothing waiting for a disk.
    ASSERT_TRUE(log.Start(QStringLiteral("/dev/null"), c, 0));
    ASSERT_TRUE(log.WriteLine({}));
    EXPECT_TRUE(log.Stop()) << log.ErrorText().toStdString();
}
