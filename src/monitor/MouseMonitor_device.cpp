// The monitor's device check, its device watch and the links to the configuration program.

#include "monitor/MouseMonitor.h"

#include "config/MainConfig_ids.h"
#include "device/uiHIDData.h"
#include "device/uiHook.h"
#include "monitor/TrayIcon.h"
#include "platform/fs.h"
#include "platform/guard.h"
#include "platform/hid.h"
#include "platform/ipc.h"
#include "platform/shell.h"
#include "profile/DMUnit.h"

#include <QMetaObject>
#include <QTimer>

#include <memory>

namespace {

bool MouseIsPresent(TuiHIDData& AHIDData) {
    // The request carries a whole report buffer; it is far too large for the stack.
    auto param = std::make_unique<THIDDataParam>();
    param->UsageAndPage = HidUsageAndPage;
    return AHIDData.IsDeviceExist(*param);
}

// The hardware ids of the interfaces that carry the mouse's vendor collection now.
QStringList MouseInterfaceIds() {
    QStringList ids;
    const auto interfaces = platform::hid::currentBackend()->enumerate();
    if (!interfaces) return ids;
    for (const platform::hid::InterfaceInfo& i : *interfaces)
        if (i.collection.usage.page == HidUsageAndPage.UsagePage && i.collection.usage.usage == HidUsageAndPage.Usage)
            ids += i.hardwareIds;
    return ids;
}

bool AnyOf(const QStringList& AWanted, const QStringList& AIds) {
    for (const QString& id : AWanted)
        if (AIds.contains(id, Qt::CaseInsensitive)) return true;
    return false;
}

} // namespace

void TKorbanixMonMain::CheckDevice() {
    TimerDeviceArrial->stop();
    // The mouse's ids first, then whether it is there. The watch judges a later removal by these
    // ids, so they must name the mouse whenever the check finds it: read after the check, an
    // unplug between the two would leave them empty, and the watch would take that unplug for
    // another device's. A plug between the two brings an arrival notice, which checks again.
    FMouseIdsAtLastCheck = MouseInterfaceIds();
    const bool present = MouseIsPresent(*uiHIDData1);
    if (MonitorSeamCalls().MousePresenceRead) MonitorSeamCalls().MousePresenceRead();
    if (present) {
        DM->LoadAllProfileInfoFromRegistry();
        DM->LoadProfileGroupSettingInfoFromRegistry();
        DM->LoadCurrentProfileInfoFromRegistry();
        SetupWheelHook();
        // Readers of an earlier check would each deliver every report once more.
        uiHIDData1->HidStopRead();
        uiHIDData1->HidFindAndReadDevice(HidUsageAndPage, QStringLiteral("*"));
        SendCpiUnit();
        TrayIcon1->setVisible(true);
        if (!FStartingUp) ShowConfigProgram();
    } else {
        LoseTheMouse();
    }
}

void TKorbanixMonMain::LoseTheMouse() {
    uiHook1->StopHookMouse();
    TrayIcon1->setVisible(false);
    CloseConfigProgram();
}

// With an include list, a change concerns the mouse when a listed id came or went. With an empty
// list (every vendor collection qualifies), when an id that came belongs to an interface that now
// carries the mouse's collection, or an id that went belonged to one at the last check.
bool TKorbanixMonMain::ConcernsTheMouse(const QStringList& AReportedIds, bool AArrival) const {
    if (!FIncludeHidDeviceList.isEmpty()) return AnyOf(FIncludeHidDeviceList, AReportedIds);
    return AnyOf(AReportedIds, AArrival ? MouseInterfaceIds() : FMouseIdsAtLastCheck);
}

// Arrivals and removals closer together than the delay lead to one check, after the last.
void TKorbanixMonMain::RestartDeviceArrivalTimer() {
    TimerDeviceArrial->stop();
    TimerDeviceArrial->start();
}

void TKorbanixMonMain::uiHIDEventEx1NewDeviceArrival(const QStringList& ANewDevicesList) {
    if (ConcernsTheMouse(ANewDevicesList, true)) RestartDeviceArrivalTimer();
}

void TKorbanixMonMain::uiHIDEventEx1PresentDeviceRemoval(const QStringList& ARemovalDevicesList) {
    if (ConcernsTheMouse(ARemovalDevicesList, false)) RestartDeviceArrivalTimer();
}

void TKorbanixMonMain::TimerDeviceArrialTimer() {
    TimerDeviceArrial->stop();
    CheckDevice();
}

// Comes on the reader's own thread: the work is posted to the main thread, never waited for
// (stopping the readers waits for this thread).
void TKorbanixMonMain::uiHIDData1DeviceNotConnected(const QString&, const QString&) {
    QMetaObject::invokeMethod(
        this, [this] { platform::runGuarded("uiHIDData1DeviceNotConnected", [this] { DeviceGoneOnMainThread(); }); },
        Qt::QueuedConnection);
}

void TKorbanixMonMain::DeviceGoneOnMainThread() {
    if (FDone || MouseIsPresent(*uiHIDData1)) return;
    LoseTheMouse();
    // The watch's own check may never come: when the mouse is back before its removal notice is
    // handled, the watch sees nothing go and nothing come. This check then finds it again.
    RestartDeviceArrivalTimer();
}

// ----- The configuration program ---------------------------------------------------------------

void TKorbanixMonMain::ShowConfigProgram() {
    if (platform::raiseWindow(CfgMainClassName)) return;
    // A program that cannot be started is not reported: the user may start it by hand.
    const QString folder = platform::programFolder();
    platform::startProgram(platform::joinPath(folder, CfgExeName), {}, folder);
}

void TKorbanixMonMain::CloseConfigProgram() {
    // Nothing is posted when no configuration window runs.
    platform::postMessage(CfgMainClassName, WM_QUITCONFIG, 0, 0);
}
