// The live display's per-packet path: a packet's values into the label model and the
// bar series, without painting. The first benchmark runs the model alone, the second the
// whole display widget (label texts set when they change, both bar series refilled).
// Each packet is unpacked from streamed bytes first, as the packet handler does, and
// carries noisy counts so that the count and delta labels change on most packets.

#include "live/BarGraph.h"
#include "live/LiveDisplay.h"
#include "live/LiveDisplayModel.h"
#include "scope/LiveScope.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <new>

#include "AllocationCounter.h"

namespace {

// A scope store of fixed size, as the scope window keeps its buffers.
class BenchScope : public ILiveScope {
public:
    bool FActiveChannels() const override { return true; }
    bool WheelDegreesTicked() const override { return true; }
    bool CountChecked(int) const override { return true; }
    void StartUpdateTimer() override { FRunning = true; }
    void StopUpdateTimer() override { FRunning = false; }
    void IncNrOfChartPoints() override { FPoints = FPoints < 2500 ? FPoints + 1 : 2500; }
    int FXPos() const override { return FX; }
    void IncXPos() override { ++FX; }
    void AddXY(int SeriesNr, int, int Y) override { FLast[SeriesNr] = Y; }
    void AddXY(int SeriesNr, double, double Y) override { FLast[SeriesNr] = Y; }
    void BaselineView(bool) override {}

private:
    bool FRunning = false;
    int FPoints = 0;
    int FX = 0;
    std::array<double, 11> FLast{};
};

// Streamed packets: flags at 3..5, counts at 9, LTAs at 21 (the default stream setup).
struct Packets {
    static constexpr int Count = 1024;
    std::array<std::array<uint8_t, 32>, Count> Bytes{};

    Packets()
    {
        uint32_t seed = 12345;
        for (int k = 0; k < Count; ++k) {
            auto &p = Bytes[k];
            p[3] = k % 97 == 0 ? 0x02 : 0x01;  // now and then a global event
            p[5] = k % 200 < 40 ? 0x01 : (k % 200 < 60 ? 0x11 : 0);
            for (int ch = 0; ch < 6; ++ch) {
                seed = seed * 1664525u + 1013904223u;
                const int count = 1400 + 100 * ch + int(seed >> 28);
                p[9 + 2 * ch] = uint8_t(count);
                p[10 + 2 * ch] = uint8_t(count >> 8);
            }
            for (int ch = 0; ch < 2; ++ch) {
                const int lta = 1410 + 100 * ch;
                p[21 + 2 * ch] = uint8_t(lta);
                p[22 + 2 * ch] = uint8_t(lta >> 8);
            }
        }
    }
};

inline int Word(const uint8_t *p, int offset) { return p[offset] | (p[offset + 1] << 8); }

void Unpack(const uint8_t *p, TLiveValues &v)
{
    const uint8_t flags = p[3];
    v.FSegNPActive = flags & 0x01;
    v.FEGlobal = flags & 0x02;
    v.FATIBusy = flags & 0x04;
    v.FPowerMode = (flags >> 3) & 3;
    v.FLP = v.FPowerMode != 0;
    v.FShowReset = flags & 0x80;
    for (int ch = 0; ch < 6; ++ch)
        v.FCurrentChs[ch] = Word(p, 9 + 2 * ch);
    for (int ch = 0; ch < 6; ++ch)
        v.FLTAChs[ch] = ch < 2 ? Word(p, 21 + 2 * ch) : v.FCurrentChs[ch];
    v.FLPcsCH = v.FCurrentChs[0];
    v.FLPltaCH = v.FLTAChs[0];
    for (int i = 0; i < 4; ++i) {
        v.FProxBools[i] = p[5] & (1 << i);
        v.FTouchBools[i] = p[5] & (0x10 << i);
    }
}

const Packets &TheStream()
{
    static const Packets packets;
    return packets;
}

void ModelPerPacket(benchmark::State &state)
{
    const Packets &packets = TheStream();
    TLiveDisplayModel model;
    model.FBlocks = {true, true, true, true};
    BenchScope scope;
    TLiveValues v;
    uint32_t now = 0;
    int k = 0;
    const long before = Allocations.load();
    for (auto _ : state) {
        Unpack(packets.Bytes[k].data(), v);
        model.UpdateLabels(v, now += 2);
        model.UpdateGraphs(v, &scope);
        benchmark::DoNotOptimize(model.TakeTextChanges());
        benchmark::DoNotOptimize(model.TakePictureChanges());
        k = (k + 1) % Packets::Count;
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["packets/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["allocs/packet"] = double(Allocations.load() - before) / double(state.iterations());
}
BENCHMARK(ModelPerPacket);

void DisplayPerPacket(benchmark::State &state)
{
    const Packets &packets = TheStream();
    TLiveDisplay display;
    display.resize(1013, 420);
    display.show();  // shown, so changed labels schedule their repaint as on screen
    display.BarTimer.stop();
    display.SetStreamBlocks({true, true, true, true});
    BenchScope scope;
    display.SetScope(&scope);
    TLiveValues v;
    int k = 0;
    // Warm up once so the series containers hold their capacity.
    Unpack(packets.Bytes[0].data(), v);
    display.UpdateLabels(v);
    display.UpdateGraphs(v);
    const long before = Allocations.load();
    for (auto _ : state) {
        Unpack(packets.Bytes[k].data(), v);
        display.UpdateLabels(v);
        display.UpdateGraphs(v);
        k = (k + 1) % Packets::Count;
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["packets/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["allocs/packet"] = double(Allocations.load() - before) / double(state.iterations());
}
BENCHMARK(DisplayPerPacket);

// Not per packet: what one BarTimer tick costs when the bars changed (the graph draws
// at most 100 times a second, whatever the packet rate).
void BarTimerRepaint(benchmark::State &state)
{
    const Packets &packets = TheStream();
    TLiveDisplay display;
    display.resize(1013, 420);
    display.show();
    display.BarTimer.stop();
    display.SetStreamBlocks({true, true, true, true});
    display.RepositionBarLabels();
    TLiveValues v;
    int k = 0;
    for (auto _ : state) {
        Unpack(packets.Bytes[k].data(), v);
        display.UpdateGraphs(v);
        display.BarTimerTimer();
        k = (k + 1) % Packets::Count;
    }
    state.counters["repaints/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BarTimerRepaint);

} // namespace

#include "BenchQtMain.h"
