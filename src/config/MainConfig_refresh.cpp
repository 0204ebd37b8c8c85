// The full refresh of the main window: the named commands of uiCommandSetting1, run in their
// order, each showing one group of controls from DM's current profile and indexes. Setting a
// check box, radio button or track bar raises its change handler as a user's change would
// (after start-up with every effect); number boxes and pressed states change silently.
// Also the wiring of the three tabs' controls to their handlers.

#include "config/MainConfig.h"

#include "device/pubunit_tellmark_functions.h"
#include "platform/guard.h"
#include "profile/DMUnit.h"
#include "skin/SkinButton.h"
#include "skin/SkinCheckBox.h"
#include "skin/SkinNumberBox.h"
#include "skin/SkinPicture.h"
#include "skin/SkinRadioButton.h"
#include "skin/SkinStyle.h"
#include "skin/SkinTrackBar.h"

#include <algorithm>
#include <type_traits>

namespace {

using W = TKorbanixCfgMain;

// The refresh, in its order. "SetLED" has no handler: it is kept in the list, and skipped.
struct CommandRow {
    const char* name;
    void (W::*handler)(TuiGetSet, void*, quint32);
};
const CommandRow kCommands[] = {
    {"SetButton", &W::uiCommandSetting1Commands0Execute},
    {"SetCPI", &W::uiCommandSetting1Commands1Execute},
    {"SetMouseParam", &W::uiCommandSetting1Commands2Execute},
    {"SetProfileBtn", &W::uiCommandSetting1Commands3Execute},
    {"SetReport", &W::uiCommandSetting1Commands4Execute},
    {"SetLED", nullptr},
};

// The row "SetCPI" always highlights.
constexpr int kRefreshHighlightLevel = 1;
// A profile holds at most this many button records.
constexpr int kMaxButtonRecords = int(std::extent_v<decltype(TMOUSECONFIGINFO::ButtonFuncInfo)>);

const QString kStyleModeActive = QStringLiteral("MyMODEBtnA");
const QString kStyleModeInactive = QStringLiteral("MyMODEBtn");

// The looks of the active and the other mode button.
void RegisterModeStyles() {
    if (skin::hasStyle(kStyleModeActive)) return;
    skin::Style active;
    active.name = kStyleModeActive;
    active.fontPixelSize = 13;
    active.bold = true;
    active.alignment = Qt::AlignCenter;
    active.textColor = QColor(0xff, 0xff, 0xff);
    active.hotTextColor = QColor(0xff, 0xff, 0xff);
    active.normalArt = QStringLiteral("button_mode_pressed");
    active.hotArt = QStringLiteral("button_mode_pressed");
    active.pressedArt = QStringLiteral("button_mode_pressed");
    active.cursor = Qt::PointingHandCursor;
    skin::Style other = active;
    other.name = kStyleModeInactive;
    other.textColor = QColor(0xf4, 0xf4, 0xf6);
    other.normalArt = QStringLiteral("button_mode_normal");
    other.hotArt = QStringLiteral("button_mode_hot");
    skin::registerStyle(active);
    skin::registerStyle(other);
}

// A new look brings the style's cursor; the window's own hand (when loaded) stays.
void SetStyleIfOther(skin::BitmapStateButton* Button, const QString& Style, const std::optional<QCursor>& Hand) {
    if (Button->styleLookup() == Style) return;
    Button->setStyleLookup(Style);
    if (Hand) Button->setCursor(*Hand);
}

// The menu code a button record shows: its own, or that of its function's row.
int CodeToShow(const TBUTTONFUNCINFO& Record) {
    return Record.MenuCode != 0 ? Record.MenuCode : W::FunctionIndexToCode(Record.FuncIndex);
}

} // namespace

// ----- The commands ----------------------------------------------------------------------------

void TKorbanixCfgMain::CreateCommands() {
    RegisterModeStyles();
    uiCommandSetting1 = new TuiCommandSetting(this);
    uiCommandSetting1->setObjectName(QStringLiteral("uiCommandSetting1"));
    for (const CommandRow& r : kCommands) {
        TuiCommand& command = uiCommandSetting1->Commands().Add(QLatin1String(r.name));
        if (r.handler)
            command.OnExecute = [this, handler = r.handler](TuiGetSet AType, void* Buffer, quint32 Size) {
                (this->*handler)(AType, Buffer, Size);
            };
    }
}

void TKorbanixCfgMain::RefreshAllControls() {
    uiCommandSetting1->SetData(&DM->FAllProfileSettingInfo, int(sizeof DM->FAllProfileSettingInfo));
}

// The handlers read DM itself; the buffer only satisfies the call.
void TKorbanixCfgMain::uiCommandSetting1Commands0Execute(TuiGetSet, void*, quint32) {
    ShowAllButtonFunctions();
}

void TKorbanixCfgMain::uiCommandSetting1Commands1Execute(TuiGetSet, void*, quint32) {
    ShowCPISettings();
    HighlightCPILevel(kRefreshHighlightLevel);
}

void TKorbanixCfgMain::uiCommandSetting1Commands2Execute(TuiGetSet, void*, quint32) {
    ShowMouseParams();
}

