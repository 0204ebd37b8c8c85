// The monitor's wheel remapping over the hook library's test feed: which directions are hooked,
// what passes, and what the monitor injects in their place.

#include "support/HookFeed.h"
#include "support/MonitorWindow.h"
#include "support/Wait.h"

#include "device/uiHook.h"
#include "monitor/MouseMonitor_wheel.h"
#include "profile/DMUnit.h"

#include <gtest/gtest.h>

#include <linux/input-event-codes.h>

namespace {

using kxtest::HookFeed;
using kxtest::MonitorWindow;
using kxtest::waitUntil;

struct Func {
    std::uint8_t kind;
    std::uint16_t index;
};
constexpr Func kWheelUp{1, 0}, kWheelDown{1, 1}, kVolumeUp{1, 2}, kVolumeDown{1, 3}, kForward{1, 5},
    kNone{0, 0};

// One notch of the wheel as the mouse reports it, and as the library injects it.
const std::string kNotchUp = "2:8:1 2:11:120";
const std::string kNotchDown = "2:8:-1 2:11:-120";
const std::string kInjectedUp = "2:8:1 2:11:120 0:0:0";
const std::string kInjectedDown = "2:8:-1 2:11:-120 0:0:0";

std::string keyEvent(int code, int value) {
    return "1:" + std::to_string(code) + ":" + std::to_string(value) + " 0:0:0";
}

// The current profile's wheel functions, stored as Apply stores them.
void storeWheel(Func up, Func down) {
    TBUTTONFUNCINFO* wheel = DM->FCurrentProfileInfo.ConfigInfo.VWheelButtonFuncInfo;
    wheel[0] = TBUTTONFUNCINFO{};
    wheel[1] = TBUTTONFUNCINFO{};
    wheel[0].FuncKind = up.kind;
    wheel[0].FuncIndex = up.index;
    wheel[1].FuncKind = down.kind;
    wheel[1].FuncIndex = down.index;
    DM->SaveBackToCurrentProfileInfo();
    DM->SaveCurrentProfileInfoToRegistry();
}

std::vector<std::string> eventsOf(const std::vector<HookFeed::Injection>& injected) {
    std::vector<std::string> out;
    for (const auto& i : injected)
        out.push_back(i.events);
    return out;
}

struct WheelRig {
    explicit WheelRig(Func up, Func down) {
        storeWheel(up, down);
        window = &rig.open();
    }
    MonitorWindow rig;
    HookFeed feed{rig.env};
    TKorbanixMonMain* window = nullptr;
    std::uint32_t time = 1000;
    HookFeed::Answer notch(const std::string& events) { return feed.frame("mouse", time += 10, events); }
    std::vector<std::string> hookedButtons() const {
        std::vector<std::string> out;
        const TMouseHookList& list = window->uiHook1->MouseHookObjectList();
        for (int i = 0; i < list.Count(); ++i) {
            const TMouseHookDetail& d = list.Objects(i)->FMouseHookDetail;
            EXPECT_TRUE(d.MouseStateSet.contains(MOUSEWHEEL));
            EXPECT_EQ(d.ModifiedFunction, BUTTON_NONE);
            out.push_back(d.MouseButton == WHEELUP ? "up" : d.MouseButton == WHEELDOWN ? "down" : "other");
        }
        return out;
    }
};

struct HookCase {
    const char* name;
    Func up, down;
    std::vector<std::string> hooked;
};

void expectHooked(const HookCase& c) {
    SCOPED_TRACE(c.name);
    WheelRig w(c.up, c.down);
    EXPECT_EQ(w.hookedButtons(), c.hooked);
    EXPECT_EQ(w.feed.connected("mouse", c.hooked.empty() ? 200 : 2000), !c.hooked.empty()) << "the hook runs";
}

TEST(MonitorWheel, WhichDirectionsAreHooked) {
    for (const HookCase& c : {
             HookCase{"both defaults", kWheelUp, kWheelDown, {}},
             HookCase{"up Volume +", kVolumeUp, kWheelDown, {"up"}},
             HookCase{"down Forward", kWheelUp, kForward, {"down"}},
             HookCase{"inverted", kWheelDown, kWheelUp, {"up", "down"}},
         })
        expectHooked(c);
}

// Such a direction would be swallowed and do nothing: it keeps its own turn instead.
TEST(MonitorWheel, ARecordThatIsNoWheelFunctionIsNotHooked) {
    for (const HookCase& c : {
             HookCase{"all-zero up record", kNone, kWheelDown, {}},
             HookCase{"a row beyond the table", kWheelUp, Func{1, 6}, {}},
             HookCase{"another kind", Func{8, 0}, kVolumeDown, {"down"}},
         })
        expectHooked(c);
}

TEST(MonitorWheel, VolumeUpOnTheUpDirectionPressesAndReleasesTheKeyPerNotch) {
    WheelRig w(kVolumeUp, kWheelDown);
    const HookFeed::Answer up = w.notch(kNotchUp);
    EXPECT_EQ(up.verdict, "B");
    EXPECT_TRUE(up.writes.empty()) << "the turn is swallowed";
    const auto& injected = w.feed.injected(2);
    ASSERT_EQ(eventsOf(injected),
              (std::vector<std::string>{keyEvent(KEY_VOLUMEUP, 1), keyEvent(KEY_VOLUMEUP, 0)}));
    EXPECT_GE(injected[1].atMs - injected[0].atMs, 40) << "held for about 50 ms";

    const HookFeed::Answer down = w.notch(kNotchDown);
    EXPECT_EQ(down.verdict, "P");
    EXPECT_EQ(down.writes, std::vector<std::string>{kNotchDown + " 0:0:0"});
    kxtest::runEventsFor(150);
    EXPECT_EQ(w.feed.injected(3, 0).size(), 2u) << "nothing injected for a turn that passed";
}

TEST(MonitorWheel, ForwardOnTheDownDirectionLetsUpwardTurnsPass) {
    WheelRig w(kWheelUp, kForward);
    EXPECT_EQ(w.notch(kNotchUp).verdict, "P");
    EXPECT_EQ(w.notch(kNotchDown).verdict, "B");
    EXPECT_EQ(eventsOf(w.feed.injected(2)),
              (std::vector<std::string>{keyEvent(KEY_FORWARD, 1), keyEvent(KEY_FORWARD, 0)}));
}

TEST(MonitorWheel, InvertedWheelInjectsTheOtherTurnWhichPassesTheHook) {
    WheelRig w(kWheelDown, kWheelUp);
    EXPECT_EQ(w.notch(kNotchUp).verdict, "B");
    ASSERT_EQ(eventsOf(w.feed.injected(1)), std::vector<std::string>{kInjectedDown});
    EXPECT_EQ(w.notch(kNotchDown).verdict, "B");
    ASSERT_EQ(eventsOf(w.feed.injected(2)), (std::vector<std::string>{kInjectedDown, kInjectedUp}));
    // The system hands injected input to the hook marked as such: it goes on untouched.
    const HookFeed::Answer back = w.feed.frame("mouse", w.time += 10, kNotchDown, true);
    EXPECT_EQ(back.verdict, "P");
    kxtest::runEventsFor(100);
    EXPECT_EQ(w.feed.injected(3, 0).size(), 2u);
}

TEST(MonitorWheel, ABurstOfNotchesRunsItsActionsInArrivalOrderNeverInterleaved) {
    WheelRig w(kVolumeUp, kVolumeDown);
    // The notches arrive faster than one action takes: each is swallowed at once.
    EXPECT_EQ(w.notch(kNotchUp).verdict, "B");
    EXPECT_EQ(w.notch(kNotchDown).verdict, "B");
    EXPECT_EQ(w.notch(kNotchUp).verdict, "B");
    EXPECT_EQ(eventsOf(w.feed.injected(6, 3000)),
              (std::vector<std::string>{keyEvent(KEY_VOLUMEUP, 1), keyEvent(KEY_VOLUMEUP, 0),
                                        keyEvent(KEY_VOLUMEDOWN, 1), keyEvent(KEY_VOLUMEDOWN, 0),
                                        keyEvent(KEY_VOLUMEUP, 1), keyEvent(KEY_VOLUMEUP, 0)}));
    EXPECT_EQ(w.window->WheelActions()->Pending(), 0);
}

// The hook callback only posts: no pause of an action runs inside it or inside the message.
TEST(MonitorWheel, TheHookAndTheMessageReturnAtOnce) {
    WheelRig w(kVolumeUp, kWheelDown);
    bool blocked = false;
    QElapsedTimer clock;
    clock.start();
    w.window->uiHook1HookMouseButton(WHEELUP, MOUSEWHEEL, blocked);
    EXPECT_TRUE(blocked);
    w.window->WMWheelAction(WHEELUP, MOUSEWHEEL);
    EXPECT_LT(clock.elapsed(), TWheelActionQueue::DelayBeforeAction) << "nothing waited inside";
    EXPECT_EQ(w.window->WheelActions()->Pending(), 1);
    EXPECT_EQ(w.feed.injected(4).size(), 4u)
        << "the posted turn and the direct one, each pressed and released";
}

TEST(MonitorWheel, AReloadBackToTheDefaultsStopsTheHook) {
    WheelRig w(kVolumeUp, kWheelDown);
    ASSERT_TRUE(w.feed.connected("mouse"));
    storeWheel(kWheelUp, kWheelDown);
    w.window->WMReloadProfile();
    EXPECT_EQ(w.window->uiHook1->MouseHookObjectList().Count(), 0);
    EXPECT_TRUE(waitUntil([&] { return !w.feed.connected("mouse", 0); }, 2000)) << "the hook is stopped";
}

TEST(MonitorWheel, OtherButtonsInTheMessageAreIgnored) {
    WheelRig w(kVolumeUp, kVolumeDown);
    for (const int button : {5, 8})
        w.window->WMWheelAction(button, MOUSEWHEEL);
    EXPECT_EQ(w.window->WheelActions()->Pending(), 0);
    kxtest::runEventsFor(100);
    EXPECT_TRUE(w.feed.injected(1, 0).empty());
}

} // namespace
