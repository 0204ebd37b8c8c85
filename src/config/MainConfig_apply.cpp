// Apply: every profile record to its store, the pointer settings to the desktop, both modes'
// profiles into the mouse's memory, and the monitor told to reload.

#include "config/MainConfig.h"

#include "config/dialogmessage.h"
#include "config/uiLanguage.h"
#include "device/pubunit_tellmark_commands.h"
#include "device/pubunit_tellmark_encoders.h"
#include "device/pubunit_tellmark_memory.h"
#include "device/uiHIDData.h"
#include "device/uiStdCmd_thread.h"
#include "platform/errors.h"
#include "platform/ipc.h"
#include "platform/pointer.h"
#include "platform/registry.h"
#include "profile/DMUnit.h"
#include "skin/SkinBusyIndicator.h"

#include <QElapsedTimer>

#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>

namespace {

// The desktop's acceleration for each stored PointerAcceleration (thresholds and level).
const platform::AccelerationRow kAccelerationRows[] = {
    {0, 0, 0},
    {7, 0, 1},
    {4, 6, 2},
    {4, 0, 1},
};

// Runs the device calls of a sequence: keeps the first failure (the calls go on after one) and
// adds up the time spent in them.
class DeviceCalls {
public:
    explicit DeviceCalls(qint64& ns) : ns_(ns) {}
    template <class Call> std::uint32_t operator()(Call&& call) {
        QElapsedTimer clock;
        clock.start();
        const std::uint32_t result = call();
        ns_ += clock.nsecsElapsed();
        fail(result);
        return result;
    }
    void fail(std::uint32_t result) {
        if (result != 0 && first_ == 0) first_ = result;
    }
    bool failed() const { return first_ != 0; }

private:
    qint64& ns_;
    std::uint32_t first_ = 0;
};

} // namespace