void TKorbanixCfgMain::uiCommandSetting1Commands3Execute(TuiGetSet, void*, quint32) {
    if (DM->FProfileGroupIndex == 0 || DM->FProfileGroupIndex == 1) {
        const bool first = DM->FProfileGroupIndex == 0;
        SetStyleIfOther(BSBTNMODE1, first ? kStyleModeActive : kStyleModeInactive, FHandCursor);
        SetStyleIfOther(BSBTNMODE2, first ? kStyleModeInactive : kStyleModeActive, FHandCursor);
    }
    // Pressing from code clicks nothing.
    const std::array profiles{BtnProfile1, BtnProfile2, BtnProfile3, BtnProfile4, BtnProfile5};
    for (skin::BitmapStateButton* b : profiles) b->setPressed(false);
    if (DM->FProfileIndex >= 0 && DM->FProfileIndex < int(profiles.size())) profiles[DM->FProfileIndex]->setPressed(true);
}

void TKorbanixCfgMain::uiCommandSetting1Commands4Execute(TuiGetSet, void*, quint32) {
    ShowReportRateAndLight();
}

// ----- Button functions ------------------------------------------------------------------------

void TKorbanixCfgMain::ShowAllButtonFunctions() {
    RebuildMacroMenu();
    const TMOUSECONFIGINFO& config = DM->FCurrentProfileInfo.ConfigInfo;
    // The stored count bounds the loop; the record holds no more than its array.
    const int count = std::clamp<int>(config.ButtonCount, 0, kMaxButtonRecords);
    for (int i = 0; i < count; ++i) ShowButtonFunction(i, CodeToShow(config.ButtonFuncInfo[i]));
    for (int i = 0; i < 2; ++i) ShowWheelFunction(i, CodeToShow(config.VWheelButtonFuncInfo[i]));
}

int TKorbanixCfgMain::FunctionIndexToCode(int FuncIndex) {
    if (FuncIndex < 0 || FuncIndex >= int(FunctionCodeTable.size())) return -1;
    return FunctionCodeTable[std::size_t(FuncIndex)].MenuCode;
}

// ----- Wiring ----------------------------------------------------------------------------------

void TKorbanixCfgMain::ConnectTabHandlers() {
    // Every handler gets its control as the sender and runs guarded, as the frame's do.
    auto on = [this](auto* sender, auto signal, const char* name, void (W::*handler)(QObject*)) {
        connect(sender, signal, this, [this, sender, name, handler] {
            platform::runGuarded(name, [&] { (this->*handler)(sender); });
        });
    };
    for (skin::NumberBox* box : {X1, X2, X3, X4, Y1, Y2, Y3, Y4}) {
        on(box, &skin::NumberBox::changed, "DOCpiValueChangeEvent", &W::DOCpiValueChangeEvent);
        on(box, &skin::NumberBox::clicked, "X1Click", &W::X1Click);
    }
    for (skin::BitmapStateButton* b : {DPI1, dpi2, DPI3, DPI4})
        on(b, &skin::BitmapStateButton::clicked, "DODPIStateValueChangedEvent", &W::DODPIStateValueChangedEvent);
    for (skin::CheckBox* c : {CHKApplyDiffirentXY, CHKApplyAccelaration, CHKAPPLYSETTINGEACHPROFILE})
        on(c, &skin::CheckBox::changed, "DOCpiAdvanceItemChangeEvent", &W::DOCpiAdvanceItemChangeEvent);

    for (skin::RadioButton* r : {RD125HZ, RD250HZ, RD500HZ, RD1000HZ, rClose, rlow, rMedium, rHigh, RDLIGHTON, RDLIGHTOFF})
        on(r, &skin::RadioButton::changed, "DoReportRateAndLightChangeEvent", &W::DoReportRateAndLightChangeEvent);
    on(TrackBarLightSpeed, &skin::TrackBar::changed, "DoReportRateAndLightChangeEvent",
       &W::DoReportRateAndLightChangeEvent);
    for (skin::NumberBox* box : {NBFireDelay, NBFIRECOUNT})
        on(box, &skin::NumberBox::changed, "DoReportRateAndLightChangeEvent", &W::DoReportRateAndLightChangeEvent);
    for (skin::Picture* p : {C1, C2, C3, C4, C5, C6})
        on(p, &skin::Picture::clicked, "DOLightColorSelectionEvent", &W::DOLightColorSelectionEvent);

    for (skin::TrackBar* t : {TrackBarDoubleClickSpeed, TrackBarPointerSpeed, TRACKBARSCROLLSPEED})
        on(t, &skin::TrackBar::changed, "DOSpeedValueChangedEvent", &W::DOSpeedValueChangedEvent);
    on(CHKENHANCEPOINTER, &skin::CheckBox::changed, "DOSpeedValueChangedEvent", &W::DOSpeedValueChangedEvent);
    for (skin::RadioButton* r : {RDSCROLL, RDSCROLLONEPAGE})
        on(r, &skin::RadioButton::changed, "DOSpeedValueChangedEvent", &W::DOSpeedValueChangedEvent);
    on(imageTest, &skin::Picture::doubleClicked, "imageTestDblClick", &W::imageTestDblClick);
}
