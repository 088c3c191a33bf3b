// Counts heap allocations while reports flow, to hold the delivery path to its promise of
// no allocation per report. Replaces the global operator new of this test program.

#include "link/hid/ManualDispatcher.h"
#include "link/hid/VirtualController.h"
#include "link/hid/VirtualDevice.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<bool> gCounting{false};
std::atomic<long> gAllocations{0};
} // namespace

void *operator new(std::size_t size)
{
    if (gCounting.load(std::memory_order_relaxed))
        gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void *p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void *p) noexcept { std::free(p); }
void operator delete(void *p, std::size_t) noexcept { std::free(p); }

using namespace Hid;

TEST(ReportDelivery, AllocatesPerBatchNotPerReport)
{
    ManualDispatcher dispatcher;
    VirtualController controller(dispatcher);
    VirtualDevice tool(controller, DeviceInfo{});
    long received = 0;
    controller.OnData = [&](IHidDevice *, uint8_t, const uint8_t *, uint16_t) { ++received; };
    tool.Plug();
    dispatcher.RunAll();
    auto list = controller.Enumerate();
    ASSERT_EQ(list.size(), 1u);
    ASSERT_TRUE(controller.CheckOut(list[0]));
    uint8_t report[65] = {};
    uint8_t back[65];

    gAllocations = 0;
    gCounting = true;
    for (int batch = 0; batch < 10; ++batch) {
        for (int i = 0; i < 100; ++i) {
            report[1] = static_cast<uint8_t>(i);
            tool.PushInputReport(report, 65);
            list[0]->ReadReport(back, 65, 0);
        }
        dispatcher.RunAll();
    }
    gCounting = false;
    EXPECT_EQ(received, 1000);
    // A few per batch: the posted wake-up and the dispatcher's own bookkeeping.
    EXPECT_LE(gAllocations.load(), 10 * 5);
}
