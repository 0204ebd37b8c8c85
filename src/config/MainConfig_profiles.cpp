// Modes and profiles on the main window: the two mode buttons, the five profile buttons, the
// "PRESET" menu (the preset profile, a profile file in or out) and the three resets. A mode
// switch and a profile click are device sequences; the resets and the preset only change DM
// and the window, and Apply writes them.

#include "config/MainConfig.h"

#include "config/dialogmessage.h"
#include "config/uiCommandSetting.h"
#include "config/uiLanguage.h"
#include "config/uiMenuEx.h"
#include "device/pubunit_tellmark_commands.h"
#include "device/pubunit_tellmark_memory.h"
#include "device/uiHIDData.h"
#include "platform/fs.h"
#include "platform/guard.h"
#include "platform/ipc.h"
#include "platform/registry.h"
#include "profile/DMUnit.h"
#include "profile/Function_Tellmarks.h"
#include "skin/SkinButton.h"

#include <QElapsedTimer>

#include <algorithm>
#include <optional>
#include <type_traits>

namespace {

using W = TKorbanixCfgMain;

// The preset profile, in the program's folder.
const QString kPresetFileName = QStringLiteral("KXPresetProfile1.pfd");

// The items of "PRESET", in the order that gives them these codes.
enum PresetCode { PresetDefault = 1, PresetLoad = 2, PresetSave = 3 };
struct PresetRow {
    int code;
    const char* caption;
};
const PresetRow kPresetMenu[] = {
    {PresetDefault, "Default Profile"},
    {PresetLoad, "Load from file"},
    {PresetSave, "Save to file"},
};

const QString kStyleModeActive = QStringLiteral("MyMODEBtnA");
const QString kStyleModeInactive = QStringLiteral("MyMODEBtn");

// The pause after the monitor was told, so that it has read the records before the mouse moves on.
constexpr int kMonitorPauseMs = 100;

// The time a sequence spends, split as LastProfileSequenceCost reports it.
class CostClock {
public:
    CostClock(W::TSequenceCost& cost, const TDeviceSequenceGuard& guard)
        : cost_(cost), guard_(guard), waitedBefore_(guard.WaitedNs()) {
        cost_ = {};
        clock_.start();
    }
    ~CostClock() {
        cost_.TotalNs = clock_.nsecsElapsed();
        cost_.WaitedNs = guard_.WaitedNs() - waitedBefore_;
    }
    // Runs calls that only talk to the mouse and counts their time as device time. A call that
    // returns a result code is remembered as failed when it is not 0; the code is handed back.
    template <class Call> auto device(Call&& call) {
        QElapsedTimer c;
        c.start();
        if constexpr (std::is_void_v<std::invoke_result_t<Call>>) {
            call();
            cost_.DeviceNs += c.nsecsElapsed();
        } else {
            const auto result = call();
            cost_.DeviceNs += c.nsecsElapsed();
            if (result != 0) failed_ = true;
            return result;
        }
    }
    bool failed() const { return failed_; }

private:
    W::TSequenceCost& cost_;
    const TDeviceSequenceGuard& guard_;
    qint64 waitedBefore_;
    QElapsedTimer clock_;
    bool failed_ = false;
};

// The warning after a mode switch or profile click whose commands did not all reach the mouse.
void WarnNotWrittenIntoMouse() {
    ShowMessageDialog(Translate(QStringLiteral("Warning")),
                      Translate(QStringLiteral("The mode or profile did not reach the mouse. Please check its connection and try again.")),
                      QString());
}

} // namespace

