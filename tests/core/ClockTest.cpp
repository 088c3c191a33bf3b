/*
 * Checks that a fake clock takes over Sleep and TickCount, and that clearing it brings back real
 * waiting.
 */
#include "platform/Clock.h"

#include <gtest/gtest.h>

TEST(Clock, FakeClockReplacesEveryWait)
{
    Platform::FakeClock fake;
    // Starting 16 ticks below the wrap makes the 2000 ms of sleeps overflow the 32-bit counter.
    fake.SetTicks(0xFFFFFFF0u);
    Platform::SetClock(&fake);
    Platform::Sleep(500);
    Platform::Sleep(1500);
    EXPECT_EQ(fake.SleptMs(), 2000u);
    EXPECT_EQ(fake.SleepCalls(), 2);
    // Tick counts wrap like the 32-bit counter they replace.
    EXPECT_EQ(Platform::TickCount(), 0xFFFFFFF0u + 2000u);
    Platform::SetClock(nullptr);
    const uint32_t t0 = Platform::TickCount();
    Platform::Sleep(5);
    // Unsigned subtraction keeps the elapsed time correct even across a wrap.
    EXPECT_GE(Platform::TickCount() - t0, 5u);
}
