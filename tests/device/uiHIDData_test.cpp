#include "device/uiHIDData.h"

#include "device/pubunit_tellmark_protocol.h"
#include "platform/errors.h"
#include "platform/fs.h"
#include "platform/hid.h"

#include "support/Emulator.h"
#include "support/TempEnv.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <mutex>
#include <thread>

#include <poll.h>

namespace {

using namespace std::chrono_literals;

constexpr USAGE_AND_PAGE Vendor{1, 0xFFA0};
constexpr USAGE_AND_PAGE Pointer{2, 0x01};

QByteArray bytes(std::initializer_list<int> values) {
    QByteArray b;
    for (int v : values)
        b.append(char(v));
    return b;
}

// A request for a feature report of the given id and length, starting with these bytes after the id.
THIDDataParam request(std::uint8_t id, std::uint32_t size, std::initializer_list<int> start = {}) {
    auto p = std::make_unique<THIDDataParam>();
    p->UsageAndPage = HidUsageAndPage;
    p->Data.ReportID = id;
    p->Data.DATASIZE = size;
    std::size_t i = 0;
    for (int v : start)
        p->Data.DATAReally[i++] = std::uint8_t(v);
    return *p;
}

QByteArray reportOf(const THIDDataParam& p) {
    return QByteArray(reinterpret_cast<const char*>(&p.Data.ReportID), qsizetype(p.Data.DATASIZE));
}

// What the events delivered, from whichever thread.
struct Received {
    struct Data {
        QString deviceId, path;
        int reportId;
        QByteArray data;
        bool onMainThread;
    };
    std::mutex mutex;
    std::vector<Data> data;
    std::vector<std::uint32_t> parsed;
    std::vector<bool> lostOnMainThread;
    QStringList lostPaths;

    void attach(TuiHIDData& hid) {
        hid.OnData = [this](const QString& id, const QString& path, std::uint8_t reportId, const void* d,
                            std::uint16_t size) {
            std::lock_guard lock(mutex);
            data.push_back({id, path, reportId, QByteArray(static_cast<const char*>(d), size), isMain()});
        };
        hid.OnDeviceNotConnected = [this](const QString&, const QString& path) {
            std::lock_guard lock(mutex);
            lostOnMainThread.push_back(isMain());
            lostPaths << path;
        };
    }
    std::size_t dataCount() {
        std::lock_guard lock(mutex);
        return data.size();
    }
    std::size_t lostCount() {
        std::lock_guard lock(mutex);
        return lostPaths.size();
    }
    static bool isMain() { return QThread::currentThread() == QCoreApplication::instance()->thread(); }
};

class HidDataTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { kxtest::ensureCoreApplication(); }

    HidDataTest() {
        HidUsageAndPage = Vendor;
        got.attach(hid);
    }

    void writeConfig(const QByteArray& text) { kxtest::writeFile(env.path("program/config.ini"), text); }

    // The program folder of the test, without config.ini until a test writes one: every device
    // qualifies.
    struct ProgramFolder {
        explicit ProgramFolder(const QString& folder) { platform::setProgramFolder(folder); }
        ~ProgramFolder() { platform::setProgramFolder({}); }
    };

    kxtest::TempEnv env;
    ProgramFolder program{env.path("program")};
    Received got; // outlives the component's readers
    TuiHIDData hid;
};

