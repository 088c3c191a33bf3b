// The device list's data path: one-report streamed packets through the counter check,
// reassembly and the streaming event, as the read thread hands them over.

#include "link/FakeHid.h"
#include "link/TolvexDevList.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "AllocationCounter.h"

namespace {

// Hands each report to the list through the fake controller's Deliver, as the read thread would,
// and skips the run with an error unless every report reached OnStreaming and none was reported
// missed.
void OneReportPackets(benchmark::State &state)
{
    auto controller = std::make_unique<FakeHid::FakeController>();
    FakeHid::FakeController *hid = controller.get();
    // The list takes ownership of the controller; hid stays a non-owning pointer, used to plug the
    // tool and deliver reports.
    TTolvexDevList list(std::move(controller));
    list.Activate();
    FakeHid::FakeDevice *tool = hid->Plug(0x2150, 0x0105, QStringLiteral("LK410"), QStringLiteral("1"));

    // What starting a stream records for tool ID 1.
    list.SetIsStreaming(true);
    list.SetStreamingDevice(0, tool);
    list.SetStreamingDeviceID(0, 1);
    list.SetStreamingNumberOfDevices(1);
    // DevID "1" with Counter "0" is the starting entry that the list's counter check looks up for
    // this tool.
    list.StreamingCounter().DevID.append(QStringLiteral("1"));
    list.StreamingCounter().Counter.append(QStringLiteral("0"));

    long delivered = 0;
    long missed = 0;
    uint32_t checksum = 0;
    list.OnStreaming = [&](uint16_t size, uint8_t, const uint8_t *data) {
        ++delivered;
        // Summing the last data byte makes the callback read the payload, and DoNotOptimize on the
        // sum keeps that work from being dropped.
        checksum += data[size - 1];
    };
    list.OnStreamingDataMissed = [&](uint8_t) { ++missed; };

    // A 64-byte report: tool 1, rolling counter, 30 data bytes.
    FakeHid::Report report(65, 0);
    report[1] = 0x1F;
    report[3] = 30;
    for (int i = 0; i < 30; ++i)
        report[static_cast<size_t>(4 + i)] = static_cast<uint8_t>(i);

    uint8_t counter = 0;
    const long allocationsBefore = Allocations.load();
    for (auto _ : state) {
        // The counter goes up by one per report and wraps from 255 to 0, so consecutive reports
        // always carry consecutive counter values.
        report[2] = counter++;
        hid->Deliver(tool, report.data(), static_cast<int>(report.size()));
    }
    const long allocations = Allocations.load() - allocationsBefore;

    benchmark::DoNotOptimize(checksum);
    state.SetItemsProcessed(state.iterations());
    state.counters["reports/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    // Counts every operator new between the two loads, including any made inside the list, divided
    // by the iteration count.
    state.counters["allocs/report"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
    if (delivered != state.iterations() || missed != 0)
        state.SkipWithError("reports were lost or counted as missed");
}
BENCHMARK(OneReportPackets);

} // namespace

BENCHMARK_MAIN();
