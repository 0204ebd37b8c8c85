// The mouse's input reports at the monitor: a run of reports (id byte, then any number of data
// bytes) through the monitor window's handler and on into what it does with them: keys and mode
// switches posted to itself and carried out (the profile group switched, stored and everything
// rebuilt), DPI levels kept and sent to the filter driver when the burst is over. The window is a
// real TKorbanixMonMain, offscreen, over an in-process emulated mouse; the driver's control device
// is served in-process, so every table and level the monitor sends is checked as the driver
// would get it.
//
// Input: one byte of flags (bit 0: the reports come through the device link's reader on its own
// thread, as from the mouse, rather than straight to the handler with any size), then pieces of
// a length byte and that many bytes, the first of them the report id.
//
// Beyond sanitizer findings, the target aborts when the monitor's handling disagrees with what
// the report means: a level the driver does not have kept or sent, a table or level the driver
// would refuse, a mode switch not carried out or the wrong group made current, a posted key lost.
#include "FuzzEnv.h"
#include "mouse.h"

#include "device/pubunit_tellmark_cpiunit.h"
#include "device/pubunit_tellmark_protocol.h"
#include "device/uiHIDData.h"
#include "device/uiHook.h"
#include "driver/uiStdCmd.h"
#include "monitor/MouseMonitor.h"
#include "monitor/MouseMonitor_reports.h"
#include "platform/ctldev.h"
#include "platform/errors.h"
#include "platform/fs.h"
#include "platform/hid.h"
#include "platform/shell.h"
#include "profile/DMUnit.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <QTimer>

#include <sanitizer/common_interface_defs.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace {

int realStderr = 2;

// The reports of one input taken at most.
constexpr std::size_t MaxReports = 64;

[[noreturn]] void fail(const char* what) {
    ::dup2(realStderr, 2);
    std::fprintf(stderr, "monitorreport: %s\n", what);
    std::abort();
}
void check(bool ok, const char* what) {
    if (!ok) fail(what);
}

// The emulated mouse on the HID bus. Feature reports go to its firmware (main thread only); the
// input reports pushed here are what its readers get, delivered as the HID backends deliver them.
class MouseBus final : public platform::hid::Backend {
public:
    MouseBus() : ready_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

    std::optional<std::vector<platform::hid::InterfaceInfo>> enumerate() override {
        std::vector<platform::hid::InterfaceInfo> out;
        for (const emu::Interface& i : mouse_.interfaces())
            out.push_back({i.path, QString::fromLatin1(emu::Mouse::InstanceId), i.hardwareIds, emu::Mouse::VendorId,
                           emu::Mouse::ProductId, i.collection});
        return out;
    }

    std::unique_ptr<platform::hid::Device> open(const QString& path, std::uint32_t& error) override {
        const std::optional<std::size_t> i = mouse_.interfaceByPath(path);
        if (!i) {
            error = ERROR_FILE_NOT_FOUND;
            return nullptr;
        }
        return std::make_unique<Device>(*this, *i);
    }

    // The mouse keeps every feature report it saw (up to 8 MB); an input's leave nothing behind.
    void forgetFeatureReports() { mouse_.clearReports(); }

    void push(const QByteArray& report) {
        {
            std::lock_guard lock(mutex_);
            queued_.push_back(report);
        }
        const std::uint64_t one = 1;
        (void)!::write(ready_, &one, sizeof one);
    }

private:
    class Device final : public platform::hid::Device {
    public:
        Device(MouseBus& bus, std::size_t index) : bus_(bus), index_(index) {}
        const platform::hid::Collection& collection() const override {
            return bus_.mouse_.interfaces().at(index_).collection;
        }
        int handle() const override { return 100 + int(index_); }
        std::uint32_t setFeature(std::span<const std::uint8_t> report) override {
            return bus_.mouse_.setFeature(index_, report);
        }
        std::uint32_t getFeature(std::span<std::uint8_t> report) override {
            QByteArray answer;
            const std::uint32_t r = bus_.mouse_.getFeature(index_, report[0], report.size(), answer);
            if (r != 0) return r;
            const std::size_t n = std::min(report.size(), std::size_t(answer.size()));
            std::copy_n(answer.constData(), n, report.begin());
            std::fill(report.begin() + n, report.end(), 0);
            return 0;
        }
        platform::hid::ReadResult readInput(std::span<std::uint8_t> buffer,
                                            const platform::hid::StopSignal& stop) override {
            for (;;) {
                if (stop.isSet()) return {platform::hid::ReadResult::Status::Stopped, 0, 0};
                if (std::optional<QByteArray> report = bus_.take()) return deliver(*report, buffer);
                pollfd p[2] = {{stop.fd(), POLLIN, 0}, {bus_.ready_, POLLIN, 0}};
                if (::poll(p, 2, -1) < 0 && errno != EINTR) fail("poll failed");
                std::uint64_t count;
                (void)!::read(bus_.ready_, &count, sizeof count);
            }
        }

