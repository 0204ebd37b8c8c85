#include "platform/devnotify.h"

#include "platform/emulatorwatch.h"
#include "platform/trust.h"

#include <QMetaObject>
#include <QObject>
#include <QSocketNotifier>
#include <QTimer>
#include <QtGlobal>

#include <libudev.h>

#include <cstdlib>
#include <cstring>

namespace platform {

class DeviceNotifier::Backend {
public:
    explicit Backend(DeviceNoticeHandler handler) : handler_(std::move(handler)) {}
    virtual ~Backend() = default;
    bool watching = false;
    QString error;

protected:
    // Each notice reaches the handler as a call of its own from the event loop, never from
    // inside the watch: the handler may then even destroy the notifier, and the notices still
    // queued go with it.
    void post(DeviceNotice notice) {
        QMetaObject::invokeMethod(
            &context_,
            [this, notice = std::move(notice)] {
                const DeviceNoticeHandler handler = handler_; // outlives a handler that ends us
                handler(notice);
            },
            Qt::QueuedConnection);
    }

private:
    DeviceNoticeHandler handler_;
    QObject context_; // the queued calls are bound to it and dropped with it
};

namespace {

class UdevBackend final : public DeviceNotifier::Backend {
public:
    explicit UdevBackend(DeviceNoticeHandler handler) : Backend(std::move(handler)) {
        udev_ = udev_new();
        if (!udev_) {
            error = QStringLiteral("udev is not available");
            return;
        }
        // The "udev" source carries events after udev has processed the device, so the
        // device node exists and its permissions are set when the notice arrives.
        monitor_ = udev_monitor_new_from_netlink(udev_, "udev");
        if (!monitor_) {
            error = QStringLiteral("cannot open the udev monitor");
            return;
        }
        if (udev_monitor_filter_add_match_subsystem_devtype(monitor_, "hidraw", nullptr) < 0 ||
            udev_monitor_enable_receiving(monitor_) < 0) {
            error = QStringLiteral("cannot receive udev events");
            return;
        }
        const int fd = udev_monitor_get_fd(monitor_);
        if (fd < 0) {
            error = QStringLiteral("the udev monitor has no socket");
            return;
        }
        notifier_ = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { drain(); });
        watching = true;
    }

    ~UdevBackend() override {
        notifier_.reset();
        if (monitor_) udev_monitor_unref(monitor_);
        if (udev_) udev_unref(udev_);
    }

private:
    // The socket does not block: take every event that is waiting.
    void drain() {
        while (udev_device* device = udev_monitor_receive_device(monitor_)) {
            const char* action = udev_device_get_action(device);
            const char* node = udev_device_get_devnode(device);
            const QString path = QString::fromLocal8Bit(node ? node : udev_device_get_syspath(device));
            const bool initialised = udev_device_get_is_initialized(device) > 0;
            udev_device_unref(device);
            if (auto notice = noticeFromUdevEvent(action, initialised, path)) post(std::move(*notice));
        }
    }

    udev* udev_ = nullptr;
    udev_monitor* monitor_ = nullptr;
    std::unique_ptr<QSocketNotifier> notifier_;
};

// The mouse emulator's plug and unplug, one notice per interface. The emulator may start after
// the program or be restarted under it: while it cannot be reached the backend tries again
// every ReconnectIntervalMs, and each loss and each new connection is a general change, since
// the mouse may have come or gone in between.
class EmulatorBackend final : public DeviceNotifier::Backend {
public:
    static constexpr int ReconnectIntervalMs = 500;

    EmulatorBackend(DeviceNoticeHandler handler, const QString& socketPath)
        : Backend(std::move(handler)), socketPath_(socketPath) {
        retry_.setInterval(ReconnectIntervalMs);
        retry_.setSingleShot(true);
        QObject::connect(&retry_, &QTimer::timeout, [this] {
            if (connectWatch()) {
                qInfo("device notifications are on again: the mouse emulator is back");
                post({DeviceNotice::DevicesChanged, QString()});
            }
        });
        connectWatch();
    }

private:
    // Replaces the watch with a new connection; on failure tries again later.
    bool connectWatch() {
        // Never called from a signal of the old watch (the timer calls it), so it may go here.
        watch_ = std::make_unique<platform::hid::EmulatorWatch>(socketPath_);
        if (!watch_->isConnected()) {
            watching = false;
            error = QStringLiteral("cannot reach the mouse emulator at %1; trying again").arg(socketPath_);
            retry_.start();
            return false;
        }
        using platform::hid::EmulatorWatch;
        QObject::connect(watch_.get(), &EmulatorWatch::interfaceArrived, [this](const QString& path) {
            post({DeviceNotice::Arrival, path});
        });
        QObject::connect(watch_.get(), &EmulatorWatch::interfaceRemoved, [this](const QString& path) {
            post({DeviceNotice::Removal, path});
        });
        QObject::connect(watch_.get(), &EmulatorWatch::connectionLost, [this] {
            watching = false;
            error = QStringLiteral("the mouse emulator closed the connection; trying again");
            qWarning("device notifications are paused: %s", qUtf8Printable(error));
            post({DeviceNotice::DevicesChanged, QString()});
            retry_.start();
        });
        watching = true;
        error.clear();
        return true;
    }

    QString socketPath_;
    std::unique_ptr<platform::hid::EmulatorWatch> watch_;
    QTimer retry_;
};

std::unique_ptr<DeviceNotifier::Backend> makeBackend(DeviceNoticeHandler handler) {
    const QString socket = trustedSwitch("KX_MOUSE_EMULATOR");
    if (!socket.isEmpty()) return std::make_unique<EmulatorBackend>(std::move(handler), socket);
    return std::make_unique<UdevBackend>(std::move(handler));
}

} // namespace

std::optional<DeviceNotice> noticeFromUdevEvent(const char* action, bool initialised, const QString& path) {
    if (!initialised || !action) return std::nullopt;
    if (std::strcmp(action, "add") == 0) return DeviceNotice{DeviceNotice::Arrival, path};
    if (std::strcmp(action, "remove") == 0) return DeviceNotice{DeviceNotice::Removal, path};
    return DeviceNotice{DeviceNotice::DevicesChanged, QString()};
}

DeviceNotifier::DeviceNotifier(DeviceNoticeHandler handler) : backend_(makeBackend(std::move(handler))) {
    if (!backend_->watching) qWarning("device notifications are off: %s", qUtf8Printable(backend_->error));
}

DeviceNotifier::~DeviceNotifier() = default;

bool DeviceNotifier::isWatching() const {
    return backend_->watching;
}

QString DeviceNotifier::errorString() const {
    return backend_->error;
}

} // namespace platform
