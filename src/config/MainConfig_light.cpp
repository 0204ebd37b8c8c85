// Tab "Light" (breathing state and colour, the hidden light and fire controls), the report
// rate of tab "General", the light preview on the mouse, and how the refresh shows them.

#include "config/MainConfig.h"

#include "device/pubunit_tellmark_commands.h"
#include "device/pubunit_tellmark_encoders.h"
#include "device/pubunit_tellmark_memory.h"
#include "device/uiHIDData.h"
#include "profile/DMUnit.h"
#include "skin/SkinNumberBox.h"
#include "skin/SkinPicture.h"
#include "skin/SkinRadioButton.h"

#include <QElapsedTimer>

namespace {

// Breathing state: what a light that is not closed starts at, and the pause after a preview.
constexpr std::uint8_t kLightOnBrightness = 3;
constexpr int kPreviewPauseMs = 100;

// The breathing speed of each speed button.
struct SpeedRow {
    skin::RadioButton* TKorbanixCfgMain::*button;
    std::uint8_t speed;
};
const SpeedRow kSpeeds[] = {
    {&TKorbanixCfgMain::rlow, 1},
    {&TKorbanixCfgMain::rMedium, 2},
    {&TKorbanixCfgMain::rHigh, 3},
};

// The report rate of each report-rate button, in the order the handler asks them.
struct RateRow {
    skin::RadioButton* TKorbanixCfgMain::*button;
    std::uint16_t rate;
};
const RateRow kRates[] = {
    {&TKorbanixCfgMain::RD125HZ, 125},
    {&TKorbanixCfgMain::RD250HZ, 250},
    {&TKorbanixCfgMain::RD500HZ, 500},
    {&TKorbanixCfgMain::RD1000HZ, 1000},
};

} // namespace

void TKorbanixCfgMain::DoReportRateAndLightChangeEvent(QObject* Sender) {
    if (FInitlizing) return;
    TMOUSECONFIGINFO& config = DM->FCurrentProfileInfo.ConfigInfo;
    TLEDCONFIG& led = config.LEDConfig;
    bool preview = false;
    bool rateButton = false;
    for (const RateRow& r : kRates) rateButton = rateButton || Sender == this->*r.button;

    if (rateButton) {
        // Only the mouse's copy changes with Apply; the last selected in this order wins.
        for (const RateRow& r : kRates)
            if ((this->*r.button)->isChecked()) config.ReportRate = r.rate;
    } else if (Sender == rClose) {
        const bool closed = rClose->isChecked();
        config.WheelLedOnOff = closed ? 0 : 1;
        led.BRIGHT_LEVEL = closed ? 0 : kLightOnBrightness;
        led.BREATH_SPEED = closed ? 0 : 1;
        preview = true;
    } else if (Sender == rlow || Sender == rMedium || Sender == rHigh) {
        config.WheelLedOnOff = 1;
        if (led.BRIGHT_LEVEL == 0) led.BRIGHT_LEVEL = kLightOnBrightness;
        for (const SpeedRow& r : kSpeeds)
            if ((this->*r.button)->isChecked()) led.BREATH_SPEED = r.speed;
        preview = true;
    } else if (Sender == NBFireDelay) {
        config.FireKeySpeed = NBFireDelay->value();
    } else if (Sender == NBFIRECOUNT) {
        config.FireKeyCount = NBFIRECOUNT->value();
    }
    if (preview) {
        PreviewLed();
        // The window keeps painting while the light changes.
        PumpMessages();
        PumpMessages();
        PauseFor(kPreviewPauseMs);
    }
    DM->SaveBackToCurrentProfileInfo();
    SettingsChanged = true;
}

void TKorbanixCfgMain::DOLightColorSelectionEvent(QObject* Sender) {
    if (FInitlizing) return;
    auto* picture = qobject_cast<skin::Picture*>(Sender);
    bool ok = false;
    const int index = Sender ? Sender->property("Tag").toInt(&ok) : -1;
    if (!picture || !ok || index < 0 || index >= int(FLight_Colors.size())) return;
    ImageLightColor->setPixmap(picture->renderedPixmap());
    TLEDCONFIG& led = DM->FCurrentProfileInfo.ConfigInfo.LEDConfig;
    const QRgb colour = FLight_Colors[index].Color;
    led.R = std::uint8_t(qRed(colour));
    led.G = std::uint8_t(qGreen(colour));
    led.B = std::uint8_t(qBlue(colour));
    DM->SaveBackToCurrentProfileInfo();
    SettingsChanged = true;
    PreviewLed();
}

void TKorbanixCfgMain::PreviewLed() {
    RunDeviceSequence([this] {
        // Read when the sequence runs: a preview that had to wait shows the light as it is then.
        const TMOUSECONFIGINFO& config = DM->FCurrentProfileInfo.ConfigInfo;
        const TLEDCONFIG& led = config.LEDConfig;
        TLedBlock light{};
        // The mouse takes the colour bytes complemented.
        MakeDeviceLedConfig(std::uint8_t(255 - led.R), std::uint8_t(255 - led.G), std::uint8_t(255 - led.B), light,
                            led);
        QElapsedTimer clock;
        clock.start();
        // Without the mouse each call fails at once; nothing looks at the results.
        TuiHIDData& hid = *uiHIDData1;
        OpenDeviceWrite(hid);
        SendLedPreviewCommand(hid, light);
        WriteWheelByte(hid, config.HWVWheelValue, config.WheelLedOnOff, DeviceAddrWheelByte);
        CloseDeviceWrite(hid);
        FPreviewDeviceNs = clock.nsecsElapsed();
    });
}

void TKorbanixCfgMain::ShowReportRateAndLight() {
    const TMOUSECONFIGINFO& config = DM->FCurrentProfileInfo.ConfigInfo;
    // What the profile holds now: the handlers the buttons raise below change it as they go.
    const std::uint16_t rate = config.ReportRate;
    const TLEDCONFIG led = config.LEDConfig;
    const std::int32_t fireSpeed = config.FireKeySpeed;
    const std::int32_t fireCount = config.FireKeyCount;

    // A rate the buttons lack shows as 125 Hz.
    skin::RadioButton* rateButton = RD125HZ;
    for (const RateRow& r : kRates)
        if (r.rate == rate) rateButton = this->*r.button;
    rateButton->setChecked(true);

    // A speed the buttons lack shows as "Medium Speed".
    skin::RadioButton* breathing = rMedium;
    if (led.BRIGHT_LEVEL == 0) {
        breathing = rClose;
    } else {
        for (const SpeedRow& r : kSpeeds)
            if (r.speed == led.BREATH_SPEED) breathing = this->*r.button;
    }
    breathing->setChecked(true);

    // A colour that is none of the presets shows the first one (red) and is not previewed.
    const QRgb colour = qRgb(led.R, led.G, led.B);
    const TLightColor* shown = nullptr;
    for (const TLightColor& preset : FLight_Colors) {
        if (preset.Color == colour) {
            shown = &preset;
            break;
        }
    }
    if (shown) PreviewLed();
    ImageLightColor->setPixmap((shown ? shown : &FLight_Colors[0])->Image->renderedPixmap());

    NBFireDelay->setValue(fireSpeed);
    NBFIRECOUNT->setValue(fireCount);
}
