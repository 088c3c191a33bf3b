// Recorded sessions: what recording costs per streamed report (a write to the file per
// report), and how fast a recording plays through the link's device list and the stream
// decoder without windows.

#include "link/FakeHid.h"
#include "link/TolvexDevList.h"
#include "session/SessionReader.h"
#include "session/SessionRecorder.h"
#include "stream/StreamDecoder.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <array>
#include <vector>

namespace {

// A streamed report as the simulated tool sends it in long streaming: tool 0, rolling
// counter, chunk 0, then the 30 bytes of the design stream list.
std::array<uint8_t, 65> StreamReport(uint32_t n)
{
    std::array<uint8_t, 65> r{};
    r[1] = 0x0F;
    r[2] = uint8_t(n);
    r[3] = 0;
    r[4] = uint8_t(n % 50 == 0 ? 0x03 : 0x01);
    for (int ch = 0; ch < 6; ++ch) {
        const int count = 1000 + ch * 150 + int(n * 37 + uint32_t(ch) * 11) % 23;
        r[size_t(4 + 10 + 2 * ch)] = uint8_t(count & 0xFF);
        r[size_t(4 + 10 + 2 * ch + 1)] = uint8_t(count >> 8);
    }
    return r;
}

void BM_RecordReport(benchmark::State &state)
{
    QTemporaryDir dir;
    Session::Recorder recorder;
    if (!recorder.Start(dir.filePath(QStringLiteral("bench.kvrsession")), {}).isEmpty()) {
        state.SkipWithError("cannot create the session file");
        return;
    }
    const uint64_t headerBytes = recorder.Bytes();
    uint32_t n = 0;
    for (auto _ : state) {
        const auto report = StreamReport(n++);
        recorder.Input(report[0], report.data() + 1, 64);
    }
    state.counters["bytes/report"] = double(recorder.Bytes() - headerBytes) / double(state.iterations());
    recorder.Stop();
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_RecordReport);

// A recording of count streamed reports, 1 ms apart.
QByteArray MakeRecording(uint32_t count)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("play.kvrsession"));
    Session::Recorder recorder;
    uint64_t now = 0;
    recorder.NowUs = [&] { return now; };
    recorder.Start(path, {});
    for (uint32_t n = 0; n < count; ++n) {
        now += 1000;
        const auto report = StreamReport(n);
        recorder.Input(report[0], report.data() + 1, 64);
    }
    recorder.Stop();
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

void BM_ParseRecording(benchmark::State &state)
{
    const QByteArray bytes = MakeRecording(200000);
    const std::span<const uint8_t> span(reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size()));
    size_t reports = 0;
    for (auto _ : state)
        reports += Session::Reader::Parse(span).Reports.size();
    state.SetItemsProcessed(int64_t(reports));
}
BENCHMARK(BM_ParseRecording)->Unit(benchmark::kMillisecond);

// Playback as fast as possible: each recorded report taken from the file, through the
// device list's counter check and long-stream reassembly, into the stream decoder.
void BM_PlaybackThroughDecoder(benchmark::State &state)
{
    const QByteArray bytes = MakeRecording(200000);
    const std::span<const uint8_t> span(reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size()));
    const Session::ParsedSession parsed = Session::Reader::Parse(span);

    auto controller = std::make_unique<FakeHid::FakeController>();
    FakeHid::FakeController *hid = controller.get();
    TTolvexDevList list(std::move(controller));
    list.Activate();
    FakeHid::FakeDevice *tool = hid->Plug(0x2150, 0x0108, QStringLiteral("LK410 (recorded)"), QStringLiteral("SIM0731A"));
    // What starting a long stream of the design list records for tool 0.
    TStreamSetup setup;
    setup.SetupStreaming(TStreamOptions{}, TEngineeringAddresses{}, true);
    list.SetIsStreaming(true);
    list.SetStreamingDevice(0, tool);
    list.SetStreamingDeviceID(0, 0);
    list.SetStreamingNumberOfDevices(1);
    list.StreamingCounter().DevID.append(QStringLiteral("0"));
    list.StreamingCounter().Counter.append(QStringLiteral("0"));
    list.SetDoLongStream(true);
    list.SetLongStreamingLength(uint16_t(setup.FStreamLength));
    list.SetLongStreamingPackets(0);

    TPacketRequests requests;
    TStreamDecoder decoder(&setup, &requests);
    decoder.FKVR731_V11 = true;
    uint64_t decoded = 0;
    uint64_t missed = 0;
    decoder.OnUpdateDisplay = [&] { ++decoded; };
    list.OnStreaming = [&](uint16_t size, uint8_t, const uint8_t *data) { decoder.HandlePacket(size, data); };
    list.OnStreamingDataMissed = [&](uint8_t) { ++missed; };

    size_t played = 0;
    for (auto _ : state) {
        for (uint64_t offset : parsed.Reports) {
            const Session::ReportRecord r = Session::Reader::At(span, offset);
            hid->Deliver(tool, r.Report, r.Length);
        }
        played += parsed.Reports.size();
    }
    benchmark::DoNotOptimize(decoded);
    state.counters["decoded/report"] = double(decoded) / double(played);
    state.counters["missed"] = double(missed);
    state.SetItemsProcessed(int64_t(played));
}
BENCHMARK(BM_PlaybackThroughDecoder)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
