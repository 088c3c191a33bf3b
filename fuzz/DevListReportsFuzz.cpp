// The device list's handling of raw input reports: any length, any type, any tool ID
// and counter, while streaming short or long packets or not streaming at all. Every
// delivered packet must lie inside the reports it came from.

#include "FuzzInput.h"
#include "link/FakeHid.h"
#include "link/TolvexDevList.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput in(data, size);
    auto controller = std::make_unique<FakeHid::FakeController>();
    FakeHid::FakeController *hid = controller.get();
    TTolvexDevList list(std::move(controller));
    list.Activate();
    FakeHid::FakeDevice *tool = hid->Plug(0x2150, 0x0105, QStringLiteral("LK410"), QStringLiteral("1"));

    // What a start of streaming records, as the input chooses it.
    const uint8_t mode = in.Byte();
    list.SetIsStreaming(mode & 0x01);
    list.SetRawStream(mode & 0x02);
    list.SetDoLongStream(mode & 0x04);
    const int slotCount = 1 + (in.Byte() & 0x03);
    for (int slot = 0; slot < slotCount; ++slot) {
        const int id = in.Byte() & 0x0F;
        list.SetStreamingDevice(slot, tool);
        list.SetStreamingDeviceID(slot, id);
        list.StreamingCounter().DevID.append(QString::number(id));
        list.StreamingCounter().Counter.append(QString::number(in.Byte()));
    }
    list.SetStreamingNumberOfDevices(slotCount);
    if (mode & 0x04) {
        list.SetLongStreamingLength(static_cast<uint16_t>(in.Byte() << 8 | in.Byte()));
        list.SetLongStreamingPackets(in.Byte());
        list.SetLongStreamingSetupPackets(in.Byte());
        list.SetLongStreamingSetupLength(in.Byte());
    }

    uint64_t sum = 0;
    list.OnStreaming = [&sum](uint16_t packetSize, uint8_t, const uint8_t *packet) {
        // Reading the whole packet lets the address sanitizer see an overrun.
        for (int i = 0; i < packetSize; ++i)
            sum += packet[i];
    };
    list.OnStreamingDataMissed = [](uint8_t) {};
    list.OnStreamingError = [](uint16_t) {};

    while (!in.Empty()) {
        const uint8_t op = in.Byte();
        if (op == 0xFF) {
            // The cable pulled and put back in the middle of it all.
            hid->Unplug(tool);
            tool = hid->Plug(0x2150, 0x0105, QStringLiteral("LK410"), QStringLiteral("1"));
            continue;
        }
        size_t length = op % 80;
        const uint8_t *report = in.Take(length);
        // The data handler gets the bytes after the report ID; a copy of exactly that
        // length makes any read beyond it visible.
        FakeHid::Report copy(report, report + length);
        copy.shrink_to_fit();
        if (!copy.empty())
            hid->Deliver(tool, copy);
        else
            list.CallOnDataEvent(tool, 0, nullptr, 0);
    }
    if (sum == 0xFFFFFFFFFFFFFFFFull)
        std::abort(); // keeps the reads
    return 0;
}
