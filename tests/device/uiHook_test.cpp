#include "device/uiHook.h"

#include "device/uiKeyCode.h"

#include "platform/fs.h"
#include "support/HookFeed.h"
#include "support/TempEnv.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <linux/input-event-codes.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using kxtest::HookFeed;

// Every test runs against the library of this build, with a feed of its own and the error
// message scripted.
class HookTest : public ::testing::Test {
protected:
    HookTest() {
        kxtest::ensureCoreApplication();
        platform::setProgramFolder(QStringLiteral(KX_PROGRAM_DIR));
        previous_ = SetHookErrorMessage([this](const QString& text, const QString& caption) {
            messages.push_back(caption + ": " + text);
        });
    }
    ~HookTest() override {
        SetHookErrorMessage(previous_);
        platform::setProgramFolder(QString());
    }

    kxtest::TempEnv env;
    HookFeed feed{env};
    std::vector<QString> messages;

private:
    THookErrorMessage previous_;
};

struct Step {
    std::uint32_t time;
    int code;
    int value; // 1 press, 2 repeat, 0 release
    const char* verdict;
};

// ---- combination capture ----

struct ComboEvent {
    QString text;
    int key1, ext1, key2, ext2, modifier;
    friend bool operator==(const ComboEvent&, const ComboEvent&) = default;
};

void PrintTo(const ComboEvent& e, std::ostream* os) {
    *os << e.text.toStdString() << " (" << e.key1 << "," << e.ext1 << "," << e.key2 << "," << e.ext2
        << ", mod " << e.modifier << ")";
}

struct ComboCase {
    const char* name;
    std::vector<Step> steps;
    std::vector<ComboEvent> events;
};

class ComboCapture : public HookTest, public ::testing::WithParamInterface<ComboCase> {};

