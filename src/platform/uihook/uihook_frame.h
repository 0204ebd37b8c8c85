#pragma once
// Input frames and their hook records. A frame is what one device reports between two
// SYN_REPORTs (or what the test feed sends as one line). Translating a frame gives the hook
// events it stands for, each knowing which of the frame's input events it covers; once the
// callback has decided, keptEvents() gives what is written on to the system. Pure functions:
// no device, no thread, no state.

#include "platform/uihook/uihook.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace uihook {

struct RawEvent {
    std::uint16_t type = 0;
    std::uint16_t code = 0;
    std::int32_t value = 0;
    friend bool operator==(const RawEvent&, const RawEvent&) = default;
};

struct Frame {
    std::uint32_t time = 0;       // milliseconds, wrapping
    bool injected = false;        // sent by a program (the test feed can say so)
    std::vector<RawEvent> events; // without the closing SYN_REPORT
};

enum class HookKind { Keyboard, Mouse };

struct HookEvent {
    std::uintptr_t wParam = 0;
    KBDLLHOOKSTRUCT key{};
    MSLLHOOKSTRUCT mouse{};
    std::vector<std::size_t> covers; // indices into Frame::events
};

// Key presses, repeats (as presses) and releases of keys the key map knows; other keys give
// no event and pass.
std::vector<HookEvent> translateKeyboard(const Frame& frame);
// One move for the frame's motion (first), then buttons and wheels in frame order. A wheel
// reported both in notches and in high resolution is one event covering both codes.
std::vector<HookEvent> translateMouse(const Frame& frame, HOOKPOINT pt);
std::vector<HookEvent> translate(HookKind kind, const Frame& frame, HOOKPOINT pt);

// True when a frame gives nothing but motion (which need not wait for a verdict).
bool onlyMotion(const std::vector<HookEvent>& events);

// The frame without the events that swallowed hook events cover, closed by a SYN_REPORT; empty
// when nothing but synchronisation and scan codes would be left.
std::vector<RawEvent> keptEvents(const Frame& frame, const std::vector<HookEvent>& events,
                                 const std::vector<bool>& blocked);

// The feed's text form of events: "type:code:value" separated by blanks.
std::string formatEvents(const std::vector<RawEvent>& events);
std::optional<RawEvent> parseEvent(std::string_view text);

} // namespace uihook
