// The hidraw backend against a fake sysfs tree laid out as the kernel lays it out, with real
// report descriptors, and FIFOs standing in for the device nodes.

#include "platform/errors.h"
#include "platform/hid.h"

#include "support/TempEnv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <cerrno>
#include <chrono>
#include <future>
#include <thread>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace platform::hid;
using namespace std::chrono_literals;

namespace {

QByteArray bytes(std::initializer_list<int> values) {
    QByteArray b;
    for (int v : values)
        b.append(char(v));
    return b;
}

const QByteArray PlainMouse =
    bytes({0x05, 0x01, 0x09, 0x02, 0xA1, 0x01, 0x09, 0x01, 0xA1, 0x00, 0x05, 0x09, 0x19,
           0x01, 0x29, 0x03, 0x15, 0x00, 0x25, 0x01, 0x95, 0x03, 0x75, 0x01, 0x81, 0x02,
           0x95, 0x01, 0x75, 0x05, 0x81, 0x01, 0x05, 0x01, 0x09, 0x30, 0x09, 0x31, 0x09,
           0x38, 0x15, 0x81, 0x25, 0x7F, 0x75, 0x08, 0x95, 0x03, 0x81, 0x06, 0xC0, 0xC0});

// Pointer (report 1), a vendor collection 0xFFA0/1 (feature 2 and 4, input 7 and 8) and a
// vendor collection with feature reports only.
const QByteArray CompositeMouse =
    bytes({0x05, 0x01, 0x09, 0x02, 0xA1, 0x01, 0x85, 0x01, 0x09, 0x01, 0xA1, 0x00, 0x05, 0x09, 0x19, 0x01,
           0x29, 0x05, 0x15, 0x00, 0x25, 0x01, 0x95, 0x05, 0x75, 0x01, 0x81, 0x02, 0x95, 0x01, 0x75, 0x03,
           0x81, 0x01, 0x05, 0x01, 0x09, 0x30, 0x09, 0x31, 0x09, 0x38, 0x15, 0x81, 0x25, 0x7F, 0x75, 0x08,
           0x95, 0x03, 0x81, 0x06, 0xC0, 0xC0,
           // vendor 0xFFA0/1
           0x06, 0xA0, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x15, 0x00, 0x26, 0xFF, 0x00, 0x75, 0x08, 0x85, 0x02,
           0x09, 0x01, 0x95, 0x0F, 0xB1, 0x02, 0x85, 0x04, 0x09, 0x01, 0x96, 0xFF, 0x03, 0xB1, 0x02, 0x85,
           0x07, 0x09, 0x01, 0x95, 0x07, 0x81, 0x02, 0x85, 0x08, 0x09, 0x01, 0x95, 0x07, 0x81, 0x02, 0xC0,
           // vendor 0xFFA0/2, features only
           0x06, 0xA0, 0xFF, 0x09, 0x02, 0xA1, 0x01, 0x85, 0x05, 0x09, 0x02, 0x95, 0x3F, 0xB1, 0x02, 0xC0});

// Lays out /sys and /dev as the kernel does for one USB HID device per hidraw node.
class FakeSystem {
public:
    explicit FakeSystem(const QString& root) : sys_(root + "/sys"), dev_(root + "/dev") {
        QDir().mkpath(dev_);
    }

