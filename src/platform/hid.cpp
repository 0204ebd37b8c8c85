#include "platform/hid.h"

#include "platform/trust.h"

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <stdexcept>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace platform::hid {

namespace {

std::mutex overrideMutex;
std::shared_ptr<Backend> overrideBackend;

QString hex4(unsigned v) {
    return QStringLiteral("%1").arg(v & 0xFFFF, 4, 16, QLatin1Char('0')).toUpper();
}

} // namespace

StopSignal::StopSignal() : fd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    if (fd_ < 0) throw std::runtime_error("cannot create an eventfd");
}

StopSignal::~StopSignal() {
    ::close(fd_);
}

void StopSignal::set() {
    const std::uint64_t one = 1;
    // The counter only grows; a full counter is still readable, which is all a reader asks.
    [[maybe_unused]] const auto n = ::write(fd_, &one, sizeof one);
}

bool StopSignal::isSet() const {
    // Looked at with poll, not read, so that the signal stays set for every other reader.
    pollfd p{fd_, POLLIN, 0};
    return ::poll(&p, 1, 0) > 0 && (p.revents & POLLIN);
}

std::shared_ptr<Backend> currentBackend() {
    {
        std::lock_guard lock(overrideMutex);
        if (overrideBackend) return overrideBackend;
    }
    const QString socket = trustedSwitch("KX_MOUSE_EMULATOR");
    if (!socket.isEmpty()) return makeEmulatorBackend(socket);
    return makeHidrawBackend();
}

void setBackendOverride(std::shared_ptr<Backend> backend) {
    std::lock_guard lock(overrideMutex);
    overrideBackend = std::move(backend);
}

DeviceInfoSet deviceInfoSet(const std::vector<InterfaceInfo>& interfaces) {
    DeviceInfoSet set;
    set.valid = true;
    set.devices.reserve(interfaces.size());
    for (const InterfaceInfo& i : interfaces) {
        DeviceInfoData d;
        d.instanceId = i.instanceId;
        d.interfacePath = i.path;
        d.multiStringProperties[SPDRP_HARDWAREID] = i.hardwareIds;
        set.devices.push_back(std::move(d));
    }
    return set;
}

QStringList makeHardwareIds(const HardwareIdSource& s) {
    const QString vidPid = QStringLiteral("VID_%1&PID_%2").arg(hex4(s.vendorId), hex4(s.productId));
    QString tail;
    if (s.usbInterface)
        tail += QStringLiteral("&MI_%1").arg(*s.usbInterface & 0xFF, 2, 16, QLatin1Char('0')).toUpper();
    if (s.collectionCount > 1)
        tail += QStringLiteral("&Col%1").arg(s.collectionNumber, 2, 10, QLatin1Char('0'));
    const QString up = QStringLiteral("UP:%1_U:%2").arg(hex4(s.usage.page), hex4(s.usage.usage));

    QStringList ids;
    if (s.revision) ids << QStringLiteral("HID\\%1&REV_%2%3").arg(vidPid, hex4(*s.revision), tail);
    ids << QStringLiteral("HID\\%1%2").arg(vidPid, tail);
    ids << QStringLiteral("HID\\VID_%1&%2").arg(hex4(s.vendorId), up);
    ids << QStringLiteral("HID_DEVICE_%1").arg(up);
    ids << QStringLiteral("HID_DEVICE");
    return ids;
}

} // namespace platform::hid
