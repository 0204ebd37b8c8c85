#include "device/uiHIDEvent.h"

#include "platform/devnotify.h"
#include "platform/guard.h"

#include <QMetaObject>
#include <QTimer>

TuiHIDEvent::TuiHIDEvent(QObject* AOwner) : QObject(AOwner) {
    FNotifier = std::make_unique<platform::DeviceNotifier>(
        [this](const platform::DeviceNotice& Notice) { PostDeviceNotice(Notice); });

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

// Notices are handled as posted messages: a handler never runs inside the platform watch, so
// it may even destroy this component, and a message still queued then is dropped with it.
void TuiHIDEvent::PostDeviceNotice(const platform::DeviceNotice& Notice) {
    quint32 event = DBT_DEVNODES_CHANGED;
    if (Notice.kind == platform::DeviceNotice::Arrival)
        event = DBT_DEVICEARRIVAL;
    else if (Notice.kind == platform::DeviceNotice::Removal)
        event = DBT_DEVICEREMOVECOMPLETE;
    QMetaObject::invokeMethod(
        this,
        [this, event, path = Notice.interfacePath] {
            TDevBroadcastDeviceInterface broadcast{DBT_DEVTYP_DEVICEINTERFACE, path};
            TWMDeviceChange message{event, event == DBT_DEVNODES_CHANGED ? nullptr : &broadcast};
            DispatchDeviceChange(message);
        },
        Qt::QueuedConnection);
}