    // A HID device on USB interface usbInterface of a device with interfaces interfaces.
    void addUsbHid(int node, const QString& usbPort, int interfaces, int usbInterface, quint16 vid,
                   quint16 pid, quint16 bcd, const QByteArray& descriptor) {
        const QString usb = sys_ + "/devices/pci0000:00/0000:00:14.0/usb1/" + usbPort;
        const QString intf = usb + QString("/%1:1.%2").arg(usbPort).arg(usbInterface);
        const QString hid =
            intf + QString("/0003:%1:%2.%3").arg(hex4(vid), hex4(pid)).arg(node + 1, 4, 16, QChar('0'));
        const QString name = QString("hidraw%1").arg(node);
        write(usb + "/bcdDevice", hex4(bcd).toLatin1() + "\n");
        write(usb + "/bNumInterfaces", QString("%1\n").arg(interfaces, 2).toLatin1());
        write(intf + "/bInterfaceNumber", QString("%1\n").arg(usbInterface, 2, 16, QChar('0')).toLatin1());
        write(hid + "/report_descriptor", descriptor);
        write(hid + "/uevent", QString("DRIVER=hid-generic\nHID_ID=0003:0000%1:0000%2\nHID_NAME=Fake Mouse\n")
                                   .arg(hex4(vid), hex4(pid))
                                   .toLatin1());
        QDir().mkpath(hid + "/hidraw/" + name);
        QDir().mkpath(sys_ + "/class/hidraw");
        QFile::link("../../", hid + "/hidraw/" + name + "/device");
        QFile::link(QDir(sys_ + "/class/hidraw").relativeFilePath(hid + "/hidraw/" + name),
                    sys_ + "/class/hidraw/" + name);
        const QByteArray fifo = (dev_ + "/" + name).toLocal8Bit();
        if (::mkfifo(fifo.constData(), 0600) != 0) throw std::runtime_error("mkfifo");
    }

    std::shared_ptr<Backend> backend() const { return makeHidrawBackend(sys_, dev_); }
    QString node(int n) const { return dev_ + QString("/hidraw%1").arg(n); }

private:
    static QString hex4(quint16 v) { return QString("%1").arg(v, 4, 16, QChar('0')).toUpper(); }
    static void write(const QString& path, const QByteArray& data) { kxtest::writeFile(path, data); }

    QString sys_;
    QString dev_;
};

class HidrawBackendTest : public ::testing::Test {
protected:
    HidrawBackendTest() : system(env.root()) {
        system.addUsbHid(0, "1-2", 2, 1, 0x4B58, 0x0102, 0x0203, CompositeMouse);
        system.addUsbHid(1, "1-3", 1, 0, 0x1234, 0x5678, 0x0110, PlainMouse);
    }

    kxtest::TempEnv env;
    FakeSystem system;
};

TEST_F(HidrawBackendTest, PresentsOneInterfacePerTopLevelCollection) {
    const auto interfaces = system.backend()->enumerate();
    ASSERT_TRUE(interfaces.has_value());
    ASSERT_EQ(interfaces->size(), 4u);

    struct Expected {
        QString path;
        Usage usage;
        int input, feature;
        QStringList ids;
    };
    const Expected expected[] = {
        {system.node(0) + "#col01",
         {0x01, 0x02},
         5,
         0,
         {"HID\\VID_4B58&PID_0102&REV_0203&MI_01&Col01", "HID\\VID_4B58&PID_0102&MI_01&Col01",
          "HID\\VID_4B58&UP:0001_U:0002", "HID_DEVICE_UP:0001_U:0002", "HID_DEVICE"}},
        {system.node(0) + "#col02",
         {0xFFA0, 0x01},
         8,
         1024,
         {"HID\\VID_4B58&PID_0102&REV_0203&MI_01&Col02", "HID\\VID_4B58&PID_0102&MI_01&Col02",
          "HID\\VID_4B58&UP:FFA0_U:0001", "HID_DEVICE_UP:FFA0_U:0001", "HID_DEVICE"}},
        {system.node(0) + "#col03",
         {0xFFA0, 0x02},
         0,
         64,
         {"HID\\VID_4B58&PID_0102&REV_0203&MI_01&Col03", "HID\\VID_4B58&PID_0102&MI_01&Col03",
          "HID\\VID_4B58&UP:FFA0_U:0002", "HID_DEVICE_UP:FFA0_U:0002", "HID_DEVICE"}},
        // one collection on a single-interface device: neither "&Col" nor "&MI"
        {system.node(1) + "#col01",
         {0x01, 0x02},
         5,
         0,
         {"HID\\VID_1234&PID_5678&REV_0110", "HID\\VID_1234&PID_5678", "HID\\VID_1234&UP:0001_U:0002",
          "HID_DEVICE_UP:0001_U:0002", "HID_DEVICE"}},
    };
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const InterfaceInfo& info = (*interfaces)[i];
        EXPECT_EQ(info.path, expected[i].path);
        EXPECT_EQ(info.collection.usage, expected[i].usage);
        EXPECT_EQ(info.collection.inputReportLength, expected[i].input);
        EXPECT_EQ(info.collection.featureReportLength, expected[i].feature);
        EXPECT_EQ(info.hardwareIds, expected[i].ids);
    }
    EXPECT_EQ((*interfaces)[1].vendorId, 0x4B58);
    EXPECT_EQ((*interfaces)[1].productId, 0x0102);

