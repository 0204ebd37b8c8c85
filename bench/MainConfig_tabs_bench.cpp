// The configuration window's tabs over the mouse emulator (offscreen, stores on tmpfs):
// - one full refresh after start-up between two profiles that differ in every tab but the
//   light (so that the change handlers run, and no preview goes out);
// - one light preview: what the device calls cost and what the window's own work costs.
//
// Targets: refresh <= 5 ms; preview own <= 1 ms (its device time is reported).

#include "StoresOnTmpfs.h"
#include "support/ConfigWindow.h"
#include "support/Wait.h"

#include "profile/DMUnit.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>

#include <cstdlib>

namespace {

// Two profiles that differ in the DPI levels, the flags, the rate and the pointer settings,
// with the same light, a colour none of the presets has (no preview).
void showProfile(int which) {
    TMOUSECONFIGINFO& c = DM->FCurrentProfileInfo.ConfigInfo;
    for (int i = 0; i < 4; ++i) {
        c.CPIState[i] = {std::uint16_t(400 * (i + 1) + 100 * which), std::uint16_t(400 * (i + 1)), 1};
        c.HWCPIState[i] = c.CPIState[i];
    }
    c.CPIState[3].Enabled = std::uint16_t(which);
    c.ApplyDiffirentXY = which;
    c.ApplyAccelaration = 1 - which;
    c.ReportRate = which ? 1000 : 250;
    c.VWheelSpeed = which ? 20 : 4;
    c.DoubleClickSpeed = which ? 400 : 600;
    c.PointerSpeed = which ? 15 : 8;
    c.PointerAcceleration = std::uint16_t(which);
    c.LEDConfig = {1, 2, 3, 3, 2, 0};
}

void BM_FullRefreshWithoutPreview(benchmark::State& state) {
    kxbench::storesOnTmpfs();
    kxtest::ConfigWindow rig;
    TKorbanixCfgMain& w = rig.open();
    w.show();
    kxtest::runEventsFor(50);
    int which = 0;
    rig.emu.clear();
    for (auto _ : state) {
        state.PauseTiming();
        showProfile(which);
        which = 1 - which;
        state.ResumeTiming();
        w.uiCommandSetting1->SetData(&DM->FProfileSettingGroup, int(sizeof DM->FProfileSettingGroup));
    }
    if (!rig.emu.reports().empty()) state.SkipWithError("the refresh sent something to the mouse");
}
BENCHMARK(BM_FullRefreshWithoutPreview)->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_LightPreview(benchmark::State& state) {
    kxbench::storesOnTmpfs();
    kxtest::ConfigWindow rig;
    TKorbanixCfgMain& w = rig.open();
    double deviceMs = 0, ownMs = 0;
    int runs = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        w.PreviewLed();
        const qint64 wall = clock.nsecsElapsed();
        deviceMs += w.LastPreviewDeviceNs() / 1e6;
        ownMs += (wall - w.LastPreviewDeviceNs()) / 1e6;
        ++runs;
    }
    state.counters["device_ms"] = deviceMs / runs;
    state.counters["own_ms"] = ownMs / runs;
}
BENCHMARK(BM_LightPreview)->Unit(benchmark::kMillisecond)->Iterations(100);

} // namespace

BENCHMARK_MAIN();
