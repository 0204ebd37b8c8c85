#include "platform/uihook/uihook_frame.h"

#include "platform/keymap.h"

#include <linux/input-event-codes.h>

#include <algorithm>
#include <charconv>

namespace uihook {

namespace {

std::uint32_t highWord(int value) {
    const int clamped = std::clamp(value, -32768, 32767);
    return static_cast<std::uint32_t>(static_cast<std::uint16_t>(static_cast<std::int16_t>(clamped))) << 16;
}

struct ButtonRow {
    std::uint16_t code;
    std::uintptr_t down;
    std::uint32_t xbutton;
};
// Side buttons: "back" is the first extra button, "forward" the second.
constexpr ButtonRow kButtons[] = {
    {BTN_LEFT, WM_LBUTTONDOWN, 0},           {BTN_RIGHT, WM_RBUTTONDOWN, 0},
    {BTN_MIDDLE, WM_MBUTTONDOWN, 0},         {BTN_SIDE, WM_XBUTTONDOWN, XBUTTON1},
    {BTN_BACK, WM_XBUTTONDOWN, XBUTTON1},    {BTN_EXTRA, WM_XBUTTONDOWN, XBUTTON2},
    {BTN_FORWARD, WM_XBUTTONDOWN, XBUTTON2},
};

// The "up" message follows its "down" message.
constexpr std::uintptr_t upOf(std::uintptr_t down) {
    return down == WM_XBUTTONDOWN ? WM_XBUTTONUP : down + 1;
}

bool meaningful(const RawEvent& e) {
    return e.type == EV_KEY || e.type == EV_REL || e.type == EV_ABS;
}

} // namespace

std::vector<HookEvent> translateKeyboard(const Frame& frame) {
    std::vector<HookEvent> out;
    for (std::size_t i = 0; i < frame.events.size(); ++i) {
        const RawEvent& e = frame.events[i];
        if (e.type != EV_KEY) continue;
        const auto key = platform::keymap::fromEvdev(e.code);
        if (!key) continue;
        HookEvent h;
        const bool up = e.value == 0;
        h.wParam = up ? WM_KEYUP : WM_KEYDOWN;
        h.key.vkCode = key->vk;
        h.key.scanCode = e.code;
        h.key.flags =
            (key->ext ? LLKHF_EXTENDED : 0u) | (up ? LLKHF_UP : 0u) | (frame.injected ? LLKHF_INJECTED : 0u);
        h.key.time = frame.time;
        h.covers = {i};
        out.push_back(std::move(h));
    }
    return out;
}

std::vector<HookEvent> translateMouse(const Frame& frame, HOOKPOINT pt) {
    const std::uint32_t flags = frame.injected ? LLMHF_INJECTED : 0u;
    auto make = [&](std::uintptr_t message, std::uint32_t data) {
        HookEvent h;
        h.wParam = message;
        h.mouse.pt = pt;
        h.mouse.mouseData = data;
        h.mouse.flags = flags;
        h.mouse.time = frame.time;
        return h;
    };

    std::vector<HookEvent> out;
    HookEvent move = make(WM_MOUSEMOVE, 0);
    // A wheel turn may come as notches (REL_WHEEL) and as 1/120 notches (REL_WHEEL_HI_RES)
    // in the same frame: one event, the high-resolution value preferred.
    struct Wheel {
        std::uintptr_t message;
        std::uint16_t notches, hiRes;
        std::optional<std::size_t> at; // index of the event in out
        bool haveHiRes = false;
    };
    Wheel wheels[] = {{WM_MOUSEWHEEL, REL_WHEEL, REL_WHEEL_HI_RES, {}},
                      {WM_MOUSEHWHEEL, REL_HWHEEL, REL_HWHEEL_HI_RES, {}}};

    for (std::size_t i = 0; i < frame.events.size(); ++i) {
        const RawEvent& e = frame.events[i];
        if (e.type == EV_REL && (e.code == REL_X || e.code == REL_Y)) {
            move.covers.push_back(i);
        } else if (e.type == EV_REL) {
            for (Wheel& w : wheels) {
                if (e.code != w.notches && e.code != w.hiRes) continue;
                const bool hiRes = e.code == w.hiRes;
                const int delta = hiRes ? e.value : e.value * static_cast<int>(WHEEL_DELTA);
                if (!w.at) {
                    w.at = out.size();
                    out.push_back(make(w.message, highWord(delta)));
                } else if (hiRes && !w.haveHiRes) {
                    out[*w.at].mouse.mouseData = highWord(delta);
                }
                w.haveHiRes = w.haveHiRes || hiRes;
                out[*w.at].covers.push_back(i);
            }
        } else if (e.type == EV_KEY && (e.value == 0 || e.value == 1)) {
            // Buttons do not repeat; a repeat (2) passes untouched.
            for (const ButtonRow& b : kButtons) {
                if (b.code != e.code) continue;
                HookEvent h = make(e.value ? b.down : upOf(b.down), b.xbutton << 16);
                h.covers = {i};
                out.push_back(std::move(h));
            }
        }
    }
    if (!move.covers.empty()) out.insert(out.begin(), std::move(move));
    return out;
}

std::vector<HookEvent> translate(HookKind kind, const Frame& frame, HOOKPOINT pt) {
    return kind == HookKind::Keyboard ? translateKeyboard(frame) : translateMouse(frame, pt);
}

bool onlyMotion(const std::vector<HookEvent>& events) {
    return std::all_of(events.begin(), events.end(),
                       [](const HookEvent& h) { return h.wParam == WM_MOUSEMOVE; });
}

std::vector<RawEvent> keptEvents(const Frame& frame, const std::vector<HookEvent>& events,
                                 const std::vector<bool>& blocked) {
    std::vector<bool> dropped(frame.events.size(), false);
    for (std::size_t k = 0; k < events.size() && k < blocked.size(); ++k)
        if (blocked[k])
            for (std::size_t i : events[k].covers)
                if (i < dropped.size()) dropped[i] = true;

    std::vector<RawEvent> out;
    bool any = false;
    for (std::size_t i = 0; i < frame.events.size(); ++i) {
        const RawEvent& e = frame.events[i];
        if (dropped[i] || (e.type == EV_SYN && e.code == SYN_REPORT)) continue;
        any = any || meaningful(e);
        out.push_back(e);
    }
    if (!any) return {};
    out.push_back({EV_SYN, SYN_REPORT, 0});
    return out;
}

std::string formatEvents(const std::vector<RawEvent>& events) {
    std::string s;
    for (const RawEvent& e : events) {
        if (!s.empty()) s += ' ';
        s += std::to_string(e.type) + ':' + std::to_string(e.code) + ':' + std::to_string(e.value);
    }
    return s;
}

std::optional<RawEvent> parseEvent(std::string_view text) {
    long long parts[3];
    const char* p = text.data();
    const char* end = text.data() + text.size();
    for (int k = 0; k < 3; ++k) {
        auto [next, ec] = std::from_chars(p, end, parts[k]);
        if (ec != std::errc() || next == p) return std::nullopt;
        p = next;
        if (k < 2) {
            if (p == end || *p != ':') return std::nullopt;
            ++p;
        }
    }
    if (p != end) return std::nullopt;
    if (parts[0] < 0 || parts[0] > 0xFFFF || parts[1] < 0 || parts[1] > 0xFFFF) return std::nullopt;
    if (parts[2] < INT32_MIN || parts[2] > INT32_MAX) return std::nullopt;
    return RawEvent{static_cast<std::uint16_t>(parts[0]), static_cast<std::uint16_t>(parts[1]),
                    static_cast<std::int32_t>(parts[2])};
}

} // namespace uihook