    // The walk's device information set carries the same ids.
    const auto set = deviceInfoSet(*interfaces);
    EXPECT_EQ(set.devices.at(1).multiStringProperties.at(platform::SPDRP_HARDWAREID), expected[1].ids);
}

TEST_F(HidrawBackendTest, OpensAnInterfaceWithItsCollection) {
    std::uint32_t error = 1;
    const auto device = system.backend()->open(system.node(0) + "#col02", error);
    ASSERT_TRUE(device);
    EXPECT_EQ(error, ERROR_SUCCESS);
    EXPECT_EQ(device->collection().usage, (Usage{0xFFA0, 0x01}));
    EXPECT_GE(device->handle(), 0);

    for (const QString& bad :
         {system.node(0) + "#col04", system.node(0), system.node(7) + "#col01",
          env.root() + "/elsewhere/hidraw0#col01", QString("/dev/../etc/passwd#col01")}) {
        SCOPED_TRACE(bad.toStdString());
        EXPECT_FALSE(system.backend()->open(bad, error));
        EXPECT_EQ(error, ERROR_FILE_NOT_FOUND);
    }
}

TEST_F(HidrawBackendTest, NoHidrawClassMeansNoInterfaces) {
    const auto none = makeHidrawBackend(env.root() + "/nothing", env.root() + "/dev")->enumerate();
    ASSERT_TRUE(none.has_value());
    EXPECT_TRUE(none->empty());
}

// Writes one report into the node and waits until the reader has taken it, so that reports never
// run together in the FIFO.
void feed(int fd, const QByteArray& report) {
    ASSERT_EQ(::write(fd, report.constData(), std::size_t(report.size())), report.size());
    for (int i = 0; i < 5000; ++i) {
        int pending = 0;
        ASSERT_EQ(::ioctl(fd, FIONREAD, &pending), 0);
        if (pending == 0) return;
        std::this_thread::sleep_for(1ms);
    }
    FAIL() << "the reader did not take the report";
}

struct Read {
    ReadResult result;
    QByteArray report;
};

std::future<Read> readAsync(Device& device, StopSignal& stop, std::size_t size) {
    return std::async(std::launch::async, [&device, &stop, size] {
        std::vector<std::uint8_t> buffer(size, 0xEE);
        Read r;
        r.result = device.readInput(buffer, stop);
        r.report = QByteArray(reinterpret_cast<const char*>(buffer.data()), qsizetype(r.result.length));
        return r;
    });
}