TEST_P(ComboCapture, EventsAndVerdicts) {
    TuiHook hook;
    std::vector<ComboEvent> events;
    hook.OnRecordKeyboardComboKey = [&](int k1, int e1, int k2, int e2, int mod, const QString& text) {
        events.push_back({text, k1, e1, k2, e2, mod});
    };
    hook.RecordKeyboardComboKey();
    for (const Step& s : GetParam().steps)
        EXPECT_EQ(feed.key(s.time, s.code, s.value).verdict, s.verdict)
            << "key " << s.code << " at " << s.time;
    EXPECT_EQ(events, GetParam().events);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ComboCapture,
    ::testing::Values(ComboCase{"CtrlHeldThenA",
                                {{1000, KEY_LEFTCTRL, 1, "P"},
                                 {1010, KEY_A, 1, "B"},
                                 {1050, KEY_A, 0, "P"},
                                 {1060, KEY_LEFTCTRL, 0, "P"}},
                                {{"Ctrl+A", 0x41, 0, 0, 0, MOD_CONTROL}}},
                      ComboCase{"AllModifiersInCaptureOrder",
                                {{1000, KEY_RIGHTSHIFT, 1, "P"},
                                 {1001, KEY_LEFTMETA, 1, "P"},
                                 {1002, KEY_RIGHTALT, 1, "P"},
                                 {1003, KEY_RIGHTCTRL, 1, "P"},
                                 {1500, KEY_F5, 1, "B"}},
                                {{"Ctrl+Alt+Win+Shift+F5", 0x74, 0, 0, 0,
                                  MOD_CONTROL | MOD_ALT | MOD_WIN | MOD_SHIFT}}},
                      ComboCase{"RepeatingAThenBWithin100msThenCLater",
                                {{1000, KEY_A, 1, "B"},
                                 {1400, KEY_A, 2, "B"},
                                 {1430, KEY_A, 2, "B"},
                                 {1500, KEY_B, 1, "B"},
                                 {1700, KEY_C, 1, "B"}},
                                {{"A", 0x41, 0, 0, 0, 0},
                                 {"A", 0x41, 0, 0, 0, 0},
                                 {"A", 0x41, 0, 0, 0, 0},
                                 {"A+B", 0x41, 0, 0x42, 0, 0},
                                 {"C", 0x43, 0, 0, 0, 0}}},
                      ComboCase{"DoubleTapWithin100msStaysOneKey",
                                {{1000, KEY_A, 1, "B"}, {1020, KEY_A, 0, "P"}, {1060, KEY_A, 1, "B"}},
                                {{"A", 0x41, 0, 0, 0, 0}, {"A", 0x41, 0, 0, 0, 0}}},
                      ComboCase{"ExtendedKeysKeepTheirFlag",
                                {{1000, KEY_PAGEUP, 1, "B"}, {1050, KEY_KPENTER, 1, "B"}},
                                {{"PAGE UP", 0x21, 1, 0, 0, 0}, {"PAGE UP+ENTER", 0x21, 1, 0x0D, 1, 0}}},
                      ComboCase{"ShiftAloneGivesNothingAndPasses",
                                {{1000, KEY_LEFTSHIFT, 1, "P"}, {1100, KEY_LEFTSHIFT, 0, "P"}},
                                {}},
                      ComboCase{"KeyWithoutARowPasses", {{1000, KEY_PROG1, 1, "-"}}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- timed macro recording ----

struct MacroStep {
    int type, state, value, ext;
    friend bool operator==(const MacroStep&, const MacroStep&) = default;
};
void PrintTo(const MacroStep& s, std::ostream* os) {
    *os << (s.type ? "key " : "delay ") << s.value << (s.type ? (s.state ? " down" : " up") : "");
}

struct MacroEvent {
    int key;
    QString state;
    std::uint32_t total;
    friend bool operator==(const MacroEvent&, const MacroEvent&) = default;
};
void PrintTo(const MacroEvent& e, std::ostream* os) {
    *os << e.key << " " << e.state.toStdString() << " total " << e.total;
}

std::vector<MacroStep> stepsOf(const TMacroKeyList& list) {
    std::vector<MacroStep> out;
    for (int i = 0; i < list.Count(); ++i) {
        const TMACROKEYHOOK& k = list.Objects(i)->FMacroKey;
        out.push_back({k.nKeyType, k.nKeyState, k.nKeyValue, k.nKeyValueExtended});
        EXPECT_EQ(list.Strings(i), QString::number(i));
    }
    return out;
}

struct MacroCase {
    const char* name;
    std::vector<Step> steps;
    std::vector<MacroStep> recorded;
    std::vector<MacroEvent> events;
};

class MacroRecording : public HookTest, public ::testing::WithParamInterface<MacroCase> {};

TEST_P(MacroRecording, StepsEventsAndVerdicts) {
    TuiHook hook;
    std::vector<MacroEvent> events;
    hook.OnRecordKeyboardMacroKeyEx = [&](int type, int key, int state, int, double, std::uint32_t total,
                                          const QString&, const QString& stateText, const TMacroKeyList&) {
        EXPECT_EQ(type, 1);
        EXPECT_EQ(state == 1, stateText == "Down");
        events.push_back({key, stateText, total});
    };
    std::vector<MacroStep> handedOver;
    hook.OnStopRecordKeyboardMacroKey = [&](const TMacroKeyList& list) { handedOver = stepsOf(list); };
    hook.RecordKeyboardMacroKeyEx();
    for (const Step& s : GetParam().steps)
        EXPECT_EQ(feed.key(s.time, s.code, s.value).verdict, s.verdict)
            << "key " << s.code << " at " << s.time;
    EXPECT_EQ(events, GetParam().events);

    hook.StopRecordKeyboardMacroKeyEx();
    EXPECT_EQ(handedOver, GetParam().recorded);
    EXPECT_EQ(hook.MacroKeyList().Count(), 0);
    EXPECT_FALSE(feed.connected("keyboard", 200)) << "Stop removes the hook";
}

INSTANTIATE_TEST_SUITE_P(
    Table, MacroRecording,
    ::testing::Values(
        MacroCase{"TapOf80ms",
                  {{1000, KEY_A, 1, "B"}, {1080, KEY_A, 0, "B"}},
                  {{1, 1, 0x41, 0}, {0, 0, 80, 0}, {1, 0, 0x41, 0}},
                  {{0x41, "Down", 0}, {0x41, "Up", 80}}},
        MacroCase{
            "RepeatsAreSwallowedNotRecorded",
            {{1000, KEY_A, 1, "B"}, {1500, KEY_A, 2, "B"}, {1533, KEY_A, 2, "B"}, {1600, KEY_A, 0, "B"}},
            {{1, 1, 0x41, 0}, {0, 0, 600, 0}, {1, 0, 0x41, 0}},
            {{0x41, "Down", 0}, {0x41, "Up", 600}}},
        MacroCase{"SeventySecondGapIsCapped",
                  {{1000, KEY_A, 1, "B"}, {1010, KEY_A, 0, "B"}, {71010, KEY_RIGHTCTRL, 1, "B"}},
                  {{1, 1, 0x41, 0}, {0, 0, 10, 0}, {1, 0, 0x41, 0}, {0, 0, 65535, 0}, {1, 1, 0xA3, 1}},
                  {{0x41, "Down", 0}, {0x41, "Up", 10}, {0xA3, "Down", 65535}}},
        MacroCase{"TimesWrapAround",
                  {{0xFFFFFFF0u, KEY_A, 1, "B"}, {0x10, KEY_A, 0, "B"}},
                  {{1, 1, 0x41, 0}, {0, 0, 32, 0}, {1, 0, 0x41, 0}},
                  {{0x41, "Down", 0}, {0x41, "Up", 32}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HookTest, MacroRecordingPastFiveHundredStepsNeitherRecordsNorSwallows) {
    TuiHook hook;
    int fired = 0;
    hook.OnRecordKeyboardMacroKeyEx = [&](auto&&...) { ++fired; };
    hook.RecordKeyboardMacroKeyEx();
    std::uint32_t t = 1000;
    for (int value = 1; hook.MacroKeyList().Count() <= 500; value = 1 - value)
        ASSERT_EQ(feed.key(t += 10, KEY_B, value).verdict, "B");
    const int steps = hook.MacroKeyList().Count();
    const int events = fired;
    EXPECT_EQ(feed.key(t += 10, KEY_C, 1).verdict, "P");
    EXPECT_EQ(hook.MacroKeyList().Count(), steps);
    EXPECT_EQ(fired, events);
}

// ---- single-key capture ----

TEST_F(HookTest, SingleKeyCaptureReportsPressesAndReleasesAndNeverBlocksItself) {
    TuiHook hook;
    std::vector<std::tuple<int, int, int, QString>> seen;
    bool blockNext = false;
    hook.OnRecordKeyboardSingleKey = [&](int key, std::uint32_t, int state, int ext, const QString& text,
                                         bool& blocked) {
        seen.emplace_back(key, state, ext, text);
        blocked = blockNext;
    };
    hook.RecordKeyboardSingleKey();
    EXPECT_EQ(feed.key(1000, KEY_F5, 1).verdict, "P");
    EXPECT_EQ(feed.key(1100, KEY_F5, 0).verdict, "P");
    blockNext = true;
    EXPECT_EQ(feed.key(1200, KEY_DELETE, 1).verdict, "B") << "the handler may block";
    using T = std::tuple<int, int, int, QString>;
    EXPECT_EQ(seen, (std::vector<T>{T{0x74, 1, 0, "F5"}, T{0x74, 0, 0, "F5"}, T{0x2E, 1, 1, "DEL"}}));
}

// ---- mouse interception ----

struct Fired {
    TMouseButtons button;
    int state;
    friend bool operator==(const Fired&, const Fired&) = default;
};
void PrintTo(const Fired& f, std::ostream* os) {
    *os << "button " << int(f.button) << " state " << f.state;
}

struct MouseCase {
    const char* name;
    std::vector<TMouseHookDetail> entries;
    std::string frame;
    bool injected;
    std::vector<Fired> fired;
    std::string verdict;
    std::vector<std::string> writes;
};

class MouseInterception : public HookTest, public ::testing::WithParamInterface<MouseCase> {};

TEST_P(MouseInterception, FiresSwallowsAndWritesOn) {
    TuiHook hook;
    std::vector<Fired> fired;
    hook.OnHookMouseButton = [&](TMouseButtons button, int state, bool& blocked) {
        fired.push_back({button, state});
        blocked = true;
    };
    for (const TMouseHookDetail& e : GetParam().entries) {
        auto object = std::make_unique<TMouseHookDetailObject>();
        object->FMouseHookDetail = e;
        hook.AddMouseHookObject(std::move(object));
    }
    hook.StartHookMouse();
    const HookFeed::Answer answer = feed.frame("mouse", 1000, GetParam().frame, GetParam().injected);
    EXPECT_EQ(fired, GetParam().fired);
    EXPECT_EQ(answer.verdict, GetParam().verdict);
    EXPECT_EQ(answer.writes, GetParam().writes);
}

const TMouseButtonStateSet kWheel{MOUSEWHEEL};
const TMouseButtonStateSet kAllButtons{LBUTTONDOWN, LBUTTONUP,   RBUTTONDOWN, RBUTTONUP, MBUTTONDOWN,
                                       MBUTTONUP,   XBUTTONDOWN, XBUTTONUP,   MOUSEWHEEL};

INSTANTIATE_TEST_SUITE_P(
    Table, MouseInterception,
    ::testing::Values(
        MouseCase{
            "WheelPlus240IsWheelUp", {{WHEELUP, kWheel, LCLICK}}, "2:11:240", false, {{WHEELUP, 1}}, "B", {}},
        MouseCase{"WheelMinus240IsWheelDown",
                  {{WHEELDOWN, kWheel, LCLICK}},
                  "2:8:-2 2:11:-240",
                  false,
                  {{WHEELDOWN, 1}},
                  "B",
                  {}},
        MouseCase{"SideButtonsAreXClick4And5",
                  {{XCLICK4, kAllButtons, LCLICK}, {XCLICK5, kAllButtons, LCLICK}},
                  "1:275:1 1:276:1",
                  false,
                  {{XCLICK4, 1}, {XCLICK5, 1}},
                  "BB",
                  {}},
        MouseCase{"UpMessagesGiveStateZero",
                  {{RCLICK, kAllButtons, LCLICK}},
                  "1:273:0",
                  false,
                  {{RCLICK, 0}},
                  "B",
                  {}},
        MouseCase{"MovesPass",
                  {{LCLICK, kAllButtons, RCLICK}},
                  "2:0:5 2:1:-3",
                  false,
                  {},
                  "P",
                  {"2:0:5 2:1:-3 0:0:0"}},
        MouseCase{"InjectedEventsPass",
                  {{LCLICK, kAllButtons, RCLICK}},
                  "1:272:1",
                  true,
                  {},
                  "P",
                  {"1:272:1 0:0:0"}},
        MouseCase{"ModifiedFunctionEqualToTheButtonFiresNothing",
                  {{LCLICK, kAllButtons, LCLICK}},
                  "1:272:1",
                  false,
                  {},
                  "P",
                  {"1:272:1 0:0:0"}},
        MouseCase{"StateOutsideTheEntrysSetFiresNothing",
                  {{LCLICK, TMouseButtonStateSet{LBUTTONUP}, RCLICK}},
                  "1:272:1",
                  false,
                  {},
                  "P",
                  {"1:272:1 0:0:0"}},
        MouseCase{"WheelDownOnlyEntryLetsAnUpwardTurnPass",
                  {{WHEELDOWN, kWheel, LCLICK}},
                  "2:8:2 2:11:240",
                  false,
                  {},
                  "P",
                  {"2:8:2 2:11:240 0:0:0"}},
        MouseCase{"FirstApplyingEntryDecides",
                  {{MCLICK, kAllButtons, MCLICK}, {MCLICK, kAllButtons, LCLICK}},
                  "1:274:1",
                  false,
                  {},
                  "P",
                  {"1:274:1 0:0:0"}},
        MouseCase{"SwallowedWheelKeepsTheFramesMotion",
                  {{WHEELUP, kWheel, LCLICK}},
                  "2:0:3 2:8:1 2:11:120",
                  false,
                  {{WHEELUP, 1}},
                  "PB",
                  {"2:0:3 0:0:0"}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the binding ----

TEST_F(HookTest, MissingLibraryShowsOneMessageAndLeavesEveryCallANoOp) {
    platform::setProgramFolder(env.path("empty"));
    QDir().mkpath(env.path("empty"));
    TuiHook hook;
    EXPECT_FALSE(hook.DLLLoaded());
    EXPECT_EQ(messages, std::vector<QString>{"Error: uiHook.so can not be found!"});
    bool fired = false;
    hook.OnRecordKeyboardSingleKey = [&](auto&&...) { fired = true; };
    hook.RecordKeyboardSingleKey();
    hook.RecordKeyboardMacroKeyEx();
    hook.StartHookMouse();
    hook.StopHookMouse();
    hook.StopRecordKeyboardMacroKeyEx();
    EXPECT_FALSE(feed.connected("keyboard", 200));
    EXPECT_FALSE(fired);
}

TEST_F(HookTest, LibraryLackingAnEntryPointIsRefusedWithoutAMessage) {
    platform::setProgramFolder(QStringLiteral(KX_PARTIAL_UIHOOK_DIR));
    TuiHook hook;
    EXPECT_FALSE(hook.DLLLoaded());
    EXPECT_TRUE(messages.empty());
    hook.RecordKeyboardComboKey(); // must not call into the refused library
}

TEST_F(HookTest, CopyInTheWorkingFolderIsNeverLoaded) {
    const QString work = env.path("work");
    QDir().mkpath(work);
    ASSERT_TRUE(QFile::copy(QStringLiteral(KX_PROGRAM_DIR "/uiHook.so"), work + "/uiHook.so"));
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(work));
    for (const QString& folder : {env.path("empty"), QStringLiteral("."), QString()}) {
        platform::setProgramFolder(folder.isEmpty() ? QStringLiteral("./") : folder);
        messages.clear();
        TuiHook hook;
        EXPECT_FALSE(hook.DLLLoaded()) << folder.toStdString();
        EXPECT_EQ(messages.size(), 1u);
    }
    QDir::setCurrent(before);
}

TEST_F(HookTest, DestroyingOneInstanceLeavesTheOtherCapturing) {
    auto first = std::make_unique<TuiHook>();
    TuiHook second;
    int seen = 0;
    second.OnRecordKeyboardSingleKey = [&](auto&&...) { ++seen; };
    first->RecordKeyboardSingleKey();
    second.RecordKeyboardSingleKey();     // replaces the first one's capture
    first->StopRecordKeyboardSingleKey(); // not first's callback any more: stays
    EXPECT_EQ(feed.key(1000, KEY_A, 1).verdict, "P");
    first.reset(); // must neither remove second's hook nor unload the library
    EXPECT_EQ(feed.key(1100, KEY_A, 0).verdict, "P");
    EXPECT_EQ(seen, 2);

    TuiHook third; // binds again while second still holds the library
    EXPECT_TRUE(third.DLLLoaded());
}

TEST_F(HookTest, LoopBlockedLongerThanTheLimitLetsTheEventPass) {
    TuiHook hook;
    int fired = 0;
    hook.OnHookMouseButton = [&](TMouseButtons, int, bool& blocked) {
        ++fired;
        blocked = true;
    };
    auto entry = std::make_unique<TMouseHookDetailObject>();
    entry->FMouseHookDetail = {LCLICK, kAllButtons, RCLICK};
    hook.AddMouseHookObject(std::move(entry));
    hook.StartHookMouse();
    const HookFeed::Answer late = feed.frame("mouse", 1000, "1:272:1", false, 300);
    EXPECT_EQ(late.verdict, "timeout");
    EXPECT_EQ(late.writes, std::vector<std::string>{"1:272:1 0:0:0"});
    kxtest::runEventsFor(50);
    EXPECT_EQ(fired, 0) << "an event that already passed is not reported";
    EXPECT_EQ(feed.frame("mouse", 1100, "1:272:0").verdict, "B") << "the next one is decided again";
}

// ---- the feed is outside input ----

TEST_F(HookTest, FeedLinesThatAreNotFramesAreAnsweredWithAnErrorAndChangeNothing) {
    TuiHook hook;
    int fired = 0;
    hook.OnRecordKeyboardSingleKey = [&](auto&&...) { ++fired; };
    hook.RecordKeyboardSingleKey();
    for (const char* line :
         {"hello\n", "frame\n", "frame x 1 1:30:1\n", "frame 1 2 1:30\n", "frame 1 2 1:30:1:4\n",
          "frame 1 2 70000:30:1\n", "frame 1 2 1:30:99999999999\n", "frame 1 -5 1:30:1\n"})
        EXPECT_EQ(feed.exchangeRaw("keyboard", line).value_or("").rfind("error", 0), 0u) << line;
    std::string many = "frame 7 1";
    for (int i = 0; i < 65; ++i)
        many += " 1:30:1";
    EXPECT_EQ(feed.exchangeRaw("keyboard", many + "\n").value_or("").rfind("error", 0), 0u) << "65 events";
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(feed.key(1000, KEY_A, 1).verdict, "P") << "the feed still works";
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(feed.exchangeRaw("keyboard", std::string(5000, 'x')), "error line too long");
    EXPECT_TRUE(feed.hungUp("keyboard")) << "a peer that floods one line is dropped";
}

TEST_F(HookTest, FeedThatIsNotASocketIsNotUsed) {
    kxtest::writeFile(env.path("notasocket"), "frame 1 1 1:30:1\n");
    env.setVar("KX_HOOK_FEED", env.path("notasocket").toStdString());
    TuiHook hook;
    hook.OnRecordKeyboardSingleKey = [](auto&&...) {};
    hook.RecordKeyboardSingleKey(); // falls back to the program's own windows
    EXPECT_TRUE(hook.DLLLoaded());
    EXPECT_FALSE(feed.connected("keyboard", 200));
}

} // namespace