TEST_F(HidDataTest, FilterListDecidesWhichDevicesQualify) {
    kxtest::Emulator emu(env);
    const QByteArray vendorId = "HID\\VID_4B58&PID_0001&REV_0100&Col02";
    struct Case {
        const char* name;
        QByteArray config;
        bool found;
    };
    const Case cases[] = {
        {"first id matches", "[IncludeHIDDeviceList]\nid1=" + vendorId + "\n", true},
        {"second id matches", "[IncludeHIDDeviceList]\nid1=USB\\VID_0000&PID_0000\nid2=" + vendorId + "\n",
         true},
        {"id 3 after a missing id 2 is not read",
         "[IncludeHIDDeviceList]\nid1=USB\\VID_0000&PID_0000\nid3=" + vendorId + "\n", false},
        {"case does not matter", "[includehiddevicelist]\nID1=" + vendorId.toLower() + "\n", true},
        {"only whole ids match", "[IncludeHIDDeviceList]\nid1=HID\\VID_4B58&PID_0001\n", false},
        {"any of the device's ids", "[IncludeHIDDeviceList]\nid1=HID_DEVICE_UP:FFA0_U:0001\n", true},
        {"empty section: every device", "[IncludeHIDDeviceList]\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeConfig(c.config);
        TuiHIDData component; // the list is read when the component is made
        EXPECT_EQ(component.IsDeviceExist(request(2, 16)), c.found);
        auto p = request(2, 16, {DeviceOpSession, 1, 0});
        EXPECT_EQ(component.HidFindAndSetFeatureReport(p), c.found ? ERROR_SUCCESS : ERROR_NOT_FOUND);
    }
}

TEST_F(HidDataTest, EmptyListTakesEveryVendorCollectionAndNoOtherPage) {
    kxtest::Emulator emu(env, {1, {"USB\\VID_9999&PID_9999"}});
    EXPECT_TRUE(hid.HidDeviceList().isEmpty());
    EXPECT_TRUE(hid.IsDeviceExist(request(2, 16)));
    auto otherUsage = request(2, 16);
    otherUsage.UsageAndPage = {2, 0xFFA0};
    EXPECT_FALSE(hid.IsDeviceExist(otherUsage));

    // The pointer collection of the same mouse is neither read nor written.
    hid.HidFindAndReadDevice(HidUsageAndPage, "*");
    emu.input(1, bytes({0x01, 0x05}));
    emu.input(8, bytes({0x02, 0x03}));
    ASSERT_TRUE(kxtest::waitUntil([&] { return got.dataCount() == 1; }));
    kxtest::runEventsFor(50);
    ASSERT_EQ(got.dataCount(), 1u);
    EXPECT_EQ(got.data[0].reportId, 8);
    EXPECT_EQ(got.data[0].deviceId, "USB\\VID_9999&PID_9999");

    auto p = request(2, 16, {DeviceOpSession, 0, 0});
    EXPECT_EQ(hid.HidFindAndSetFeatureReport(p), ERROR_SUCCESS);
    EXPECT_EQ(emu.reports().size(), 1u);
}

TEST_F(HidDataTest, SetWritesEveryMatchingInterface) {
    kxtest::Emulator emu(env, {2});
    auto p = request(2, 16, {DeviceOpSession, 1, 0});
    EXPECT_EQ(hid.HidFindAndSetFeatureReport(p), ERROR_SUCCESS);
    const auto seen = emu.reports();
    ASSERT_EQ(seen.size(), 2u);
    for (const auto& r : seen) {
        EXPECT_TRUE(r.set);
        EXPECT_EQ(r.bytes, bytes({2, 6, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    }
}

TEST_F(HidDataTest, ReportLargerThanTheCollectionsFeatureReportsIsNotSent) {
    kxtest::Emulator emu(env, {1, {}, 64});
    auto big =
        request(4, 1024, {DeviceOpWriteBlock, 0x90, 0, 65, 0, CommandHeaderFill, CommandHeaderFill, 1});
    EXPECT_EQ(hid.HidFindAndSetFeatureReport(big), ERROR_NOT_FOUND);
    EXPECT_EQ(hid.HidFindAndGetFeatureReport(big), ERROR_NOT_FOUND);
    EXPECT_TRUE(emu.reports().empty());

    auto fits = request(3, 64, {DeviceOpWriteBlock, 0x90, 0, 1, 0, CommandHeaderFill, CommandHeaderFill, 7});
    EXPECT_EQ(hid.HidFindAndSetFeatureReport(fits), ERROR_SUCCESS);
    EXPECT_EQ(emu.dump(0x90, 1), bytes({7}));
}

TEST_F(HidDataTest, GetCopiesTheMousesAnswer) {
    kxtest::Emulator emu(env);
    auto write =
        request(2, 16, {DeviceOpWriteBlock, 0x48, 0, 2, 0, CommandHeaderFill, CommandHeaderFill, 4, 1});
    ASSERT_EQ(hid.HidFindAndSetFeatureReport(write), ERROR_SUCCESS);
    EXPECT_GE(write.DeviceHandle, 0u);
    auto read = request(2, 16, {DeviceOpReadBlock, 0x48, 0, 2, 0, CommandHeaderFill, CommandHeaderFill});
    ASSERT_EQ(hid.HidFindAndSetFeatureReport(read), ERROR_SUCCESS);

    auto answer = request(2, 16);
    std::fill(std::begin(answer.Data.DATAReally), std::end(answer.Data.DATAReally), 0xEE);
    ASSERT_EQ(hid.HidFindAndGetFeatureReport(answer), ERROR_SUCCESS);
    EXPECT_EQ(reportOf(answer),
              bytes({2, 3, 0x48, 0, 2, 0, CommandHeaderFill, CommandHeaderFill, 4, 1, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(answer.Data.DATAReally[15], 0xEE); // nothing past DATASIZE is touched
}

TEST_F(HidDataTest, NothingToActOnGivesOneNamedCode) {
    kxtest::Emulator emu(env);
    emu.unplug();
    EXPECT_FALSE(hid.IsDeviceExist(request(2, 16)));
    auto p = request(2, 16);
    EXPECT_EQ(hid.HidFindAndSetFeatureReport(p), ERROR_NOT_FOUND);
    EXPECT_EQ(hid.HidFindAndGetFeatureReport(p), ERROR_NOT_FOUND);
    hid.HidFindAndReadDevice(HidUsageAndPage, "*"); // starts nothing, and nothing fires
    kxtest::runEventsFor(30);
    EXPECT_EQ(got.lostCount(), 0u);

    // Sizes no report can have are refused before any device is touched.
    emu.plug();
    for (std::uint32_t size : {0u, 65537u, 0xFFFFFFFFu}) {
        auto bad = request(2, size);
        EXPECT_EQ(hid.HidFindAndSetFeatureReport(bad), ERROR_INVALID_PARAMETER);
        EXPECT_EQ(hid.HidFindAndGetFeatureReport(bad), ERROR_INVALID_PARAMETER);
    }
    EXPECT_TRUE(emu.reports().empty());
}

TEST_F(HidDataTest, InputReportReachesOnDataOnTheMainThread) {
    kxtest::Emulator emu(env);
    hid.HidFindAndReadDevice(HidUsageAndPage, "*");
    emu.input(8, bytes({0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08}));
    ASSERT_TRUE(kxtest::waitUntil([&] { return got.dataCount() == 1; }));
    const auto& d = got.data[0];
    EXPECT_EQ(d.reportId, 8);
    EXPECT_EQ(d.data, bytes({0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08})); // Size 7: the bytes after the id
    EXPECT_TRUE(d.onMainThread);
    EXPECT_EQ(d.deviceId, "HID\\VID_4B58&PID_0001&REV_0100&Col02");
    EXPECT_EQ(d.path, "kxmouse-emu#col02");

    // A short report arrives zero-filled to the collection's length.
    emu.input(7, bytes({0x01}));
    ASSERT_TRUE(kxtest::waitUntil([&] { return got.dataCount() == 2; }));
    EXPECT_EQ(got.data[1].data, bytes({1, 0, 0, 0, 0, 0, 0}));
}

TEST_F(HidDataTest, FastOnDataDeliversOnTheReaderThread) {
    kxtest::Emulator emu(env);
    hid.FastOnData = true;
    hid.HidFindAndReadDevice(HidUsageAndPage, "*");
    emu.input(8, bytes({0x01, 0x01}));
    ASSERT_TRUE(kxtest::waitUntil([&] { return got.dataCount() == 1; }));
    EXPECT_FALSE(got.data[0].onMainThread);
}

TEST_F(HidDataTest, UnplugEndsTheReaderWithOneNotice) {
    kxtest::Emulator emu(env);
    hid.HidFindAndReadDevice(HidUsageAndPage, "*");
    emu.unplug();
    ASSERT_TRUE(kxtest::waitUntil([&] { return got.lostCount() == 1; }));
    kxtest::runEventsFor(50);
    EXPECT_EQ(got.lostCount(), 1u);
    EXPECT_EQ(got.lostPaths.value(0), "kxmouse-emu#col02");
    EXPECT_FALSE(got.lostOnMainThread.at(0));

    // Reading again after the mouse is back works, once per report.
    emu.plug();
    hid.HidFindAndReadDevice(HidUsageAndPage, "*");
    emu.input(8, bytes({0x02, 0x01}));
    ASSERT_TRUE(kxtest::waitUntil([&] { return got.dataCount() == 1; }));
    kxtest::runEventsFor(50);
    EXPECT_EQ(got.dataCount(), 1u);
}

TEST_F(HidDataTest, StopThenStartDeliversEachReportOnce) {
    kxtest::Emulator emu(env);
    hid.HidStopRead(); // nothing running: harmless
    hid.HidFindAndReadDevice(HidUsageAndPage, "*");
    hid.HidStopRead();
    hid.HidFindAndReadDevice(HidUsageAndPage, "*");
    emu.input(8, bytes({0x02, 0x01}));
    ASSERT_TRUE(kxtest::waitUntil([&] { return got.dataCount() >= 1; }));
    kxtest::runEventsFor(100);
    EXPECT_EQ(got.dataCount(), 1u);
    EXPECT_EQ(got.lostCount(), 0u); // a stop is not a lost device
}

TEST_F(HidDataTest, StopEndsAReaderThatWaitsForTheMainThread) {
    kxtest::Emulator emu(env);
    hid.HidFindAndReadDevice(HidUsageAndPage, "*");
    emu.input(8, bytes({0x02, 0x01}));
    // The reader takes the report and waits for this thread, which runs no events meanwhile.
    std::this_thread::sleep_for(200ms);
    hid.HidStopRead();
    hid.HidFindAndReadDevice(HidUsageAndPage, "*");
    emu.input(8, bytes({0x02, 0x02}));
    ASSERT_TRUE(kxtest::waitUntil([&] { return got.dataCount() >= 1; }));
    kxtest::runEventsFor(150);
    ASSERT_EQ(got.dataCount(), 1u); // the stopped reader's report is dropped, the new one comes once
    EXPECT_EQ(got.data[0].data.left(2), bytes({0x02, 0x02}));
}

TEST_F(HidDataTest, DestroyingTheComponentWhileAReaderWaitsEndsIt) {
    kxtest::Emulator emu(env);
    std::atomic<int> calls{0};
    {
        TuiHIDData hid;
        hid.OnData = [&](const QString&, const QString&, std::uint8_t, const void*, std::uint16_t) {
            ++calls;
        };
        hid.HidFindAndReadDevice(HidUsageAndPage, "*");
        emu.input(8, bytes({0x02, 0x01}));
        std::this_thread::sleep_for(100ms);
    }
    kxtest::runEventsFor(50);
    EXPECT_EQ(calls.load(), 0);
}

// A stop from OnData is final at once: OnParsedData of that same report does not follow it.
TEST_F(HidDataTest, StopFromAHandlerIsFinalEvenForTheSameReport) {
    kxtest::Emulator emu(env);
    std::atomic<int> parsedAfterStop{0};
    std::atomic<bool> stopped{false};
    hid.OnData = [&](const QString&, const QString&, std::uint8_t, const void*, std::uint16_t) {
        hid.HidStopRead();
        stopped = true;
    };
    hid.OnParsedData = [&](const QString&, const QString&, std::uint8_t, std::uint32_t) {
        if (stopped) ++parsedAfterStop;
    };
    hid.HidFindAndReadDevice(HidUsageAndPage, "*");
    emu.input(8, bytes({0x02, 0x01}));
    ASSERT_TRUE(kxtest::waitUntil([&] { return stopped.load(); }));
    kxtest::runEventsFor(100);
    EXPECT_EQ(parsedAfterStop.load(), 0);
}

TEST_F(HidDataTest, ButtonChangesAreTrackedPerReader) {
    kxtest::Emulator emu(env);
    std::vector<std::uint32_t> parsed;
    hid.OnParsedData = [&](const QString&, const QString&, std::uint8_t reportId, std::uint32_t buttons) {
        EXPECT_EQ(reportId, 1);
        parsed.push_back(buttons);
    };
    // Two readers of the same pointer collection: each compares with its own previous report.
    hid.HidFindAndReadDevice(Pointer, "*");
    hid.HidFindAndReadDevice(Pointer, "*");
    emu.input(1, bytes({0x01})); // button 1 down
    ASSERT_TRUE(kxtest::waitUntil([&] { return parsed.size() == 2; }));
    emu.input(1, bytes({0x05})); // button 3 down too
    ASSERT_TRUE(kxtest::waitUntil([&] { return parsed.size() == 4; }));
    emu.input(1, bytes({0x04})); // button 1 up
    ASSERT_TRUE(kxtest::waitUntil([&] { return parsed.size() == 6; }));
    emu.input(1, bytes({0x04, 0x10})); // movement only
    ASSERT_TRUE(kxtest::waitUntil([&] { return parsed.size() == 8; }));
    EXPECT_EQ(parsed, (std::vector<std::uint32_t>{0x10000, 0x10000, 0x30000, 0x30000, 1, 1, 0, 0}));
}

// A bus whose interfaces answer as the test says, to show which interface's result counts.
class ScriptedBackend : public platform::hid::Backend {
public:
    struct Script {
        std::uint32_t setResult = ERROR_SUCCESS;
        std::uint32_t getResult = ERROR_SUCCESS;
        std::uint8_t answer = 0;
        bool opens = true;
    };
    explicit ScriptedBackend(std::vector<Script> scripts) : scripts_(std::move(scripts)) {}

    std::optional<std::vector<platform::hid::InterfaceInfo>> enumerate() override {
        std::vector<platform::hid::InterfaceInfo> all;
        for (std::size_t i = 0; i < scripts_.size(); ++i) {
            platform::hid::InterfaceInfo info;
            info.path = QString("scripted#%1").arg(i);
            info.hardwareIds = {"HID\\VID_4B58&PID_0001"};
            info.collection = vendorCollection();
            all.push_back(info);
        }
        return all;
    }

    std::unique_ptr<platform::hid::Device> open(const QString& path, std::uint32_t& error) override {
        const std::size_t i = path.section('#', 1).toUInt();
        if (!scripts_.at(i).opens) {
            error = ERROR_ACCESS_DENIED;
            return nullptr;
        }
        return std::make_unique<Device>(*this, i);
    }

    std::vector<std::size_t> written; // interfaces, in order

private:
    static platform::hid::Collection vendorCollection() {
        platform::hid::Collection c;
        c.usage = {0xFFA0, 1};
        c.featureReportLength = 4096;
        return c;
    }

    class Device : public platform::hid::Device {
    public:
        Device(ScriptedBackend& bus, std::size_t index)
            : bus_(bus), index_(index), collection_(vendorCollection()) {}
        const platform::hid::Collection& collection() const override { return collection_; }
        int handle() const override { return 100 + int(index_); }
        std::uint32_t setFeature(std::span<const std::uint8_t>) override {
            bus_.written.push_back(index_);
            return bus_.scripts_[index_].setResult;
        }
        std::uint32_t getFeature(std::span<std::uint8_t> report) override {
            const auto& s = bus_.scripts_[index_];
            if (s.getResult == ERROR_SUCCESS) std::fill(report.begin() + 1, report.end(), s.answer);
            return s.getResult;
        }
        platform::hid::ReadResult readInput(std::span<std::uint8_t>,
                                            const platform::hid::StopSignal&) override {
            return {platform::hid::ReadResult::Status::Failed, 0, ERROR_INVALID_HANDLE};
        }

    private:
        ScriptedBackend& bus_;
        std::size_t index_;
        platform::hid::Collection collection_;
    };

    std::vector<Script> scripts_;
};

class ScriptedBus {
public:
    explicit ScriptedBus(std::vector<ScriptedBackend::Script> scripts)
        : backend(std::make_shared<ScriptedBackend>(std::move(scripts))) {
        platform::hid::setBackendOverride(backend);
    }
    ~ScriptedBus() { platform::hid::setBackendOverride(nullptr); }
    std::shared_ptr<ScriptedBackend> backend;
};

TEST_F(HidDataTest, ResultIsThatOfTheLastInterfaceActedOn) {
    {
        ScriptedBus bus({{ERROR_GEN_FAILURE}, {ERROR_SUCCESS}});
        auto p = request(2, 16);
        EXPECT_EQ(hid.HidFindAndSetFeatureReport(p), ERROR_SUCCESS);
        EXPECT_EQ(bus.backend->written, (std::vector<std::size_t>{0, 1}));
        EXPECT_EQ(p.DeviceHandle, 101u);
    }
    {
        ScriptedBus bus({{ERROR_SUCCESS}, {ERROR_GEN_FAILURE}});
        auto p = request(2, 16);
        EXPECT_EQ(hid.HidFindAndSetFeatureReport(p), ERROR_GEN_FAILURE);
        EXPECT_EQ(bus.backend->written.size(), 2u);
    }
    {
        // A get keeps the answer of the last interface that gave one, and returns the last result.
        ScriptedBus bus({{ERROR_SUCCESS, ERROR_SUCCESS, 0x11}, {ERROR_SUCCESS, ERROR_GEN_FAILURE}});
        auto p = request(2, 16);
        EXPECT_EQ(hid.HidFindAndGetFeatureReport(p), ERROR_GEN_FAILURE);
        EXPECT_EQ(p.Data.DATAReally[0], 0x11);
    }
    {
        // An interface that cannot be opened is passed over.
        ScriptedBus bus({{ERROR_SUCCESS, ERROR_SUCCESS, 0, false}, {ERROR_BUSY}});
        auto p = request(2, 16);
        EXPECT_EQ(hid.HidFindAndSetFeatureReport(p), ERROR_BUSY);
        EXPECT_EQ(bus.backend->written, (std::vector<std::size_t>{1}));
    }
}

TEST_F(HidDataTest, AMouseThisUserMayNotOpenIsNamedOnlyWhenNoInterfaceOpens) {
    {
        ScriptedBus bus({{ERROR_SUCCESS, ERROR_SUCCESS, 0, false}});
        QString node = "stale";
        EXPECT_FALSE(hid.IsDeviceExist(request(2, 16), &node));
        EXPECT_EQ(node, "scripted#0");
    }
    {
        ScriptedBus bus({{ERROR_SUCCESS, ERROR_SUCCESS, 0, false}, {}});
        QString node = "stale";
        EXPECT_TRUE(hid.IsDeviceExist(request(2, 16), &node));
        EXPECT_TRUE(node.isEmpty());
    }
    {
        ScriptedBus bus({});
        QString node = "stale";
        EXPECT_FALSE(hid.IsDeviceExist(request(2, 16), &node));
        EXPECT_TRUE(node.isEmpty());
    }
}

// One interface whose collection is parsed from a report descriptor and whose reader gets the
// given input reports, then waits for the stop.
class ReportingBackend : public platform::hid::Backend {
public:
    ReportingBackend(const QByteArray& descriptor, std::vector<QByteArray> reports)
        : collection_(platform::hid::parseReportDescriptor(
                          std::span(reinterpret_cast<const std::uint8_t*>(descriptor.constData()),
                                    std::size_t(descriptor.size())))
                          .collections.at(0)),
          reports_(std::move(reports)) {}

    std::optional<std::vector<platform::hid::InterfaceInfo>> enumerate() override {
        platform::hid::InterfaceInfo info;
        info.path = "reporting#0";
        info.hardwareIds = {"HID\\VID_4B58&PID_0001"};
        info.collection = collection_;
        return std::vector{info};
    }

    std::unique_ptr<platform::hid::Device> open(const QString&, std::uint32_t&) override {
        return std::make_unique<Device>(*this);
    }

private:
    class Device : public platform::hid::Device {
    public:
        explicit Device(ReportingBackend& bus) : bus_(bus) {}
        const platform::hid::Collection& collection() const override { return bus_.collection_; }
        int handle() const override { return 1; }
        std::uint32_t setFeature(std::span<const std::uint8_t>) override { return ERROR_GEN_FAILURE; }
        std::uint32_t getFeature(std::span<std::uint8_t>) override { return ERROR_GEN_FAILURE; }
        platform::hid::ReadResult readInput(std::span<std::uint8_t> buffer,
                                            const platform::hid::StopSignal& stop) override {
            if (next_ < bus_.reports_.size()) {
                const QByteArray& r = bus_.reports_[next_++];
                std::copy(r.begin(), r.end(), buffer.begin());
                return {platform::hid::ReadResult::Status::Report, buffer.size(), 0};
            }
            pollfd p{stop.fd(), POLLIN, 0};
            ::poll(&p, 1, -1);
            return {platform::hid::ReadResult::Status::Stopped, 0, 0};
        }

    private:
        ReportingBackend& bus_;
        std::size_t next_ = 0;
    };

    platform::hid::Collection collection_;
    std::vector<QByteArray> reports_;
};

TEST_F(HidDataTest, ReportWithoutButtonsLeavesTheButtonStateAlone) {
    // Report 1: three buttons; report 2: one value, no buttons.
    const QByteArray descriptor = bytes({0x06, 0xA0, 0xFF, 0x09, 0x01, 0xA1, 0x01,                         //
                                         0x85, 0x01, 0x05, 0x09, 0x19, 0x01, 0x29, 0x03,                   //
                                         0x15, 0x00, 0x25, 0x01, 0x75, 0x01, 0x95, 0x03, 0x81, 0x02,       //
                                         0x75, 0x05, 0x95, 0x01, 0x81, 0x01,                               //
                                         0x85, 0x02, 0x06, 0xA0, 0xFF, 0x09, 0x02,                         //
                                         0x15, 0x00, 0x26, 0xFF, 0x00, 0x75, 0x08, 0x95, 0x01, 0x81, 0x02, //
                                         0xC0});
    auto backend = std::make_shared<ReportingBackend>(
        descriptor,
        std::vector<QByteArray>{bytes({1, 0x01}), bytes({2, 0x7F}), bytes({1, 0x01}), bytes({1, 0x00})});
    platform::hid::setBackendOverride(backend);
    std::vector<std::uint32_t> parsed;
    hid.OnParsedData = [&](const QString&, const QString&, std::uint8_t, std::uint32_t buttons) {
        parsed.push_back(buttons);
    };
    hid.HidFindAndReadDevice(HidUsageAndPage, "*");
    const bool all = kxtest::waitUntil([&] { return parsed.size() == 4; });
    hid.HidStopRead();
    platform::hid::setBackendOverride(nullptr);
    ASSERT_TRUE(all);
    // Button 1 down; a report without buttons; button 1 still down; button 1 up.
    EXPECT_EQ(parsed, (std::vector<std::uint32_t>{0x10000, 0, 0, 1}));
}

TEST(DeviceRegistryProperty, ReadsMultiStringPropertiesAsTheSetupLayerHandsThemOut) {
    platform::DeviceInfoSet set;
    set.valid = true;
    platform::DeviceInfoData device;
    device.multiStringProperties[platform::SPDRP_HARDWAREID] = {"HID\\VID_4B58&PID_0001", "HID_DEVICE"};
    device.multiStringProperties[platform::SPDRP_UPPERFILTERS] = {"first", "", "after the end"};
    device.multiStringProperties[platform::SPDRP_LOWERFILTERS] = {QString(16382, 'x')};

    EXPECT_EQ(GetDeviceRegistryPropertyList(set, device, platform::SPDRP_HARDWAREID),
              (QStringList{"HID\\VID_4B58&PID_0001", "HID_DEVICE"}));
    EXPECT_EQ(GetDeviceRegistryPropertyList(set, device, platform::SPDRP_UPPERFILTERS), QStringList{"first"});
    // 16,382 characters, their zero and the list's zero fill the 32,768-byte buffer exactly...
    EXPECT_EQ(GetDeviceRegistryPropertyList(set, device, platform::SPDRP_LOWERFILTERS).size(), 1);
    // ...one more does not fit.
    device.multiStringProperties[platform::SPDRP_LOWERFILTERS] = {QString(16383, 'x')};
    EXPECT_TRUE(GetDeviceRegistryPropertyList(set, device, platform::SPDRP_LOWERFILTERS).isEmpty());
    EXPECT_TRUE(GetDeviceRegistryPropertyList(set, device, 0x99).isEmpty());
    set.valid = false;
    EXPECT_TRUE(GetDeviceRegistryPropertyList(set, device, platform::SPDRP_HARDWAREID).isEmpty());
}

} // namespace
