/*
 * Tests the three report buffers of the HID link. A fixed-slot ring drops its oldest report when
 * full. An exchange queue's blocking Read gives 0 on timeout and -1 once it is closed and emptied.
 * A delivery queue batches reports pushed from any thread behind a single posted wake-up and hands
 * them to a sink run on a manual dispatcher. Each test report carries a 16-bit sequence number in
 * bytes 1 and 2, so order and loss can be read back from what arrives.
 */
#include "link/hid/DeliveryQueue.h"
#include "link/hid/ExchangeQueue.h"
#include "link/hid/ManualDispatcher.h"
#include "link/hid/ReportRing.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

using namespace Hid;

namespace {

// Stores n big-endian in bytes 1 and 2 with the rest zero, so length must be at least 3. For
// example, n = 258 gives r[1] = 1 and r[2] = 2, and values above 65535 lose their high bits.
std::vector<uint8_t> Numbered(int n, int length = 4)
{
    std::vector<uint8_t> r(static_cast<size_t>(length), 0);
    r[1] = static_cast<uint8_t>(n >> 8);
    r[2] = static_cast<uint8_t>(n);
    return r;
}

// Reads back the 16-bit number that Numbered stored.
int NumberOf(const uint8_t *r) { return (r[1] << 8) | r[2]; }

} // namespace

TEST(ReportRing, FullRingDropsOldestAndCountsIt)
{
    // Four-byte slots, three of them: five pushes keep reports 2, 3 and 4, each push still reports
    // success, and the two oldest are counted as dropped.
    ReportRing ring(4, 3);
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(ring.Push(Numbered(i).data(), 4));
    EXPECT_EQ(ring.Count(), 3);
    EXPECT_EQ(ring.Dropped(), 2u);
    uint8_t out[4];
    for (int expected = 2; expected < 5; ++expected) {
        ASSERT_EQ(ring.Pop(out, 4), 4);
        EXPECT_EQ(NumberOf(out), expected);
    }
    EXPECT_EQ(ring.Pop(out, 4), 0);
}

TEST(ReportRing, RefusesLengthsOutsideSlotAndCopiesNoMoreThanAsked)
{
    // A length above the 4-byte slot, a zero length and a null source are all refused without
    // storing anything.
    ReportRing ring(4, 2);
    uint8_t big[5] = {1, 2, 3, 4, 5};
    EXPECT_FALSE(ring.Push(big, 5));
    EXPECT_FALSE(ring.Push(big, 0));
    EXPECT_FALSE(ring.Push(nullptr, 2));
    EXPECT_TRUE(ring.Empty());

    ASSERT_TRUE(ring.Push(big, 4));
    uint8_t out[2] = {0, 0};
    // Pop copies only the 2 bytes asked for, the first two of the stored report.
    EXPECT_EQ(ring.Pop(out, 2), 2);
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[1], 2);
}

TEST(ExchangeQueue, TimesOutWithZeroAfterAboutTheTimeAsked)
{
    ExchangeQueue queue(4, 8);
    uint8_t out[4];
    const auto start = std::chrono::steady_clock::now();
    // An empty queue blocks for about the time asked, then gives 0, not -1.
    EXPECT_EQ(queue.Read(out, 4, 150), 0);
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    EXPECT_GE(elapsed.count(), 140);
    EXPECT_LT(elapsed.count(), 2000);
}

TEST(ExchangeQueue, CloseWakesWaitingReaderAndEndsEveryLaterRead)
{
    ExchangeQueue queue(4, 8);
    std::thread closer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        queue.Close();
    });
    uint8_t out[4];
    const auto start = std::chrono::steady_clock::now();
    // Close from another thread wakes the blocked Read, which returns -1 well before its 10-second
    // limit.
    EXPECT_EQ(queue.Read(out, 4, 10000), -1);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    closer.join();
    // A push after the close is not kept: even an immediate read returns -1.
    queue.Push(Numbered(1).data(), 4);
    EXPECT_EQ(queue.Read(out, 4, 0), -1);
}

TEST(ExchangeQueue, ReportsThatArrivedBeforeTheCloseAreStillRead)
{
    // A tool answers, then leaves the bus: the answer is still its answer.
    ExchangeQueue queue(4, 8);
    queue.Push(Numbered(1).data(), 4);
    queue.Push(Numbered(2).data(), 4);
    queue.Close();
    uint8_t out[4];
    // Reports pushed before the close are still read in order.
    ASSERT_EQ(queue.Read(out, 4, 0), 4);
    EXPECT_EQ(NumberOf(out), 1);
    queue.Flush();
    // Once the remaining report is flushed, the closed queue gives -1.
    EXPECT_EQ(queue.Read(out, 4, 1000), -1);
}

