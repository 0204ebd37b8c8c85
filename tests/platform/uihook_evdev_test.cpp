#include "platform/uihook/uihook_evdev.h"
#include "platform/uihook/uihook_uinput.h"

#include "support/TempEnv.h"
#include "support/WarningLog.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <linux/input-event-codes.h>

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

using namespace uihook;

input_event ev(int type, int code, int value, int ms = 0) {
    input_event e{};
    e.input_event_sec = ms / 1000;
    e.input_event_usec = (ms % 1000) * 1000;
    e.type = static_cast<std::uint16_t>(type);
    e.code = static_cast<std::uint16_t>(code);
    e.value = value;
    return e;
}

input_event syn(int ms) {
    return ev(EV_SYN, SYN_REPORT, 0, ms);
}

std::vector<Frame> assemble(const std::vector<input_event>& recording) {
    FrameAssembler assembler;
    std::vector<Frame> frames;
    for (const input_event& e : recording)
        if (auto f = assembler.push(e)) frames.push_back(*f);
    return frames;
}

class RecordingSink : public FrameSink {
public:
    void writeFrame(const std::vector<RawEvent>& frame) override { written.push_back(formatEvents(frame)); }
    std::vector<std::string> written;
};

// A verdict that swallows the events whose message is in the list.
Verdict decide(const Frame& frame, std::initializer_list<std::uintptr_t> swallow) {
    Verdict v;
    v.events = translateMouse(frame, {0, 0});
    for (const HookEvent& e : v.events)
        v.blocked.push_back(std::find(swallow.begin(), swallow.end(), e.wParam) != swallow.end());
    return v;
}

TEST(EvdevFrames, SideButtonTapWithRepeats) {
    const std::vector<Frame> frames =
        assemble({ev(EV_MSC, MSC_SCAN, 0x90004), ev(EV_KEY, BTN_SIDE, 1), syn(1000), ev(EV_KEY, BTN_SIDE, 2),
                  syn(1250), ev(EV_KEY, BTN_SIDE, 2), syn(1283), ev(EV_MSC, MSC_SCAN, 0x90004),
                  ev(EV_KEY, BTN_SIDE, 0), syn(1300)});
    ASSERT_EQ(frames.size(), 4u);
    EXPECT_EQ(frames[0].time, 1000u);

    RecordingSink sink;
    std::vector<std::vector<std::uintptr_t>> messages;
    for (const Frame& f : frames) {
        const Verdict v = decide(f, {WM_XBUTTONDOWN, WM_XBUTTONUP});
        std::vector<std::uintptr_t> m;
        for (const HookEvent& e : v.events) {
            m.push_back(e.wParam);
            EXPECT_EQ(e.mouse.mouseData >> 16, XBUTTON1);
        }
        messages.push_back(m);
        passFrame(f, v, sink);
    }
    // Repeats give no hook event and pass; the swallowed press and release leave only their scan
    // codes, and such a frame is not written at all.
    EXPECT_EQ(messages, (std::vector<std::vector<std::uintptr_t>>{{WM_XBUTTONDOWN}, {}, {}, {WM_XBUTTONUP}}));
    EXPECT_EQ(sink.written, (std::vector<std::string>{"1:275:2 0:0:0", "1:275:2 0:0:0"}));
}

TEST(EvdevFrames, KeyTapWithRepeatsGivesPressesAndARelease) {
    const std::vector<Frame> frames =
        assemble({ev(EV_KEY, KEY_RIGHTCTRL, 1), syn(10), ev(EV_KEY, KEY_RIGHTCTRL, 2), syn(510),
                  ev(EV_KEY, KEY_RIGHTCTRL, 0), syn(600)});
    std::vector<std::pair<std::uintptr_t, std::uint32_t>> seen;
    for (const Frame& f : frames)
        for (const HookEvent& e : translateKeyboard(f)) {
            EXPECT_EQ(e.key.vkCode, 0xA3u);
            seen.emplace_back(e.wParam, e.key.flags);
        }
    using P = std::pair<std::uintptr_t, std::uint32_t>;
    EXPECT_EQ(seen, (std::vector<P>{{WM_KEYDOWN, LLKHF_EXTENDED},
                                    {WM_KEYDOWN, LLKHF_EXTENDED},
                                    {WM_KEYUP, LLKHF_EXTENDED | LLKHF_UP}}));
}

TEST(EvdevFrames, WheelInNotchesAndHighResolutionIsOneEvent) {
    const std::vector<Frame> frames = assemble(
        {ev(EV_REL, REL_X, 4), ev(EV_REL, REL_WHEEL, -1), ev(EV_REL, REL_WHEEL_HI_RES, -120), syn(5)});
    ASSERT_EQ(frames.size(), 1u);
    const Verdict v = decide(frames[0], {WM_MOUSEWHEEL});
    ASSERT_EQ(v.events.size(), 2u);
    EXPECT_EQ(v.events[0].wParam, WM_MOUSEMOVE);
    EXPECT_EQ(v.events[1].wParam, WM_MOUSEWHEEL);
    EXPECT_EQ(static_cast<std::int16_t>(v.events[1].mouse.mouseData >> 16), -120);

    RecordingSink sink;
    passFrame(frames[0], v, sink);
    EXPECT_EQ(sink.written, std::vector<std::string>{"2:0:4 0:0:0"})
        << "both wheel codes go, the motion stays";

    RecordingSink unchanged;
    passFrame(frames[0], std::nullopt, unchanged);
    EXPECT_EQ(unchanged.written, std::vector<std::string>{"2:0:4 2:8:-1 2:11:-120 0:0:0"});
}

