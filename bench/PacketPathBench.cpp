// The main window's per-packet path without painting, as one piece: the decoder reads
// the streamed packet, its values go to the display (DecodedLiveValues), the label model
// works out texts, colours and pictures, and both bar series of the bar graph are
// refilled. Packets carry noisy counts, changing proximity/touch and flags, so labels
// and pictures change on most packets.

#include "live/BarGraph.h"
#include "stream/DecodedLiveValues.h"
#include "live/LiveDisplayModel.h"
#include "stream/StreamDecoder.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <array>
#include <vector>

namespace {

using Packet = std::array<uint8_t, 64>;

std::vector<Packet> MakePackets(const TStreamSetup &s, int count)
{
    std::vector<Packet> packets(static_cast<size_t>(count));
    for (int n = 0; n < count; ++n) {
        Packet &p = packets[static_cast<size_t>(n)];
        p.fill(0);
        p[0] = 0x0F;
        p[TStreamSetup::SysFlagsStartIndex] = static_cast<uint8_t>(n % 40 == 0 ? 0x03 : 0x01);
        p[TStreamSetup::SysEventsIndex] = static_cast<uint8_t>(n % 25 == 0 ? 0x01 : 0x00);
        p[TStreamSetup::PTStartIndex] = static_cast<uint8_t>((n / 16) % 3 == 0 ? 0x10 : ((n / 16) % 3 == 1 ? 0x02 : 0));
        for (int ch = 0; ch < 6; ++ch) {
            const int count = 1000 + ch * 150 + (n * 37 + ch * 11) % 23;
            p[static_cast<size_t>(s.CSStartIndex + 2 * ch)] = static_cast<uint8_t>(count & 0xFF);
            p[static_cast<size_t>(s.CSStartIndex + 2 * ch + 1)] = static_cast<uint8_t>(count >> 8);
        }
        for (int ch = 0; ch < 2; ++ch) {
            const int lta = 1010 + ch * 150;
            p[static_cast<size_t>(s.LTAStartIndex + 2 * ch)] = static_cast<uint8_t>(lta & 0xFF);
            p[static_cast<size_t>(s.LTAStartIndex + 2 * ch + 1)] = static_cast<uint8_t>(lta >> 8);
        }
    }
    return packets;
}

void BM_PacketPath(benchmark::State &state)
{
    TStreamSetup setup;
    setup.SetupStreaming(TStreamOptions{}, TEngineeringAddresses{}, true);
    TPacketRequests requests;
    TStreamDecoder decoder(&setup, &requests);
    decoder.FKVR731_V11 = true;
    TLiveDisplayModel model;
    model.FBlocks = {setup.SysFlagsActive, setup.PTActive, setup.CSActive, setup.LTAActive};
    model.FChecked.fill(true);
    TBarGraph graph;
    uint32_t now = 0;
    uint64_t changes = 0;
    decoder.OnUpdateDisplay = [&] {
        const TLiveValues v = DecodedLiveValues(decoder);
        model.UpdateLabels(v, now);
        model.UpdateGraphs(v, nullptr);
        graph.Fill(model.Series1(), model.Series2());
        // What the display would then apply to its widgets.
        changes += model.TakeTextChanges() + model.TakeColourChanges() + model.TakePictureChanges();
    };
    const auto packets = MakePackets(setup, 1024);
    const auto size = static_cast<uint16_t>(setup.PacketLength());
    size_t n = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(decoder.HandlePacket(size, packets[n].data()));
        n = (n + 1) & 1023;
        ++now;
    }
    benchmark::DoNotOptimize(changes);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_PacketPath);

} // namespace

#include "BenchQtMain.h"
