// The hidraw backend of the HID bus: one kernel node per HID device, one interface per top-level
// collection of its report descriptor.

#include "platform/errors.h"
#include "platform/fs.h"
#include "platform/hid.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include <QDir>
#include <QFileInfo>

#include <fcntl.h>
#include <linux/hidraw.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace platform::hid {

namespace {

constexpr qint64 MaxSysfsFile = 64 * 1024;
// The kernel's largest HID report (HID_MAX_BUFFER_SIZE).
constexpr std::size_t MaxKernelReport = 16384;

const QString CollectionMark = QStringLiteral("#col");

struct Node {
    QString name;   // hidraw3
    QString hidDir; // the HID device's sysfs folder
    ReportDescriptor descriptor;
    std::uint16_t bus = 0;
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    std::optional<std::uint16_t> revision;
    std::optional<int> usbInterface;
};

std::optional<QString> readText(const QString& path) {
    auto data = readWholeFile(path, MaxSysfsFile);
    if (!data) return std::nullopt;
    return QString::fromUtf8(*data).trimmed();
}

std::optional<unsigned> readNumber(const QString& path, int base) {
    auto text = readText(path);
    if (!text) return std::nullopt;
    bool ok = false;
    const unsigned v = text->toUInt(&ok, base);
    return ok ? std::optional<unsigned>(v) : std::nullopt;
}

// HID_ID=0003:00004B58:00000001 in the HID device's uevent.
bool readHidId(const QString& hidDir, Node& node) {
    auto uevent = readText(hidDir + QStringLiteral("/uevent"));
    if (!uevent) return false;
    for (const QString& line : uevent->split(QLatin1Char('\n'))) {
        if (!line.startsWith(QLatin1String("HID_ID="))) continue;
        const QStringList parts = line.mid(7).split(QLatin1Char(':'));
        if (parts.size() != 3) return false;
        bool ok[3] = {false, false, false};
        node.bus = std::uint16_t(parts[0].toUInt(&ok[0], 16));
        node.vendorId = std::uint16_t(parts[1].toUInt(&ok[1], 16));
        node.productId = std::uint16_t(parts[2].toUInt(&ok[2], 16));
        return ok[0] && ok[1] && ok[2];
    }
    return false;
}

// For a USB device the revision comes from the USB device (bcdDevice) and, when the device has
// more than one interface, the interface number joins the ids: the HID device's folder lies in
// the USB interface's folder, which lies in the USB device's.
void readUsbFacts(Node& node) {
    constexpr std::uint16_t BusUsb = 0x03;
    if (node.bus != BusUsb) return;
    const QString interfaceDir = QFileInfo(node.hidDir).absolutePath();
    const QString usbDir = QFileInfo(interfaceDir).absolutePath();
    if (auto rev = readNumber(usbDir + QStringLiteral("/bcdDevice"), 16)) node.revision = std::uint16_t(*rev);
    const auto number = readNumber(interfaceDir + QStringLiteral("/bInterfaceNumber"), 16);
    const auto count = readNumber(usbDir + QStringLiteral("/bNumInterfaces"), 10);
    if (number && count && *count > 1) node.usbInterface = int(*number);
}

std::optional<Node> readNode(const QString& classDir, const QString& name) {
    Node node;
    node.name = name;
    node.hidDir =
        QFileInfo(classDir + QLatin1Char('/') + name + QStringLiteral("/device")).canonicalFilePath();
    if (node.hidDir.isEmpty() || !readHidId(node.hidDir, node)) return std::nullopt;
    auto descriptor = readWholeFile(node.hidDir + QStringLiteral("/report_descriptor"), MaxSysfsFile);
    if (!descriptor) return std::nullopt;
    node.descriptor = parseReportDescriptor(std::span(
        reinterpret_cast<const std::uint8_t*>(descriptor->constData()), std::size_t(descriptor->size())));
    readUsbFacts(node);
    return node;
}

int nodeNumber(const QString& name) {
    return name.mid(6).toInt();
}

class HidrawDevice final : public Device {
public:
    HidrawDevice(int fd, Collection collection, bool usesReportIds)
        : fd_(fd), collection_(std::move(collection)), usesReportIds_(usesReportIds) {}
    ~HidrawDevice() override { ::close(fd_); }

    const Collection& collection() const override { return collection_; }
    int handle() const override { return fd_; }

    std::uint32_t setFeature(std::span<const std::uint8_t> report) override {
        if (report.empty() || report.size() > MaxKernelReport) return ERROR_INVALID_PARAMETER;
        std::vector<std::uint8_t> buf(report.begin(), report.end());
        if (::ioctl(fd_, HIDIOCSFEATURE(buf.size()), buf.data()) < 0) return windowsErrorFromErrno(errno);
        return ERROR_SUCCESS;
    }

    std::uint32_t getFeature(std::span<std::uint8_t> report) override {
        if (report.empty() || report.size() > MaxKernelReport) return ERROR_INVALID_PARAMETER;
        const int n = ::ioctl(fd_, HIDIOCGFEATURE(report.size()), report.data());
        if (n < 0) return windowsErrorFromErrno(errno);
        std::fill(report.begin() + std::min<std::size_t>(std::size_t(n), report.size()), report.end(), 0);
        return ERROR_SUCCESS;
    }

