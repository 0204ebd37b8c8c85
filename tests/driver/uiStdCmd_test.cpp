// The driver command component: what it reads from config.ini, its control requests against
// in-process fake drivers, the listed-device check, the 64-bit check and the relayed events.

#include "driver/uiStdCmd.h"

#include "platform/ctldev.h"
#include "platform/errors.h"
#include "platform/fs.h"
#include "platform/osinfo.h"

#include "support/Emulator.h"
#include "support/TempEnv.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <QDir>

#include <atomic>
#include <chrono>
#include <limits>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Descriptors this process has open.
int openDescriptors() {
    return int(
        QDir("/proc/self/fd").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System).size());
}

class TuiSTDCommandTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { kxtest::ensureCoreApplication(); }
    void SetUp() override { platform::setProgramFolder(env.path("program")); }
    void TearDown() override { platform::setProgramFolder({}); }

    void writeConfig(const QByteArray& text) { kxtest::writeFile(env.path("program/config.ini"), text); }

    // A fake driver serving `name` with this handler, on a thread of its own.
    std::unique_ptr<platform::ctldev::Server> fakeDriver(const QString& name,
                                                         platform::ctldev::Server::Handler handler) {
        auto server = std::make_unique<platform::ctldev::Server>(std::move(handler));
        QString error;
        if (!server->listen(name, error)) throw std::runtime_error(error.toStdString());
        server->start();
        return server;
    }

    kxtest::TempEnv env;
};

TEST_F(TuiSTDCommandTest, ConfigIniGivesTheDeviceListAndTheDriverSettings) {
    const struct {
        const char* name;
        const char* config; // nullptr: no file
        QStringList list;
        TDriverInfo info;
    } cases[] = {
        {"no file", nullptr, {}, {}},
        {"id2 missing",
         "[usbdevicelist]\nid1=HID\\VID_1234&PID_0001\nid3=HID\\VID_1234&PID_0003\n",
         {"HID\\VID_1234&PID_0001"},
         {}},
        {"an empty value ends the list", "[usbdevicelist]\nid1=A\nid2=\nid3=C\n", {"A"}, {}},
        {"all seven keys",
         "[usbdevicelist]\nid1=A\nid2=B\n"
         "[DEVICE]\nInfFileName=kx.inf\nFileName=kx.sys\nServiceName=kxsvc\nDeviceName=kxdev\n"
         "WHQL=1\nX32WHQL=2\nUpperFilter=1\n",
         {"A", "B"},
         {"kx.inf", "kx.sys", "kxsvc", "kxdev", 1, 2, 1}},
    };
    for (const auto& c : cases) {
        QFile::remove(env.path("program/config.ini"));
        if (c.config) writeConfig(c.config);
        TuiSTDCommand cmd;
        SCOPED_TRACE(c.name);
        EXPECT_EQ(cmd.UsbDeviceList(), c.list);
        const TDriverInfo& got = cmd.DriverInfo();
        EXPECT_EQ(got.InfFileName, c.info.InfFileName);
        EXPECT_EQ(got.FileName, c.info.FileName);
        EXPECT_EQ(got.ServiceName, c.info.ServiceName);
        EXPECT_EQ(got.DeviceName, c.info.DeviceName);
        EXPECT_EQ(got.WHQL, c.info.WHQL);
        EXPECT_EQ(got.X32WHQL, c.info.X32WHQL);
        EXPECT_EQ(got.UpperFilter, c.info.UpperFilter);
        EXPECT_EQ(cmd.DevicePath(), "\\\\.\\" + c.info.DeviceName);
        EXPECT_EQ(cmd.HidOverlappedWrite(), -1);
        EXPECT_TRUE(cmd.ConfigProblems().isEmpty());
    }
    EXPECT_EQ(TDriverInfo{}.DeviceName, "usbrvtk00001");
    EXPECT_EQ(TuiSTDCommand::FUSBGuid.toString(QUuid::WithBraces).toUpper(),
              "{745A17A0-74D3-11D0-B6FE-00A0C90F57DA}");
}

