/*
 * Tests VirtualController and VirtualDevice, where a VirtualDevice is plugged into and unplugged
 * from its controller, pushes input reports and receives output reports through OnOutputReport.
 * Plug, unplug and streamed data post to a ManualDispatcher, so events and OnData run only on
 * RunAll. ReadReport's exchange queue fills directly from PushInputReport. Device objects outlive
 * an unplug until Release, and a replug yields a new object. The last test checks that
 * CompositeController lists the devices of every controller added to it and forwards their events.
 */
#include "link/hid/CompositeController.h"
#include "link/hid/ManualDispatcher.h"
#include "link/hid/VirtualController.h"
#include "link/hid/VirtualDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

using namespace Hid;

namespace {

// Report lengths are left at the DeviceInfo defaults; the tests expect 65 for both.
DeviceInfo ToolInfo(const QString &serial = QStringLiteral("S1"))
{
    DeviceInfo info;
    info.VendorID = 0x2150;
    info.ProductID = 0x0105;
    info.Product = QStringLiteral("LK410");
    info.Serial = serial;
    return info;
}

struct Delivered {
    IHidDevice *Device;
    uint8_t ReportId;
    std::vector<uint8_t> Data;
};

// A controller with one virtual tool, its events logged.
struct VirtualFixture : ::testing::Test {
    // Destruction runs in reverse order, so the tool goes before its controller and the controller
    // before the dispatcher.
    ManualDispatcher dispatcher;
    VirtualController controller{dispatcher};
    VirtualDevice tool{controller, ToolInfo()};
    std::vector<std::string> events;
    std::vector<Delivered> delivered;

    VirtualFixture()
    {
        controller.OnArrival = [this] { events.push_back("arrival"); };
        controller.OnDeviceChange = [this] { events.push_back("change"); };
        controller.OnData = [this](IHidDevice *d, uint8_t id, const uint8_t *data, uint16_t size) {
            delivered.push_back({d, id, std::vector<uint8_t>(data, data + size)});
        };
    }

    IHidDevice *PlugAndCheckOut()
    {
        tool.Plug();
        dispatcher.RunAll();
        auto list = controller.Enumerate();
        EXPECT_EQ(list.size(), 1u);
        if (list.empty())
            return nullptr;
        EXPECT_TRUE(controller.CheckOut(list[0]));
        return list[0];
    }

    // Byte 0 is report ID 0 and byte 1 carries a marker value; the rest are zeros.
    std::vector<uint8_t> Report(uint8_t first, int length = 65)
    {
        std::vector<uint8_t> r(static_cast<size_t>(length), 0);
        r[1] = first;
        return r;
    }
};

} // namespace

TEST_F(VirtualFixture, PlugAndUnplugRaiseEventsThroughTheDispatcher)
{
    tool.Plug();
    // Plug only posts; nothing reaches the handlers until RunAll.
    EXPECT_TRUE(events.empty());
    dispatcher.RunAll();
    EXPECT_EQ(events, (std::vector<std::string>{"arrival", "change"}));

    auto list = controller.Enumerate();
    ASSERT_EQ(list.size(), 1u);
    IHidDevice *device = list[0];
    EXPECT_EQ(device->VendorID(), 0x2150);
    EXPECT_EQ(device->ProductID(), 0x0105);
    EXPECT_EQ(device->ProductName(), "LK410");
    EXPECT_EQ(device->SerialNumber(), "S1");
    EXPECT_EQ(device->InputReportLength(), 65);
    EXPECT_EQ(device->OutputReportLength(), 65);
    EXPECT_EQ(controller.Enumerate(), list) << "a device that stays is the same object";

    tool.Unplug();
    dispatcher.RunAll();
    EXPECT_EQ(events.back(), "change");
    EXPECT_EQ(events.size(), 3u);
    EXPECT_TRUE(controller.Enumerate().empty());
    // Still a valid object until released, answering with failures.
    EXPECT_FALSE(device->IsPluggedIn());
    uint8_t buffer[65] = {};
    EXPECT_FALSE(device->WriteReport(buffer, 65));
    EXPECT_EQ(device->ReadReport(buffer, 65, 1000), -1);
    controller.Release(device);

    // After a release, plugging the same tool in again lists it afresh.
    tool.Plug();
    dispatcher.RunAll();
    ASSERT_EQ(controller.Enumerate().size(), 1u);
}

