#include "monitor/MouseMonitor_reports.h"

#include "device/pubunit_tellmark_memory.h"
#include "monitor/MouseMonitor.h"
#include "monitor/MouseMonitor_dpi.h"
#include "profile/DMUnit.h"

#include <QTimer>

#include <array>
#include <cstdio>
#include <cstring>

namespace {

// Entry j: the report id, then the 24-bit little-endian mask with bit j alone.
struct TDeviceKeyEntry {
    std::uint8_t ReportID;
    std::uint8_t Mask[3];
};

constexpr std::array<TDeviceKeyEntry, DeviceKeyCount> MakeDeviceKeyTable() {
    std::array<TDeviceKeyEntry, DeviceKeyCount> table{};
    for (int j = 0; j < DeviceKeyCount; ++j) {
        const std::uint32_t bit = 1u << j;
        table[j] = {KeyMaskReportID,
                    {static_cast<std::uint8_t>(bit), static_cast<std::uint8_t>(bit >> 8),
                     static_cast<std::uint8_t>(bit >> 16)}};
    }
    return table;
}

constexpr std::array<TDeviceKeyEntry, DeviceKeyCount> DeviceKeyTable = MakeDeviceKeyTable();
static_assert(DeviceKeyTable[8].Mask[1] == 0x01 && DeviceKeyTable[23].Mask[2] == 0x80);

// Report 8's first data byte.
constexpr std::uint8_t StateModeSwitch = 1;
constexpr std::uint8_t StateCpiLevel = 2;

} // namespace

int DeviceKeyIndex(const std::uint8_t* AMask) {
    for (int j = 0; j < DeviceKeyCount; ++j)
        if (std::memcmp(DeviceKeyTable[j].Mask, AMask, 3) == 0) return j;
    return -1;
}

TDeviceReport DecodeDeviceReport(std::uint8_t ReportID, const void* Data, std::uint16_t Size) {
    if (Size != DeviceReportDataSize || !Data) return {};
    const auto* data = static_cast<const std::uint8_t*>(Data);
    switch (ReportID) {
    case KeyMaskReportID:
        if (const int j = DeviceKeyIndex(data); j >= 0) return {TDeviceReport::Key, j};
        return {};
    case StateReportID:
        if (data[0] == StateCpiLevel) return {TDeviceReport::CpiLevel, data[1]};
        if (data[0] == StateModeSwitch && data[1] == 0) return {TDeviceReport::ModeSwitch, DeviceKeyGroup0};
        if (data[0] == StateModeSwitch && data[1] == 1) return {TDeviceReport::ModeSwitch, DeviceKeyGroup1};
        return {};
    default:
        return {};
    }
}

// ----- The monitor window's handling -----------------------------------------------------------

void TKorbanixMonMain::uiHIDData1Data(const QString&, const QString&, std::uint8_t ReportID, const void* Data,
                                      std::uint16_t Size) {
    ++MonitorSeamCalls().uiHIDData1Data;
    const TDeviceReport report = DecodeDeviceReport(ReportID, Data, Size);
    switch (report.kind) {
    case TDeviceReport::Key:
        std::fprintf(stderr, "KeyIndex = %d postmessage record!\n", report.Value);
        PostMessageToSelf(WM_DEVICEKEY, report.Value, 1);
        break;
    case TDeviceReport::CpiLevel:
        // A level the driver does not have would index past its ten levels.
        if (const std::optional<std::uint16_t> level = CpiLevelForDriver(report.Value)) {
            FCPIUNIT.CurrentCpi = *level;
            TimerToSetCurrentCpi->stop();
            TimerToSetCurrentCpi->start();
        }
        break;
    case TDeviceReport::ModeSwitch:
        PostMessageToSelf(WM_DEVICEKEY, report.Value, 0);
        break;
    case TDeviceReport::Nothing:
        break;
    }
}

// ----- The mouse's mode ------------------------------------------------------------------------
//
// The mouse is the truth about its mode: it switches by its own key and tells of it; the monitor
// stores the new mode, and the configuration program takes it over from the mouse before it next
// writes the active mode. A mode the stores could not take is kept over the stored one (a reload
// would otherwise put the stale stored mode back and hand the driver the other mode's table),
// stored again on a timer and at each reload, and held against the mouse at each reload: the
// configuration program stores the mode the user chose there, writes it into the mouse and then
// asks for the reload, so a mouse that runs another mode than the key chose drops the key's.

// A mode switch on the mouse: the matching profile group becomes the stored one, and everything
// that follows the current profile is rebuilt. The configuration program is not told. The record
// is read again first: the configuration program may have stored it since (a profile file loaded
// under a new name), and only the mode is this switch's to change.
void TKorbanixMonMain::WMDeviceKey(std::int64_t WParam, std::int64_t) {
    ++MonitorSeamCalls().WMDeviceKey;
    if (WParam != DeviceKeyGroup0 && WParam != DeviceKeyGroup1) return;
    FKeyMode = WParam == DeviceKeyGroup0 ? 0 : 1;
    // The key's own report says the mode; a key of report 7 does not switch the mouse itself.
    ReloadProfile(false);
}

void TKorbanixMonMain::KeepKeyMode(bool AskTheMouse) {
    int mode = *FKeyMode;
    // Asked only at the reload the configuration program requests: it waits for the answer then,
    // with no command of its own under way, so the read cannot fall between its set and get. Its
    // write may be open; the mouse answers reads inside one (Apply reads the level there).
    const bool mouseAnswered = AskTheMouse && ReadDeviceActiveMode(*uiHIDData1, mode) == 0;
    const bool stored = mode == DM->FProfileGroupIndex ||
                        (DM->SwitchToProfileGroup(mode) && DM->SaveProfileGroupSettingInfoToRegistry());
    if (!stored) {
        FKeyMode = mode;
        TimerStoreMode->start();
        return;
    }
    TimerStoreMode->stop();
    // Settled: the key's switch by its own store, a reload by the mouse's answer. One stored only
    // by a retry is held against the mouse at the next reload still.
    if (!AskTheMouse || mouseAnswered) FKeyMode.reset();
}

void TKorbanixMonMain::TimerStoreModeTimer() {
    if (!FKeyMode) {
        TimerStoreMode->stop();
        return;
    }
    // As the key's switch: what the configuration program stored meanwhile stays, but the mode.
    DM->LoadProfileGroupSettingInfoFromRegistry();
    DM->SwitchToProfileGroup(*FKeyMode);
    if (DM->SaveProfileGroupSettingInfoToRegistry()) TimerStoreMode->stop();
}

// The mouse may have switched by its key while no monitor ran to store it, or while one that could
// not store it ended: the mode it runs goes before the stored one.
void TKorbanixMonMain::FollowMouseModeAtStart() {
    int mode = 0;
    if (ReadDeviceActiveMode(*uiHIDData1, mode) != 0 || mode == DM->FProfileGroupIndex) return;
    FKeyMode = mode;
    KeepKeyMode(false);
}