TEST_F(TuiSTDCommandTest, DeviceNameAbcReachesTheSocketAbc) {
    writeConfig("[DEVICE]\nDeviceName=abc\n");
    std::atomic<int> abcRequests{0}, defaultRequests{0};
    auto abc = fakeDriver("abc", [&](std::uint32_t, QByteArray&) { return ++abcRequests, ERROR_SUCCESS; });
    auto other = fakeDriver("usbrvtk00001",
                            [&](std::uint32_t, QByteArray&) { return ++defaultRequests, ERROR_SUCCESS; });
    TuiSTDCommand cmd;
    EXPECT_EQ(cmd.DevicePath(), "\\\\.\\abc");
    std::uint16_t level = 3;
    EXPECT_EQ(cmd.DeviceRW(&level, 2, 0x8000800C), ERROR_SUCCESS);
    EXPECT_EQ(abcRequests, 1);
    EXPECT_EQ(defaultRequests, 0);
}

TEST_F(TuiSTDCommandTest, RefusedNamesAreReportedAndDeviceRWOpensNothing) {
    // Without the check, "-x" and the long name would reach a driver serving them, and the
    // others would lead out of the control-device folder.
    const QString longName(65, 'a');
    for (const QString& name : {QString("../x"), QString("a/b"), QString(""), QString(".."), QString("-x"),
                                QString(".hidden"), QString("a b"), longName}) {
        SCOPED_TRACE(name.toStdString());
        writeConfig("[DEVICE]\nDeviceName=" + name.toUtf8() + "\n");
        std::atomic<int> requests{0};
        std::unique_ptr<platform::ctldev::Server> reachable;
        if (!platform::ctldev::socketPath(name).isEmpty())
            reachable =
                fakeDriver(name, [&](std::uint32_t, QByteArray&) { return ++requests, ERROR_SUCCESS; });
        TuiSTDCommand cmd;
        ASSERT_EQ(cmd.ConfigProblems().size(), 1);
        EXPECT_TRUE(cmd.ConfigProblems().at(0).contains("DeviceName"))
            << cmd.ConfigProblems().at(0).toStdString();
        std::uint8_t buffer[2] = {1, 2};
        EXPECT_EQ(cmd.DeviceRW(buffer, 2, 0x8000800C), ERROR_INVALID_NAME);
        EXPECT_EQ(requests, 0);
        EXPECT_EQ(buffer[0], 1);
    }
    EXPECT_TRUE(IsValidDriverName(QString(64, 'a')));
    EXPECT_TRUE(IsValidDriverName("usb_rvtk-00.1"));

    // Each of the four names is checked and reported under its own key.
    writeConfig("[DEVICE]\nServiceName=../svc\nInfFileName=a/b.inf\nFileName=x.sys\n");
    TuiSTDCommand cmd;
    ASSERT_EQ(cmd.ConfigProblems().size(), 2);
    EXPECT_TRUE(cmd.ConfigProblems().at(0).contains("ServiceName"));
    EXPECT_TRUE(cmd.ConfigProblems().at(1).contains("InfFileName"));
    std::uint8_t byte = 0;
    EXPECT_EQ(cmd.DeviceRW(&byte, 1, 1), ERROR_NOT_READY) << "a good DeviceName is still used";
}

