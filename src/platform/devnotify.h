#pragma once
// Arrival and removal of HID device interfaces, delivered on the event loop of the thread that
// creates the notifier. Two backends: a udev monitor on the "hidraw" subsystem (devices that
// udev has finished setting up), and the mouse emulator's plug and unplug notices when
// KX_MOUSE_EMULATOR names its socket (kept up while the emulator is away or restarted: it is
// reached again as soon as it is back).

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace platform {

struct DeviceNotice {
    enum Kind {
        Arrival,        // a HID interface appeared
        Removal,        // a HID interface is gone
        DevicesChanged, // some other change of the HID devices
    };
    Kind kind = DevicesChanged;
    QString interfacePath; // the interface's device path; empty for DevicesChanged
};

using DeviceNoticeHandler = std::function<void(const DeviceNotice&)>;

class DeviceNotifier {
public:
    // Starts watching at once. A watch that cannot be set up is not fatal: the notifier then
    // stays silent, and isWatching() and errorString() say why. The emulator's watch is set up
    // again whenever the emulator is back, with a DevicesChanged notice, as is its loss. The handler is called from the
    // event loop of this thread, one call per notice and never from inside the watch, so it may
    // destroy the notifier; notices not yet handled are then dropped.
    explicit DeviceNotifier(DeviceNoticeHandler handler);
    ~DeviceNotifier();
    DeviceNotifier(const DeviceNotifier&) = delete;
    DeviceNotifier& operator=(const DeviceNotifier&) = delete;

    bool isWatching() const;
    QString errorString() const;

    class Backend;

private:
    std::unique_ptr<Backend> backend_;
};

// The notice a udev event of the hidraw subsystem stands for: "add" and "remove" of an
// initialised device are arrival and removal, any other action a general change. Events of
// devices udev has not finished with are dropped (nullopt).
std::optional<DeviceNotice> noticeFromUdevEvent(const char* action, bool initialised, const QString& path);

} // namespace platform