    private:
        // Id byte first, zero-filled up to the collection's input length, cut at the buffer.
        platform::hid::ReadResult deliver(const QByteArray& report, std::span<std::uint8_t> buffer) const {
            const std::size_t size = std::size_t(report.size());
            const std::size_t length =
                std::min(buffer.size(), std::max<std::size_t>(size, collection().inputReportLength));
            const std::size_t copied = std::min(length, size);
            std::copy_n(report.constData(), copied, buffer.begin());
            std::fill(buffer.begin() + copied, buffer.begin() + length, 0);
            return {platform::hid::ReadResult::Status::Report, length, 0};
        }
        MouseBus& bus_;
        std::size_t index_;
    };

    std::optional<QByteArray> take() {
        std::lock_guard lock(mutex_);
        if (queued_.empty()) return std::nullopt;
        QByteArray r = std::move(queued_.front());
        queued_.pop_front();
        return r;
    }

    emu::Mouse mouse_{emu::MouseOptions{}};
    int ready_;
    std::mutex mutex_;
    std::deque<QByteArray> queued_;
};

// What the driver's control device got: code and bytes of each request.
struct DriverLog {
    struct Request {
        std::uint32_t code;
        QByteArray bytes;
    };
    std::mutex mutex;
    std::vector<Request> requests;

    std::vector<Request> take() {
        std::lock_guard lock(mutex);
        return std::exchange(requests, {});
    }
};

struct Rig {
    std::shared_ptr<MouseBus> bus = std::make_shared<MouseBus>();
    DriverLog driver;
    std::unique_ptr<platform::ctldev::Server> server;
    TKorbanixMonMain* window = nullptr;
    int devNull = -1;
};

// Mode 2 (group 1) plays game profile 2, whose level 0 asks for twice its hardware DPI; mode 1
// keeps the factory-default profile 1. So a mode switch changes the table the driver gets.
void storeTwoModes(TDM& dm) {
    dm.FProfileSettingGroup.ProfileIndexOfProfileGroup[1] = 1;
    dm.SwitchToProfile(1);
    TMOUSECONFIGINFO& config = dm.FCurrentProfileInfo.ConfigInfo;
    config.CPIState[0] = {1000, 1000, 1};
    config.HWCPIState[0] = {500, 500, 1};
    dm.SaveBackToCurrentProfileInfo();
    dm.SaveCurrentProfileInfoToRegistry();
    dm.SwitchToProfileGroup(0);
    dm.SaveProfileGroupSettingInfoToRegistry();
}