TEST_F(TuiSTDCommandTest, DeviceRWAgainstFakeDrivers) {
    TuiSTDCommand cmd;
    // After every outcome the handle is invalid again and the descriptors are as before the
    // call (the fake's own connection closes once its handler is done).
    int before = 0;
    auto expectClosed = [&] {
        EXPECT_EQ(cmd.HidOverlappedWrite(), -1);
        EXPECT_TRUE(kxtest::waitUntil([&] { return openDescriptors() == before; }, 3000))
            << "a descriptor is left open";
    };

    // Nothing listening: 21 on every call, the buffer untouched.
    for (int i = 0; i < 3; ++i) {
        before = openDescriptors();
        std::uint8_t buffer[4] = {1, 2, 3, 4};
        EXPECT_EQ(cmd.DeviceRW(buffer, 4, 0x80008004), ERROR_NOT_READY);
        EXPECT_EQ(QByteArray(reinterpret_cast<char*>(buffer), 4).toHex(), "01020304");
        expectClosed();
    }

    // A driver started between two calls is found by the second; its write-back is visible.
    {
        std::uint32_t seenCode = 0;
        auto driver = fakeDriver("usbrvtk00001", [&](std::uint32_t code, QByteArray& bytes) {
            seenCode = code;
            if (!bytes.isEmpty()) bytes[0] = char(0xAA);
            return ERROR_SUCCESS;
        });
        before = openDescriptors();
        std::uint8_t buffer[4] = {1, 2, 3, 4};
        EXPECT_EQ(cmd.DeviceRW(buffer, 4, 0x80008004), ERROR_SUCCESS);
        EXPECT_EQ(seenCode, 0x80008004u);
        EXPECT_EQ(QByteArray(reinterpret_cast<char*>(buffer), 4).toHex(), "aa020304");
        expectClosed();
        EXPECT_EQ(cmd.DeviceRW(nullptr, 0, 0x8000800C), ERROR_SUCCESS) << "a request without bytes";
        expectClosed();
    }

    // A driver's error passes through and leaves the buffer.
    {
        auto driver = fakeDriver("usbrvtk00001", [](std::uint32_t, QByteArray& bytes) {
            bytes.fill('\0');
            return ERROR_ACCESS_DENIED;
        });
        before = openDescriptors();
        std::uint8_t buffer[2] = {9, 9};
        EXPECT_EQ(cmd.DeviceRW(buffer, 2, 0x8000800C), ERROR_ACCESS_DENIED);
        EXPECT_EQ(buffer[0], 9);
        expectClosed();
    }

    // A hanging driver ends the call with 121.
    {
        std::atomic<bool> handlerDone{false};
        auto driver = fakeDriver("usbrvtk00001", [&](std::uint32_t, QByteArray&) {
            std::this_thread::sleep_for(1s);
            handlerDone = true;
            return ERROR_SUCCESS;
        });
        before = openDescriptors();
        std::uint8_t buffer[2] = {5, 6};
        EXPECT_EQ(cmd.DeviceRW(buffer, 2, 0x8000800C), ERROR_SEM_TIMEOUT);
        EXPECT_FALSE(handlerDone) << "the call did not wait for the driver";
        EXPECT_EQ(buffer[0], 5);
        expectClosed();
    }
}

