// Macro records as a profile stores them (nothing reads .macro files; the profile is where
// macros come back from): patches of the stored macro list of the current game profile, loaded
// through the data module and opened in the macro editor's classes, each macro selected and its
// actions read, and each written to its .macro file.
#include "DataModule.h"
#include "FuzzEnv.h"
#include "profile/uiMacroClassUnit.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TDM& dm = kxfuzz::dataModule();
    static const QByteArray sound = dm.uiProfileGame1->Stream();
    QByteArray image = sound;
    kxfuzz::applyPatches(image, std::span(data, size), offsetof(TMOUSEPROFILEINFO, MacroKeyInfoList));
    if (!kxfuzz::storeImage(*dm.uiProfileGame1, image)) return 0;
    dm.SwitchToProfile(0);
    dm.LoadCurrentProfileInfoFromRegistry();
    TuiMacroClass macros(dm.FCurrentProfileInfo.MacroKeyInfoList);
    for (int i = 0; i < macros.MacroListCount(); ++i) {
        macros.SetMacroListIndex(i);
        if (TuiActionsClass* actions = macros.CurrentMacroAction()) {
            actions->CheckErrors();
            (void)actions->TotalDelay();
            for (int a = 0; a < actions->ActionCount(); ++a)
                (void)actions->GetDelayValue(a);
            (void)actions->GetMacroKeyInfo();
        }
    }
    TMACROKEYINFOLIST back{};
    macros.GetMacroKeyInfoList(back);
    // Each macro's name becomes a file name: none may leave the macro folder.
    static const QString folder = kxfuzz::usePrivateFolders() + QStringLiteral("/macros");
    TuiMacroClass::SaveMacroKeyInfoListToMacroFiles(dm.FCurrentProfileInfo.MacroKeyInfoList, folder);
    kxfuzz::storeImage(*dm.uiProfileGame1, sound);
    kxfuzz::removeLeftovers();
    return 0;
}
