#include "monitor/uiHIDEventEx.h"

#include "device/uiHIDData.h"
#include "platform/devinfo.h"
#include "platform/hid.h"

#include <optional>

namespace {

// The ids that stand for the devices present: the first two hardware ids of each, in walk order,
// a device whose first id is already taken (another collection of a known device) adding none.
// Nothing when the bus cannot be walked.
std::optional<QStringList> TakeSnapshot() {
    const auto interfaces = platform::hid::currentBackend()->enumerate();
    if (!interfaces) return std::nullopt;
    const platform::DeviceInfoSet set = platform::hid::deviceInfoSet(*interfaces);
    QStringList snapshot;
    for (const platform::DeviceInfoData& device : set.devices) {
        const QStringList ids = GetDeviceRegistryPropertyList(set, device, platform::SPDRP_HARDWAREID);
        if (ids.isEmpty()) continue;
        if (snapshot.contains(ids[0], Qt::CaseInsensitive)) continue;
        snapshot << ids[0];
        if (ids.size() >= 2) snapshot << ids[1];
    }
    return snapshot;
}

} // namespace

TuiHIDEventEx::TuiHIDEventEx(QObject* AOwner) : TuiHIDEvent(AOwner) {
    UpdatePresentDevices(umRecord);
}

TuiHIDEventEx::~TuiHIDEventEx() = default;

void TuiHIDEventEx::WMDeviceChange(TWMDeviceChange& Message) {
    const bool isInterface =
        Message.Broadcast && Message.Broadcast->dbcc_devicetype == DBT_DEVTYP_DEVICEINTERFACE;
    switch (Message.Event) {
    case DBT_DEVICEARRIVAL:
        if (!isInterface) break;
        DoNotify(OnDeviceArrival);
        UpdatePresentDevices(umArrival);
        break;
    case DBT_DEVICEREMOVECOMPLETE:
        if (!isInterface) break;
        DoNotify(OnDeviceRemove);
        UpdatePresentDevices(umRemoval);
        break;
    default:
        TuiHIDEvent::WMDeviceChange(Message);
        break;
    }
}

void TuiHIDEventEx::UpdatePresentDevices(int Mode) {
    std::optional<QStringList> snapshot = TakeSnapshot();
    if (!snapshot) return;

    if (Mode == umRecord || Mode == umArrival) {
        // What stays in the snapshot is what was not known before.
        for (qsizetype i = 0; i < snapshot->size();) {
            if (FPresentDevices.contains(snapshot->at(i), Qt::CaseInsensitive)) {
                snapshot->removeAt(i);
            } else {
                FPresentDevices << snapshot->at(i);
                ++i;
            }
        }
        if (Mode == umArrival && OnNewDeviceArrival && !snapshot->isEmpty()) {
            const QStringList& newDevices = *snapshot;
            OnNewDeviceArrival(newDevices);
        }
    } else if (Mode == umRemoval) {
        QStringList removed;
        for (qsizetype i = 0; i < FPresentDevices.size();) {
            if (snapshot->contains(FPresentDevices.at(i), Qt::CaseInsensitive)) {
                ++i;
            } else {
                removed << FPresentDevices.takeAt(i);
            }
        }
        if (OnPresentDeviceRemoval && !removed.isEmpty()) {
            const QStringList& removalDevices = removed;
            OnPresentDeviceRemoval(removalDevices);
        }
    }
}