Rig& rig() {
    static Rig* made = [] {
        auto* r = new Rig;
        // Sanitizer reports keep the real stderr; the monitor's own log of each key goes nowhere.
        realStderr = ::fcntl(2, F_DUPFD_CLOEXEC, 3);
        __sanitizer_set_report_fd(reinterpret_cast<void*>(std::intptr_t(realStderr)));
        r->devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);

        const QString root = kxfuzz::usePrivateFolders();
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ::unsetenv("KX_MOUSE_EMULATOR");
        // A program folder of its own: an empty include list (every vendor collection counts)
        // and no hook library, so nothing of the desktop's input is touched.
        const QString folder = root + QStringLiteral("/bin");
        QFile ini(folder + QStringLiteral("/config.ini"));
        if (!QDir().mkpath(folder) || !ini.open(QIODevice::WriteOnly) ||
            ini.write("[IncludeHIDDeviceList]\n") < 0)
            fail("no program folder");
        ini.close();
        platform::setProgramFolder(folder);
        platform::setProgramStarter([](const platform::ProgramLaunch&) { return true; });
        platform::setShellOpener([](const QString&) { return true; });
        SetHookErrorMessage([](const QString&, const QString&) {});
        platform::hid::setBackendOverride(r->bus);

        r->server = std::make_unique<platform::ctldev::Server>([r](std::uint32_t code, QByteArray& bytes) {
            std::lock_guard lock(r->driver.mutex);
            r->driver.requests.push_back({code, bytes});
            return std::uint32_t(0);
        });
        QString error;
        if (!r->server->listen(TDriverInfo{}.DeviceName, error)) fail("the driver's device cannot listen");
        r->server->start();

        static int argc = 1;
        static char name[] = "fuzz";
        static char* argv[] = {name, nullptr};
        // Never destroyed: the pixmap cache's end-of-application routine would run after the
        // cache itself, a static made later, was gone.
        static QApplication* app = new QApplication(argc, argv);
        (void)app;
        DM = new TDM;
        storeTwoModes(*DM);
        r->window = new TKorbanixMonMain;
        // The watch's arrival after creation passes before the first input.
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 1700) {
            QCoreApplication::processEvents();
            QThread::msleep(10);
        }
        (void)r->driver.take();
        return r;
    }();
    return *made;
}

// What a report means, told apart from the monitor's own decoding.
TDeviceReport meaning(std::uint8_t id, const std::uint8_t* data, std::uint16_t size) {
    if (size != 7 || !data) return {};
    if (id == 7) {
        const std::uint32_t mask = data[0] | (data[1] << 8) | (data[2] << 16);
        if (std::popcount(mask) == 1) return {TDeviceReport::Key, std::countr_zero(mask)};
    }
    if (id == 8 && data[0] == 2) return {TDeviceReport::CpiLevel, data[1]};
    if (id == 8 && data[0] == 1 && data[1] < 2) return {TDeviceReport::ModeSwitch, DeviceKeyGroup0 + data[1]};
    return {};
}

// What the monitor should have done by the end of one input.
struct Expected {
    int keysPosted = 0;
    std::optional<int> group;
    std::optional<std::uint16_t> levelPending; // a level waits for the burst to end
};