void TKorbanixCfgMain::CreateProfileControls() {
    // The profile file operations say what is wrong with a file in this program's message
    // window, which shows the text in the user's language. A text that names a file can be
    // longer than the window's two lines: its last sentence, the advice, goes on the line below.
    ProfileFileDialogs().ShowMessage = [](const QString& text) {
        const qsizetype advice = text.lastIndexOf(QLatin1String(". "));
        if (text.contains(QLatin1Char('"')) && advice > 0)
            ShowMessageDialog(QStringLiteral("Warning"), text.left(advice + 1), text.mid(advice + 2));
        else
            ShowMessageDialog(QStringLiteral("Warning"), text, QString());
    };
    uiMenuEx3 = new TuiMenuEx(this);
    uiMenuEx3->setObjectName(QStringLiteral("uiMenuEx3"));
    ApplyMenuLook(*uiMenuEx3, TMenuLook::uiMenuEx3);
    for (const PresetRow& row : kPresetMenu) {
        TuiMenuItemEx* item = uiMenuEx3->Items.Add(QLatin1String(row.caption));
        Q_ASSERT(item->ItemID() == quint32(row.code));
    }
    uiMenuEx3->OnItemsClick = [this](TuiMenuItemEx* item, const QString& name, quint32 id, const void* buffer,
                                     qint32 size) {
        platform::runGuarded("uiMenuEx3ItemsClick", [&] { uiMenuEx3ItemsClick(item, name, id, buffer, size); });
    };

    auto on = [this](skin::BitmapStateButton* button, const char* name, auto handler) {
        connect(button, &skin::BitmapStateButton::clicked, this,
                [this, button, name, handler] { platform::runGuarded(name, [&] { handler(this, button); }); });
    };
    for (skin::BitmapStateButton* b : {BSBTNMODE1, BSBTNMODE2})
        on(b, "BSBTNMODE1Click", [](W* w, QObject* s) { w->BSBTNMODE1Click(s); });
    for (skin::BitmapStateButton* b : {BtnProfile1, BtnProfile2, BtnProfile3, BtnProfile4, BtnProfile5})
        on(b, "BtnProfile1Click", [](W* w, QObject* s) { w->BtnProfile1Click(s); });
    on(BtnLoadProfile, "BtnLoadProfile1Click", [](W* w, QObject*) { w->BtnLoadProfile1Click(); });
    on(BSBTNRESTOREDEFAULTS, "BSBTNRESTOREDEFAULTSClick", [](W* w, QObject*) { w->BSBTNRESTOREDEFAULTSClick(); });
    on(BSBTNSENSDEFAULTS, "BSBTNSENSDEFAULTSClick", [](W* w, QObject*) { w->BSBTNSENSDEFAULTSClick(); });
    on(BSBTNADVDEFAULTS, "BSBTNADVDEFAULTSClick", [](W* w, QObject*) { w->BSBTNADVDEFAULTSClick(); });
}

void TKorbanixCfgMain::RefreshFromProfileGroup() {
    uiCommandSetting1->SetData(&DM->FProfileSettingGroup, int(sizeof DM->FProfileSettingGroup));
}

// The mouse is the truth about its mode. Its own mode key switches it without this window: the
// monitor stores the new mode, or keeps it while it cannot. So before a sequence writes the active
// mode or stores the group, the mode the mouse runs is taken over and shown, and the mouse, the
// stores, the driver's table and the window agree again. When the mouse cannot be read, the
// stored group stands in: this window stores each mode before the mouse gets it, so a stored mode
// other than the one it shows is the monitor's, from the key. No edit is lost: each lives in its
// profile's stream, and Apply writes both modes' profiles.
bool TKorbanixCfgMain::FollowMouseMode() {
    // Called at a sequence's start, before it opens a write; the mouse answers a read either way
    // (Apply reads the DPI level inside its write, the monitor outside any).
    int mode = 0;
    if (ReadDeviceActiveMode(*uiHIDData1, mode) != 0) return FollowStoredProfileGroup();
    return TakeOverMode(mode, true);
}

bool TKorbanixCfgMain::FollowStoredProfileGroup() {
    const std::optional<int> stored = DM->StoredProfileGroupIndex();
    return stored && TakeOverMode(*stored, true);
}

bool TKorbanixCfgMain::TakeOverMode(int Mode, bool Show) {
    if (Mode == DM->FProfileGroupIndex || !TDM::IsProfileGroupIndexInRange(Mode)) return false;
    DM->SaveBackToCurrentProfileInfo();
    DM->SwitchToProfileGroup(Mode);
    if (Show) {
        RebuildMacroMenu();
        RefreshFromProfileGroup();
    }
    return true;
}

// ----- Modes and profiles ----------------------------------------------------------------------

