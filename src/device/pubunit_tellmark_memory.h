#pragma once
// The mouse's memory map.
//
// The mouse keeps two modes, each with its own copy of the settings, in one byte-addressed
// memory; mode 1's blocks lie DeviceModeStride above mode 0's. A few single bytes are shared by
// both modes. Every address below is where the mouse's firmware expects the block: these numbers
// are the device's contract, not a choice of ours.
//
//   0x003E        wheel byte (both modes)
//   0x0040        active mode, 0 or 1 (both modes)
//   0x0045        report-rate byte (both modes: mode 1's code in the high nibble)
//   0x0048  32    configuration block
//   0x0090  65    button block
//   0x00D1  5x384 macro slots 0..4, slot k at 0x00D1 + 384 k
//   0x0881  6     LED block

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

class TuiHIDData;

inline constexpr std::uint16_t DeviceModeStride = 0x0900;

inline constexpr std::uint16_t DeviceAddrWheelByte = 0x003E;
inline constexpr std::uint16_t DeviceAddrActiveMode = 0x0040;
inline constexpr std::uint16_t DeviceAddrReportRate = 0x0045;

// Mode 0's addresses of the per-mode blocks.
inline constexpr std::uint16_t DeviceAddrConfigBlock = 0x0048;
inline constexpr std::uint16_t DeviceAddrButtonBlock = 0x0090;
inline constexpr std::uint16_t DeviceAddrMacroSlots = 0x00D1;
inline constexpr std::uint16_t DeviceAddrLedBlock = 0x0881;

// The address of a per-mode block in mode 0 or 1 (any non-zero mode counts as 1).
constexpr std::uint16_t DeviceModeAddress(std::uint16_t Mode0Address, int Mode) {
    return static_cast<std::uint16_t>(Mode0Address + (Mode != 0 ? DeviceModeStride : 0));
}

// Block sizes.
inline constexpr std::size_t ButtonBlockSize = 65;
inline constexpr std::size_t ConfigBlockSize = 32;
inline constexpr std::size_t LedBlockSize = 6;
inline constexpr std::size_t MacroSlotCount = 5;
inline constexpr std::size_t MacroSlotSize = 384;
inline constexpr std::size_t MacroDeviceActionSize = 3;
inline constexpr std::size_t MacroSlotActionCapacity = MacroSlotSize / MacroDeviceActionSize; // 128
// The macro image: the five slots, then one signed 32-bit byte length per slot.
inline constexpr std::size_t MacroImageLengthsAt = MacroSlotCount * MacroSlotSize; // 1920
inline constexpr std::size_t MacroImageSize = MacroImageLengthsAt + 4 * MacroSlotCount;

inline constexpr std::size_t ButtonBlockButtonCapacity = 15; // one entry per button record
inline constexpr std::size_t ConfigBlockLevelCount = 10;     // DPI levels the block carries

using TButtonBlock = std::array<std::uint8_t, ButtonBlockSize>;
using TConfigBlock = std::array<std::uint8_t, ConfigBlockSize>;
using TLedBlock = std::array<std::uint8_t, LedBlockSize>;
using TMacroImage = std::array<std::uint8_t, MacroImageSize>;

// The layout is the device's: the button block ends where the macro slots begin, and the last
// slot ends below the LED block.
static_assert(DeviceAddrButtonBlock + ButtonBlockSize == DeviceAddrMacroSlots);
static_assert(DeviceAddrMacroSlots + MacroSlotCount * MacroSlotSize + 0x30 == DeviceAddrLedBlock);
static_assert(1 + 4 * ButtonBlockButtonCapacity <= ButtonBlockSize);
static_assert(2 + 3 * ConfigBlockLevelCount <= ConfigBlockSize);
static_assert(MacroImageSize == 1940);

// ---------------------------------------------------------------------------------------------
// Writers and reads of the blocks. Each writes or reads its block at the address the caller
// gives (mode 0's or mode 1's) through the command protocol and returns its result: 0 or the
// error code of the report that failed.

std::uint32_t WriteButtonBlock(TuiHIDData& HIDData, std::span<const std::uint8_t, ButtonBlockSize> Block,
                               std::uint16_t Address);
std::uint32_t WriteConfigBlock(TuiHIDData& HIDData, std::span<const std::uint8_t, ConfigBlockSize> Block,
                               std::uint16_t Address);
std::uint32_t WriteLedBlock(TuiHIDData& HIDData, std::span<const std::uint8_t, LedBlockSize> Block,
                            std::uint16_t Address);
std::uint32_t WriteDeviceByte(TuiHIDData& HIDData, std::uint8_t Value, std::uint16_t Address);
std::uint32_t WriteRateByte(TuiHIDData& HIDData, std::uint8_t Value, std::uint16_t Address);
// Writes the wheel byte (MakeWheelByte): the wheel value clamped to 0..127, bit 7 set when Flag is
// set.
std::uint32_t WriteWheelByte(TuiHIDData& HIDData, int Value, int Flag, std::uint16_t Address);

// Write the five slots of a macro image to mode 0's (Mode1) or mode 1's (Mode2) slot addresses.
// Slots 0 to 3 are written with their own lengths from the image (clamped to the slot), so a slot
// of length 0 is not written at all; slot 4 is always written whole. Every slot is tried; the
// result is that of the first write that failed.
std::uint32_t WriteMacroImageMode1(TuiHIDData& HIDData, std::span<const std::uint8_t, MacroImageSize> Image);
std::uint32_t WriteMacroImageMode2(TuiHIDData& HIDData, std::span<const std::uint8_t, MacroImageSize> Image);

std::uint32_t ReadDeviceByte(TuiHIDData& HIDData, std::uint8_t& Value, std::uint16_t Address);
// The mode the mouse runs: its active-mode byte, 0 or 1. Mode is written only on success; a byte
// of any other value names no mode (ERROR_INVALID_DATA).
std::uint32_t ReadDeviceActiveMode(TuiHIDData& HIDData, int& Mode);
std::uint32_t ReadConfigBlock(TuiHIDData& HIDData, std::span<std::uint8_t, ConfigBlockSize> Block,
                              std::uint16_t Address);

// The mouse's current DPI level: the active mode byte, then byte 1 of that mode's configuration
// block. Level is written only on success; the result is that of the first read that failed.
std::uint32_t ReadDeviceCurrentCpi(TuiHIDData& HIDData, std::int32_t& Level);