TEST_F(VirtualFixture, CommandAndReplyTravelBothReadPaths)
{
    std::vector<uint8_t> seen;
    // Runs inside WriteReport, since seen is checked right after the write, and pushes the reply
    // before WriteReport returns.
    tool.OnOutputReport = [&](const uint8_t *report, int length) {
        seen.assign(report, report + length);
        auto reply = Report(0x10);
        reply[2] = report[1]; // echo the message ID
        tool.PushInputReport(reply.data(), static_cast<int>(reply.size()));
    };
    IHidDevice *device = PlugAndCheckOut();
    ASSERT_TRUE(device);

    ASSERT_TRUE(device->FlushQueue());
    const uint8_t command[4] = {0, 7, 0x21, 1}; // short: padded to a whole report
    ASSERT_TRUE(device->WriteReport(command, 4));
    // The 4-byte command reached the tool padded to the full 65-byte output length.
    ASSERT_EQ(seen.size(), 65u);
    EXPECT_EQ(seen[1], 7);
    EXPECT_EQ(seen[3], 1);
    EXPECT_EQ(seen[4], 0);
    EXPECT_EQ(seen[64], 0);

    uint8_t reply[65];
    ASSERT_EQ(device->ReadReport(reply, 65, 1000), 65);
    EXPECT_EQ(reply[1], 0x10);
    EXPECT_EQ(reply[2], 7);

    // The reply also went to OnData, with its report ID passed separately from the 64 data bytes.
    dispatcher.RunAll();
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0].Device, device);
    EXPECT_EQ(delivered[0].ReportId, 0);
    ASSERT_EQ(delivered[0].Data.size(), 64u) << "report ID split off";
    EXPECT_EQ(delivered[0].Data[0], 0x10);
    EXPECT_EQ(delivered[0].Data[1], 7);

    uint8_t tooLong[66] = {};
    // 66 bytes exceeds the 65-byte output report length, so the write is refused.
    EXPECT_FALSE(device->WriteReport(tooLong, 66));
}

TEST_F(VirtualFixture, FlushEmptiesOnlyTheExchangePath)
{
    IHidDevice *device = PlugAndCheckOut();
    ASSERT_TRUE(device);
    for (uint8_t i = 1; i <= 3; ++i)
        tool.PushInputReport(Report(i).data(), 65);
    ASSERT_TRUE(device->FlushQueue());
    uint8_t buffer[65];
    // A timeout of 0 returns 0 at once when the exchange queue is empty.
    EXPECT_EQ(device->ReadReport(buffer, 65, 0), 0);
    tool.PushInputReport(Report(4).data(), 65);
    ASSERT_EQ(device->ReadReport(buffer, 65, 0), 65);
    EXPECT_EQ(buffer[1], 4);

    dispatcher.RunAll();
    // FlushQueue left the OnData path untouched, so all four reports still arrive in push order.
    ASSERT_EQ(delivered.size(), 4u);
    for (uint8_t i = 0; i < 4; ++i)
        EXPECT_EQ(delivered[i].Data[0], i + 1);
}

TEST_F(VirtualFixture, InputOutsideTheReportLengthOrWhileUnpluggedIsDropped)
{
    // Pushed before Plug, so it is dropped.
    tool.PushInputReport(Report(1).data(), 65); // not plugged yet
    IHidDevice *device = PlugAndCheckOut();
    ASSERT_TRUE(device);
    // Longer than the input length, zero length and a null pointer are each dropped.
    tool.PushInputReport(Report(2, 66).data(), 66);
    tool.PushInputReport(Report(3).data(), 0);
    tool.PushInputReport(nullptr, 65);
    tool.PushInputReport(Report(4, 10).data(), 10); // a short report is passed on as it is
    uint8_t buffer[65];
    ASSERT_EQ(device->ReadReport(buffer, 65, 0), 10);
    EXPECT_EQ(buffer[1], 4);
    EXPECT_EQ(device->ReadReport(buffer, 65, 0), 0);
    dispatcher.RunAll();
    ASSERT_EQ(delivered.size(), 1u);
    // The 10-byte report arrives as 9 data bytes once its ID is split off.
    EXPECT_EQ(delivered[0].Data.size(), 9u);
}

TEST_F(VirtualFixture, ManyReportsFromAnotherThreadNeedFewWakeUpsAndKeepOrder)
{
    IHidDevice *device = PlugAndCheckOut();
    ASSERT_TRUE(device);
    const long long postsBefore = dispatcher.PostCount();
    const int count = 3000;
    std::thread producer([&] {
        for (int i = 0; i < count; ++i) {
            // Encodes i as little-endian bytes 1 and 2, so order can be checked past 255.
            auto r = Report(static_cast<uint8_t>(i));
            r[2] = static_cast<uint8_t>(i >> 8);
            tool.PushInputReport(r.data(), 65);
        }
    });
    producer.join();
    dispatcher.RunAll();
    // 3000 pushes may cause at most two posts, so reports are batched into one posted job rather
    // than posted one by one.
    EXPECT_LE(dispatcher.PostCount() - postsBefore, 2);
    ASSERT_EQ(delivered.size(), size_t(count));
    for (int i = 0; i < count; ++i)
        ASSERT_EQ(delivered[size_t(i)].Data[0] | (delivered[size_t(i)].Data[1] << 8), i);
}