void TKorbanixCfgMain::BSBTNMODE1Click(QObject* Sender) {
    auto* button = qobject_cast<skin::BitmapStateButton*>(Sender);
    const int m = Sender ? Sender->property("Tag").toInt() : -1;
    if (!button || !TDM::IsProfileGroupIndexInRange(m)) return;
    RunDeviceSequence([this, button, m] {
        button->setEnabled(false);
        CostClock cost(FProfileCost, FSequence);
        FollowMouseMode();
        const int before = DM->FProfileGroupIndex;
        // Stored before the mouse hears of it: a mode the stores do not hold would run in the
        // mouse unknown to the driver's table (the monitor's, from the stores) and to the next
        // start, and the next sequence would take the stored mode for the mouse's own.
        DM->SwitchToProfileGroup(m);
        DM->ForgetStoreFailure();
        if (!DM->SaveProfileGroupSettingInfoToRegistry()) {
            DM->SwitchToProfileGroup(before);
            DM->SaveBackToProfileGroupSettingInfo();
            ShowSettingsNotStored();
            button->setEnabled(true);
            return;
        }
        BSBTNMODE1->setStyleLookup(m == 0 ? kStyleModeActive : kStyleModeInactive);
        BSBTNMODE2->setStyleLookup(m == 0 ? kStyleModeInactive : kStyleModeActive);
        if (FHandCursor)
            for (skin::BitmapStateButton* b : {BSBTNMODE1, BSBTNMODE2})
                b->setCursor(*FHandCursor);
        RebuildMacroMenu();
        // The refresh's own light previews count as the window's work.
        RefreshFromProfileGroup();

        // The mouse holds both modes already; it only changes the one it uses.
        TuiHIDData& hid = *uiHIDData1;
        const std::uint8_t op1[2] = {1, 1};
        cost.device([&] { return OpenDeviceWrite(hid); });
        // The mouse runs the mode its active-mode byte names: when the byte is not taken, the
        // window and the stores go back to the mode the mouse still runs.
        if (cost.device([&] { return WriteDeviceByte(hid, std::uint8_t(m), DeviceAddrActiveMode); }) != 0) {
            DM->SwitchToProfileGroup(before);
            DM->SaveProfileGroupSettingInfoToRegistry();
            RebuildMacroMenu();
            RefreshFromProfileGroup();
        }
        cost.device([&] { return SendOp1Command(hid, op1); });
        platform::sendMessage(MonMainClassName, WM_RELOADPROFILE, 0, 0);
        PumpMessages();
        PumpMessages();
        PauseFor(kMonitorPauseMs);
        cost.device([&] { return CloseDeviceWrite(hid); });
        if (cost.failed()) WarnNotWrittenIntoMouse();
        button->setEnabled(true);
    });
}

void TKorbanixCfgMain::BtnProfile1Click(QObject* Sender) {
    auto* button = qobject_cast<skin::BitmapStateButton*>(Sender);
    const int p = Sender ? Sender->property("Tag").toInt() : -1;
    if (!button || p < 0 || p >= GameProfileCount) return;
    RunDeviceSequence([this, button, p] {
        button->setEnabled(false);
        CostClock cost(FProfileCost, FSequence);
        FollowMouseMode();
        const int previous = DM->FProfileIndex;
        DM->SwitchToProfile(p);
        // The click's store (the clicked profile as the current game) before the mouse hears of
        // it; when it fails, the window stays on the profile it had and the mouse is not told.
        DM->ForgetStoreFailure();
        if (!DM->SaveBackAllProfileSettingInfo()) {
            DM->SwitchToProfile(previous);
            // The clicked button pressed itself; the mode and profile buttons show DM's again
            // (the full refresh would preview the light on the mouse).
            uiCommandSetting1Commands3Execute(TuiGetSet::uiSet, nullptr, 0);
            ShowSettingsNotStored();
            button->setEnabled(true);
            return;
        }
        RebuildMacroMenu();
        const TMOUSECONFIGINFO& config = DM->FCurrentProfileInfo.ConfigInfo;
        MouseParams = {config.PointerSpeed, config.VWheelSpeed, config.PointerAcceleration};

        // The active mode now uses p; the registry learns it with the next Apply, mode switch or
        // preset load, as the mouse's memory does.
        TProfileSettingGroup& group = DM->FProfileSettingGroup;
        const int m = std::clamp<int>(group.CurrentProfileGroup, 0, ProfileGroupCount - 1);
        group.ProfileIndexOfProfileGroup[m] = p;
        DM->SaveBackToProfileGroupSettingInfo();
        DM->SwitchToProfileGroup(m);
        RebuildMacroMenu();
        RefreshFromProfileGroup();

        TuiHIDData& hid = *uiHIDData1;
        cost.device([&] { return WriteDeviceByte(hid, std::uint8_t(m), DeviceAddrActiveMode); });
        DeviceCmd1 = {1, std::uint8_t(DM->FProfileIndex)};
        cost.device([&] { return SendOp1Command(hid, DeviceCmd1); });
        // The new profile's light, shown at once (a sequence inside this one runs now).
        cost.device([&] { PreviewLed(); });
        SaveProfileIDToRegistry(p);
        platform::sendMessage(MonMainClassName, WM_RELOADPROFILE, 1, p);
        PumpMessages();
        PumpMessages();
        PauseFor(kMonitorPauseMs);
        // The mouse's memory and the stored group are as before the click; only the warning says
        // that the mouse did not hear of it.
        if (cost.failed()) WarnNotWrittenIntoMouse();
        button->setEnabled(true);
    });
}

