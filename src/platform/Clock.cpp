/*
 * Implements the real and test clocks and holds the process-wide clock pointer that Clock()
 * returns. The pointer starts at a static system clock, and SetClock swaps it for another.
 */
#include "platform/Clock.h"

#include <chrono>
#include <thread>

namespace Platform {

void SystemClock::Sleep(int ms)
{
    if (ms > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

uint32_t SystemClock::TickCount()
{
    using namespace std::chrono;
    // The steady clock's millisecond count is truncated to 32 bits, which gives the wrap at 2^32
    // that callers must allow for.
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void FakeClock::Sleep(int ms)
{
    ++FSleepCalls;
    if (ms > 0) {
        FTicks += static_cast<uint32_t>(ms);
        FSlept += static_cast<uint64_t>(ms);
    }
}

namespace {
SystemClock gSystemClock;
IClock *gClock = &gSystemClock;
} // namespace

IClock &Clock() { return *gClock; }

// A null argument falls back to the static system clock, so Clock() never dereferences a null
// pointer.
void SetClock(IClock *clock) { gClock = clock ? clock : &gSystemClock; }

} // namespace Platform