    ReadResult readInput(std::span<std::uint8_t> buffer, const StopSignal& stop) override {
        for (;;) {
            std::array<pollfd, 2> p{{{stop.fd(), POLLIN, 0}, {fd_, POLLIN, 0}}};
            if (::poll(p.data(), p.size(), -1) < 0) {
                if (errno == EINTR) continue;
                return failed(windowsErrorFromErrno(errno));
            }
            if (p[0].revents) return {ReadResult::Status::Stopped, 0, 0};
            if (p[1].revents & POLLNVAL) return failed(ERROR_INVALID_HANDLE);
            if (!(p[1].revents & POLLIN)) return failed(ERROR_DEVICE_NOT_CONNECTED); // POLLHUP, POLLERR
            // One read gives one whole report; the id byte leads it when the device numbers its
            // reports.
            const ssize_t n = ::read(fd_, raw_.data() + 1, raw_.size() - 1);
            if (n < 0) {
                if (errno == EINTR || errno == EAGAIN) continue;
                return failed(windowsErrorFromErrno(errno));
            }
            if (n == 0) return failed(ERROR_DEVICE_NOT_CONNECTED);
            std::span<const std::uint8_t> report;
            if (usesReportIds_) {
                report = std::span<const std::uint8_t>(raw_.data() + 1, std::size_t(n));
            } else {
                raw_[0] = 0; // the HID library's id byte for a device without report ids
                report = std::span<const std::uint8_t>(raw_.data(), std::size_t(n) + 1);
            }
            // The node carries the reports of every collection of the device: keep this one's.
            if (!collection_.hasInputReport(report[0])) continue;
            const std::size_t length = std::min<std::size_t>(
                buffer.size(), std::max<std::size_t>(report.size(), collection_.inputReportLength));
            const std::size_t copied = std::min(length, report.size());
            std::copy_n(report.begin(), copied, buffer.begin());
            std::fill(buffer.begin() + copied, buffer.begin() + length, 0);
            return {ReadResult::Status::Report, length, 0};
        }
    }

private:
    static ReadResult failed(std::uint32_t error) { return {ReadResult::Status::Failed, 0, error}; }

    int fd_;
    Collection collection_;
    bool usesReportIds_;
    std::vector<std::uint8_t> raw_ = std::vector<std::uint8_t>(MaxKernelReport + 1);
};

class HidrawBackend final : public Backend {
public:
    HidrawBackend(QString sysfsRoot, QString devRoot)
        : sysfsRoot_(std::move(sysfsRoot)), devRoot_(std::move(devRoot)) {}

    std::optional<std::vector<InterfaceInfo>> enumerate() override {
        std::vector<InterfaceInfo> result;
        const QDir classDir(classFolder());
        if (!classDir.exists()) return result; // no hidraw devices (or no hidraw driver) yet
        QStringList names = classDir.entryList({QStringLiteral("hidraw*")}, QDir::Dirs | QDir::System);
        std::sort(names.begin(), names.end(),
                  [](const QString& a, const QString& b) { return nodeNumber(a) < nodeNumber(b); });
        for (const QString& name : names) {
            auto node = readNode(classFolder(), name);
            if (!node) continue;
            const int count = int(node->descriptor.collections.size());
            for (const Collection& c : node->descriptor.collections) {
                InterfaceInfo info;
                info.path = devRoot_ + QLatin1Char('/') + name + CollectionMark +
                            QStringLiteral("%1").arg(c.number, 2, 10, QLatin1Char('0'));
                info.instanceId = QFileInfo(node->hidDir).fileName();
                info.vendorId = node->vendorId;
                info.productId = node->productId;
                info.hardwareIds = makeHardwareIds({node->vendorId, node->productId, node->revision,
                                                    node->usbInterface, c.number, count, c.usage});
                info.collection = c;
                result.push_back(std::move(info));
            }
        }
        return result;
    }

    std::unique_ptr<Device> open(const QString& path, std::uint32_t& error) override {
        const qsizetype mark = path.lastIndexOf(CollectionMark);
        bool ok = false;
        const int number = mark < 0 ? 0 : path.mid(mark + CollectionMark.size()).toInt(&ok);
        const QString nodePath = path.left(mark);
        const QString name = QFileInfo(nodePath).fileName();
        if (!ok || !name.startsWith(QLatin1String("hidraw")) ||
            nodePath != devRoot_ + QLatin1Char('/') + name) {
            error = ERROR_FILE_NOT_FOUND;
            return nullptr;
        }
        auto node = readNode(classFolder(), name);
        if (!node || number < 1 || number > int(node->descriptor.collections.size())) {
            error = ERROR_FILE_NOT_FOUND;
            return nullptr;
        }
        const int fd = ::open(nodePath.toLocal8Bit().constData(), O_RDWR | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) {
            error = windowsErrorFromErrno(errno);
            return nullptr;
        }
        error = ERROR_SUCCESS;
        return std::make_unique<HidrawDevice>(fd, node->descriptor.collections[std::size_t(number - 1)],
                                              node->descriptor.usesReportIds);
    }

private:
    QString classFolder() const { return sysfsRoot_ + QStringLiteral("/class/hidraw"); }

    QString sysfsRoot_;
    QString devRoot_;
};

} // namespace

QString nodeOfInterface(const QString& interfacePath) {
    const qsizetype mark = interfacePath.lastIndexOf(CollectionMark);
    return mark < 0 ? interfacePath : interfacePath.left(mark);
}

std::shared_ptr<Backend> makeHidrawBackend(const QString& sysfsRoot, const QString& devRoot) {
    return std::make_shared<HidrawBackend>(sysfsRoot, devRoot);
}

} // namespace platform::hid
