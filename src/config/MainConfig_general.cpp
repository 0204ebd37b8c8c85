// Tab "General": the four DPI levels (X and Y boxes, a toggle per level), the three DPI check
// boxes, and how the refresh shows them. The report rate of this tab is in MainConfig_light.cpp.

#include "config/MainConfig.h"

#include "device/pubunit_tellmark_dpi.h"
#include "profile/DMUnit.h"
#include "skin/SkinButton.h"
#include "skin/SkinCheckBox.h"
#include "skin/SkinNumberBox.h"

namespace {

constexpr int kLevelCount = 4;
// What DODPIStateValueChangedEvent sets as the profile's level count.
constexpr int kAllLevels = 4;

const QString kStyleLevelEnabled = QStringLiteral("MyDPIBtnA");
const QString kStyleLevelDisabled = QStringLiteral("MyDPIBtn");

// The level a control of a DPI row stands for (its Tag), or -1 when it has none of 0..3.
int LevelOf(const QObject* Sender) {
    if (!Sender) return -1;
    bool ok = false;
    const int level = Sender->property("Tag").toInt(&ok);
    return ok && level >= 0 && level < kLevelCount ? level : -1;
}

bool AnyOtherLevelEnabled(const TMOUSECONFIGINFO& Config, int Level) {
    for (int i = 0; i < kLevelCount; ++i)
        if (i != Level && Config.CPIState[i].Enabled != 0) return true;
    return false;
}

} // namespace

void TKorbanixCfgMain::DOCpiValueChangeEvent(QObject* Sender) {
    if (FInitlizing) return;
    auto* box = qobject_cast<skin::NumberBox*>(Sender);
    const int level = LevelOf(Sender);
    if (!box || level < 0) return;
    TMOUSECONFIGINFO& config = DM->FCurrentProfileInfo.ConfigInfo;
    TCPISTATE& cpi = config.CPIState[level];
    const auto value = std::uint16_t(box->value());
    if (config.ApplyDiffirentXY != 0) {
        const QString name = box->objectName();
        if (name.contains(QLatin1Char('X'))) cpi.X = value;
        if (name.contains(QLatin1Char('Y'))) cpi.Y = value;
    } else {
        cpi.X = value;
        cpi.Y = value;
    }
    TCPISTATE& hardware = config.HWCPIState[level];
    hardware.X = hardware.Y = std::uint16_t(NearestCpiStep(MaxOfTwo(cpi.X, cpi.Y)));
    hardware.Enabled = cpi.Enabled;
    DM->SaveBackToCurrentProfileInfo();
    // With X and Y together, the row's other box shows the same value.
    ShowCPISettings();
    SettingsChanged = true;
}

void TKorbanixCfgMain::X1Click(QObject* Sender) {
    const int level = LevelOf(Sender);
    if (level >= 0) HighlightCPILevel(level);
}

void TKorbanixCfgMain::DODPIStateValueChangedEvent(QObject* Sender) {
    auto* button = qobject_cast<skin::BitmapStateButton*>(Sender);
    const int level = LevelOf(Sender);
    if (!button || level < 0) return;
    TMOUSECONFIGINFO& config = DM->FCurrentProfileInfo.ConfigInfo;
    // The click has already toggled the button: pressed means the level is to be switched off.
    if (button->isPressed()) {
        if (AnyOtherLevelEnabled(config, level)) {
            config.CPIState[level].Enabled = 0;
        } else {
            // The last enabled level stays on: the button springs back.
            button->setPressed(false);
            PumpMessages();
        }
    } else {
        config.CPIState[level].Enabled = 1;
    }
    for (int i = 0; i < kLevelCount; ++i) {
        if (config.CPIState[i].Enabled == 1) {
            config.CurrentCPIIndex = i;
            break;
        }
    }
    ShowCPISettings();
    config.CPILevel = kAllLevels;
    DM->SaveBackToCurrentProfileInfo();
    SettingsChanged = true;
}

void TKorbanixCfgMain::DOCpiAdvanceItemChangeEvent(QObject* Sender) {
    if (FInitlizing) return;
    TMOUSECONFIGINFO& config = DM->FCurrentProfileInfo.ConfigInfo;
    if (Sender == CHKApplyDiffirentXY) config.ApplyDiffirentXY = CHKApplyDiffirentXY->isChecked() ? 1 : 0;
    config.ApplyCPISettingEachProfile = CHKAPPLYSETTINGEACHPROFILE->isChecked() ? 1 : 0;
    if (Sender == CHKApplyAccelaration) config.ApplyAccelaration = CHKApplyAccelaration->isChecked() ? 1 : 0;
    DM->SaveBackToCurrentProfileInfo();
    SettingsChanged = true;
}

void TKorbanixCfgMain::SetDPIButtonStyle(skin::BitmapStateButton* Button, bool Enabled) {
    const QString& style = Enabled ? kStyleLevelEnabled : kStyleLevelDisabled;
    if (Button->styleLookup() == style) return;
    Button->setStyleLookup(style);
    // A new look brings the style's cursor; the window's own hand stays.
    if (FHandCursor) Button->setCursor(*FHandCursor);
}

void TKorbanixCfgMain::ShowCPISettings() {
    TMOUSECONFIGINFO& config = DM->FCurrentProfileInfo.ConfigInfo;
    for (int i = 0; i < kLevelCount; ++i) {
        const TCPILevelControls& row = CPILevelControls[i];
        SetDPIButtonStyle(row.Button, config.CPIState[i].Enabled == 1);
        // Any other value than 0 counts as on; the flags are made plain in memory only.
        const bool on = config.CPIState[i].Enabled != 0;
        // The toggle shows its level's state (pressed: switched off), so that the next click
        // on it always means the other state, also after a profile switch. Raises nothing.
        row.Button->setPressed(!on);
        row.X->setValue(config.CPIState[i].X);
        row.Y->setValue(config.CPIState[i].Y);
        row.XY->setValue(config.HWCPIState[i].X);
        row.X->setEnabled(on);
        row.Y->setEnabled(on);
        config.CPIState[i].Enabled = config.HWCPIState[i].Enabled = on ? 1 : 0;
    }
    // Each of these runs DOCpiAdvanceItemChangeEvent when its state changes.
    const bool eachProfile = config.ApplyCPISettingEachProfile == 1;
    const bool differentXY = config.ApplyDiffirentXY == 1;
    const bool acceleration = config.ApplyAccelaration == 1;
    CHKAPPLYSETTINGEACHPROFILE->setChecked(eachProfile);
    CHKApplyDiffirentXY->setChecked(differentXY);
    CHKApplyAccelaration->setChecked(acceleration);
}

void TKorbanixCfgMain::HighlightCPILevel(int Level) {
    for (int i = 0; i < kLevelCount; ++i) {
        FCPI_NBOX_INFO[i].X->setGlow(i == Level);
        FCPI_NBOX_INFO[i].Y->setGlow(i == Level);
    }
}
