#include "device/uiHIDEvent.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <memory>
#include <stdexcept>
#include <vector>

namespace {

QCoreApplication& app() {
    static int argc = 1;
    static char name[] = "uiHIDEvent_test";
    static char* argv[] = {name, nullptr};
    static QCoreApplication instance(argc, argv);
    return instance;
}

// Runs the event loop until pred holds or the limit passes; true when pred holds.
template <class Pred> bool runUntil(Pred pred, int limitMs) {
    QElapsedTimer clock;
    clock.start();
    while (!pred() && clock.elapsed() < limitMs) {
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return pred();
}

void runFor(int ms) {
    runUntil([] { return false; }, ms);
}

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
    void SetUp() override { app(); }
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
    runFor(100);
    EXPECT_EQ(keptEvents.changes.size(), 1u);
    EXPECT_LT(keptEvents.changes.at(0), 100);
    EXPECT_EQ(keptEvents.lastSender, kept.get());
    EXPECT_EQ(earlyEvents.changes.size(), 1u);
    EXPECT_TRUE(keptEvents.arrivals.empty());

    // Destroyed after the start-up change and before the start interval ends.
    early.reset();
    ASSERT_TRUE(runUntil([&] { return !keptEvents.arrivals.empty(); }, 5000));
    EXPECT_GE(keptEvents.arrivals.at(0), TuiHIDEvent::StartMonitorInterval - 10);
    EXPECT_EQ(keptEvents.lastSender, kept.get());

    runFor(TuiHIDEvent::StartMonitorInterval + 200);
    EXPECT_EQ(keptEvents.arrivals.size(), 1u) << "the start timer fires once";
    EXPECT_EQ(keptEvents.changes.size(), 1u);
    EXPECT_TRUE(keptEvents.removals.empty());
    EXPECT_TRUE(earlyEvents.arrivals.empty()) << "no tick after destruction";
    EXPECT_TRUE(unrunEvents.changes.empty() && unrunEvents.arrivals.empty());
}

TEST_F(TuiHIDEventTest, ThrowingHandlerIsCaughtAndLaterEventsStillCome) {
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
    ASSERT_TRUE(runUntil([&] { return arrivals > 0; }, 5000));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(arrivals, 1);
}

// Exposes the message handler and records the messages a derived watch is given.
class ProbeEvent : public TuiHIDEvent {
public:
    std::vector<quint32> seen;

    void WMDeviceChange(TWMDeviceChange& Message) override {
        seen.push_back(Message.Event);
        TuiHIDEvent::WMDeviceChange(Message);
    }
};

TEST_F(TuiHIDEventTest, MessagesMapToEventsOnlyForDeviceInterfaces) {
    ProbeEvent e;
    Recorder r;
    r.attach(e);
    ASSERT_TRUE(runUntil([&] { return !e.seen.empty(); }, 1000))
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

} // namespace
