#include "support/DeviceProfiles.h"

#include "device/pubunit_tellmark_encoders.h"
#include "device/pubunit_tellmark_functions.h"
#include "profile/DMUnit_defaults.h"

#include <stdexcept>

namespace kxtest {

std::unique_ptr<TMOUSEPROFILEINFO> newProfile() {
    return std::make_unique<TMOUSEPROFILEINFO>();
}

std::unique_ptr<TMOUSEPROFILEINFO> newFactoryProfile() {
    auto profile = newProfile();
    RestoreGameProfileToDefault(*profile);
    ApplyDefaultLedColor(0, *profile);
    return profile;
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
