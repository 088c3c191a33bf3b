#pragma once
// Every blocking wait and every tick count of the program goes through one clock, so
// that tests can run the waits at no cost and step time by hand.

#include <cstdint>

namespace Platform {

class IClock {
public:
    virtual ~IClock() = default;
    // Block the calling thread for ms milliseconds.
    virtual void Sleep(int ms) = 0;
    // Milliseconds since an arbitrary start, wrapping at 2^32.
    virtual uint32_t TickCount() = 0;
};

// The real clock: a blocking sleep and a monotonic millisecond counter.
class SystemClock final : public IClock {
public:
    void Sleep(int ms) override;
    uint32_t TickCount() override;
};

// A clock for tests: Sleep costs nothing and advances the tick count by ms.
class FakeClock final : public IClock {
public:
    void Sleep(int ms) override;
    uint32_t TickCount() override { return FTicks; }
    void Advance(uint32_t ms) { FTicks += ms; }
    void SetTicks(uint32_t ticks) { FTicks = ticks; }
    uint64_t SleptMs() const { return FSlept; }
    int SleepCalls() const { return FSleepCalls; }

private:
    uint32_t FTicks = 0;
    uint64_t FSlept = 0;
    int FSleepCalls = 0;
};

// The clock in use; the system clock unless a test installed another.
IClock &Clock();
// Install a clock (nullptr restores the system clock). The caller keeps ownership.
void SetClock(IClock *clock);

inline void Sleep(int ms) { Clock().Sleep(ms); }
inline uint32_t TickCount() { return Clock().TickCount(); }

} // namespace Platform
