// The session file: what the recorder writes reads back whole, and a damaged file plays
// up to its last good record and says where and why it stopped.

#include "session/SessionReader.h"
#include "session/SessionRecorder.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace Session;

struct Recorded {
    QByteArray Bytes;
    // The order is input 0, input 1, the written report, input 2, then where the end record starts
    // and the file's size.
    std::vector<uint64_t> Offsets; // of each record after the header, the end record, the file's end
};

// A recording of three input reports and one written report, on a clock that moves
// 1000 us per report.
Recorded RecordSample(bool stop = true)
{
    // The folder is deleted on return, so the file is read back whole before that.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("s.kvrsession"));
    Recorder recorder;
    uint64_t now = 5000;
    // The clock starts at 5000 us, and report times come back relative to it: the third input at
    // 8000 reads as 3000.
    recorder.NowUs = [&] { return now; };
    Header header;
    header.Fields[QStringLiteral("tool.serial")] = QStringLiteral("AB12");
    header.Fields[QStringLiteral("chip.registers")] = Header::RegisterText({{0x40, 0x12}, {0xD0, 0x08}});
    // Start and Stop give an empty string on success.
    EXPECT_EQ(recorder.Start(path, header), QString());
    std::vector<uint64_t> offsets;
    uint8_t data[64] = {};
    for (int i = 0; i < 3; ++i) {
        now += 1000;
        data[0] = 0x0F;
        data[1] = uint8_t(i);
        // Bytes() before each write is where that record will start.
        offsets.push_back(recorder.Bytes());
        recorder.Input(0, data, sizeof data);
        if (i == 1) {
            // A 65-byte written report; the reader is expected to give back byte 5, 0x33.
            uint8_t write[65] = {0, 7, 0x0B, 2, 0x40, 0x33};
            offsets.push_back(recorder.Bytes());
            recorder.Output(write, sizeof write);
        }
    }
    offsets.push_back(recorder.Bytes());
    if (stop) {
        EXPECT_EQ(recorder.Stop(), QString());
    }
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // The file's size is the last offset, where the BytesAfterTheEnd damage begins.
    offsets.push_back(uint64_t(bytes.size()));
    return {bytes, offsets};
}

std::span<const uint8_t> Span(const QByteArray &b)
{
    // A view only; the QByteArray must outlive it.
    return {reinterpret_cast<const uint8_t *>(b.constData()), size_t(b.size())};
}

TEST(SessionFile, WhatIsRecordedReadsBackWhole)
{
    const Recorded r = RecordSample();
    const ParsedSession s = Reader::Parse(Span(r.Bytes));
    ASSERT_FALSE(s.Refused()) << s.Refusal.toStdString();
    EXPECT_TRUE(s.Whole);
    EXPECT_TRUE(s.StopReason.isEmpty());
    EXPECT_EQ(s.Fields.Value(QStringLiteral("tool.serial")), QStringLiteral("AB12"));
    EXPECT_FALSE(s.Fields.Value(QStringLiteral("program.version")).isEmpty());
    const auto registers = s.Fields.Registers();
    ASSERT_EQ(registers.size(), 2u);
    EXPECT_EQ(registers[1], std::make_pair(uint8_t(0xD0), uint8_t(0x08)));
    ASSERT_EQ(s.Reports.size(), 4u);
    // Index 3 is the third input, since the written report sits at index 2.
    const ReportRecord third = Reader::At(Span(r.Bytes), s.Reports[3]);
    EXPECT_EQ(third.Type, RecordType::Input);
    EXPECT_EQ(third.HostUs, 3000u);
    // The 64 input bytes come back as 65, with the report id 0 first, so data[0] is Report[1].
    ASSERT_EQ(third.Length, 65);
    EXPECT_EQ(third.Report[1], 0x0F);
    EXPECT_EQ(third.Report[2], 2);
    const ReportRecord write = Reader::At(Span(r.Bytes), s.Reports[2]);
    EXPECT_EQ(write.Type, RecordType::Output);
    EXPECT_EQ(write.Report[5], 0x33);
    EXPECT_EQ(s.EndUs, 3000u);
    // A streamed report costs 80 bytes: the measurement's budget.
    EXPECT_EQ(s.Reports[1] - s.Reports[0], 80u);
}

// Each damage, the reports still read, and the record the reader names.
struct DamageCase {
    const char *Name;
    std::function<void(QByteArray &, const std::vector<uint64_t> &)> Damage;
    size_t Reports;
    // Offsets[StoppedAtRecord] must equal the byte where reading stopped.
    int StoppedAtRecord; // index into Offsets
    const char *Why;
};

class SessionDamage : public testing::TestWithParam<DamageCase> {};