void checkDriverRequests(const std::vector<DriverLog::Request>& requests) {
    for (const DriverLog::Request& r : requests) {
        if (r.code == IOCTL_SET_CURRENT_CPI) {
            check(r.bytes.size() == 2, "a level request of other than 2 bytes");
            const int level = std::uint8_t(r.bytes[0]) | (std::uint8_t(r.bytes[1]) << 8);
            check(level < CpiLevelCount, "a level the driver does not have was sent");
        } else if (r.code == IOCTL_SET_CPI_UNIT) {
            check(r.bytes.size() == qsizetype(sizeof(CPI_UNIT)), "a table of the wrong size");
            CPI_UNIT unit;
            std::memcpy(&unit, r.bytes.constData(), sizeof unit);
            check(unit.password == DeviceCommandTag, "a table without the tag");
            check(unit.NeedApplyNewCPI == 1, "a table that stops the driver while the monitor runs");
            check(unit.CurrentCpi < CpiLevelCount, "a table whose current level the driver does not have");
        } else {
            fail("a control code the monitor never sends");
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    Rig& r = rig();
    TKorbanixMonMain& w = *r.window;
    const bool throughReader = data[0] & 1;
    auto reports = kxfuzz::pieces(std::span(data + 1, size - 1));
    // A longer burst reaches nothing new, and each mode switch in it reloads the profiles.
    if (reports.size() > MaxReports) reports.resize(MaxReports);

    ::dup2(r.devNull, 2);
    // Every input starts in mode 1.
    if (DM->FProfileGroupIndex != 0) w.WMDeviceKey(DeviceKeyGroup0, 0);
    (void)r.driver.take();
    r.bus->forgetFeatureReports();

    Expected expected;
    const TMonitorSeamCalls before = MonitorSeamCalls();
    int delivered = 0;
    w.uiHIDData1->OnData = [&](const QString& id, const QString& path, std::uint8_t reportId, const void* bytes,
                               std::uint16_t length) {
        ++delivered;
        const TDeviceReport m = meaning(reportId, static_cast<const std::uint8_t*>(bytes), length);
        const TDeviceReport d = DecodeDeviceReport(reportId, bytes, length);
        check(d.kind == m.kind && d.Value == m.Value, "the report decodes to what it does not mean");
        const std::uint16_t levelBefore = w.FCPIUNIT.CurrentCpi;
        w.uiHIDData1Data(id, path, reportId, bytes, length);
        if (m.kind == TDeviceReport::Key || m.kind == TDeviceReport::ModeSwitch) ++expected.keysPosted;
        if (m.kind == TDeviceReport::ModeSwitch || (m.kind == TDeviceReport::Key && m.Value >= DeviceKeyGroup0 &&
                                                    m.Value <= DeviceKeyGroup1))
            expected.group = m.Value - DeviceKeyGroup0;
        if (m.kind == TDeviceReport::CpiLevel && m.Value < CpiLevelCount) {
            check(w.FCPIUNIT.CurrentCpi == m.Value, "a level was not kept");
            check(w.TimerToSetCurrentCpi->isActive(), "a level is not on its way to the driver");
            expected.levelPending = std::uint16_t(m.Value);
        } else {
            check(w.FCPIUNIT.CurrentCpi == levelBefore, "the level changed though no level the driver has came");
        }
    };

    for (const QByteArray& report : reports) {
        if (throughReader) {
            r.bus->push(report);
            // A report that never arrives is a hang, which the fuzzer's time limit reports.
            const int wanted = delivered + 1;
            while (delivered < wanted)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        } else {
            const auto* bytes = reinterpret_cast<const std::uint8_t*>(report.constData());
            w.uiHIDData1->OnData({}, {}, report.isEmpty() ? 0 : bytes[0], report.isEmpty() ? nullptr : bytes + 1,
                                 std::uint16_t(report.isEmpty() ? 0 : report.size() - 1));
        }
        QCoreApplication::sendPostedEvents();
    }
    for (int round = 0; MonitorSeamCalls().WMDeviceKey - before.WMDeviceKey < expected.keysPosted; ++round) {
        if (round > 1000) fail("a posted key was lost");
        QCoreApplication::sendPostedEvents();
    }
    check(MonitorSeamCalls().WMDeviceKey - before.WMDeviceKey == expected.keysPosted, "a key was handled twice");

    if (expected.group) {
        check(DM->FProfileGroupIndex == *expected.group, "the mode switched to is not current");
        check(DM->FProfileIndex == *expected.group, "the mode's own profile is not current");
    }
    // The burst is over: the level goes to the driver (the timer's work, without its wait).
    if (w.TimerToSetCurrentCpi->isActive()) {
        check(expected.levelPending.has_value(), "a level is on its way that no report asked for");
        w.TimerToSetCurrentCpiTimer();
    }
    const auto requests = r.driver.take();
    checkDriverRequests(requests);
    if (expected.group && MonitorSeamCalls().InitCpiUnit > before.InitCpiUnit) {
        const auto last = std::find_if(requests.rbegin(), requests.rend(),
                                       [](const auto& q) { return q.code == IOCTL_SET_CPI_UNIT; });
        check(last != requests.rend(), "a mode switch sent the driver no table");
        CPI_UNIT sent;
        std::memcpy(&sent, last->bytes.constData(), sizeof sent);
        CPI_UNIT kept = w.FCPIUNIT;
        sent.CurrentCpi = kept.CurrentCpi = 0; // a later level report may have moved it
        check(std::memcmp(&sent, &kept, sizeof sent) == 0, "the driver's table is not the mode's");
    }
    // Whatever came last, the driver ends up with the monitor's current level.
    if (expected.levelPending) check(!requests.empty(), "a level never reached the driver");
    if (!requests.empty()) {
        const DriverLog::Request& q = requests.back();
        const int level = q.code == IOCTL_SET_CURRENT_CPI
                              ? std::uint8_t(q.bytes[0])
                              : std::uint8_t(q.bytes[offsetof(CPI_UNIT, CurrentCpi)]);
        check(level == w.FCPIUNIT.CurrentCpi, "the driver was left with another level");
    }
    ::dup2(realStderr, 2);
    return 0;
}
