#pragma once
// Runs the event loop until Condition holds or TimeoutMs passes; returns the condition.
#include <QElapsedTimer>
#include <QTest>

#include <functional>

inline bool WaitFor(const std::function<bool()> &Condition, int TimeoutMs = 2000)
{
    QElapsedTimer timer;
    timer.start();
    while (!Condition()) {
        if (timer.elapsed() > TimeoutMs)
            return false;
        QTest::qWait(5);
    }
    return true;
}