TEST_F(VirtualFixture, UnplugWhileAnotherThreadWaitsInReadReportEndsItAtOnce)
{
    IHidDevice *device = PlugAndCheckOut();
    ASSERT_TRUE(device);
    // Blocks for up to 10 s on another thread while this one unplugs; no dispatcher run is needed
    // to end it.
    auto reader = std::async(std::launch::async, [device] {
        uint8_t buffer[65];
        const auto start = std::chrono::steady_clock::now();
        const int n = device->ReadReport(buffer, 65, 10000);
        return std::make_pair(n, std::chrono::steady_clock::now() - start);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    tool.Unplug();
    const auto [n, elapsed] = reader.get();
    EXPECT_EQ(n, -1);
    EXPECT_LT(elapsed, std::chrono::seconds(5));
    dispatcher.RunAll();
    controller.Release(device);
}

TEST_F(VirtualFixture, ReadReportTimesOutWithZero)
{
    IHidDevice *device = PlugAndCheckOut();
    ASSERT_TRUE(device);
    uint8_t buffer[65];
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(device->ReadReport(buffer, 65, 200), 0);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    // 190 rather than 200 leaves slack for clock granularity.
    EXPECT_GE(ms, 190);
    EXPECT_LT(ms, 3000);
}

TEST_F(VirtualFixture, ReleaseOrDestructionWithWorkStillQueuedIsHarmless)
{
    IHidDevice *device = PlugAndCheckOut();
    ASSERT_TRUE(device);
    tool.PushInputReport(Report(1).data(), 65);
    controller.Release(device);
    // A report queued before Release is not delivered for the released device.
    dispatcher.RunAll();
    EXPECT_TRUE(delivered.empty());

    // Released while plugged: the next scan lists the tool as a new device.
    ASSERT_EQ(controller.Enumerate().size(), 1u);

    // A second controller sharing the dispatcher; its device outlives it.
    auto other = std::make_unique<VirtualController>(dispatcher);
    other->OnDeviceChange = [this] { events.push_back("other"); };
    auto orphan = std::make_unique<VirtualDevice>(*other, ToolInfo(QStringLiteral("S2")));
    orphan->Plug();
    other.reset(); // before its device, with its arrival still queued
    dispatcher.RunAll();
    // Pushing and unplugging after its controller is gone must raise nothing, not even the queued
    // arrival.
    orphan->PushInputReport(Report(1).data(), 65);
    orphan->Unplug();
    orphan.reset();
    EXPECT_EQ(std::count(events.begin(), events.end(), "other"), 0);
}

TEST_F(VirtualFixture, ReplugGivesANewObjectAndTheOldOneStaysUntilReleased)
{
    IHidDevice *first = PlugAndCheckOut();
    ASSERT_TRUE(first);
    // No RunAll between unplug and the next plug; PlugAndCheckOut runs both posts.
    tool.Unplug();
    IHidDevice *second = PlugAndCheckOut();
    ASSERT_TRUE(second);
    EXPECT_NE(first, second);
    EXPECT_FALSE(first->IsPluggedIn());
    tool.PushInputReport(Report(9).data(), 65);
    dispatcher.RunAll();
    ASSERT_EQ(delivered.size(), 1u);
    // Input after the replug goes only to the new object.
    EXPECT_EQ(delivered[0].Device, second);
    controller.Release(first);
    controller.Release(second);
}

TEST(CompositeController, ListsEveryPartAndForwardsTheirEvents)
{
    ManualDispatcher dispatcher;
    auto partA = std::make_unique<VirtualController>(dispatcher);
    auto partB = std::make_unique<VirtualController>(dispatcher);
    VirtualDevice toolA(*partA, ToolInfo(QStringLiteral("A")));
    VirtualDevice toolB(*partB, ToolInfo(QStringLiteral("B")));
    // The composite goes before the tools here, as the parts would.
    auto composite = std::make_unique<CompositeController>();
    composite->Add(std::move(partA));
    composite->Add(std::move(partB));
    int arrivals = 0, changes = 0;
    std::vector<QString> dataFrom;
    composite->OnArrival = [&] { ++arrivals; };
    composite->OnDeviceChange = [&] { ++changes; };
    composite->OnData = [&](IHidDevice *d, uint8_t, const uint8_t *, uint16_t) { dataFrom.push_back(d->SerialNumber()); };

    // B is plugged first, yet the list below puts A first, following the order of Add.
    toolB.Plug();
    toolA.Plug();
    dispatcher.RunAll();
    EXPECT_EQ(arrivals, 2);
    EXPECT_EQ(changes, 2);
    auto list = composite->Enumerate();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]->SerialNumber(), "A");
    EXPECT_EQ(list[1]->SerialNumber(), "B");
    for (IHidDevice *d : list)
        EXPECT_TRUE(composite->CheckOut(d));

    uint8_t report[65] = {};
    toolB.PushInputReport(report, 65);
    toolA.PushInputReport(report, 65);
    dispatcher.RunAll();
    // Data events keep the order of the pushes across the two controllers.
    EXPECT_EQ(dataFrom, (std::vector<QString>{"B", "A"}));

    toolA.Unplug();
    dispatcher.RunAll();
    EXPECT_EQ(changes, 3);
    // Releasing the unplugged A leaves only B listed.
    composite->Release(list[0]);
    ASSERT_EQ(composite->Enumerate().size(), 1u);
    // A null device cannot be checked out, and releasing null has no effect.
    EXPECT_FALSE(composite->CheckOut(nullptr));
    composite->Release(nullptr);
}
