#include "device/pubunit_tellmark_encoders.h"

#include "device/pubunit_tellmark_dpi.h"
#include "device/pubunit_tellmark_functions.h"
#include "device/uiKeyCode.h"

#include <algorithm>
#include <array>
#include <type_traits>
#include <utility>

namespace {

// The buttons whose macros the macro image carries.
constexpr int MacroImageButtonCount = 10;

// A parameter byte: the value when it fits one byte, otherwise 0 (no value) rather than a cut
// value that would mean something else.
std::uint8_t ParamByte(long long value) {
    return value >= 0 && value <= 0xFF ? static_cast<std::uint8_t>(value) : 0;
}

std::uint8_t KeyUsageByte(int vk, int extended) {
    return ParamByte(GetHIDCodeOfKey(vk, extended));
}

int ClampedButtonCount(const TMOUSEPROFILEINFO& profile) {
    return std::clamp<int>(profile.ConfigInfo.ButtonCount, 0, static_cast<int>(ButtonBlockButtonCapacity));
}

bool MacroLoops(const TMACROKEYINFO& macro) {
    return macro.nLoopCount != 0;
}

// The number of the macro's own actions that are sent: the stored count clamped to the action
// array, one less when a loop action has to follow in the same slot.
int SentMacroActionCount(const TMACROKEYINFO& macro) {
    const int room = static_cast<int>(MacroSlotActionCapacity) - (MacroLoops(macro) ? 1 : 0);
    return std::clamp<int>(macro.MacroListCount, 0, std::min(room, MacroActionCapacity));
}

// The distinct macros named by buttons 0..buttonLimit-1, in ascending button order, at most one
// per slot of the mouse.
class MacroSlotList {
public:
    MacroSlotList(const TMOUSEPROFILEINFO& profile, int buttonLimit) {
        for (int i = 0; i < buttonLimit; ++i) {
            const TBUTTONFUNCINFO& button = profile.ConfigInfo.ButtonFuncInfo[i];
            if (button.FuncKind != FuncKindMacro) continue;
            const int index = button.MacroInfo.nMacroIndex;
            if (holds(index) || count_ == static_cast<int>(MacroSlotCount)) continue;
            slots_[static_cast<std::size_t>(count_++)] = index;
        }
    }