bool TKorbanixCfgMain::ApplySettings() {
    // Shared with the sequence, which may run later when it had to wait for another one.
    auto result = std::make_shared<bool>(false);
    const bool ranNow = RunDeviceSequence([this, result] {
        FApplyCost = {};
        const qint64 waitedBefore = FSequence.WaitedNs();
        struct CountWaits {
            TKorbanixCfgMain* w;
            qint64 before;
            ~CountWaits() { w->FApplyCost.WaitedNs = w->FSequence.WaitedNs() - before; }
        } countWaits{this, waitedBefore};
        // The active mode written below is the one the mouse's own mode key chose last.
        FollowMouseMode();
        // Every record to its store first; the mouse's copy follows from these. Settings that
        // could not be stored are not applied at all: the mouse would run what the next start
        // and the monitor do not know, so the edits stay pending and the user is told. The mark
        // of an unfinished Apply, stored before them, stays until the mouse holds them.
        if (!StoreAllRecords()) {
            ShowSettingsNotStored();
            return;
        }
        TuiThread::ThreadCallFunction(&TKorbanixCfgMain::ApplySystemMouseParams, &MouseParams, sizeof MouseParams);
        ShowUntakenPointerSettings();

        DeviceCalls device(FApplyCost.DeviceNs);
        const bool connected = device([this] { return MouseIsConnected() ? 0u : ERROR_DEVICE_NOT_CONNECTED; }) == 0;
        if (!connected) {
            // Stored, not in the mouse: the edits stay pending for OK and Apply once it is back.
            ShowMessageDialog(Translate(QStringLiteral("Warning")),
                              Translate(QStringLiteral("    Please connect your mouse device before apply new settings!")),
                              QString());
            return;
        }
        SettingsChanged = false;

        TuiHIDData& hid = *uiHIDData1;
        device([&] { return OpenDeviceWrite(hid); });
        APPLYAniIndicator->start();

        // The mouse's DPI level becomes the current profile's; a level that could not be read,
        // or that the profile cannot hold, leaves the profile's own.
        std::int32_t level = -1;
        const std::uint32_t read = device([&] { return ReadDeviceCurrentCpi(hid, level); });
        if (read == 0 && level >= 0 && level < 4) DM->FCurrentProfileInfo.ConfigInfo.CurrentCPIIndex = level;
        DM->SaveBackToCurrentProfileInfo();

        // Both modes, also when they use the same profile; the copies come from the streams
        // just stored.
        std::uint8_t rateCode[2] = {};
        auto profile = std::make_unique<TMOUSEPROFILEINFO>();
        for (int mode = 0; mode < 2; ++mode) {
            if (!DM->ReadProfileInfo(*profile, DM->FProfileSettingGroup.ProfileIndexOfProfileGroup[mode]))
                device.fail(ERROR_NOT_FOUND);
            if (!WriteProfileToDevice(*profile, mode)) device.fail(ERROR_GEN_FAILURE);
            rateCode[mode] = GetReportRateCode(*profile);
            PumpMessages();
        }

        // The mouse's mode key, pressed while this Apply runs, chose the mode last: the mouse runs
        // it, the monitor stores it, and DM and the stored group take it over. The mode is read
        // inside the write, as the DPI level above is. The window shows it once the write is
        // closed: its refresh may preview a light, which opens and closes a write of its own.
        bool keyChoseMode = false;
        const auto followModeKey = [&] {
            int mode = 0;
            if (ReadDeviceActiveMode(hid, mode) != 0 || !TakeOverMode(mode, false)) return;
            DM->SaveProfileGroupSettingInfoToRegistry();
            keyChoseMode = true;
        };
        const TMOUSECONFIGINFO& current = DM->FCurrentProfileInfo.ConfigInfo;
        device([&] { return WriteRateByte(hid, MakeReportRateByte(rateCode[0], rateCode[1]), DeviceAddrReportRate); });
        followModeKey();
        device([&] { return WriteDeviceByte(hid, std::uint8_t(DM->FProfileGroupIndex), DeviceAddrActiveMode); });
        device([&] { return WriteWheelByte(hid, current.HWVWheelValue, current.WheelLedOnOff, DeviceAddrWheelByte); });
        PumpMessages();
        PumpMessages();

        DeviceCmd1[0] = 1;
        device([&] { return SendOp1Command(hid, DeviceCmd1); });
        // The monitor reloads the stored records before the call returns.
        platform::sendMessage(MonMainClassName, WM_RELOADPROFILE, 0, 0);
        PumpMessages();
        PauseFor(50);
        // A key pressed since the active mode was written: the monitor stores it from the key's
        // report, and this window takes it over here, the last read before the write closes.
        followModeKey();
        device([&] { return CloseDeviceWrite(hid); });
        APPLYAniIndicator->stop();
        // A write that failed leaves the mark too: the next start writes the mouse again.
        if (!device.failed()) DM->MarkApplyUnfinished(false);
        if (keyChoseMode) {
            RebuildMacroMenu();
            RefreshFromProfileGroup();
        }

        if (device.failed()) {
            // Stored, but not in the mouse: say so rather than report a success.
            ShowMessageDialog(Translate(QStringLiteral("Warning")),
                              Translate(QStringLiteral("The settings could not be written into the mouse. Please check its connection and apply again.")),
                              QString());
            return;
        }
        *result = true;
    });
    return ranNow && *result;
}

bool TKorbanixCfgMain::StoreAllRecords() {
    DM->ForgetStoreFailure();
    DM->SaveBackToCurrentProfileInfo();
    // Without the mark nothing is stored: stores the mouse never got would pass for applied.
    if (!DM->MarkApplyUnfinished(true)) return false;
    // Every save is tried, so that as much as can be stored is.
    bool all = true;
    all = DM->SaveCurrentProfileInfoToRegistry() && all;
    all = DM->SaveCurrentProfileInfoToFile() && all;
    all = DM->SaveBackAllProfileInfoToFile() && all;
    all = DM->SaveBackAllProfileInfoToRegistry() && all;
    DM->SaveBackToProfileGroupSettingInfo();
    all = DM->SaveProfileGroupSettingInfoToRegistry() && all;
    return all;
}

