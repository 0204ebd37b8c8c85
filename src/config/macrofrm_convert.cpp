#include "config/macrofrm_convert.h"

#include <algorithm>

namespace {

// The hook's kinds of recorded steps.
constexpr std::uint16_t kRecordedDelay = 0;
constexpr std::uint16_t kRecordedKey = 1;

struct TakenKey {
    int state = -1; // none taken yet
    int code = 0;
    int extended = 0;
    friend bool operator==(const TakenKey&, const TakenKey&) = default;
};

} // namespace

TMACROKEYINFO ConvertMacroRecording(const TMacroKeyList& ARecorded, const TMacroRecordOptions& AOptions,
                                    const TMACROKEYINFO& AMacro) {
    TMACROKEYINFO macro = AMacro;
    std::fill(std::begin(macro.MacroList), std::end(macro.MacroList), TMACROKEY{});
    macro.nLoopCount =
        static_cast<std::uint16_t>(AOptions.Loop ? std::clamp(AOptions.LoopCount, 0, 0xFFFF) : 0);

    int taken = 0;
    TakenKey last;
    for (int i = 0; i < ARecorded.Count() && taken < MacroRecordMaxActions; ++i) {
        const TMACROKEYHOOK& step = ARecorded.Objects(i)->FMacroKey;
        TMACROKEY action{};
        if (step.nKeyType == kRecordedDelay) {
            if (!AOptions.AutoDelay) continue;
            const int delay = AOptions.CustomDelay ? AOptions.FixedDelay : step.nKeyValue;
            action.nKeyType = MacroKeyTypeDelay;
            SetMacroKeyWord(action, static_cast<std::uint16_t>(std::clamp(delay, MacroMinDelay, 0xFFFF)));
        } else if (step.nKeyType == kRecordedKey) {
            // Only an exact repeat of the last key taken is dropped: two different events must
            // both reach the macro, or a lost release would leave a key held when it plays.
            const TakenKey key{step.nKeyState, step.nKeyValue, step.nKeyValueExtended ? 1 : 0};
            if (key == last) continue;
            last = key;
            action.nKeyType = MacroKeyTypeKey;
            action.nKeyState = static_cast<std::uint16_t>(key.state);
            action.nKeyValue = static_cast<std::uint8_t>(key.code);
            action.nKeyExtended = static_cast<std::uint8_t>(key.extended);
        } else {
            continue;
        }
        macro.MacroList[taken++] = action;
    }
    macro.MacroListCount = taken;
    macro.nAutoAddDelay = AOptions.AutoDelay ? 1 : 0;
    return macro;
}
