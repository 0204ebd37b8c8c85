#include "platform/devnotify.h"

#include <QSocketNotifier>
#include <QtGlobal>

#include <libudev.h>

#include <cstring>
#include <vector>

namespace platform {

class DeviceNotifier::Backend {
public:
    explicit Backend(DeviceNoticeHandler handler) : handler_(std::move(handler)) {}
    virtual ~Backend() = default;
    bool watching = false;
    QString error;

protected:
    // Hands the notices over one by one. A handler may destroy the notifier; the rest of the
    // batch is then dropped instead of being delivered through a dead object.
    void deliver(const std::vector<DeviceNotice>& notices) {
        std::weak_ptr<char> alive = alive_;
        DeviceNoticeHandler handler = handler_;
        for (const auto& notice : notices) {
            if (alive.expired()) return;
            handler(notice);
        }
    }

private:
    DeviceNoticeHandler handler_;
    std::shared_ptr<char> alive_ = std::make_shared<char>();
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
        std::vector<DeviceNotice> notices;
        while (udev_device* device = udev_monitor_receive_device(monitor_)) {
            const char* action = udev_device_get_action(device);
            const char* node = udev_device_get_devnode(device);
            const QString path = QString::fromLocal8Bit(node ? node : udev_device_get_syspath(device));
            const bool initialised = udev_device_get_is_initialized(device) > 0;
            udev_device_unref(device);
            if (auto notice = noticeFromUdevEvent(action, initialised, path))
                notices.push_back(std::move(*notice));
        }
        deliver(notices);
    }

    udev* udev_ = nullptr;
    udev_monitor* monitor_ = nullptr;
    std::unique_ptr<QSocketNotifier> notifier_;
};

} // namespace

std::optional<DeviceNotice> noticeFromUdevEvent(const char* action, bool initialised, const QString& path) {
    if (!initialised || !action) return std::nullopt;
    if (std::strcmp(action, "add") == 0) return DeviceNotice{DeviceNotice::Arrival, path};
    if (std::strcmp(action, "remove") == 0) return DeviceNotice{DeviceNotice::Removal, path};
    return DeviceNotice{DeviceNotice::DevicesChanged, QString()};
}

DeviceNotifier::DeviceNotifier(DeviceNoticeHandler handler)
    : backend_(std::make_unique<UdevBackend>(std::move(handler))) {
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
