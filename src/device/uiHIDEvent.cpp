#include "device/uiHIDEvent.h"

#include "platform/devnotify.h"
#include "platform/guard.h"

#include <QMetaObject>
#include <QTimer>

TuiHIDEvent::TuiHIDEvent(QObject* AOwner) : QObject(AOwner) {
    FNotifier = std::make_unique<platform::DeviceNotifier>(
        [this](const platform::DeviceNotice& Notice) { DeviceNoticeReceived(Notice); });

    // Announce one change as soon as the event loop runs, whether or not the watch is on.
    QMetaObject::invokeMethod(
        this,
        [this] {
            TWMDeviceChange message{DBT_DEVNODES_CHANGED, nullptr};
            DispatchDeviceChange(message);
        },
        Qt::QueuedConnection);

    // A child timer dies with the component, so no tick can come after destruction.
    FTimerToStartMonitor = new QTimer(this);
    FTimerToStartMonitor->setSingleShot(true);
    FTimerToStartMonitor->setTimerType(Qt::PreciseTimer);
    FTimerToStartMonitor->setInterval(StartMonitorInterval);
    connect(FTimerToStartMonitor, &QTimer::timeout, this, [this] {
        platform::runGuarded("TuiHIDEvent start timer", [this] { TimerToStartMonitorTimer(); });
    });
    FTimerToStartMonitor->start();
}

TuiHIDEvent::~TuiHIDEvent() = default;

bool TuiHIDEvent::IsWatching() const {
    return FNotifier && FNotifier->isWatching();
}

void TuiHIDEvent::TimerToStartMonitorTimer() {
    FTimerToStartMonitor->stop();
    DoNotify(OnDeviceArrival);
}

void TuiHIDEvent::DoNotify(const TNotifyEvent& Event) {
    if (Event) Event(this);
}

void TuiHIDEvent::WMDeviceChange(TWMDeviceChange& Message) {
    const bool isInterface =
        Message.Broadcast && Message.Broadcast->dbcc_devicetype == DBT_DEVTYP_DEVICEINTERFACE;
    switch (Message.Event) {
    case DBT_DEVNODES_CHANGED:
        DoNotify(OnDeviceChange);
        break;
    case DBT_DEVICEARRIVAL:
        if (isInterface) DoNotify(OnDeviceArrival);
        break;
    case DBT_DEVICEREMOVECOMPLETE:
        if (isInterface) DoNotify(OnDeviceRemove);
        break;
    default:
        break;
    }
}

void TuiHIDEvent::DispatchDeviceChange(TWMDeviceChange& Message) {
    platform::runGuarded("TuiHIDEvent device change", [&] { WMDeviceChange(Message); });
}

// Each notice comes as a call of its own from the event loop (a posted message); a notice still
// waiting when this component is destroyed is dropped with the notifier.
void TuiHIDEvent::DeviceNoticeReceived(const platform::DeviceNotice& Notice) {
    quint32 event = DBT_DEVNODES_CHANGED;
    if (Notice.kind == platform::DeviceNotice::Arrival)
        event = DBT_DEVICEARRIVAL;
    else if (Notice.kind == platform::DeviceNotice::Removal)
        event = DBT_DEVICEREMOVECOMPLETE;
    const TDevBroadcastDeviceInterface broadcast{DBT_DEVTYP_DEVICEINTERFACE, Notice.interfacePath};
    TWMDeviceChange message{event, event == DBT_DEVNODES_CHANGED ? nullptr : &broadcast};
    DispatchDeviceChange(message);
}
