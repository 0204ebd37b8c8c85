// The macro manager: showing the actions of a full macro (127 actions, every delay row
// shown) when it is selected, rows built and the list drawn (target: within one 16 ms frame), and turning a
// recording of 500 steps into a macro.

#include "config/macrofrm.h"
#include "config/macrofrm_convert.h"
#include "device/pubunit_tellmark.h"
#include "platform/fs.h"
#include "skin/SkinListBox.h"
#include "support/GuiApp.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QPixmap>

#include <cstdlib>
#include <memory>

namespace {

// Press, delay, release, delay ... of 127 actions, recorded with delays.
TMACROKEYINFO fullMacro() {
    TMACROKEYINFO m{};
    WriteFixedTextCut(m.szMacroName, QStringLiteral("Full"));
    m.Version = MacroFileVersion;
    m.nAutoAddDelay = 1;
    for (int i = 0; i < MacroRecordMaxActions; ++i) {
        TMACROKEY& a = m.MacroList[i];
        if (i % 2) {
            a.nKeyType = MacroKeyTypeDelay;
            SetMacroKeyWord(a, static_cast<uint16_t>(20 + i));
        } else {
            a.nKeyType = MacroKeyTypeKey;
            a.nKeyState = static_cast<uint16_t>((i / 2 + 1) % 2);
            a.nKeyValue = static_cast<uint8_t>(0x41 + (i / 4) % 26);
        }
    }
    m.MacroListCount = MacroRecordMaxActions;
    return m;
}

void BM_ShowActionsOf127ActionMacro(benchmark::State& state) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    kxtest::guiApp();
    platform::setProgramFolder(QStringLiteral(KX_PROGRAM_DIR)); // the hook library of this build
    TFrmMacro window;
    TMACROKEYINFOLIST list{};
    list.MacroInfos[0] = fullMacro();
    list.nMacroInfoCount = 1;
    window.FMacroClass.SetMacroKeyInfoList(list);
    window.RefreshMacroList();
    for (auto _ : state) {
        window.ListBoxMacroListChange();
        benchmark::DoNotOptimize(window.ListBoxMacroKey->grab()); // built and drawn
        state.PauseTiming();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the rows of before
        state.ResumeTiming();
    }
    if (window.ListBoxMacroKey->count() != MacroRecordMaxActions) state.SkipWithError("not every row shown");
}
BENCHMARK(BM_ShowActionsOf127ActionMacro)->Unit(benchmark::kMillisecond);

void BM_Convert500StepRecording(benchmark::State& state) {
    TMacroKeyList recorded;
    for (int i = 0; i < 500; ++i) {
        auto step = std::make_unique<TMacroKeyObject>();
        if (i % 2) {
            step->FMacroKey.nKeyType = 0;
            step->FMacroKey.nKeyValue = static_cast<uint16_t>(i % 40);
        } else {
            step->FMacroKey.nKeyType = 1;
            step->FMacroKey.nKeyState = static_cast<uint16_t>((i / 2 + 1) % 2);
            step->FMacroKey.nKeyValue = static_cast<uint16_t>(0x41 + (i / 4) % 26);
        }
        recorded.AddObject(QString(), std::move(step));
    }
    const TMACROKEYINFO base{};
    TMacroRecordOptions options;
    for (auto _ : state)
        benchmark::DoNotOptimize(ConvertMacroRecording(recorded, options, base));
}
BENCHMARK(BM_Convert500StepRecording)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