bool TKorbanixCfgMain::SaveProfileIDToRegistry(int Value) {
    // The key is opened, never created: without the suite's key nothing is written.
    auto key = platform::RegistryKey::open(platform::RegistryRoot::CurrentUser,
                                           QString::fromUtf16(KXRegistryKeyPath), false);
    if (!key) return false;
    key->writeInteger(QStringLiteral("ProfileID"), std::uint32_t(Value));
    return true;
}

// ----- "PRESET" --------------------------------------------------------------------------------

void TKorbanixCfgMain::BtnLoadProfile1Click() {
    // A load replaces the current profile and stores the group: the user chooses it seeing the
    // profile of the mode the mouse runs.
    FollowStoredProfileGroup();
    uiMenuEx3->ShowMainMenu(BtnLoadProfile, vgPlacementRightCenter);
}

void TKorbanixCfgMain::uiMenuEx3ItemsClick(TuiMenuItemEx*, const QString&, quint32 AMenuItemID, const void*, qint32) {
    // The mouse's mode key pressed while the menu was open: the window shows that mode's profile
    // first, and the user chooses again; nothing is replaced unseen.
    if ((AMenuItemID == PresetDefault || AMenuItemID == PresetLoad) && FollowStoredProfileGroup()) return;
    bool loaded = false;
    switch (AMenuItemID) {
    case PresetDefault:
        loaded = LoadProfileFile(platform::joinPath(platform::programFolder(), kPresetFileName));
        break;
    case PresetLoad:
        loaded = LoadProfileFileDialog(FProfilePath());
        break;
    case PresetSave:
        SaveProfileFileDialog(FProfilePath());
        return;
    default:
        return;
    }
    if (!loaded) return;
    RebuildMacroMenu();
    RefreshFromProfileGroup();
    // The loaded profile is not in the mouse yet: OK must write it.
    SettingsChanged = true;
}

// ----- Resets ----------------------------------------------------------------------------------

void TKorbanixCfgMain::BSBTNRESTOREDEFAULTSClick() {
    // The dialog's labels translate the texts themselves.
    if (ShowMessageDialog(QStringLiteral("Reset This Profile"),
                          QStringLiteral("Are you sure you want to reset this profile ?"),
                          QStringLiteral("Reset the current profile back to factory setting.")) != 1)
        return;
    DM->RestoreCurrentProfileInfoToDefault();
    RebuildMacroMenu();
    RefreshAllControls();
    SettingsChanged = true;
}

void TKorbanixCfgMain::BSBTNSENSDEFAULTSClick() {
    DM->RestoreToDefaultCPISetting();
    DM->SaveBackToCurrentProfileInfo();
    ShowCPISettings();
    HighlightCPILevel(1);
    DM->RestoreToDefaultReportRateSetting();
    ShowReportRateAndLight();
    SettingsChanged = true;
}

void TKorbanixCfgMain::BSBTNADVDEFAULTSClick() {
    DM->RestoreToDefaultLightAndReportAdvancedSetting();
    DM->SaveBackToCurrentProfileInfo();
    ShowReportRateAndLight();
    SettingsChanged = true;
}
