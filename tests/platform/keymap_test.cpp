#include "platform/keymap.h"

#include "device/uiKeyCode.h"

#include <gtest/gtest.h>

#include <linux/input-event-codes.h>

#include <set>
#include <utility>

namespace {

using platform::keymap::VirtualKey;

struct EvdevCase {
    int code;
    int vk;
    int ext;
};

class KeymapEvdev : public ::testing::TestWithParam<EvdevCase> {};

TEST_P(KeymapEvdev, BothDirections) {
    const EvdevCase& c = GetParam();
    const VirtualKey expected{static_cast<std::uint8_t>(c.vk), static_cast<std::uint8_t>(c.ext)};
    EXPECT_EQ(platform::keymap::fromEvdev(c.code), expected);
    EXPECT_EQ(platform::keymap::toEvdev(expected), c.code);
    EXPECT_EQ(platform::keymap::fromXkbKeycode(static_cast<std::uint32_t>(c.code + 8)), expected);
}

INSTANTIATE_TEST_SUITE_P(Table, KeymapEvdev,
                         ::testing::Values(EvdevCase{KEY_A, 0x41, 0}, EvdevCase{KEY_KPENTER, 0x0D, 1},
                                           EvdevCase{KEY_ENTER, 0x0D, 0}, EvdevCase{KEY_RIGHTCTRL, 0xA3, 1},
                                           EvdevCase{KEY_LEFTCTRL, 0xA2, 0},
                                           EvdevCase{KEY_RIGHTSHIFT, 0xA1, 0},
                                           EvdevCase{KEY_RIGHTALT, 0xA5, 1}, EvdevCase{KEY_LEFTMETA, 0x5B, 1},
                                           EvdevCase{KEY_COMPOSE, 0x5D, 1}, EvdevCase{KEY_PAGEUP, 0x21, 1},
                                           EvdevCase{KEY_DELETE, 0x2E, 1}, EvdevCase{KEY_UP, 0x26, 1},
                                           EvdevCase{KEY_KP9, 0x69, 0}, EvdevCase{KEY_KP0, 0x60, 0},
                                           EvdevCase{KEY_KPSLASH, 0x6F, 1},
                                           EvdevCase{KEY_KPASTERISK, 0x6A, 0},
                                           EvdevCase{KEY_NUMLOCK, 0x90, 1}, EvdevCase{KEY_SYSRQ, 0x2C, 1},
                                           EvdevCase{KEY_PAUSE, 0x13, 0}, EvdevCase{KEY_VOLUMEUP, 0xAF, 1},
                                           EvdevCase{KEY_HOMEPAGE, 0xAC, 1}, EvdevCase{KEY_F24, 0x87, 0},
                                           EvdevCase{KEY_GRAVE, 0xC0, 0}, EvdevCase{KEY_102ND, 0xE2, 0}));

TEST(Keymap, KeysWithoutARowHaveNoVirtualKey) {
    EXPECT_FALSE(platform::keymap::fromEvdev(KEY_PROG1));
    EXPECT_FALSE(platform::keymap::fromEvdev(BTN_LEFT));
    EXPECT_FALSE(platform::keymap::fromEvdev(-1));
    EXPECT_FALSE(platform::keymap::fromXkbKeycode(0));
    EXPECT_FALSE(platform::keymap::toEvdev({0x0A, 0}));
}

TEST(Keymap, X11CodeIsEvdevPlusEight) {
    EXPECT_EQ(platform::keymap::fromXkbKeycode(38), (VirtualKey{0x41, 0}));
}

struct QtCase {
    int key;
    bool keypad;
    int vk;
    int ext;
};

class KeymapQt : public ::testing::TestWithParam<QtCase> {};

TEST_P(KeymapQt, EventsWithoutANativeCode) {
    const QtCase& c = GetParam();
    EXPECT_EQ(platform::keymap::fromQtKey(c.key, c.keypad),
              (VirtualKey{static_cast<std::uint8_t>(c.vk), static_cast<std::uint8_t>(c.ext)}));
}

INSTANTIATE_TEST_SUITE_P(
    Table, KeymapQt,
    ::testing::Values(QtCase{Qt::Key_Enter, true, 0x0D, 1}, QtCase{Qt::Key_Return, false, 0x0D, 0},
                      QtCase{Qt::Key_A, false, 0x41, 0}, QtCase{Qt::Key_F5, false, 0x74, 0},
                      QtCase{Qt::Key_7, true, 0x67, 0}, QtCase{Qt::Key_7, false, 0x37, 0},
                      QtCase{Qt::Key_Slash, true, 0x6F, 1}, QtCase{Qt::Key_Slash, false, 0xBF, 0},
                      QtCase{Qt::Key_Escape, false, 0x1B, 0}, QtCase{Qt::Key_Alt, false, 0xA4, 0},
                      QtCase{Qt::Key_Control, false, 0xA2, 0}, QtCase{Qt::Key_PageUp, false, 0x21, 1}));

// Every row must name a key the key table knows, and the table must read back unambiguously.
TEST(Keymap, EveryRowNamesARealKeyAndNoKeyHasTwoRows) {
    std::set<int> codes;
    std::set<std::pair<int, int>> keys;
    for (const platform::keymap::KeyRow& row : platform::keymap::rows()) {
        const QString name = GetKeyDescription(row.key.vk, row.key.ext);
        EXPECT_FALSE(name.isEmpty() || name.startsWith("UNDEFINED_") || name == "Undefined")
            << "evdev " << row.evdev << " -> " << int(row.key.vk) << "/" << int(row.key.ext) << " "
            << name.toStdString();
        EXPECT_TRUE(codes.insert(row.evdev).second) << "evdev code twice: " << row.evdev;
        EXPECT_TRUE(keys.insert({row.key.vk, row.key.ext}).second)
            << "key twice: " << int(row.key.vk) << "/" << int(row.key.ext);
    }
}

} // namespace
