#pragma once
// Encoders that turn a game profile into the blocks of the mouse's memory (layouts in
// device/pubunit_tellmark_memory.h). They are pure: they read a profile copy and fill a caller's
// buffer. The caller prepares the copy for the mouse first (Apply exchanges button records 3 and 4,
// sets ButtonCount 8 and fixes record 7).
//
// A profile is stored data, so every count it holds is clamped before it bounds a loop, and no
// value is ever written outside its block. Every field is brought into its range before it
// becomes a byte of the mouse, in one place: a field with a range (ButtonCount 0..15, CPILevel
// 0..10, CurrentCPIIndex 0..9, a level's Enabled 0..1, the wheel value 0..127) is clamped into
// it; a field without one (a function code, a key's HID usage, the modifier bits, a parameter, a
// macro action's type) that does not fit its byte is sent as 0, never cut into another value (a
// key whose usage lies on the Consumer page, a rapid-fire count of 300, function code 0x111).
//
// Macro slots: the mouse holds five macros per mode. The distinct macros named by the buttons the
// button block carries (0 to ButtonCount - 1) get slots 0 to 4 in ascending button order; the
// button block and the macro image take their slots from this one list. A further distinct macro
// gets no slot: its button is sent as Disable (function 14 with no usage), so it does nothing
// rather than play another button's macro, and every other button keeps its function.

#include "device/pubunit_tellmark_memory.h"
#include "device/pubunit_tellmark_records.h"

#include <cstdint>
#include <span>

// Button block (65 bytes): byte 0 the button count, then per button its function code and three
// parameter bytes.
void EncodeButtonBlock(const TMOUSEPROFILEINFO& Profile, std::span<std::uint8_t, ButtonBlockSize> Out);

// Configuration block (32 bytes): number of DPI levels, current level, then per level (0..9) its
// enabled byte and the step numbers for X and Y.
void EncodeConfigBlock(const TMOUSEPROFILEINFO& Profile, std::span<std::uint8_t, ConfigBlockSize> Out);

// Macro image (1,940 bytes): the five slots of 128 three-byte actions, then the byte length of
// each slot. The caller clears the buffer first; slots that no macro fills stay as they were.
void EncodeMacroImage(const TMOUSEPROFILEINFO& Profile, std::span<std::uint8_t, MacroImageSize> Out);

// One device action: byte 0 the type with bit 7 set for a key down; bytes 1-2 the two value
// bytes, or for a delay (type 6) the delay in 10 ms units, rounded half to even. A state other
// than 0 (up) and 1 (down) gives three zero bytes; a type above 127 is sent as type 0.
void EncodeMacroAction(std::uint16_t Type, std::uint16_t State, std::uint8_t Value1,
                       std::span<std::uint8_t, MacroDeviceActionSize> Out, std::uint8_t Value2);

// Number of the macro's actions that reach the mouse: its actions (at most 128, or 127 when it
// loops, so that the loop action still fits the slot) plus the loop action when it loops.
int MacroDeviceActionCount(const TMACROKEYINFO& Macro);

// The position of Value in List; 0 when the list is empty or does not hold it.
int ListIndexOrZero(std::span<const int> List, int Value);

// The mouse's code of the profile's report rate: 125 Hz 8, 250 Hz 4, 500 Hz 2, 1000 Hz 1; a rate
// the suite never stores is sent as 125 Hz.
std::uint8_t GetReportRateCode(const TMOUSEPROFILEINFO& Profile);

// Exchanges button records i and j (0..14) in place; indexes outside that range change nothing.
void SwapButtonFuncInfo(TMOUSEPROFILEINFO& Profile, int i, int j);

// LED block in the mouse's order: b, c, a, brightness, breathing speed, breathing time. The
// configuration program passes the complemented R, G, B as a, b, c.
void MakeDeviceLedConfig(std::uint8_t a, std::uint8_t b, std::uint8_t c,
                         std::span<std::uint8_t, LedBlockSize> Out, const TLEDCONFIG& Led);

// The shared bytes: the report-rate byte of both modes (a code above 15 is sent as 0) and the
// wheel byte (low seven bits the wheel value clamped to 0..127, bit 7 the wheel light).
std::uint8_t MakeReportRateByte(std::uint8_t Mode0Code, std::uint8_t Mode1Code);
std::uint8_t MakeWheelByte(int Value, int LedOn);