TEST(EvdevFrames, NotchesAloneCountOneHundredTwentyEach) {
    const std::vector<Frame> frames =
        assemble({ev(EV_REL, REL_WHEEL, 2), ev(EV_REL, REL_HWHEEL, -1), syn(5)});
    const std::vector<HookEvent> events = translateMouse(frames.at(0), {0, 0});
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(static_cast<std::int16_t>(events[0].mouse.mouseData >> 16), 240);
    EXPECT_EQ(events[1].wParam, WM_MOUSEHWHEEL);
    EXPECT_EQ(static_cast<std::int16_t>(events[1].mouse.mouseData >> 16), -120);
}

TEST(EvdevFrames, EventsAfterADropAreDiscardedUpToTheNextReport) {
    const std::vector<Frame> frames =
        assemble({ev(EV_KEY, BTN_LEFT, 1), ev(EV_SYN, SYN_DROPPED, 0), ev(EV_REL, REL_X, 9), syn(5),
                  ev(EV_KEY, BTN_LEFT, 0), syn(9)});
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(formatEvents(frames[0].events), "1:272:0");
}

// ---- discovery ----

class FakeSysfs : public ::testing::Test {
protected:
    // One input node: its capabilities (most significant word first, as the kernel writes
    // them) below devices/<parent>, and its class link.
    void node(const QString& name, const QString& parent, const char* ev, const char* key, const char* rel) {
        const QString dir = env.path("sys/devices/" + parent + "/" + name);
        QDir().mkpath(dir + "/device/capabilities");
        kxtest::writeFile(dir + "/device/capabilities/ev", ev);
        kxtest::writeFile(dir + "/device/capabilities/key", key);
        kxtest::writeFile(dir + "/device/capabilities/rel", rel);
        QDir().mkpath(env.path("sys/class/input"));
        QFile::link(dir, env.path("sys/class/input/" + name));
    }
    kxtest::TempEnv env;
};

TEST_F(FakeSysfs, FindsPhysicalPointersOnly) {
    // BTN_LEFT is bit 0x110: word 4 of 64-bit words.
    node("event3", "pci0000:00/usb1/1-2/input/input3", "17\n", "1f0000 0 0 0 0\n", "1943\n");
    node("event4", "platform/i8042/serio0/input/input4", "120013\n", "fffffffffffffffe\n", "0\n");
    node("event9", "virtual/input/input9", "17\n", "1f0000 0 0 0 0\n", "1943\n"); // a uinput device
    node("event5", "pci0000:00/usb1/1-3/input/input5", "17\n", "0\n", "3\n");     // motion without buttons
    const std::vector<QString> nodes = findPointerNodes(env.path("sys"), "/dev/input");
    EXPECT_EQ(nodes, std::vector<QString>{"/dev/input/event3"});
}

// ---- the reader of a node ----

// True when the other end of the pair is closed within the time (its reads give end of file).
bool closedWithin(int fd, int ms) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, ms) <= 0) return false;
    char byte;
    return ::recv(fd, &byte, 1, MSG_DONTWAIT) == 0;
}

// A reader that ends on a failure closes its node and so releases its grab, or that pointer would
// stay frozen while the program runs. The node here is one end of a socket pair: the reader's end
// failing is the other end shutting its writes, and the reader closing its end shows at the other.
TEST(PointerReaderEnd, AReaderThatFailsReleasesItsNodeAndSaysSoOnce) {
    RecordingSink sink;
    QObject dispatcher;
    const int stop = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    struct Case {
        const char* name;
        bool fails; // otherwise stopped
    } cases[] = {{"the node fails", true}, {"the reader is stopped", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int pair[2];
        ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
        kxtest::WarningLog log;
        {
            PointerReader reader("/dev/input/event7", pair[0], stop, &dispatcher, 1, &sink);
            reader.start();
            if (c.fails) {
                ::shutdown(pair[1], SHUT_WR);
                EXPECT_TRUE(closedWithin(pair[1], 3000)) << "the node is closed as the reader ends";
            } else {
                const std::uint64_t one = 1;
                ASSERT_EQ(::write(stop, &one, sizeof one), ssize_t(sizeof one));
                reader.join();
                EXPECT_TRUE(closedWithin(pair[1], 0));
            }
        }
        EXPECT_EQ(log.count("/dev/input/event7"), c.fails ? 1 : 0) << log.lines().join('\n').toStdString();
        ::close(pair[1]);
        std::uint64_t drained;
        [[maybe_unused]] const ssize_t n = ::read(stop, &drained, sizeof drained);
    }
    ::close(stop);
}

} // namespace
