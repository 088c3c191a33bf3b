// One redraw of the scope window: eleven full traces of 2500 points refilled from the
// scope's buffers and drawn offscreen at the window's design size, with the window's own
// pens (2 pixels, 1 for the LTA traces). Between redraws ten new samples arrive, as at a
// hundred packets a second. "AllPoints" shows the whole buffer (bottom axis 0 .. 2500,
// the most points a redraw can meet); "DesignWindow" the default 600-sample window.
// Reports the 50th and 99th percentiles of the redraw times, as wall time and as the
// thread's processor time (which a loaded machine's preemption does not inflate), and the
// allocations per redraw.

#include "scope/ScopeChart.h"
#include "scope/ScopeUnit.h"

#include <QCheckBox>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <vector>

#include "AllocationCounter.h"
#include "BenchQtMain.h"

namespace {

double ThreadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double Percentile(std::vector<double> v, int p)
{
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, v.size() * size_t(p) / 100)];
}

void Feed(TScopeForm &scope, int samples)
{
    for (int k = 0; k < samples; ++k) {
        scope.IncNrOfChartPoints();
        const int x = scope.FXPos();
        for (int s = 0; s < 8; ++s)
            scope.AddXY(s, x, int(700 + 120 * s + 90 * std::sin(x * 0.05 + s)));
        for (int s = 8; s < 11; ++s)
            scope.AddXY(s, double(x), 180.0 + 170.0 * std::sin(x * 0.01 + s));
        scope.IncXPos();
    }
}

void Redraw(benchmark::State &state, bool allPoints)
{
    TScopeForm scope;
    scope.IsStreaming = [] { return true; };
    scope.IsMainChannelTicked = [](int) { return true; };
    for (QCheckBox *c : scope.CurChecks)
        c->setChecked(true);
    for (QCheckBox *c : scope.LTAChecks)
        c->setChecked(true);
    scope.WheelCheck->setChecked(true);
    scope.SetV11(true);
    scope.Wheel2Check->setChecked(true);
    scope.WheelIntervalCheck->setChecked(true);
    scope.AutoScaleCheck->setChecked(false);
    scope.resize(TScopeForm::DesignWidth, TScopeForm::DesignHeight);
    scope.show();
    scope.ScopeGraph->yAxis->setRange(0, 2000);
    Feed(scope, 2600);
    scope.UpdateTimerTimer(); // warm-up: the containers reach their capacity
    std::vector<double> ms;
    std::vector<double> cpu;
    ms.reserve(1 << 16);
    cpu.reserve(1 << 16);
    const long before = Allocations.load();
    long redraws = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Feed(scope, 10);
        if (allPoints)
            scope.ScopeGraph->xAxis->setRange(scope.FXPos() - 2500, scope.FXPos());
        const long allocs = Allocations.load();
        state.ResumeTiming();
        const double c0 = ThreadCpuMs();
        const auto t0 = std::chrono::steady_clock::now();
        scope.UpdateTimerTimer();
        const auto t1 = std::chrono::steady_clock::now();
        const double c1 = ThreadCpuMs();
        state.PauseTiming();
        ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        cpu.push_back(c1 - c0);
        if (redraws++ == 0)
            state.counters["allocs/first"] = double(Allocations.load() - allocs);
        state.ResumeTiming();
    }
    state.counters["p50_ms"] = Percentile(ms, 50);
    state.counters["p99_ms"] = Percentile(ms, 99);
    state.counters["cpu_p50_ms"] = Percentile(cpu, 50);
    state.counters["cpu_p99_ms"] = Percentile(cpu, 99);
    state.counters["allocs/redraw"] = double(Allocations.load() - before) / double(state.iterations());
    state.counters["points drawn"] = double(scope.ScopeGraph->Series[0]->dataCount());
}

void AllPoints(benchmark::State &state) { Redraw(state, true); }
void DesignWindow(benchmark::State &state) { Redraw(state, false); }

// The refill alone: eleven containers of 2500 points from the ring buffers.
void RefillOnly(benchmark::State &state)
{
    TScopeForm scope;
    Feed(scope, 2600);
    for (int s = 0; s < 11; ++s)
        scope.ScopeGraph->Refill(s, scope.Buffers, scope.Buffers.FNrOfChartPoints);
    const long before = Allocations.load();
    for (auto _ : state)
        for (int s = 0; s < 11; ++s)
            scope.ScopeGraph->Refill(s, scope.Buffers, scope.Buffers.FNrOfChartPoints);
    state.counters["allocs/refill"] = double(Allocations.load() - before) / double(state.iterations());
}

} // namespace

BENCHMARK(AllPoints)->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(DesignWindow)->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(RefillOnly)->Unit(benchmark::kMicrosecond);