TEST_F(HidrawBackendTest, ReadsOnlyTheInputReportsOfItsOwnCollection) {
    std::uint32_t error = 0;
    auto vendor = system.backend()->open(system.node(0) + "#col02", error);
    ASSERT_TRUE(vendor);
    const int writer = ::open(system.node(0).toLocal8Bit().constData(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(writer, 0);

    StopSignal stop;
    auto read = readAsync(*vendor, stop, vendor->collection().inputReportLength);
    feed(writer, bytes({0x01, 0x01, 0x05, 0xFB, 0x00})); // the pointer's report: not this collection's
    feed(writer, bytes({0x08, 0x02, 0x03}));             // short: filled up to 8 bytes
    ASSERT_EQ(read.wait_for(5s), std::future_status::ready);
    const Read r = read.get();
    EXPECT_EQ(r.result.status, ReadResult::Status::Report);
    EXPECT_EQ(r.report, bytes({0x08, 0x02, 0x03, 0, 0, 0, 0, 0}));
    ::close(writer);
}

TEST_F(HidrawBackendTest, ReportsOfADeviceWithoutIdsGetIdZero) {
    std::uint32_t error = 0;
    auto plain = system.backend()->open(system.node(1) + "#col01", error);
    ASSERT_TRUE(plain);
    const int writer = ::open(system.node(1).toLocal8Bit().constData(), O_WRONLY | O_CLOEXEC);
    StopSignal stop;
    auto read = readAsync(*plain, stop, 5);
    feed(writer, bytes({0x01, 0x10, 0xF0, 0x00}));
    ASSERT_EQ(read.wait_for(5s), std::future_status::ready);
    EXPECT_EQ(read.get().report, bytes({0x00, 0x01, 0x10, 0xF0, 0x00}));
    ::close(writer);
}

TEST_F(HidrawBackendTest, AReadWithNothingForItSleepsUntilStopped) {
    std::uint32_t error = 0;
    // A collection without input reports, read with an empty buffer: nothing is ever for it, and
    // the read must neither return nor spin while other collections' reports go by.
    auto featuresOnly = system.backend()->open(system.node(0) + "#col03", error);
    ASSERT_TRUE(featuresOnly);
    const int writer = ::open(system.node(0).toLocal8Bit().constData(), O_WRONLY | O_CLOEXEC);
    StopSignal stop;
    auto read = readAsync(*featuresOnly, stop, 0);
    for (int i = 0; i < 20; ++i)
        feed(writer, bytes({0x08, i}));
    EXPECT_EQ(read.wait_for(50ms), std::future_status::timeout);
    stop.set();
    ASSERT_EQ(read.wait_for(5s), std::future_status::ready);
    EXPECT_EQ(read.get().result.status, ReadResult::Status::Stopped);
    // Set once, the stop stays set for every later read.
    EXPECT_TRUE(stop.isSet());
    EXPECT_EQ(readAsync(*featuresOnly, stop, 0).get().result.status, ReadResult::Status::Stopped);
    ::close(writer);
}

TEST(HidErrors, ErrnoValuesMapToTheCodesCallersTest) {
    const std::pair<int, std::uint32_t> table[] = {
        {0, ERROR_SUCCESS},
        {ENODEV, ERROR_DEVICE_NOT_CONNECTED},
        {ESHUTDOWN, ERROR_DEVICE_NOT_CONNECTED},
        {EIO, ERROR_DEVICE_NOT_CONNECTED},
        {ECONNRESET, ERROR_DEVICE_NOT_CONNECTED},
        {EACCES, ERROR_ACCESS_DENIED},
        {EPERM, ERROR_ACCESS_DENIED},
        {ENOENT, ERROR_FILE_NOT_FOUND},
        {EBADF, ERROR_INVALID_HANDLE},
        {EINVAL, ERROR_INVALID_PARAMETER},
        {ETIMEDOUT, ERROR_SEM_TIMEOUT},
        {EBUSY, ERROR_BUSY},
        {ENOTTY, ERROR_NOT_SUPPORTED},
        {EPIPE, ERROR_GEN_FAILURE},
        {EPROTO, ERROR_GEN_FAILURE},
    };
    for (const auto& [err, code] : table) {
        SCOPED_TRACE(err);
        EXPECT_EQ(platform::windowsErrorFromErrno(err), code);
    }
}

TEST(HidHardwareIds, BluetoothDeviceHasNoRevisionId) {
    // Without a USB device above it there is no bcdDevice: the REV id is left out, not made up.
    EXPECT_EQ(makeHardwareIds({0x046D, 0xB01A, std::nullopt, std::nullopt, 2, 2, {0xFF00, 0x0001}}),
              (QStringList{"HID\\VID_046D&PID_B01A&Col02", "HID\\VID_046D&UP:FF00_U:0001",
                           "HID_DEVICE_UP:FF00_U:0001", "HID_DEVICE"}));
}

} // namespace
