// scripts/run.sh's end: the time from the monitor's end (its Exit, here SIGTERM, which ends its
// event loop the same way) until the run has ended every process it started and removed its
// folder. The run uses this build's programs, offscreen.

#include "support/RunScript.h"
#include "support/TempEnv.h"
#include "support/Wait.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>

#include <csignal>

namespace {

void BM_RunEndsAfterTheMonitor(benchmark::State& state) {
    kxtest::ensureCoreApplication();
    for (auto _ : state) {
        kxtest::TempEnv env;
        kxtest::RunScript run(env);
        run.configure();
        run.start();
        if (!run.waitForOutput("The run ends with the monitor")) {
            state.SkipWithError("the run did not start");
            return;
        }
        pid_t config = 0, monitor = 0;
        kxtest::waitUntil([&] {
            const auto processes = run.processesOfTheRun();
            config = processes.key("kxcfg", 0);
            monitor = processes.key("kxmon", 0);
            return config && monitor;
        }, 15000);
        if (!monitor) {
            state.SkipWithError("no monitor");
            return;
        }
        QElapsedTimer clock;
        clock.start();
        ::kill(monitor, SIGTERM);
        if (!run.waitForEnd()) {
            state.SkipWithError("the run did not end");
            return;
        }
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
    }
}
BENCHMARK(BM_RunEndsAfterTheMonitor)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