TEST_P(SessionDamage, PlaysUpToTheLastGoodRecordAndSaysWhere)
{
    const DamageCase &c = GetParam();
    Recorded r = RecordSample();
    c.Damage(r.Bytes, r.Offsets);
    const ParsedSession s = Reader::Parse(Span(r.Bytes));
    ASSERT_FALSE(s.Refused()) << s.Refusal.toStdString();
    EXPECT_FALSE(s.Whole);
    EXPECT_EQ(s.Reports.size(), c.Reports);
    EXPECT_EQ(s.StopOffset, r.Offsets[size_t(c.StoppedAtRecord)]);
    // The header is record 1 and Offsets[0] is record 2, so StopRecord is the index plus 2.
    EXPECT_EQ(s.StopRecord, uint64_t(c.StoppedAtRecord) + 2); // the header is record 1
    EXPECT_TRUE(s.StopReason.contains(QString::fromLatin1(c.Why))) << s.StopReason.toStdString();
    EXPECT_TRUE(s.StopReason.contains(QStringLiteral("byte %1").arg(s.StopOffset))) << s.StopReason.toStdString();
}

// Truncating cuts a record short, flipping one byte breaks its checksum, and setting the length's
// high byte to 0x7F claims at least 0x7F00 bytes. Cutting off the end record leaves all four
// reports but no proper end, and junk after the end stops at the file's former size. Each case
// reads only the reports before the damaged record.
INSTANTIATE_TEST_SUITE_P(
    Cases, SessionDamage,
    testing::Values(
        DamageCase{"CutInsideAReport", [](QByteArray &b, const auto &o) { b.truncate(qsizetype(o[3] + 40)); }, 3, 3,
                   "cut short"},
        DamageCase{"CutInsideALengthField", [](QByteArray &b, const auto &o) { b.truncate(qsizetype(o[1] + 1)); }, 1, 1,
                   "cut short"},
        DamageCase{"FlippedByte", [](QByteArray &b, const auto &o) { b[qsizetype(o[1] + 20)] ^= 0x40; }, 1, 1,
                   "checksum"},
        DamageCase{"LengthTooLargeForTheFile", [](QByteArray &b, const auto &o) { b[qsizetype(o[2] + 1)] = 0x7F; }, 2, 2,
                   "cut short"},
        DamageCase{"NeverStopped", [](QByteArray &b, const auto &o) { b.truncate(qsizetype(o[4])); }, 4, 4,
                   "not stopped"},
        DamageCase{"BytesAfterTheEnd", [](QByteArray &b, const auto &) { b.append("junk"); }, 4, 5,
                   "follow the end"}),
    [](const testing::TestParamInfo<DamageCase> &info) { return std::string(info.param.Name); });

TEST(SessionFile, TimeGoingBackStopsReading)
{
    Recorded r = RecordSample();
    // Rewrite the third report's time to 0 and mend its checksum: a record that is whole
    // but makes no sense.
    QByteArray &b = r.Bytes;
    // A record starts with a 2-byte little-endian length and one more byte; the 8 bytes after
    // those three are zeroed here as the time.
    const qsizetype at = qsizetype(r.Offsets[3]);
    for (int i = 0; i < 8; ++i)
        b[at + 3 + i] = 0;
    const int payload = uint8_t(b[at]) | (uint8_t(b[at + 1]) << 8);
    // The checksum covers the 3 leading bytes and the payload, and follows them as 4 little-endian
    // bytes.
    const uint32_t crc = Crc32({reinterpret_cast<const uint8_t *>(b.constData()) + at, size_t(3 + payload)});
    for (int i = 0; i < 4; ++i)
        b[at + 3 + payload + i] = char(crc >> (8 * i));
    const ParsedSession s = Reader::Parse(Span(b));
    // The second input, the written report and the first input read; the rewritten one stops
    // reading.
    EXPECT_EQ(s.Reports.size(), 3u);
    EXPECT_TRUE(s.StopReason.contains(QStringLiteral("time goes back"))) << s.StopReason.toStdString();
}

TEST(SessionFile, AnotherFormatOrANewerVersionIsRefused)
{
    const QByteArray good = RecordSample().Bytes;
    struct Case {
        const char *Name;
        QByteArray Bytes;
        const char *Says;
    };
    QByteArray newer = good;
    // Byte 8 is the format version; 2 must be refused as made by a newer program.
    newer[8] = 2;
    QByteArray badHeader = good;
    // Flipping one bit inside the header makes it unreadable.
    badHeader[20] = char(badHeader[20] ^ 1);
    const Case cases[] = {
        {"empty", QByteArray(), "not a KVR731 session file"},
        {"settings file", QByteArray("[IC]\r\nDevice=KVR731\r\n"), "not a KVR731 session file"},
        {"newer version", newer, "format version 2, made by a newer program"},
        {"damaged header", badHeader, "header cannot be read"},
        {"preamble only", good.left(12), "no header"},
    };
    for (const Case &c : cases) {
        const ParsedSession s = Reader::Parse(Span(c.Bytes));
        EXPECT_TRUE(s.Refusal.contains(QString::fromLatin1(c.Says))) << c.Name << ": " << s.Refusal.toStdString();
    }
}

TEST(SessionFile, AFileThatCannotBeCreatedIsReported)
{
    Recorder recorder;
    // The folder does not exist, so the file cannot be created and the error must name the path.
    const QString error = recorder.Start(QStringLiteral("/nonexistent-folder/x.kvrsession"), Header{});
    EXPECT_TRUE(error.contains(QStringLiteral("/nonexistent-folder/x.kvrsession"))) << error.toStdString();
    // After a failed Start the recorder stays inactive.
    EXPECT_FALSE(recorder.Active());
}

} // namespace
