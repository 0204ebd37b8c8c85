#pragma once
// Native key events to the form keys are stored in: a virtual-key code (0..254) and an extended
// flag (0 or 1), as a low-level keyboard hook reports them. Used by the hook library to turn
// evdev, X11/Wayland and Qt key events into hook records, and read backwards by whoever injects
// keys (a stored key back to its evdev code).
//
// One table of rows {evdev code, virtual key, extended flag} serves both directions; no key
// and no (virtual key, flag) pair appears in two rows. A key without a row has no virtual key:
// callers let it pass untouched. Nothing here keeps state or touches a device.

#include <cstdint>
#include <optional>
#include <span>

namespace platform::keymap {

struct VirtualKey {
    std::uint8_t vk = 0;
    std::uint8_t ext = 0; // 1 for an extended key
    friend bool operator==(VirtualKey, VirtualKey) = default;
};

struct KeyRow {
    std::uint16_t evdev; // KEY_* of <linux/input-event-codes.h>
    VirtualKey key;
};

// Every row of the table, in evdev order.
std::span<const KeyRow> rows();

// An evdev key code (KEY_*) to its virtual key.
std::optional<VirtualKey> fromEvdev(int code);
// The evdev code that produces a virtual key (the injection direction).
std::optional<int> toEvdev(VirtualKey key);
// An X11 or Wayland key code (evdev code + 8).
std::optional<VirtualKey> fromXkbKeycode(std::uint32_t keycode);
// A key event without a native code (offscreen, tests): the Qt key and whether the keypad
// modifier was set. Left-hand modifiers stand for a modifier whose side is not known.
std::optional<VirtualKey> fromQtKey(int qtKey, bool keypad);

} // namespace platform::keymap
