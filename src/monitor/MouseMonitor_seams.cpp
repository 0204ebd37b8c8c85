// The steps of the monitor that the DPI-table, wheel-remapping and mouse-report units fill in.
// Until then each only counts its call.

#include "monitor/MouseMonitor.h"

void TKorbanixMonMain::InitCpiUnit() {
    ++MonitorSeamCalls().InitCpiUnit;
}

void TKorbanixMonMain::SendCpiUnit() {
    ++MonitorSeamCalls().SendCpiUnit;
}

void TKorbanixMonMain::StopCpiUnit() {
    ++MonitorSeamCalls().StopCpiUnit;
}

void TKorbanixMonMain::SetupWheelHook() {
    ++MonitorSeamCalls().SetupWheelHook;
}

void TKorbanixMonMain::uiHIDData1Data(const QString&, const QString&, std::uint8_t, const void*, std::uint16_t) {
    ++MonitorSeamCalls().uiHIDData1Data;
}

void TKorbanixMonMain::WMDeviceKey(std::int64_t, std::int64_t) {
    ++MonitorSeamCalls().WMDeviceKey;
}

void TKorbanixMonMain::WMWheelAction(std::int64_t, std::int64_t) {
    ++MonitorSeamCalls().WMWheelAction;
}
