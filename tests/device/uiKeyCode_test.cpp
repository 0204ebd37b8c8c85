#include "device/uiKeyCode.h"

#include <gtest/gtest.h>

namespace {

struct KeyCase {
    int vk;
    int ext;
    const char* description;
    int hid;
};

// Both flag spellings (0/1 and 224/225) must select the same entry.
class KeyLookup : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyLookup, DescriptionAndUsage) {
    const KeyCase& c = GetParam();
    EXPECT_EQ(GetKeyDescription(c.vk, c.ext), QString::fromUtf8(c.description));
    EXPECT_EQ(GetHIDCodeOfKey(c.vk, c.ext), c.hid);
    if (c.ext == 0 || c.ext == 1) {
        EXPECT_EQ(GetKeyDescription(c.vk, c.ext + KeyPlain), QString::fromUtf8(c.description));
        EXPECT_EQ(GetHIDCodeOfKey(c.vk, c.ext + KeyPlain), c.hid);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, KeyLookup,
    ::testing::Values(
        // Plain and extended Enter are different keys.
        KeyCase{0x0D, 0, "ENTER", 0x28}, KeyCase{0x0D, 1, "ENTER", 0x58},
        // Extended-only keys live in the plain table with the extended mark.
        KeyCase{0x6F, 1, "Divide", 0x54}, KeyCase{0x6F, 0, "Divide", 0x54}, KeyCase{0x5B, 1, "L WIN", 0xE3},
        KeyCase{0xA3, 1, "R CTRL", 0xE4},
        // Plain navigation keys are keypad keys, the extended ones the dedicated keys.
        KeyCase{0x21, 0, "PAGE UP", 0x61}, KeyCase{0x21, 1, "PAGE UP", 0x4B},
        KeyCase{0x2D, 0, "Keypad 0 Insert", 0x62}, KeyCase{0x2D, 1, "INS", 0x49},
        KeyCase{0x2E, 1, "DEL", 0x4C}, KeyCase{0x28, 1, "DOWN ARROW", 0x51},
        // No extended row for this code: the generated entry of the extended table.
        KeyCase{0x03, 1, "UNDEFINED_003", 0}, KeyCase{0x41, 1, "UNDEFINED_041", 0},
        // Generated entries versus codes the main rows call undefined.
        KeyCase{0xC1, 0, "UNDEFINED_0C1", 0}, KeyCase{0xFE, 0, "UNDEFINED_0FE", 0},
        KeyCase{0x0A, 0, "Undefined", 0}, KeyCase{0x9F, 0, "Undefined", 0}, KeyCase{0xE0, 0, "Undefined", 0},
        // Out of range.
        KeyCase{255, 0, "", 0}, KeyCase{-1, 0, "", 0}, KeyCase{1000, 1, "", 0},
        // Keys without a usage give 0.
        KeyCase{0x10, 0, "SHIFT", 0}, KeyCase{0x01, 0, "Mouse Left Click", 0}, KeyCase{0xE2, 0, "\\|", 0},
        KeyCase{0x00, 0, "", 0},
        // Rule-built ranges at their ends.
        KeyCase{0x30, 0, "0", 0x27}, KeyCase{0x31, 0, "1", 0x1E}, KeyCase{0x39, 0, "9", 0x26},
        KeyCase{0x41, 0, "A", 0x04}, KeyCase{0x5A, 0, "Z", 0x1D}, KeyCase{0x60, 0, "NUMPAD 0", 0x62},
        KeyCase{0x61, 0, "NUMPAD 1", 0x59}, KeyCase{0x69, 0, "NUMPAD 9", 0x61}, KeyCase{0x70, 0, "F1", 0x3A},
        KeyCase{0x7B, 0, "F12", 0x45}, KeyCase{0x7C, 0, "F13", 0x68}, KeyCase{0x87, 0, "F24", 0x73},
        // Consumer-page keys and punctuation.
        KeyCase{0xB3, 1, "MEDIA_PLAY_PAUSE", 0xCD}, KeyCase{0xB5, 1, "LAUNCH_MEDIA_SELECT", 0x183},
        KeyCase{0xA6, 0, "BROWSER_BACK", 0x224}, KeyCase{0xC0, 0, "~`", 0x35}, KeyCase{0xDE, 0, "'\"", 0x34},
        KeyCase{0xDC, 0, "\\|", 0x31}, KeyCase{0xBA, 0, ";:", 0x33}));

TEST(KeyTable, EveryEntryStandsForItsCode) {
    for (const TKeyboardInfoTables* table : {&KeyboardInfoTable(), &ExtKeyboardInfoTable()})
        for (int i = 0; i < KeyTableSize; ++i) {
            const TKeyboardInfoTable& e = (*table)[static_cast<std::size_t>(i)];
            EXPECT_EQ(e.VKCode, i);
            EXPECT_EQ(e.ScanCode, 0);
            EXPECT_TRUE(e.Extended == KeyPlain || e.Extended == KeyExtended) << i;
            EXPECT_FALSE(e.VKName.isEmpty()) << i;
        }
    EXPECT_EQ(KeyboardInfoTable()[0x0A].VKName, QString("VK_UNDEFINED_0A"));
    EXPECT_EQ(KeyboardInfoTable()[0xC1].VKName, QString("VK_UNDEFINED_0C1"));
    EXPECT_EQ(KeyboardInfoTable()[0x2C].Extended, KeyExtended);
    EXPECT_EQ(ExtKeyboardInfoTable()[0x41].Extended, KeyExtended);
    EXPECT_EQ(ExtKeyboardInfoTable()[0x0D].VKName, QString("VK_RETURN"));
}

TEST(KeyTable, ModifierTextAndBits) {
    struct Case {
        std::uint8_t bits;
        const char* text;
        std::uint8_t hid;
    };
    for (const Case& c :
         {Case{0, "", 0x00}, Case{MOD_ALT, "Alt+", 0x04}, Case{MOD_CONTROL, "Ctrl+", 0x01},
          Case{MOD_SHIFT, "Shift+", 0x02}, Case{MOD_WIN, "WIN+", 0x08},
          Case{MOD_ALT | MOD_CONTROL, "Alt+Ctrl+", 0x05}, Case{15, "Alt+Ctrl+Shift+WIN+", 0x0F},
          Case{0xF0, "", 0x00}, Case{0xFC, "Shift+WIN+", 0x0A}}) {
        EXPECT_EQ(GetModifierText(c.bits), QString(c.text)) << int(c.bits);
        EXPECT_EQ(ModifiersToHID(c.bits), c.hid) << int(c.bits);
    }
}

} // namespace