    std::span<const int> items() const {
        return std::span<const int>(slots_.data(), static_cast<std::size_t>(count_));
    }
    bool holds(int index) const { return std::ranges::find(items(), index) != items().end(); }

private:
    std::array<int, MacroSlotCount> slots_{};
    int count_ = 0;
};

void PutParams(std::span<std::uint8_t, ButtonBlockSize> out, int button, std::uint8_t code, std::uint8_t p1,
               std::uint8_t p2, std::uint8_t p3) {
    const std::size_t at = 1 + 4 * static_cast<std::size_t>(button);
    out[at] = code;
    out[at + 1] = p1;
    out[at + 2] = p2;
    out[at + 3] = p3;
}

void PutLittleEndian32(std::span<std::uint8_t> out, std::int32_t value) {
    const auto v = static_cast<std::uint32_t>(value);
    for (std::size_t i = 0; i < 4; ++i)
        out[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

} // namespace

int MacroDeviceActionCount(const TMACROKEYINFO& Macro) {
    return SentMacroActionCount(Macro) + (MacroLoops(Macro) ? 1 : 0);
}

int ListIndexOrZero(std::span<const int> List, int Value) {
    const auto found = std::ranges::find(List, Value);
    return found == List.end() ? 0 : static_cast<int>(found - List.begin());
}

void EncodeButtonBlock(const TMOUSEPROFILEINFO& Profile, std::span<std::uint8_t, ButtonBlockSize> Out) {
    std::ranges::fill(Out, std::uint8_t{0});
    const int count = ClampedButtonCount(Profile);
    Out[0] = static_cast<std::uint8_t>(count);
    const MacroSlotList slotList(Profile, count);

    for (int i = 0; i < count; ++i) {
        const TBUTTONFUNCINFO& b = Profile.ConfigInfo.ButtonFuncInfo[i];
        const std::uint8_t code = static_cast<std::uint8_t>(b.HWFuncCode);
        switch (b.HWFuncCode) {
        case HWCodeWheelUp:
        case HWCodeWheelDown:
            PutParams(Out, i, code, ParamByte(b.ParamValue), 0, 0);
            break;
        case HWCodeMedia:
            PutParams(Out, i, code, 0, ParamByte(b.MediaKey.nKeyValue1), ParamByte(b.MediaKey.nKeyValue2));
            break;
        case HWCodeComboKey:
            PutParams(Out, i, code, ModifiersToHID(static_cast<std::uint8_t>(b.ComboKey.nModifier)),
                      KeyUsageByte(b.ComboKey.nKeyValue1, b.ComboKey.nKey1Extended),
                      KeyUsageByte(b.ComboKey.nKeyValue2, b.ComboKey.nKey2Extended));
            break;
        case HWCodeSingleKey:
            PutParams(Out, i, code, 0, KeyUsageByte(b.SingleKey.nKeyValue1, b.SingleKey.nKey1Extended), 0);
            break;
        case HWCodeMacro: {
            if (b.FuncKind == FuncKindMacro && !slotList.holds(b.MacroInfo.nMacroIndex)) {
                // A macro beyond the mouse's five slotList: the button does nothing.
                PutParams(Out, i, static_cast<std::uint8_t>(HWCodeMedia), 0, 0, 0);
                break;
            }
            const int length = static_cast<int>(MacroDeviceActionSize) * MacroDeviceActionCount(b.MacroInfo);
            PutParams(Out, i, code,
                      static_cast<std::uint8_t>(ListIndexOrZero(slotList.items(), b.MacroInfo.nMacroIndex)),
                      static_cast<std::uint8_t>(length & 0xFF), static_cast<std::uint8_t>(length >> 8));
            break;
        }
        case HWCodeRapidFire:
            PutParams(Out, i, code, ParamByte(b.FireKey.nLoopCount),
                      static_cast<std::uint8_t>(b.FireKey.DelyValue & 0xFF),
                      static_cast<std::uint8_t>(b.FireKey.DelyValue >> 8));
            break;
        case HWCodeColor:
            PutParams(Out, i, code, b.HWColor[0], b.HWColor[1], b.HWColor[2]);
            break;
        default: // mouse buttons, DPI functions and the fixed entry carry no parameters
            PutParams(Out, i, code, 0, 0, 0);
            break;
        }
    }
}

void EncodeConfigBlock(const TMOUSEPROFILEINFO& Profile, std::span<std::uint8_t, ConfigBlockSize> Out) {
    std::ranges::fill(Out, std::uint8_t{0});
    const TMOUSECONFIGINFO& c = Profile.ConfigInfo;
    Out[0] = static_cast<std::uint8_t>(c.CPILevel);
    Out[1] = static_cast<std::uint8_t>(c.CurrentCPIIndex);
    for (std::size_t k = 0; k < ConfigBlockLevelCount; ++k) {
        const TCPISTATE& level = c.CPIState[k];
        const auto enabled = static_cast<std::uint8_t>(level.Enabled);
        const auto step =
            enabled != 0 ? static_cast<std::uint8_t>(1 + CpiLevelStepIndex(level.X, level.Y)) : 0;
        Out[2 + 3 * k] = enabled;
        Out[3 + 3 * k] = step;
        Out[4 + 3 * k] = step;
    }
}

void EncodeMacroAction(std::uint16_t Type, std::uint16_t State, std::uint8_t Value1,
                       std::span<std::uint8_t, MacroDeviceActionSize> Out, std::uint8_t Value2) {
    if (State > 1) {
        std::ranges::fill(Out, std::uint8_t{0});
        return;
    }
    Out[0] = static_cast<std::uint8_t>(Type + 128 * State);
    if (Type == MacroKeyTypeDelay) {
        // Milliseconds to 10 ms units, halves to the even neighbour.
        const unsigned ms = Value2 * 256u + Value1;
        unsigned units = ms / 10;
        const unsigned rest = ms % 10;
        if (rest > 5 || (rest == 5 && units % 2 == 1)) ++units;
        Out[1] = static_cast<std::uint8_t>(units & 0xFF);
        Out[2] = static_cast<std::uint8_t>(units >> 8);
    } else {
        Out[1] = Value1;
        Out[2] = Value2;
    }
}

void EncodeMacroImage(const TMOUSEPROFILEINFO& Profile, std::span<std::uint8_t, MacroImageSize> Out) {
    for (std::size_t k = 0; k < MacroSlotCount; ++k)
        PutLittleEndian32(Out.subspan(MacroImageLengthsAt + 4 * k, 4), 0);

    const MacroSlotList slotList(Profile, MacroImageButtonCount);
    const TMACROKEYINFOLIST& list = Profile.MacroKeyInfoList;
    const int macroCount = std::min<int>(list.nMacroInfoCount, MacroListCapacity);
    for (int i = 0; i < macroCount; ++i) {
        const TMACROKEYINFO& macro = list.MacroInfos[i];
        if (!slotList.holds(macro.nMacroIndex)) continue;
        const auto slot = static_cast<std::size_t>(ListIndexOrZero(slotList.items(), macro.nMacroIndex));
        const std::span<std::uint8_t, MacroSlotSize> area =
            Out.subspan(slot * MacroSlotSize).first<MacroSlotSize>();

        const int actions = SentMacroActionCount(macro);
        for (int j = 0; j < actions; ++j) {
            const TMACROKEY& key = macro.MacroList[j];
            const std::uint8_t value1 =
                key.nKeyType == MacroKeyTypeKey ? KeyUsageByte(key.nKeyValue, key.nKeyExtended) : key.VALUE1;
            EncodeMacroAction(key.nKeyType, key.nKeyState, value1,
                              area.subspan(MacroDeviceActionSize * static_cast<std::size_t>(j)).first<3>(),
                              key.VALUE2);
        }
        if (MacroLoops(macro))
            EncodeMacroAction(
                MacroKeyTypeLoop, 0, static_cast<std::uint8_t>(macro.nLoopCount & 0xFF),
                area.subspan(MacroDeviceActionSize * static_cast<std::size_t>(actions)).first<3>(),
                static_cast<std::uint8_t>(macro.nLoopCount >> 8));

        const int length = static_cast<int>(MacroDeviceActionSize) * MacroDeviceActionCount(macro);
        PutLittleEndian32(Out.subspan(MacroImageLengthsAt + 4 * slot, 4), length);
    }
}

std::uint8_t GetReportRateCode(const TMOUSEPROFILEINFO& Profile) {
    switch (Profile.ConfigInfo.ReportRate) {
    case 1000:
        return 1;
    case 500:
        return 2;
    case 250:
        return 4;
    default: // 125 Hz, and any rate the suite never stores
        return 8;
    }
}

void SwapButtonFuncInfo(TMOUSEPROFILEINFO& Profile, int i, int j) {
    constexpr int count = static_cast<int>(std::extent_v<decltype(TMOUSECONFIGINFO::ButtonFuncInfo)>);
    if (i < 0 || j < 0 || i >= count || j >= count) return;
    std::swap(Profile.ConfigInfo.ButtonFuncInfo[i], Profile.ConfigInfo.ButtonFuncInfo[j]);
}

void MakeDeviceLedConfig(std::uint8_t a, std::uint8_t b, std::uint8_t c,
                         std::span<std::uint8_t, LedBlockSize> Out, const TLEDCONFIG& Led) {
    Out[0] = b;
    Out[1] = c;
    Out[2] = a;
    Out[3] = Led.BRIGHT_LEVEL;
    Out[4] = Led.BREATH_SPEED;
    Out[5] = Led.BREATH_SECOND;
}