void TKorbanixCfgMain::ShowSettingsNotStored() {
    const std::optional<TDM::TStoreFailure>& failure = DM->StoreFailure();
    if (!failure || failure->Path.isEmpty() || failure->Error == 0) {
        const QString text =
            QStringLiteral("The settings could not be saved. Please check the disk space and "
                           "the profile folder.");
        ShowMessageDialog(Translate(QStringLiteral("Warning")), Translate(text), QString());
        return;
    }
    QString reason;
    switch (failure->Error) {
    case EROFS:
        reason = Translate(QStringLiteral("the file system is read-only"));
        break;
    case ENOSPC:
    case EDQUOT:
        reason = Translate(QStringLiteral("there is no space left on the disk"));
        break;
    case EACCES:
    case EPERM:
        reason = Translate(QStringLiteral("permission is denied"));
        break;
    default:
        reason = QString::fromLocal8Bit(std::strerror(failure->Error));
    }
    // A path breaks after its separators when it is longer than a line.
    QString path = failure->Path;
    path.replace(QLatin1Char('/'), QStringLiteral("/\u200B"));
    QString detail = Translate(QStringLiteral("\"%1\" cannot be written.")).arg(path);
    // A profile's own file lies where the user chose: it can be kept elsewhere. (A sentence that
    // ends in an ideographic full stop takes no space after it.)
    if (failure->Profile >= 0) {
        if (!detail.endsWith(QChar(0x3002))) detail += QLatin1Char(' ');
        detail +=
            Translate(QStringLiteral("To keep this profile elsewhere, save it with \"Save to file\" into a "
                                     "folder you can write, then choose that file with \"Load from file\"."));
    }
    ShowMessageDialog(Translate(QStringLiteral("Warning")),
                      Translate(QStringLiteral("The settings could not be saved: %1.")).arg(reason), detail);
}

bool TKorbanixCfgMain::WriteProfileToDevice(TMOUSEPROFILEINFO Profile, int Mode) {
    PumpMessages();
    PauseFor(100);

    // Only the mouse's copy: its fourth and fifth entries carry the profile's fifth and fourth
    // functions, and its eighth entry is fixed.
    SwapButtonFuncInfo(Profile, 3, 4);
    Profile.ConfigInfo.ButtonCount = 8;
    Profile.ConfigInfo.ButtonFuncInfo[7].FuncKind = 0;
    Profile.ConfigInfo.ButtonFuncInfo[7].HWFuncCode = 13;

    TButtonBlock buttons{};
    EncodeButtonBlock(Profile, buttons);
    // The mouse's light takes the colour bytes complemented.
    const TLEDCONFIG& led = Profile.ConfigInfo.LEDConfig;
    TLedBlock light{};
    MakeDeviceLedConfig(std::uint8_t(255 - led.R), std::uint8_t(255 - led.G), std::uint8_t(255 - led.B), light, led);
    auto macros = std::make_unique<TMacroImage>();
    macros->fill(0);
    EncodeMacroImage(Profile, *macros);
    TConfigBlock config{};
    EncodeConfigBlock(Profile, config);
    PumpMessages();

    TuiHIDData& hid = *uiHIDData1;
    const int mode = Mode != 0 ? 1 : 0;
    DeviceCalls device(FApplyCost.DeviceNs);
    device([&] { return WriteButtonBlock(hid, buttons, DeviceModeAddress(DeviceAddrButtonBlock, mode)); });
    device([&] { return mode == 0 ? WriteMacroImageMode1(hid, *macros) : WriteMacroImageMode2(hid, *macros); });
    device([&] { return WriteLedBlock(hid, light, DeviceModeAddress(DeviceAddrLedBlock, mode)); });
    device([&] { return WriteConfigBlock(hid, config, DeviceModeAddress(DeviceAddrConfigBlock, mode)); });
    PumpMessages();
    return !device.failed();
}

void TKorbanixCfgMain::ApplySystemMouseParams(void* Buffer, quint32 Size) {
    if (Buffer == nullptr || Size < sizeof(TMouseParams)) return;
    TMouseParams params;
    std::memcpy(&params, Buffer, sizeof params);
    // An acceleration the suite does not know changes none of the three settings.
    if (params.PointerAcceleration < 0 || params.PointerAcceleration >= int(std::size(kAccelerationRows))) return;
    platform::setPointerAcceleration(kAccelerationRows[params.PointerAcceleration]);
    platform::setPointerSpeed(params.PointerSpeed);
    // "Scroll for one page" is stored as 20 lines; the desktop gets what it means.
    if (params.VWheelSpeed == WheelScrollOnePage)
        platform::setWheelScrollPage();
    else
        platform::setWheelScrollLines(params.VWheelSpeed);
}
