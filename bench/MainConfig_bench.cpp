// The configuration window over the mouse emulator (offscreen, stores on tmpfs):
// - Apply: beyond its pauses (100 ms before each mode, 50 ms before the close), what the device
//   calls and the window's own work cost, and the longest gap between two painted frames of the
//   busy indicator while it turns;
// - the cold start of kxcfg to its first painted frame, from the build or from an installed tree
//   (ProgramUnderTest.h).
//
// Targets: device + own <= 30 ms, own <= 5 ms, paint gap <= 50 ms, first frame <= 200 ms.

#include "ProgramUnderTest.h"
#include "StoresOnTmpfs.h"
#include "support/ConfigWindow.h"
#include "support/Emulator.h"
#include "support/TempEnv.h"
#include "support/Wait.h"

#include "skin/SkinBusyIndicator.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QProcess>

#include <algorithm>
#include <cstdlib>

namespace {

void BM_Apply(benchmark::State& state) {
    kxbench::storesOnTmpfs();
    kxtest::ConfigWindow rig;
    TKorbanixCfgMain& w = rig.open();
    w.show();
    kxtest::runEventsFor(100);
    // The monitor answers at once: its reload is the monitor's work, not the window's, and the
    // rig's recording of each message (it asks the emulator for its report count) is the test's.
    rig.monitor->setHandler(WM_RELOADPROFILE, [](std::int64_t, std::int64_t) -> std::int64_t { return 0; });

    QElapsedTimer clock;
    clock.start();
    qint64 lastFrameNs = -1;
    qint64 maxGapNs = 0;
    QObject::connect(w.APPLYAniIndicator, &skin::BusyIndicator::framePainted, [&] {
        const qint64 now = clock.nsecsElapsed();
        if (lastFrameNs >= 0) maxGapNs = std::max(maxGapNs, now - lastFrameNs);
        lastFrameNs = now;
    });

    double wallMs = 0, waitedMs = 0, deviceMs = 0, ownMs = 0;
    int runs = 0;
    for (auto _ : state) {
        lastFrameNs = -1;
        const qint64 start = clock.nsecsElapsed();
        const bool ok = w.ApplySettings();
        const qint64 wall = clock.nsecsElapsed() - start;
        if (!ok) state.SkipWithError("Apply failed");
        const auto cost = w.LastApplyCost();
        wallMs += wall / 1e6;
        waitedMs += cost.WaitedNs / 1e6;
        deviceMs += cost.DeviceNs / 1e6;
        ownMs += (wall - cost.WaitedNs - cost.DeviceNs) / 1e6;
        ++runs;
        state.SetIterationTime(wall / 1e9);
    }
    state.counters["wall_ms"] = wallMs / runs;
    state.counters["beyond_250ms_pauses_ms"] = wallMs / runs - 250;
    state.counters["waited_ms"] = waitedMs / runs;
    state.counters["device_ms"] = deviceMs / runs;
    state.counters["own_ms"] = ownMs / runs;
    state.counters["device_plus_own_ms"] = (deviceMs + ownMs) / runs;
    state.counters["max_paint_gap_ms"] = maxGapNs / 1e6;
}
BENCHMARK(BM_Apply)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_ColdStartToFirstFrame(benchmark::State& state) {
    const QString program = kxbench::programUnderTest(state, "kxcfg");
    if (program.isEmpty()) return;
    kxbench::storesOnTmpfs();
    kxtest::TempEnv env;
    kxtest::Emulator emu(env);
    kxtest::ensureCoreApplication();
    env.setVar("QT_QPA_PLATFORM", "offscreen");
    env.setVar("KX_POINTER_BACKEND", "recording");
    // A monitor window to raise, so that no monitor is started.
    platform::Endpoint monitor(MonMainClassName);
    double reportedMs = 0;
    int runs = 0;
    for (auto _ : state) {
        QProcess kxcfg;
        QElapsedTimer clock;
        clock.start();
        kxcfg.start(program, {"--report-first-frame"});
        if (!kxtest::waitUntil([&] { return kxcfg.canReadLine() || kxcfg.state() == QProcess::NotRunning; }, 10000) ||
            !kxcfg.canReadLine()) {
            state.SkipWithError("kxcfg reported no frame");
            break;
        }
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
        const QByteArray line = kxcfg.readLine(); // "first frame N ms"
        reportedMs += line.split(' ').value(2).toDouble();
        ++runs;
        platform::postMessage(CfgMainClassName, WM_QUITCONFIG);
        if (!kxtest::waitUntil([&] { return kxcfg.state() == QProcess::NotRunning; }, 5000)) {
            kxcfg.kill();
            kxcfg.waitForFinished(3000);
        }
    }
    if (runs) state.counters["reported_by_kxcfg_ms"] = reportedMs / runs;
}
BENCHMARK(BM_ColdStartToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();
