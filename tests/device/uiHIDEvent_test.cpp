#include "device/uiHIDEvent.h"
#include "support/Wait.h"
#include "support/Emulator.h"
#include "support/TempEnv.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <memory>
#include <set>
#include <stdexcept>
#include <vector>

namespace {

// Records when each event came, in ms since the component was made.
struct Recorder {
    QElapsedTimer clock;
    std::vector<qint64> arrivals, removals, changes;
    QObject* lastSender = nullptr;

    void attach(TuiHIDEvent& e) {
        clock.start();
        e.OnDeviceArrival = [this](QObject* s) { lastSender = s, arrivals.push_back(clock.elapsed()); };
        e.OnDeviceRemove = [this](QObject* s) { lastSender = s, removals.push_back(clock.elapsed()); };
        e.OnDeviceChange = [this](QObject* s) { lastSender = s, changes.push_back(clock.elapsed()); };
    }
};

class TuiHIDEventTest : public ::testing::Test {
protected:
    void SetUp() override { kxtest::ensureCoreApplication(); }
};

TEST_F(TuiHIDEventTest, ChangeAtOnceAndOneArrivalAfterStartIntervalNothingAfterDestruction) {
    auto kept = std::make_unique<TuiHIDEvent>();
    auto early = std::make_unique<TuiHIDEvent>();
    auto unrun = std::make_unique<TuiHIDEvent>();
    Recorder keptEvents, earlyEvents, unrunEvents;
    keptEvents.attach(*kept);
    earlyEvents.attach(*early);
    unrunEvents.attach(*unrun);

    // Destroyed before the event loop ever ran: not even the start-up change comes.
    unrun.reset();
    kxtest::runEventsFor(100);
    EXPECT_EQ(keptEvents.changes.size(), 1u);
    EXPECT_LT(keptEvents.changes.at(0), TuiHIDEvent::StartMonitorInterval);
    EXPECT_EQ(keptEvents.lastSender, kept.get());
    EXPECT_EQ(earlyEvents.changes.size(), 1u);
    EXPECT_TRUE(keptEvents.arrivals.empty());

    // Destroyed after the start-up change and before the start interval ends.
    early.reset();
    ASSERT_TRUE(kxtest::waitUntil([&] { return !keptEvents.arrivals.empty(); }, 5000));
    EXPECT_GE(keptEvents.arrivals.at(0), TuiHIDEvent::StartMonitorInterval - 10);
    EXPECT_EQ(keptEvents.lastSender, kept.get());

    kxtest::runEventsFor(TuiHIDEvent::StartMonitorInterval + 200);
    EXPECT_EQ(keptEvents.arrivals.size(), 1u) << "the start timer fires once";
    EXPECT_EQ(keptEvents.changes.size(), 1u);
    EXPECT_TRUE(keptEvents.removals.empty());
    EXPECT_TRUE(earlyEvents.arrivals.empty()) << "no tick after destruction";
    EXPECT_TRUE(unrunEvents.changes.empty() && unrunEvents.arrivals.empty());
}

TEST_F(TuiHIDEventTest, ThrowingStartUpHandlersAreCaught) {
    TuiHIDEvent e;
    int changes = 0, arrivals = 0;
    e.OnDeviceChange = [&](QObject*) {
        ++changes;
        throw std::runtime_error("handler failed");
    };
    e.OnDeviceArrival = [&](QObject*) {
        ++arrivals;
        throw 42; // not even a std::exception
    };
    ASSERT_TRUE(kxtest::waitUntil([&] { return arrivals > 0; }, 5000));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(arrivals, 1);
}

// Exposes the message handler and records the messages a derived watch is given.
class ProbeEvent : public TuiHIDEvent {
public:
    std::vector<quint32> seen;
    std::vector<QString> paths; // of the interface broadcasts

