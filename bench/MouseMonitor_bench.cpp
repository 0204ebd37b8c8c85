// The monitor: what its wheel hook callback costs per wheel event (target: under 0.1 ms, since
// every turn of the wheel waits for it), and a whole InitCpiUnit through the mouse emulator and
// kxfilter-emu (read the level, fill, send: a figure).

#include "device/uiHook.h"
#include "monitor/MouseMonitor.h"

#include "support/FilterEmulator.h"
#include "support/MonitorWindow.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

void BM_WheelHookCallback(benchmark::State& state) {
    kxtest::MonitorWindow rig;
    TKorbanixMonMain& w = rig.open();
    std::vector<double> micros;
    micros.reserve(static_cast<std::size_t>(state.max_iterations));
    for (auto _ : state) {
        bool blocked = false;
        const auto start = std::chrono::steady_clock::now();
        w.uiHook1HookMouseButton(WHEELUP, MOUSEWHEEL, blocked);
        micros.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        benchmark::DoNotOptimize(blocked);
        if (micros.size() % 1000 == 0) {
            // The posted turns are not what is measured: drop them before they pile up.
            state.PauseTiming();
            QCoreApplication::removePostedEvents(&w);
            state.ResumeTiming();
        }
    }
    QCoreApplication::removePostedEvents(&w);
    std::sort(micros.begin(), micros.end());
    state.counters["p50_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
    state.counters["max_us"] = micros.back();
}
BENCHMARK(BM_WheelHookCallback)->Iterations(20000)->Unit(benchmark::kMicrosecond);

void BM_InitCpiUnitThroughTheFilterEmulator(benchmark::State& state) {
    kxtest::MonitorWindow rig;
    kxtest::FilterEmulator filter(rig.env, QStringLiteral("usbrvtk00001"));
    TKorbanixMonMain& w = rig.open();
    for (auto _ : state)
        w.InitCpiUnit();
    if (filter.logLines().size() < static_cast<qsizetype>(state.iterations()))
        state.SkipWithError("the tables did not all reach kxfilter-emu");
}
BENCHMARK(BM_InitCpiUnitThroughTheFilterEmulator)->Iterations(200)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