struct DeliveryFixture : ::testing::Test {
    ManualDispatcher dispatcher;
    std::vector<int> received;
    // The sink checks that every report arrives with its full 4-byte length.
    std::shared_ptr<DeliveryQueue> queue = DeliveryQueue::Create(dispatcher, 4, 4096,
        [this](const uint8_t *report, int length) {
            ASSERT_EQ(length, 4);
            received.push_back(NumberOf(report));
        });
};

TEST_F(DeliveryFixture, ReportsPushedFromAnotherThreadArriveInOrderWithOneWakeUp)
{
    const int count = 4000;
    std::thread producer([&] {
        for (int i = 0; i < count; ++i)
            queue->Push(Numbered(i).data(), 4);
    });
    producer.join();
    // 4000 pushes produce one posted wake-up, because a wake-up is posted only when none is
    // already pending.
    EXPECT_EQ(dispatcher.PostCount(), 1);
    dispatcher.RunAll();
    ASSERT_EQ(received.size(), size_t(count));
    for (int i = 0; i < count; ++i)
        ASSERT_EQ(received[size_t(i)], i);
    // The next report starts a new batch.
    queue->Push(Numbered(count).data(), 4);
    // After the batch has run, the next push posts again.
    EXPECT_EQ(dispatcher.PostCount(), 2);
}

TEST_F(DeliveryFixture, ConcurrentProducerAndConsumerKeepOrderAndNeverWakeMoreThanOncePerReport)
{
    const int count = 50000;
    std::atomic<bool> done{false};
    std::thread producer([&] {
        for (int i = 0; i < count; ++i) {
            // Reports come from a tool in bursts; between bursts the consumer catches up.
            queue->Push(Numbered(i & 0xFFFF).data(), 4);
            if (i % 100 == 99)
                std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        done = true;
    });
    while (!done)
        if (!dispatcher.WaitPending(10) || dispatcher.RunPending() == 0)
            std::this_thread::yield();
    producer.join();
    dispatcher.RunAll();
    // Every report is either delivered or counted as dropped.
    EXPECT_EQ(received.size() + queue->Dropped(), size_t(count));
    for (size_t i = 1; i < received.size(); ++i)
        ASSERT_LT(received[i - 1], received[i]);
    // A consumer that drains as fast as reports come may be woken for each one, but never
    // more often; the batching itself is shown by the single-post test above.
    EXPECT_LE(dispatcher.PostCount(), received.size());
}

TEST_F(DeliveryFixture, OverflowKeepsTheNewestAndGoesOnDelivering)
{
    // With room for 8 reports and 12 pushed before any run, the 4 oldest are dropped and 4 to 11
    // arrive.
    auto small = DeliveryQueue::Create(dispatcher, 4, 8, [this](const uint8_t *r, int) { received.push_back(NumberOf(r)); });
    for (int i = 0; i < 12; ++i)
        small->Push(Numbered(i).data(), 4);
    dispatcher.RunAll();
    EXPECT_EQ(received, (std::vector<int>{4, 5, 6, 7, 8, 9, 10, 11}));
    EXPECT_EQ(small->Dropped(), 4u);
    small->Push(Numbered(12).data(), 4);
    dispatcher.RunAll();
    // After an overflow the queue still delivers the next report.
    EXPECT_EQ(received.back(), 12);
}

TEST_F(DeliveryFixture, ClosedOrDestroyedQueueIgnoresPendingWakeUp)
{
    queue->Push(Numbered(1).data(), 4);
    queue->Close();
    // The wake-up posted before the close still runs but delivers nothing.
    dispatcher.RunAll();
    EXPECT_TRUE(received.empty());

    auto other = DeliveryQueue::Create(dispatcher, 4, 8, [this](const uint8_t *r, int) { received.push_back(NumberOf(r)); });
    other->Push(Numbered(2).data(), 4);
    other.reset();
    // The posted wake-up outlives the destroyed queue and still runs, but it delivers nothing.
    EXPECT_EQ(dispatcher.RunAll(), 1);
    EXPECT_TRUE(received.empty());
}

TEST_F(DeliveryFixture, SinkThatClosesTheQueueStopsTheBatch)
{
    // The sink reaches its own queue through a shared slot. Capturing that slot makes a cycle,
    // which is broken at the end.
    auto self = std::make_shared<std::shared_ptr<DeliveryQueue>>();
    *self = DeliveryQueue::Create(dispatcher, 4, 8, [this, self](const uint8_t *r, int) {
        received.push_back(NumberOf(r));
        (*self)->Close();
    });
    for (int i = 0; i < 3; ++i)
        (*self)->Push(Numbered(i).data(), 4);
    dispatcher.RunAll();
    // Closing inside the sink after the first report stops the other two from being delivered.
    EXPECT_EQ(received, std::vector<int>{0});
    self->reset(); // break the cycle through the sink
}