    void WMDeviceChange(TWMDeviceChange& Message) override {
        seen.push_back(Message.Event);
        if (Message.Broadcast) paths.push_back(Message.Broadcast->dbcc_name);
        TuiHIDEvent::WMDeviceChange(Message);
    }
};

TEST_F(TuiHIDEventTest, MessagesMapToEventsOnlyForDeviceInterfaces) {
    ProbeEvent e;
    Recorder r;
    r.attach(e);
    ASSERT_TRUE(kxtest::waitUntil([&] { return !e.seen.empty(); }, 1000))
        << "the start-up change goes through the override";
    EXPECT_EQ(e.seen.at(0), DBT_DEVNODES_CHANGED);
    r.changes.clear();

    const TDevBroadcastDeviceInterface hid{DBT_DEVTYP_DEVICEINTERFACE, "/dev/hidraw3"};
    const TDevBroadcastDeviceInterface volume{DBT_DEVTYP_VOLUME, {}};
    struct Case {
        quint32 event;
        const TDevBroadcastDeviceInterface* broadcast;
        int arrivals, removals, changes;
    } cases[] = {
        {DBT_DEVNODES_CHANGED, nullptr, 0, 0, 1},
        {DBT_DEVICEARRIVAL, &hid, 1, 0, 0},
        {DBT_DEVICEARRIVAL, &volume, 0, 0, 0},
        {DBT_DEVICEARRIVAL, nullptr, 0, 0, 0},
        {DBT_DEVICEREMOVECOMPLETE, &hid, 0, 1, 0},
        {DBT_DEVICEREMOVECOMPLETE, &volume, 0, 0, 0},
        {DBT_DEVICEQUERYREMOVE, &hid, 0, 0, 0},
        {DBT_DEVICEREMOVEPENDING, &hid, 0, 0, 0},
        {0x0018, &hid, 0, 0, 0},
    };
    for (const auto& c : cases) {
        r.arrivals.clear(), r.removals.clear(), r.changes.clear();
        TWMDeviceChange message{c.event, c.broadcast};
        e.WMDeviceChange(message);
        EXPECT_EQ(int(r.arrivals.size()), c.arrivals) << std::hex << c.event;
        EXPECT_EQ(int(r.removals.size()), c.removals) << std::hex << c.event;
        EXPECT_EQ(int(r.changes.size()), c.changes) << std::hex << c.event;
    }

    // Unassigned events are simply not raised.
    e.OnDeviceArrival = nullptr;
    TWMDeviceChange message{DBT_DEVICEARRIVAL, &hid};
    e.WMDeviceChange(message);
}

TEST_F(TuiHIDEventTest, EmulatorUnplugAndPlugGiveOneEventPerInterface) {
    kxtest::TempEnv env;
    kxtest::Emulator::Options options;
    options.interfaces = 2;
    kxtest::Emulator emu(env, options);
    const size_t interfaces = 3; // the mouse's pointer interface and two vendor ones
    ProbeEvent e;
    Recorder r;
    r.attach(e);
    size_t removalsSeen = 0;
    e.OnDeviceRemove = [&](QObject*) {
        ++removalsSeen;
        throw std::runtime_error("removal handler failed");
    };
    // Let the start-up events pass first, so that every later event is the emulator's.
    ASSERT_TRUE(kxtest::waitUntil([&] { return r.arrivals.size() == 1; }, 5000));
    ASSERT_TRUE(e.IsWatching());
    e.seen.clear();
    e.paths.clear();

    emu.unplug();
    ASSERT_TRUE(kxtest::waitUntil([&] { return removalsSeen == interfaces; }, 5000))
        << "each removal comes although the handler before it threw";
    emu.plug();
    ASSERT_TRUE(kxtest::waitUntil([&] { return r.arrivals.size() == 1 + interfaces; }, 5000));
    kxtest::runEventsFor(100);
    EXPECT_EQ(removalsSeen, interfaces);
    EXPECT_EQ(r.arrivals.size(), 1 + interfaces);
    EXPECT_TRUE(r.changes.size() == 1) << "plug and unplug are not general changes";

    std::vector<quint32> expected(interfaces, DBT_DEVICEREMOVECOMPLETE);
    expected.insert(expected.end(), interfaces, DBT_DEVICEARRIVAL);
    EXPECT_EQ(e.seen, expected);
    ASSERT_EQ(e.paths.size(), 2 * interfaces);
    const std::set<QString> removed(e.paths.begin(), e.paths.begin() + interfaces);
    const std::set<QString> arrived(e.paths.begin() + interfaces, e.paths.end());
    EXPECT_EQ(removed.size(), interfaces) << "the broadcast names each interface";
    EXPECT_EQ(removed, arrived);
}

} // namespace
