#include "monitor/MouseMonitor_dpi.h"

#include "device/pubunit_tellmark_memory.h"
#include "device/pubunit_tellmark_protocol.h"
#include "driver/uiStdCmd.h"
#include "monitor/MouseMonitor.h"
#include "profile/DMUnit.h"

#include <QTimer>

#include <array>
#include <cstring>

namespace {

// The mouse's input report: 8 bytes, X movement in bytes 2-3, Y in bytes 4-5.
constexpr std::uint16_t InputReportLength = 8;
constexpr std::uint8_t XLowByte = 2, XHighByte = 3, YLowByte = 4, YHighByte = 5;

CPI_LEVEL CpiLevelOf(const TCPISTATE& AState) {
    return {static_cast<std::uint8_t>(AState.Enabled & 0xFF), AState.X, AState.Y};
}

} // namespace

void FillCpiUnitHeader(CPI_UNIT& ACpiUnit) {
    ACpiUnit.password = DeviceCommandTag;
    ACpiUnit.NeedApplyNewCPI = 1;
    ACpiUnit.ReportLength = InputReportLength;
    ACpiUnit.X_LowByte = XLowByte;
    ACpiUnit.X_HighByte = XHighByte;
    ACpiUnit.Y_LowByte = YLowByte;
    ACpiUnit.Y_HighByte = YHighByte;
}

void FillCpiUnitLevels(CPI_UNIT& ACpiUnit, const TMOUSECONFIGINFO& AConfig) {
    static_assert(CpiStateCount > CpiLevelCount);
    for (int i = 0; i < CpiLevelCount; ++i) {
        ACpiUnit.STCpi[i] = CpiLevelOf(AConfig.CPIState[i]);
        ACpiUnit.HWCpi[i] = CpiLevelOf(AConfig.HWCPIState[i]);
    }
    CalcXYCpiRate(ACpiUnit);
}

std::optional<std::uint16_t> CpiLevelForDriver(std::int64_t ALevel) {
    if (ALevel < 0 || ALevel >= CpiLevelCount) return std::nullopt;
    return static_cast<std::uint16_t>(ALevel);
}

std::optional<std::uint16_t> ReadCurrentCpiLevel(TuiHIDData& AHIDData) {
    std::int32_t level = 0;
    if (ReadDeviceCurrentCpi(AHIDData, level) != 0) return std::nullopt;
    return CpiLevelForDriver(level);
}

std::uint32_t SendCpiUnit(TuiSTDCommand& ASTDCommand, const CPI_UNIT& ACpiUnit) {
    std::array<std::uint8_t, sizeof(CPI_UNIT)> buffer;
    std::memcpy(buffer.data(), &ACpiUnit, buffer.size());
    return ASTDCommand.DeviceRW(buffer.data(), static_cast<std::int32_t>(buffer.size()), IOCTL_SET_CPI_UNIT);
}

std::uint32_t SendCurrentCpi(TuiSTDCommand& ASTDCommand, std::uint16_t ACurrentCpi) {
    std::array<std::uint8_t, 2> buffer{static_cast<std::uint8_t>(ACurrentCpi & 0xFF),
                                       static_cast<std::uint8_t>(ACurrentCpi >> 8)};
    return ASTDCommand.DeviceRW(buffer.data(), static_cast<std::int32_t>(buffer.size()),
                                IOCTL_SET_CURRENT_CPI);
}

// ----- The monitor window's table --------------------------------------------------------------

void TKorbanixMonMain::InitCpiUnit() {
    ++MonitorSeamCalls().InitCpiUnit;
    FillCpiUnitHeader(FCPIUNIT);
    FCPIUNIT.CurrentCpi = 0;
    FCPIUNIT.CurrentCpi = ReadCurrentCpiLevel(*uiHIDData1).value_or(0);
    FillCpiUnitLevels(FCPIUNIT, DM->FCurrentProfileInfo.ConfigInfo);
    ::SendCpiUnit(*uiSTDCommand1, FCPIUNIT);
}

// The device check's send. A mouse that arrived after start-up may run at another level than the
// one read then (0 when it was absent), so the level is read afresh; the rest of the table stands.
void TKorbanixMonMain::SendCpiUnit() {
    ++MonitorSeamCalls().SendCpiUnit;
    if (const std::optional<std::uint16_t> level = ReadCurrentCpiLevel(*uiHIDData1))
        FCPIUNIT.CurrentCpi = *level;
    ::SendCpiUnit(*uiSTDCommand1, FCPIUNIT);
}

void TKorbanixMonMain::StopCpiUnit() {
    ++MonitorSeamCalls().StopCpiUnit;
    TimerToSetCurrentCpi->stop();
    FCPIUNIT.NeedApplyNewCPI = 0;
    ::SendCpiUnit(*uiSTDCommand1, FCPIUNIT);
}

void TKorbanixMonMain::TimerToSetCurrentCpiTimer() {
    TimerToSetCurrentCpi->stop();
    SendCurrentCpi(*uiSTDCommand1, FCPIUNIT.CurrentCpi);
}
