#pragma once
// The functions a mouse button can be given.
//
// Each function has three numbers: its item code in the button menu (the menu code: n for
// the n-th top-level item, n * 100 + m for the m-th item below it), the function code that
// the button encoder sends to the mouse, and its row in FunctionCodeTable, which ties the
// two together. Button records store the row (FuncIndex), the device code (HWFuncCode)
// and the menu code (MenuCode).

#include <array>
#include <cstdint>

struct TFUNCTIONCODEINFO {
    std::int32_t Index;    // the row number
    std::int32_t HWCode;   // device function code
    std::int32_t MenuCode; // menu item code
};

// Device function codes.
inline constexpr std::int32_t HWCodeLeftClick = 1;
inline constexpr std::int32_t HWCodeRightClick = 2;
inline constexpr std::int32_t HWCodeMiddleButton = 3;
inline constexpr std::int32_t HWCodeBackward = 4;
inline constexpr std::int32_t HWCodeForward = 5;
inline constexpr std::int32_t HWCodeDpiSwitch = 8;
inline constexpr std::int32_t HWCodeDpiUp = 9;
inline constexpr std::int32_t HWCodeDpiDown = 10;
inline constexpr std::int32_t HWCodeWheelUp = 11;   // wheel records only
inline constexpr std::int32_t HWCodeWheelDown = 12; // wheel records only
inline constexpr std::int32_t HWCodeMedia = 14;     // also Disable, sent with usage 0
inline constexpr std::int32_t HWCodeComboKey = 15;
inline constexpr std::int32_t HWCodeSingleKey = 16;
inline constexpr std::int32_t HWCodeMacro = 17;
inline constexpr std::int32_t HWCodeRapidFire = 18;
inline constexpr std::int32_t HWCodeColor = 19;

inline constexpr int FunctionCodeCount = 34;

// Forward and backward carry each other's numbers in the two columns (menu 4 -> device 5,
// menu 5 -> device 4): that is what the mouse expects.
inline constexpr std::array<TFUNCTIONCODEINFO, FunctionCodeCount> FunctionCodeTable = {{
    {0, HWCodeLeftClick, 1},
    {1, HWCodeRightClick, 2},
    {2, HWCodeMiddleButton, 3},
    {3, HWCodeForward, 4},
    {4, HWCodeBackward, 5},
    {5, HWCodeSingleKey, 6},
    {6, HWCodeComboKey, 7},
    // Basic presets: cut, copy, paste, select all, find, new, print, save.
    {7, HWCodeComboKey, 801},
    {8, HWCodeComboKey, 802},
    {9, HWCodeComboKey, 803},
    {10, HWCodeComboKey, 804},
    {11, HWCodeComboKey, 805},
    {12, HWCodeComboKey, 806},
    {13, HWCodeComboKey, 807},
    {14, HWCodeComboKey, 808},
    // Advanced presets: switch window, close window, open explorer, run, show desktop, lock.
    {15, HWCodeComboKey, 901},
    {16, HWCodeComboKey, 902},
    {17, HWCodeComboKey, 903},
    {18, HWCodeComboKey, 904},
    {19, HWCodeComboKey, 905},
    {20, HWCodeComboKey, 906},
    // Media: play/pause, stop, previous track, next track, volume up, volume down, mute.
    {21, HWCodeMedia, 1001},
    {22, HWCodeMedia, 1002},
    {23, HWCodeMedia, 1003},
    {24, HWCodeMedia, 1004},
    {25, HWCodeMedia, 1005},
    {26, HWCodeMedia, 1006},
    {27, HWCodeMedia, 1007},
    {28, HWCodeMacro, 11},
    {29, HWCodeDpiSwitch, 12},
    {30, HWCodeDpiUp, 13},
    {31, HWCodeDpiDown, 14},
    {32, HWCodeRapidFire, 15},
    {33, HWCodeMedia, 16}, // disable
}};

// Menu codes of the preset groups: the n-th entry of a group has the group's first code + n.
inline constexpr std::int32_t MenuCodeFirstBasicPreset = 801;
inline constexpr std::int32_t MenuCodeFirstAdvancedPreset = 901;
inline constexpr std::int32_t MenuCodeFirstMediaKey = 1001;

// Every preset table has this many entries; those no menu item asks for are all zero.
inline constexpr int PresetTableSize = 50;
