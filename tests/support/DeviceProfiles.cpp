#include "support/DeviceProfiles.h"

#include "device/pubunit_tellmark_encoders.h"
#include "device/pubunit_tellmark_functions.h"

#include <stdexcept>

namespace kxtest {

std::unique_ptr<TMOUSEPROFILEINFO> newProfile() {
    return std::make_unique<TMOUSEPROFILEINFO>();
}

void setFactoryDeviceSettings(TMOUSEPROFILEINFO& profile) {
    TMOUSECONFIGINFO& c = profile.ConfigInfo;
    c.ButtonCount = 7;
    struct Row {
        std::uint8_t kind;
        std::int32_t code;
        std::int32_t menu;
        std::uint16_t row;
    };
    const Row rows[7] = {{FuncKindMouse, HWCodeLeftClick, 1, 0},    {FuncKindMouse, HWCodeRightClick, 2, 1},
                         {FuncKindMouse, HWCodeMiddleButton, 3, 2}, {FuncKindMouse, HWCodeForward, 4, 3},
                         {FuncKindMouse, HWCodeBackward, 5, 4},     {FuncKindDpi, HWCodeDpiUp, 13, 30},
                         {FuncKindDpi, HWCodeDpiDown, 14, 31}};
    for (int i = 0; i < 7; ++i) {
        TBUTTONFUNCINFO& b = c.ButtonFuncInfo[i];
        b.ButtonNo = static_cast<std::uint16_t>(i);
        b.FuncIndex = rows[i].row;
        b.FuncKind = rows[i].kind;
        b.HWFuncCode = rows[i].code;
        b.MenuCode = rows[i].menu;
    }
    c.HWVWheelValue = 1;
    c.WheelLedOnOff = 1;
    c.ReportRate = 125;
    c.CPILevel = 4;
    c.CurrentCPIIndex = 1;
    const std::uint16_t dpi[4] = {400, 800, 1600, 3500};
    for (int k = 0; k < 4; ++k)
        c.CPIState[k] = TCPISTATE{dpi[k], dpi[k], 1};
    c.LEDConfig = TLEDCONFIG{255, 0, 0, 2, 2, 0};
}

void prepareForDevice(TMOUSEPROFILEINFO& profile) {
    SwapButtonFuncInfo(profile, 3, 4);
    profile.ConfigInfo.ButtonCount = 8;
    profile.ConfigInfo.ButtonFuncInfo[7].FuncKind = 0;
    profile.ConfigInfo.ButtonFuncInfo[7].HWFuncCode = 13;
}

TMACROKEYINFO makeMacro(std::uint16_t index, int actions, std::uint16_t loop) {
    if (actions < 0 || actions > MacroActionCapacity) throw std::invalid_argument("macro action count");
    TMACROKEYINFO m{};
    for (int j = 0; j < actions; ++j) {
        TMACROKEY& key = m.MacroList[j];
        key.nKeyType = MacroKeyTypeKey;
        key.nKeyState = j % 2 == 0 ? 1 : 0;
        key.nKeyValue = static_cast<std::uint8_t>('A' + (j / 2) % 26);
        key.nKeyExtended = 0;
    }
    m.MacroListCount = actions;
    m.nLoopCount = loop;
    m.nMacroIndex = index;
    m.Version = MacroFileVersion;
    return m;
}

void assignMacro(TMOUSEPROFILEINFO& profile, int button, const TMACROKEYINFO& macro) {
    TMACROKEYINFOLIST& list = profile.MacroKeyInfoList;
    bool listed = false;
    for (int i = 0; i < list.nMacroInfoCount; ++i)
        listed = listed || list.MacroInfos[i].nMacroIndex == macro.nMacroIndex;
    if (!listed) {
        if (list.nMacroInfoCount >= MacroListCapacity) throw std::length_error("macro list full");
        list.MacroInfos[list.nMacroInfoCount++] = macro;
    }
    TBUTTONFUNCINFO& b = profile.ConfigInfo.ButtonFuncInfo[button];
    b.FuncKind = FuncKindMacro;
    b.HWFuncCode = HWCodeMacro;
    b.MenuCode = 11;
    b.MacroInfo = macro;
}

} // namespace kxtest
