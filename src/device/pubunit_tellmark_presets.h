#pragma once
// Ready-made key combinations and media keys of the button menu.
//
// Three tables of PresetTableSize entries each, indexed by menu code minus the group's first
// code (pubunit_tellmark_functions.h): the eight "Basic" editing shortcuts (801..808), the
// six "Advanced" system shortcuts (901..906) and the media keys (1001..1007). Entries that
// no menu item asks for are all zero. The tables are built on first use.

#include "device/pubunit_tellmark_records.h"

#include <cstdint>

// A key combination: modifier bits (MOD_ALT, ...) and two keys with their extended flags.
TCOMBOKEYINFO MakeComboKeyInfo(std::uint16_t modifier, std::uint16_t key1, std::uint16_t key1Extended,
                               std::uint16_t key2, std::uint16_t key2Extended);

// The HID form of the same: the modifier bits as given and the HID usages of the two keys
// (GetHIDCodeOfKey; 0 for a key without one).
THID_CODE_INFO MakeHidCodeInfo(std::uint16_t modifier, std::uint16_t key1, std::uint16_t key1Extended,
                               std::uint16_t key2, std::uint16_t key2Extended);

// Copy entry `entry` of a preset table into `out`; an entry outside 0..PresetTableSize-1
// leaves `out` as it was.
void GetBasicComboKey(int entry, TCOMBOKEYINFO& out);
void GetAdvancedComboKey(int entry, TCOMBOKEYINFO& out);
void GetMediaKeyHidCode(int entry, THID_CODE_INFO& out);
