#pragma once
// Key names and HID usages.
//
// A key is a virtual-key code (0..254) plus an extended flag. Records, hook events and
// dialogs write the flag as 0 (plain) or 1 (extended); the key table writes it as 224 or
// 225. Every lookup here accepts both spellings.
//
// Two tables of 255 entries, one per virtual-key code, are built on first use and kept
// until the program ends: the plain-key table and the extended-key table. A code that no
// row names keeps a generated entry ("UNDEFINED_0C1", no usage).
//
// HIDCode is a usage of the Keyboard/Keypad page (0x07), except for codes 0xA6..0xB7
// (browser, volume, media and launch keys), whose usages are on the Consumer page (0x0C).
// The table records no page; the device encoders know which rows are Consumer usages.

#include <QString>

#include <array>
#include <cstdint>

// Windows modifier bits of a key combination.
inline constexpr std::uint8_t MOD_ALT = 1;
inline constexpr std::uint8_t MOD_CONTROL = 2;
inline constexpr std::uint8_t MOD_SHIFT = 4;
inline constexpr std::uint8_t MOD_WIN = 8;

// The two spellings of the extended flag in the key table.
inline constexpr int KeyPlain = 224;
inline constexpr int KeyExtended = 225;

// One key of the table.
struct TKeyboardInfoTable {
    QString VKName;         // "VK_RETURN"
    int VKCode = 0;         // the virtual-key code the entry stands for
    int ScanCode = 0;       // always 0
    int Extended = 224;     // 224 plain key, 225 extended key
    int HIDCode = -1;       // HID usage, -1 when the key has none
    QString KeyDescription; // the text shown to the user (never translated)
};

inline constexpr int KeyTableSize = 255;
using TKeyboardInfoTables = std::array<TKeyboardInfoTable, KeyTableSize>;

// The plain-key and the extended-key table (built on first use, safe from any thread).
const TKeyboardInfoTables& KeyboardInfoTable();
const TKeyboardInfoTables& ExtKeyboardInfoTable();

// The HID usage of a key; 0 when the key has none or VK lies outside 0..254.
int GetHIDCodeOfKey(int VK, int Ext);

// The text that names a key; empty when VK lies outside 0..254.
QString GetKeyDescription(int VK, int Ext);

// "Alt+", "Ctrl+", "Shift+", "WIN+" for each bit present, in this order; empty for none.
QString GetModifierText(std::uint8_t Bits);

// The HID keyboard modifier byte of the left-hand keys for the same bits (Alt 0x04,
// Ctrl 0x01, Shift 0x02, GUI 0x08); other bits are ignored.
std::uint8_t ModifiersToHID(std::uint8_t Bits);