TEST_F(TuiSTDCommandTest, CountsOutsideTheChannelAreRefusedBeforeAnyIO) {
    std::atomic<int> requests{0};
    auto driver =
        fakeDriver("usbrvtk00001", [&](std::uint32_t, QByteArray&) { return ++requests, ERROR_SUCCESS; });
    TuiSTDCommand cmd;
    std::vector<std::uint8_t> buffer(65537, 1);
    EXPECT_EQ(cmd.DeviceRW(buffer.data(), -1, 1), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(cmd.DeviceRW(buffer.data(), std::numeric_limits<std::int32_t>::min(), 1),
              ERROR_INVALID_PARAMETER);
    EXPECT_EQ(cmd.DeviceRW(buffer.data(), 65537, 1), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(cmd.DeviceRW(buffer.data(), 1, 1), ERROR_SUCCESS) << "the driver is there";
    EXPECT_EQ(cmd.DeviceRW(buffer.data(), 65536, 1), ERROR_SUCCESS) << "64 KiB is the most";
    EXPECT_EQ(requests, 2);
}

TEST_F(TuiSTDCommandTest, HardwareIdsInConfigUsbList) {
    writeConfig("[usbdevicelist]\nid1=HID\\VID_1234&PID_5678&MI_01\nid2=USB\\VID_1234&PID_5678\n");
    TuiSTDCommand cmd;
    const struct {
        const char* name;
        QStringList given;
        bool listed;
    } cases[] = {
        {"same id, other case", {"hid\\vid_1234&pid_5678&mi_01"}, true},
        {"a prefix", {"HID\\VID_1234&PID_5678"}, false},
        {"longer than listed", {"USB\\VID_1234&PID_5678&REV_0100"}, false},
        {"a substring", {"VID_1234&PID_5678"}, false},
        {"empty list", {}, false},
        {"the second given id listed", {"HID_DEVICE", "USB\\VID_1234&PID_5678"}, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cmd.HardwareIdsInConfigUsbList(c.given), c.listed) << c.name;
}

TEST(IsWindows64Test, NativeArchitectureAndBitness) {
    // A 64-bit process on 64-bit Windows counts as 64-bit: the process's own bitness counts as
    // well as WOW64, which only a 32-bit process runs under.
    struct Case {
        const char* name;
        std::optional<std::uint16_t> native;
        bool process64;
        std::optional<bool> wow64;
        bool expected;
    };
    const Case cases[] = {
        {"native query missing", std::nullopt, true, false, false},
        {"native query missing, 32-bit under WOW64", std::nullopt, false, true, false},
        {"32-bit Windows", platform::PROCESSOR_ARCHITECTURE_INTEL, false, false, false},
        {"32-bit process under WOW64 on AMD64", platform::PROCESSOR_ARCHITECTURE_AMD64, false, true, true},
        {"32-bit process under WOW64 on IA64", platform::PROCESSOR_ARCHITECTURE_IA64, false, true, true},
        {"32-bit process under WOW64 on ARM64", platform::PROCESSOR_ARCHITECTURE_ARM64, false, true, false},
        {"32-bit process, WOW64 query missing", platform::PROCESSOR_ARCHITECTURE_AMD64, false, std::nullopt,
         false},
        {"64-bit process on AMD64", platform::PROCESSOR_ARCHITECTURE_AMD64, true, false, true},
        {"64-bit process on AMD64, WOW64 query missing", platform::PROCESSOR_ARCHITECTURE_AMD64, true,
         std::nullopt, true},
        {"64-bit process on ARM64", platform::PROCESSOR_ARCHITECTURE_ARM64, true, false, false},
    };
    for (const Case& c : cases) {
        platform::OsFacts facts;
        facts.platformId = platform::VER_PLATFORM_WIN32_NT;
        facts.nativeArchitecture = c.native;
        facts.process64 = c.process64;
        facts.wow64 = c.wow64;
        EXPECT_EQ(IsWindows64(facts), c.expected) << c.name;
    }
    // This host: a 64-bit build on x86_64 counts as 64-bit.
    const platform::OsFacts host = platform::osFacts();
    if (host.nativeArchitecture == platform::PROCESSOR_ARCHITECTURE_AMD64 && host.process64) {
        EXPECT_TRUE(IsWindows64());
    }
}

TEST_F(TuiSTDCommandTest, ArrivalAndRemovalAreRelayedWithTheInternalComponentAsSender) {
    kxtest::Emulator::Options options;
    options.interfaces = 2;
    kxtest::Emulator emu(env, options);
    const std::size_t interfaces = 3; // the pointer interface and two vendor ones

    TuiSTDCommand cmd;
    std::vector<QObject*> arrivals, removals;
    cmd.OnDeviceArrialEvent = [&](QObject* sender) { arrivals.push_back(sender); };
    cmd.OnDeviceRemovalEvent = [&](QObject* sender) { removals.push_back(sender); };

    kxtest::runEventsFor(1000);
    EXPECT_TRUE(arrivals.empty()) << "the first arrival comes about 1.5 s after creation";
    ASSERT_TRUE(kxtest::waitUntil([&] { return arrivals.size() == 1; }, 3000));
    QObject* internal = arrivals.front();
    ASSERT_NE(internal, &cmd);
    EXPECT_EQ(internal->parent(), &cmd) << "the sender is the component's own arrival component";
    EXPECT_NE(dynamic_cast<TuiHIDEvent*>(internal), nullptr);
    // It shows nothing: made under a plain QCoreApplication (where a window would abort), its one
    // child is that arrival component.
    EXPECT_EQ(cmd.children().size(), 1);

    emu.unplug();
    ASSERT_TRUE(kxtest::waitUntil([&] { return removals.size() == interfaces; }, 5000));
    emu.plug();
    ASSERT_TRUE(kxtest::waitUntil([&] { return arrivals.size() == 1 + interfaces; }, 5000));
    kxtest::runEventsFor(100);
    EXPECT_EQ(removals.size(), interfaces);
    EXPECT_EQ(arrivals.size(), 1 + interfaces);
    for (QObject* sender : arrivals)
        EXPECT_EQ(sender, internal);
    for (QObject* sender : removals)
        EXPECT_EQ(sender, internal);
}

} // namespace
