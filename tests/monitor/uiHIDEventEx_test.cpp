#include "monitor/uiHIDEventEx.h"

#include "platform/hid.h"
#include "support/Emulator.h"
#include "support/TempEnv.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace {

// A HID bus the test lays out: the interfaces present, or a walk that fails.
class FakeBus : public platform::hid::Backend {
public:
    std::optional<std::vector<platform::hid::InterfaceInfo>> present{std::in_place};

    std::optional<std::vector<platform::hid::InterfaceInfo>> enumerate() override { return present; }
    std::unique_ptr<platform::hid::Device> open(const QString&, std::uint32_t& error) override {
        error = 2;
        return nullptr;
    }

    void add(const QString& path, const QStringList& ids) {
        platform::hid::InterfaceInfo i;
        i.path = path;
        i.instanceId = path.section('#', 0, 0);
        i.hardwareIds = ids;
        present->push_back(i);
    }
    void remove(const QString& path) {
        std::erase_if(*present, [&](const auto& i) { return i.path == path; });
    }
};

// Lets the test hand notices to the watch, and records what it reports.
class ProbeWatch : public TuiHIDEventEx {
public:
    std::vector<QStringList> arrivals, removals;

    ProbeWatch() {
        OnNewDeviceArrival = [this](const QStringList& l) { arrivals.push_back(l); };
        OnPresentDeviceRemoval = [this](const QStringList& l) { removals.push_back(l); };
    }
    void notice(quint32 event) {
        const TDevBroadcastDeviceInterface broadcast{DBT_DEVTYP_DEVICEINTERFACE, "/dev/hidraw9"};
        TWMDeviceChange message{event, &broadcast};
        WMDeviceChange(message);
    }
    void arrive() { notice(DBT_DEVICEARRIVAL); }
    void go() { notice(DBT_DEVICEREMOVECOMPLETE); }
};

class TuiHIDEventExTest : public ::testing::Test {
protected:
    void SetUp() override {
        kxtest::ensureCoreApplication();
        bus = std::make_shared<FakeBus>();
        bus->add("keyboard#col01", {"HID\\VID_1111&PID_0001&REV_0100", "HID\\VID_1111&PID_0001", "HID_DEVICE"});
        platform::hid::setBackendOverride(bus);
    }
    void TearDown() override { platform::hid::setBackendOverride(nullptr); }

    std::shared_ptr<FakeBus> bus;
};

TEST_F(TuiHIDEventExTest, ArrivalsReportTheFirstTwoIdsOfDevicesNotKnownBefore) {
    ProbeWatch w;
    EXPECT_EQ(w.PresentDevices(), QStringList({"HID\\VID_1111&PID_0001&REV_0100", "HID\\VID_1111&PID_0001"}))
        << "what is present at creation is known";

    struct Step {
        const char* what;
        QString path;
        QStringList ids;
        QStringList reported; // empty: nothing fired
    } steps[] = {
        {"a device with four ids gives its first two", "mouse#col01",
         {"HID\\VID_2222&PID_0002&REV_0001&Col01", "HID\\VID_2222&PID_0002&Col01", "HID\\VID_2222&UP:0001_U:0002",
          "HID_DEVICE"},
         {"HID\\VID_2222&PID_0002&REV_0001&Col01", "HID\\VID_2222&PID_0002&Col01"}},
        {"a second collection with a known first id adds nothing", "mouse#col01b",
         {"HID\\VID_2222&PID_0002&REV_0001&Col01", "HID\\VID_2222&PID_0002&Col09"},
         {}},
        {"an id differing only in letter case is known", "keyboard#col02",
         {"hid\\vid_1111&pid_0001&rev_0100", "hid\\vid_1111&pid_0001"},
         {}},
        {"a device with one id gives that id", "pad#col01", {"HID\\VID_3333&PID_0003"}, {"HID\\VID_3333&PID_0003"}},
        {"a device without ids is skipped", "odd#col01", {}, {}},
    };
    for (const Step& s : steps) {
        w.arrivals.clear();
        bus->add(s.path, s.ids);
        w.arrive();
        if (s.reported.isEmpty())
            EXPECT_TRUE(w.arrivals.empty()) << s.what;
        else
            EXPECT_EQ(w.arrivals, std::vector<QStringList>{s.reported}) << s.what;
    }
    EXPECT_TRUE(w.removals.empty());
}

