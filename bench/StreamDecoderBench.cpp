// Packets per second through the stream decoder, the handler every streamed packet
// passes. The hooks are empty: the windows' own work is measured elsewhere.

#include "stream/StreamDecoder.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Packets of a turning wheel with changing counts, flags and engineering bytes.
std::vector<std::array<uint8_t, 64>> MakePackets(const TStreamSetup &s, int count)
{
    std::vector<std::array<uint8_t, 64>> packets(static_cast<size_t>(count));
    for (int n = 0; n < count; ++n) {
        auto &p = packets[static_cast<size_t>(n)];
        p.fill(0);
        p[0] = 0x0F;
        p[3] = static_cast<uint8_t>(n % 50 == 0 ? 0x03 : 0x01);
        p[4] = static_cast<uint8_t>(n);
        p[5] = static_cast<uint8_t>(n * 7);
        p[7] = static_cast<uint8_t>(n % 3 ? 0x80 : 0x00);
        for (int i = 0; i < s.FStreamLength - 10; ++i)
            p[static_cast<size_t>(13 + i)] = static_cast<uint8_t>(n * 13 + i);
        const auto angle = static_cast<uint16_t>((n * 3) % 360);
        p[static_cast<size_t>(s.HallOutputStartIndex)] = angle & 0xFF;
        p[static_cast<size_t>(s.HallOutputStartIndex + 1)] = angle >> 8;
    }
    return packets;
}

void Run(benchmark::State &state, const TStreamSetup &setup, TStreamDecoder &decoder)
{
    const auto packets = MakePackets(setup, 1024);
    const auto size = static_cast<uint16_t>(setup.PacketLength());
    size_t n = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(decoder.HandlePacket(size, packets[n].data()));
        benchmark::DoNotOptimize(decoder.FinalWheelVal);
        n = (n + 1) & 1023;
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

// The design options: counts, LTAs, prox/touch; no calibration.
void BM_DecodeDesignOptions(benchmark::State &state)
{
    TStreamSetup setup;
    setup.SetupStreaming(TStreamOptions{}, TEngineeringAddresses{}, false);
    TPacketRequests requests;
    TStreamDecoder decoder(&setup, &requests);
    decoder.OnUpdateDisplay = [] {};
    Run(state, setup, decoder);
}
BENCHMARK(BM_DecodeDesignOptions);

// Everything at once: version 1.1 values, twenty engineering addresses, both extra
// bars, a calibrated wheel with the lock, and every per-packet hook assigned.
void BM_DecodeEverything(benchmark::State &state)
{
    TStreamSetup setup;
    TEngineeringAddresses a;
    for (int j = 0; j < TEngineeringAddresses::Count; ++j)
        a.Texts[static_cast<size_t>(j)] = QString::number(0x40 + j, 16);
    a.CH6Check = a.CH7Check = true;
    setup.SetupStreaming(TStreamOptions{}, a, true);
    TPacketRequests requests;
    TStreamDecoder decoder(&setup, &requests);
    decoder.FKVR731_V11 = true;
    decoder.EngineeringMode = true;
    decoder.CH6Check = decoder.CH7Check = true;
    decoder.FCalDone = true;
    int sink = 0;
    decoder.OnEngineeringValue = [&sink](int, uint8_t v) { sink += v; };
    decoder.OnCalibrationCapture = [] { return true; };
    decoder.OnWheelOutput = [&sink] { ++sink; };
    decoder.OnWheelLockIndicator = [&sink](bool locked) { sink += locked; };
    decoder.OnLogPacket = [&sink] { ++sink; };
    decoder.OnUpdateDisplay = [&sink] { ++sink; };
    Run(state, setup, decoder);
    benchmark::DoNotOptimize(sink);
}
BENCHMARK(BM_DecodeEverything);

} // namespace

BENCHMARK_MAIN();
