#include "device/pubunit_tellmark_encoders.h"

#include "device/pubunit_tellmark_dpi.h"
#include "device/pubunit_tellmark_functions.h"
#include "device/uiKeyCode.h"

#include <algorithm>
#include <array>
#include <type_traits>
#include <utility>

namespace {

// How a stored field becomes one byte of the mouse. Stored records are outside input, so a field
// may hold any value of its type. A field with a range (a count, an index, a flag) is clamped
// into it; a field without one (a function code, a usage, a parameter) keeps its value when it
// fits and is 0 (no value) otherwise. Either way a wide value is never cut into another value:
// every narrowing of this file goes through DeviceByte.
struct FieldRange {
    long long low;
    long long high;
    bool clamps; // true: clamp into [low, high]; false: 0 outside it
};

constexpr FieldRange ButtonCountRange{0, ButtonBlockButtonCapacity, true};
constexpr FieldRange LevelCountRange{0, ConfigBlockLevelCount, true};
constexpr FieldRange LevelIndexRange{0, ConfigBlockLevelCount - 1, true};
constexpr FieldRange LevelEnabledRange{0, 1, true};
constexpr FieldRange WheelValueRange{0, 0x7F, true}; // bit 7 of the wheel byte is the light
constexpr FieldRange FunctionCodeRange{0, 0xFF, false};
constexpr FieldRange ParameterRange{0, 0xFF, false};      // usages, counts, wheel parameters
constexpr FieldRange ModifierBitsRange{0, 0x0F, false};   // MOD_ALT | MOD_CONTROL | MOD_SHIFT | MOD_WIN
constexpr FieldRange ActionTypeRange{0, 0x7F, false};     // bit 7 of the action byte is the state
constexpr FieldRange ReportRateCodeRange{0, 0x0F, false}; // one nibble per mode

constexpr std::uint8_t DeviceByte(long long value, FieldRange range) {
    if (value < range.low || value > range.high)
        value = range.clamps ? std::clamp(value, range.low, range.high) : 0;
    return static_cast<std::uint8_t>(value);
}

static_assert(
    std::ranges::all_of(std::array{ButtonCountRange, LevelCountRange, LevelIndexRange, LevelEnabledRange,
                                   WheelValueRange, FunctionCodeRange, ParameterRange, ModifierBitsRange,
                                   ActionTypeRange, ReportRateCodeRange},
                        [](FieldRange r) { return 0 <= r.low && r.low <= r.high && r.high <= 0xFF; }),
    "every range fits one byte, so DeviceByte never cuts");

std::uint8_t ParamByte(long long value) {
    return DeviceByte(value, ParameterRange);
}

// The two bytes of a 16-bit value, low first (a split, not a narrowing).
constexpr std::uint8_t LowByte(std::uint16_t value) {
    return static_cast<std::uint8_t>(value & 0xFF);
}
constexpr std::uint8_t HighByte(std::uint16_t value) {
    return static_cast<std::uint8_t>(value >> 8);
}

std::uint8_t KeyUsageByte(int vk, int extended) {
    return ParamByte(GetHIDCodeOfKey(vk, extended));
}

// The buttons the button block carries, 0 to ButtonCount - 1.
std::uint8_t ClampedButtonCount(const TMOUSEPROFILEINFO& profile) {
    return DeviceByte(profile.ConfigInfo.ButtonCount, ButtonCountRange);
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

// The distinct macros named by the buttons the button block carries, in ascending button order,
// at most one per slot of the mouse. The button block and the macro image both take their slots
// from this list, so a button's slot number always names the slot that holds its macro.
class MacroSlotList {
public:
    explicit MacroSlotList(const TMOUSEPROFILEINFO& profile) {
        const int buttons = ClampedButtonCount(profile);
        for (int i = 0; i < buttons; ++i) {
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
    const std::uint8_t count = ClampedButtonCount(Profile);
    Out[0] = count;
    const MacroSlotList slotList(Profile);

    for (int i = 0; i < count; ++i) {
        const TBUTTONFUNCINFO& b = Profile.ConfigInfo.ButtonFuncInfo[i];
        const std::uint8_t code = DeviceByte(b.HWFuncCode, FunctionCodeRange);
        switch (code) {
        case HWCodeWheelUp:
        case HWCodeWheelDown:
            PutParams(Out, i, code, ParamByte(b.ParamValue), 0, 0);
            break;
        case HWCodeMedia:
            PutParams(Out, i, code, 0, ParamByte(b.MediaKey.nKeyValue1), ParamByte(b.MediaKey.nKeyValue2));
            break;
        case HWCodeComboKey:
            PutParams(Out, i, code, ModifiersToHID(DeviceByte(b.ComboKey.nModifier, ModifierBitsRange)),
                      KeyUsageByte(b.ComboKey.nKeyValue1, b.ComboKey.nKey1Extended),
                      KeyUsageByte(b.ComboKey.nKeyValue2, b.ComboKey.nKey2Extended));
            break;
        case HWCodeSingleKey:
            PutParams(Out, i, code, 0, KeyUsageByte(b.SingleKey.nKeyValue1, b.SingleKey.nKey1Extended), 0);
            break;
        case HWCodeMacro: {
            if (b.FuncKind == FuncKindMacro && !slotList.holds(b.MacroInfo.nMacroIndex)) {
                // A macro beyond the mouse's five slotList: the button does nothing.
                PutParams(Out, i, HWCodeMedia, 0, 0, 0);
                break;
            }
            const auto length =
                static_cast<std::uint16_t>(MacroDeviceActionSize * MacroDeviceActionCount(b.MacroInfo));
            const auto slot =
                static_cast<std::uint8_t>(ListIndexOrZero(slotList.items(), b.MacroInfo.nMacroIndex));
            PutParams(Out, i, code, slot, LowByte(length), HighByte(length));
            break;
        }
        case HWCodeRapidFire:
            PutParams(Out, i, code, ParamByte(b.FireKey.nLoopCount), LowByte(b.FireKey.DelyValue),
                      HighByte(b.FireKey.DelyValue));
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
    Out[0] = DeviceByte(c.CPILevel, LevelCountRange);
    Out[1] = DeviceByte(c.CurrentCPIIndex, LevelIndexRange);
    for (std::size_t k = 0; k < ConfigBlockLevelCount; ++k) {
        const TCPISTATE& level = c.CPIState[k];
        const std::uint8_t enabled = DeviceByte(level.Enabled, LevelEnabledRange);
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
    const std::uint8_t type = DeviceByte(Type, ActionTypeRange);
    Out[0] = static_cast<std::uint8_t>(type | State << 7);
    if (type == MacroKeyTypeDelay) {
        // Milliseconds to 10 ms units, halves to the even neighbour.
        const unsigned ms = Value2 * 256u + Value1;
        unsigned units = ms / 10;
        const unsigned rest = ms % 10;
        if (rest > 5 || (rest == 5 && units % 2 == 1)) ++units;
        Out[1] = LowByte(static_cast<std::uint16_t>(units));
        Out[2] = HighByte(static_cast<std::uint16_t>(units));
    } else {
        Out[1] = Value1;
        Out[2] = Value2;
    }
}

void EncodeMacroImage(const TMOUSEPROFILEINFO& Profile, std::span<std::uint8_t, MacroImageSize> Out) {
    for (std::size_t k = 0; k < MacroSlotCount; ++k)
        PutLittleEndian32(Out.subspan(MacroImageLengthsAt + 4 * k, 4), 0);

    const MacroSlotList slotList(Profile);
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
                MacroKeyTypeLoop, 0, LowByte(macro.nLoopCount),
                area.subspan(MacroDeviceActionSize * static_cast<std::size_t>(actions)).first<3>(),
                HighByte(macro.nLoopCount));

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

std::uint8_t MakeReportRateByte(std::uint8_t Mode0Code, std::uint8_t Mode1Code) {
    return static_cast<std::uint8_t>(DeviceByte(Mode1Code, ReportRateCodeRange) << 4 |
                                     DeviceByte(Mode0Code, ReportRateCodeRange));
}

std::uint8_t MakeWheelByte(int Value, int LedOn) {
    return static_cast<std::uint8_t>(DeviceByte(Value, WheelValueRange) | (LedOn != 0 ? 0x80 : 0));
}
