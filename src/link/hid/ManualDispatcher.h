#pragma once
// A dispatcher for tests: posts are queued from any thread and run when the test says so.

#include "link/hid/HidBackend.h"

#include <condition_variable>
#include <deque>
#include <mutex>

namespace Hid {

class ManualDispatcher final : public IDispatcher {
public:
    void Post(std::function<void()> fn) override;

    // Run the functions queued so far (not those they post in turn); returns how many ran.
    int RunPending();
    // Run batches until nothing is queued; returns how many ran in all.
    int RunAll();
    // Wait up to timeoutMs until at least one function is queued.
    bool WaitPending(int timeoutMs);
    int PendingCount() const;
    // Every post since creation.
    long long PostCount() const;

private:
    mutable std::mutex FMutex;
    std::condition_variable FPosted;
    std::deque<std::function<void()>> FQueue;
    long long FPostCount = 0;
};

} // namespace Hid