TEST_F(TuiHIDEventExTest, DevicesGoneInOneNoticeAreReportedInOneListAndComeBackAsNew) {
    bus->add("mouse#col01", {"HID\\VID_2222&PID_0002&Col01", "HID\\VID_2222&UP:0001_U:0002"});
    bus->add("pad#col01", {"HID\\VID_3333&PID_0003", "HID\\VID_3333&UP:0001_U:0005"});
    ProbeWatch w;

    bus->remove("mouse#col01");
    bus->remove("pad#col01");
    w.go();
    ASSERT_EQ(w.removals.size(), 1u);
    EXPECT_EQ(w.removals[0], QStringList({"HID\\VID_2222&PID_0002&Col01", "HID\\VID_2222&UP:0001_U:0002",
                                          "HID\\VID_3333&PID_0003", "HID\\VID_3333&UP:0001_U:0005"}));
    w.go(); // the second interface's notice finds nothing more gone
    EXPECT_EQ(w.removals.size(), 1u);

    bus->add("pad#col01", {"HID\\VID_3333&PID_0003", "HID\\VID_3333&UP:0001_U:0005"});
    w.arrive();
    EXPECT_EQ(w.arrivals, std::vector<QStringList>{QStringList({"HID\\VID_3333&PID_0003", "HID\\VID_3333&UP:0001_U:0005"})});
    // Known ids differing in case are not taken as gone.
    (*bus->present)[0].hardwareIds = {"hid\\VID_1111&pid_0001&rev_0100", "HID\\vid_1111&PID_0001"};
    w.go();
    EXPECT_EQ(w.removals.size(), 1u);
}

TEST_F(TuiHIDEventExTest, NoticesThatFindNothingChangedOrNoBusReportNothing) {
    bus->add("mouse#col01", {"HID\\VID_2222&PID_0002"});
    ProbeWatch w;
    const QStringList known = w.PresentDevices();

    // The device came and went before the snapshot of its arrival.
    w.arrive();
    EXPECT_TRUE(w.arrivals.empty());

    // A walk that fails changes nothing: not even a removal is recorded.
    bus->present.reset();
    w.go();
    w.arrive();
    EXPECT_EQ(w.PresentDevices(), known);
    EXPECT_TRUE(w.arrivals.empty() && w.removals.empty());

    // The next walk that works catches up with what happened meanwhile.
    bus->present.emplace();
    bus->add("pad#col01", {"HID\\VID_3333&PID_0003"});
    w.go();
    EXPECT_EQ(w.removals, std::vector<QStringList>{QStringList({"HID\\VID_1111&PID_0001&REV_0100",
                                                                "HID\\VID_1111&PID_0001", "HID\\VID_2222&PID_0002"})});
    w.arrive();
    EXPECT_EQ(w.arrivals, std::vector<QStringList>{QStringList({"HID\\VID_3333&PID_0003"})});

    // Other notices leave the known list alone.
    bus->present->clear();
    w.notice(DBT_DEVNODES_CHANGED);
    w.notice(DBT_DEVICEQUERYREMOVE);
    EXPECT_EQ(w.PresentDevices(), QStringList({"HID\\VID_3333&PID_0003"}));
}

TEST(TuiHIDEventExEmulatorTest, UnplugAndPlugOfTheMouseReportItsIdsOnceEvenWhenAHandlerThrows) {
    kxtest::ensureCoreApplication();
    kxtest::TempEnv env;
    kxtest::Emulator::Options options(2);
    kxtest::Emulator emu(env, options);

    TuiHIDEventEx w;
    const QStringList atStart = w.PresentDevices();
    ASSERT_EQ(atStart.size(), 6) << "two ids for each of the pointer and the two vendor interfaces";
    std::vector<QStringList> arrivals, removals;
    int arrivalEvents = 0;
    w.OnDeviceArrival = [&](QObject*) { ++arrivalEvents; };
    w.OnPresentDeviceRemoval = [&](const QStringList& l) {
        removals.push_back(l);
        throw std::runtime_error("removal handler failed");
    };
    w.OnNewDeviceArrival = [&](const QStringList& l) { arrivals.push_back(l); };
    ASSERT_TRUE(w.IsWatching());

    emu.unplug();
    ASSERT_TRUE(kxtest::waitUntil([&] { return !removals.empty(); }, 5000));
    EXPECT_TRUE(w.PresentDevices().isEmpty());
    emu.plug();
    ASSERT_TRUE(kxtest::waitUntil([&] { return !arrivals.empty(); }, 5000))
        << "the notice after a throwing handler is handled";
    kxtest::runEventsFor(200);
    EXPECT_EQ(removals, std::vector<QStringList>{atStart});
    EXPECT_EQ(arrivals, std::vector<QStringList>{atStart});
    EXPECT_EQ(w.PresentDevices(), atStart);
    EXPECT_GE(arrivalEvents, 3) << "the plain arrival event still comes per interface";
}

} // namespace
