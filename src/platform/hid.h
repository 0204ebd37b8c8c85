#pragma once
// The HID bus: the HID interfaces present (one per top-level collection of each device, as the
// programs expect), their hardware ids, usages and report lengths, and per open interface its
// feature reports and input reports.
//
// Two backends serve it. With KX_MOUSE_EMULATOR set to a socket path every call talks to
// kxmouse-emu there; otherwise the hidraw nodes of the kernel are used (a sysfs walk finds them,
// their report descriptors tell the collections). Results are Windows error codes
// (platform/errors.h), 0 for success.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include <QString>
#include <QStringList>

#include "platform/devinfo.h"
#include "platform/hiddescriptor.h"

namespace platform::emu {
class MessageReader;
}

namespace platform::hid {

// One HID interface: one top-level collection of a device.
struct InterfaceInfo {
    QString path;       // opens the interface; unique among the interfaces present
    QString instanceId; // the device the collection belongs to
    QStringList hardwareIds;
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    Collection collection;
};

// What one wait for an input report ended with.
struct ReadResult {
    enum class Status { Report, Stopped, Failed };
    Status status = Status::Failed;
    std::size_t length = 0;  // Report: bytes written to the buffer, id byte included
    std::uint32_t error = 0; // Failed: the Windows error code
};

// A stop request for input reads: an eventfd that, once set, stays set, so a reader that looks
// at it late still sees it.
class StopSignal {
public:
    StopSignal();
    ~StopSignal();
    StopSignal(const StopSignal&) = delete;
    StopSignal& operator=(const StopSignal&) = delete;

    void set();
    bool isSet() const;
    int fd() const { return fd_; }

private:
    int fd_ = -1;
};

// An open interface. Not shared between threads: each user opens its own.
class Device {
public:
    virtual ~Device() = default;

    // The collection this interface presents (its usage and report lengths).
    virtual const Collection& collection() const = 0;
    // A number that names the open interface while it is open (the file descriptor).
    virtual int handle() const = 0;

    // report[0] is the report id (0 for a device without report ids).
    virtual std::uint32_t setFeature(std::span<const std::uint8_t> report) = 0;
    // report[0] names the report; on success the whole buffer holds it (zero-filled past what
    // the device sent).
    virtual std::uint32_t getFeature(std::span<std::uint8_t> report) = 0;

    // Sleeps until an input report of this collection arrives, stop is set, or the device fails.
    // A report is delivered as the HID library delivers it: id byte first (0 for a device
    // without report ids), zero-filled up to the collection's input report length and cut at
    // the buffer's size.
    virtual ReadResult readInput(std::span<std::uint8_t> buffer, const StopSignal& stop) = 0;
};

class Backend {
public:
    virtual ~Backend() = default;
    // The interfaces present, in a stable order; nullopt when the bus cannot be walked at all.
    virtual std::optional<std::vector<InterfaceInfo>> enumerate() = 0;
    virtual std::unique_ptr<Device> open(const QString& path, std::uint32_t& error) = 0;
};

// The backend for this call: the emulator when KX_MOUSE_EMULATOR is set and not empty, hidraw
// otherwise, or the one a test installed.
std::shared_ptr<Backend> currentBackend();
// Installs a backend for every later call (nullptr returns to the normal choice). For tests.
void setBackendOverride(std::shared_ptr<Backend> backend);

// The kernel's hidraw nodes, found under sysfsRoot/class/hidraw and opened under devRoot.
std::shared_ptr<Backend> makeHidrawBackend(const QString& sysfsRoot = QStringLiteral("/sys"),
                                           const QString& devRoot = QStringLiteral("/dev"));
// kxmouse-emu serving at socketPath.
std::shared_ptr<Backend> makeEmulatorBackend(const QString& socketPath);
// The interfaces of the emulator's List reply, read after its status. A malformed interface ends
// the list; one whose descriptor does not hold the named collection is left out.
std::vector<InterfaceInfo> readEmulatorInterfaces(emu::MessageReader& reply);

// The device node an interface path opens ("/dev/hidraw3" for "/dev/hidraw3#col01"); a path
// without a collection part is its own node.
QString nodeOfInterface(const QString& interfacePath);

// The device information set of a walk: per interface, its hardware ids as SPDRP_HARDWAREID.
DeviceInfoSet deviceInfoSet(const std::vector<InterfaceInfo>& interfaces);

// What the hardware ids of a HID collection are made from.
struct HardwareIdSource {
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    std::optional<std::uint16_t> revision; // bcdDevice of a USB device
    std::optional<int> usbInterface;       // the interface number of a composite USB device
    int collectionNumber = 1;              // 1-based
    int collectionCount = 1;
    Usage usage;
};

// The hardware ids Windows gives a HID collection, most specific first:
//   HID\VID_xxxx&PID_xxxx&REV_xxxx[&MI_xx][&Colnn], HID\VID_xxxx&PID_xxxx[&MI_xx][&Colnn],
//   HID\VID_xxxx&UP:xxxx_U:xxxx, HID_DEVICE_UP:xxxx_U:xxxx, HID_DEVICE
// "&Colnn" only for a device with more than one collection; the REV id only when the revision
// is known.
QStringList makeHardwareIds(const HardwareIdSource& source);

} // namespace platform::hid
