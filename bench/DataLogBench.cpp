// One data-log line: the rate step, the line built with every column chosen, and its
// write, into a file on disk and into /dev/null (the line's own cost without the disk).
// Reports the allocations per line, which must be none.

#include "logging/DataLog.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "AllocationCounter.h"

namespace {

TLogColumns Everything()
{
    TLogColumns c;
    c.Counts.fill(true);
    c.LTAs.fill(true);
    c.Deltas.fill(true);
    c.Prox.fill(true);
    c.Touch.fill(true);
    c.WheelRaw = c.WheelFiltered = c.WheelInterval = c.RotationCorrection = true;
    return c;
}

void Line(benchmark::State &state, const QString &path)
{
    TDataLog log;
    if (!log.Start(path, Everything(), 0)) {
        state.SkipWithError("cannot open the log");
        return;
    }
    TLogValues v;
    for (int ch = 0; ch < 6; ++ch)
        v.Counts[size_t(ch)] = 1400 + ch;
    v.LTAs = {1280, 1290};
    v.Deltas = {-120, 7};
    v.Prox = {true, false};
    v.WheelRaw = 100.4f;
    v.WheelFiltered = 100.003;
    v.WheelInterval = 12;
    v.RotationCorrection = 1.5;
    const long before = Allocations.load();
    for (auto _ : state) {
        v.Counts[0] = (v.Counts[0] + 1) & 0xFFFF;
        v.WheelRaw += 0.37;
        if (log.PacketDue())
            benchmark::DoNotOptimize(log.WriteLine(v));
    }
    state.counters["allocs/line"] = double(Allocations.load() - before) / double(state.iterations());
}

void LineToFile(benchmark::State &state)
{
    QTemporaryDir dir;
    Line(state, QDir(dir.path()).filePath(QStringLiteral("bench.txt")));
}

void LineToDevNull(benchmark::State &state) { Line(state, QStringLiteral("/dev/null")); }

} // namespace

BENCHMARK(LineToFile)->Unit(benchmark::kNanosecond);
BENCHMARK(LineToDevNull)->Unit(benchmark::kNanosecond);
BENCHMARK_MAIN();
