#pragma once
// TuiHIDEvent tells its owner when a HID device interface arrives or goes away. It turns the
// platform's device notices into device-change messages, handles them in WMDeviceChange (which a
// derived watch may override) and raises OnDeviceArrival, OnDeviceRemove and OnDeviceChange.
// Besides, it reports one change as soon as the event loop runs and one arrival 1,500 ms after
// it was made, so that a program waiting for arrivals also checks for the mouse right after
// start. Everything runs on the event loop of the thread that creates it.

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QTimer;
namespace platform {
class DeviceNotifier;
struct DeviceNotice;
} // namespace platform

// Device-change events (the message's first parameter).
inline constexpr quint32 DBT_DEVNODES_CHANGED = 0x0007;
inline constexpr quint32 DBT_DEVICEARRIVAL = 0x8000;
inline constexpr quint32 DBT_DEVICEQUERYREMOVE = 0x8001;
inline constexpr quint32 DBT_DEVICEREMOVEPENDING = 0x8003;
inline constexpr quint32 DBT_DEVICEREMOVECOMPLETE = 0x8004;

// Kinds of device a broadcast describes.
inline constexpr quint32 DBT_DEVTYP_VOLUME = 0x0002;
inline constexpr quint32 DBT_DEVTYP_DEVICEINTERFACE = 0x0005;

// What a notice says about the device: its kind and, for an interface, its path.
struct TDevBroadcastDeviceInterface {
    quint32 dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    QString dbcc_name;
};

// One device-change message. Broadcast is null for DBT_DEVNODES_CHANGED.
struct TWMDeviceChange {
    quint32 Event = 0;
    const TDevBroadcastDeviceInterface* Broadcast = nullptr;
};

// An event whose only argument is the component that raises it.
using TNotifyEvent = std::function<void(QObject* Sender)>;

class TuiHIDEvent : public QObject {
public:
    explicit TuiHIDEvent(QObject* AOwner = nullptr);
    ~TuiHIDEvent() override;

    TNotifyEvent OnDeviceArrival; // a HID interface arrived; once 1,500 ms after creation
    TNotifyEvent OnDeviceRemove;  // a HID interface was removed
    TNotifyEvent OnDeviceChange;  // devices changed; once as soon as the event loop runs

    static constexpr int StartMonitorInterval = 1500; // ms

    // Whether the platform watch could be set up; without it only the start-up events come.
    bool IsWatching() const;

protected:
    // Handles one device-change message and raises the matching event.
    virtual void WMDeviceChange(TWMDeviceChange& Message);
    void TimerToStartMonitorTimer();

    // Raises an event when it is assigned.
    void DoNotify(const TNotifyEvent& Event);

private:
    // Runs one message through WMDeviceChange inside the exception barrier.
    void DispatchDeviceChange(TWMDeviceChange& Message);
    void DeviceNoticeReceived(const platform::DeviceNotice& Notice);

    std::unique_ptr<platform::DeviceNotifier> FNotifier;
    QTimer* FTimerToStartMonitor = nullptr; // owned as a child
};
