// The configuration window's mode switch and profile click over the mouse emulator (offscreen,
// stores on tmpfs), beyond their 100 ms pause for the monitor: what the device calls and the
// window's own work cost (the refresh with its light previews included), and the longest time
// the event loop did not turn meanwhile (a 5 ms timer ticks; no tick, no paint). Also the
// caption refresh of every function box with 20 macros in the profile.
//
// Targets: device + own <= 10 ms, own <= 2 ms, loop gap <= 50 ms.

#include "StoresOnTmpfs.h"
#include "support/ConfigWindow.h"
#include "support/Wait.h"

#include "device/pubunit_tellmark_text.h"
#include "profile/DMUnit.h"
#include "skin/SkinButton.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cstdlib>

namespace {

// Runs Click once per iteration and reports the sequence's cost and the longest loop gap.
void MeasureSequence(benchmark::State& state, const std::function<void(TKorbanixCfgMain&, int)>& click) {
    kxbench::storesOnTmpfs();
    kxtest::ConfigWindow rig;
    TKorbanixCfgMain& w = rig.open();
    w.show();
    kxtest::runEventsFor(100);

    QElapsedTimer clock;
    clock.start();
    qint64 lastTick = -1, maxGap = 0;
    QTimer ticker;
    ticker.setInterval(5);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        if (lastTick >= 0) maxGap = std::max(maxGap, now - lastTick);
        lastTick = now;
    });

    double beyondMs = 0, deviceMs = 0, ownMs = 0;
    int runs = 0;
    for (auto _ : state) {
        ticker.start();
        lastTick = clock.nsecsElapsed();
        click(w, runs);
        ticker.stop();
        const auto cost = w.LastProfileSequenceCost();
        const double beyond = (cost.TotalNs - cost.WaitedNs) / 1e6;
        beyondMs += beyond;
        deviceMs += cost.DeviceNs / 1e6;
        ownMs += beyond - cost.DeviceNs / 1e6;
        ++runs;
        state.SetIterationTime(cost.TotalNs / 1e9);
    }
    state.counters["device_plus_own_ms"] = beyondMs / runs;
    state.counters["device_ms"] = deviceMs / runs;
    state.counters["own_ms"] = ownMs / runs;
    state.counters["max_loop_gap_ms"] = maxGap / 1e6;
}

void BM_ModeSwitch(benchmark::State& state) {
    MeasureSequence(state, [](TKorbanixCfgMain& w, int run) { (run % 2 ? w.BSBTNMODE1 : w.BSBTNMODE2)->click(); });
}
BENCHMARK(BM_ModeSwitch)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_ProfileClick(benchmark::State& state) {
    MeasureSequence(state, [](TKorbanixCfgMain& w, int run) {
        skin::BitmapStateButton* buttons[] = {w.BtnProfile1, w.BtnProfile2, w.BtnProfile3, w.BtnProfile4,
                                              w.BtnProfile5};
        buttons[(run + 1) % 5]->click();
    });
}
BENCHMARK(BM_ProfileClick)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_ShowAllButtonFunctions20Macros(benchmark::State& state) {
    kxbench::storesOnTmpfs();
    kxtest::ConfigWindow rig;
    TKorbanixCfgMain& w = rig.open();
    TMACROKEYINFOLIST& list = DM->FCurrentProfileInfo.MacroKeyInfoList;
    for (int i = 0; i < MacroListUsable; ++i) {
        list.MacroInfos[i] = {};
        WriteFixedTextCut(list.MacroInfos[i].szMacroName, QStringLiteral("macro number %1").arg(i));
        list.MacroInfos[i].nMacroIndex = std::uint16_t(i);
    }
    list.nMacroInfoCount = MacroListUsable;
    for (int b = 2; b < 7; ++b) {
        TBUTTONFUNCINFO& r = DM->FCurrentProfileInfo.ConfigInfo.ButtonFuncInfo[b];
        r.MacroInfo = list.MacroInfos[b];
        r.FuncKind = 4;
        r.FuncIndex = 28;
        r.MenuCode = 1102 + b;
    }
    for (auto _ : state) w.ShowAllButtonFunctions();
}
BENCHMARK(BM_ShowAllButtonFunctions20Macros)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
