#pragma once
// The mouse's command protocol as both ends see it: the 8-byte command header, its ops, the two
// fixed values both ends agree on, and where the header's bytes travel in a feature report. The
// command builders of the device layer and the mouse emulator's firmware share these.

#include <cstddef>
#include <cstdint>

// Heads every request buffer (bytes 0-1, little-endian) and the DPI table sent to the filter
// driver; it stays on the computer, the mouse never sees it.
inline constexpr std::uint16_t DeviceCommandTag = 0x4B58;
// Header bytes 5, 6 and 7 of every block write and read; the mouse refuses a block command
// without it (it sees bytes 5 and 6).
inline constexpr std::uint8_t CommandHeaderFill = 0x5A;

// Command header: byte 0 the op, bytes 1-7 by op.
inline constexpr std::size_t CommandHeaderSize = 8;
inline constexpr std::size_t HeaderAddressOffset = 1; // ops 2 and 3: 16-bit little-endian
inline constexpr std::size_t HeaderLengthOffset = 3;  // ops 2 and 3: 16-bit little-endian
inline constexpr std::size_t HeaderFillOffset = 5;    // ops 2 and 3: CommandHeaderFill × 3

inline constexpr std::uint8_t DeviceOpParameter = 1;  // two parameter bytes
inline constexpr std::uint8_t DeviceOpWriteBlock = 2; // address, length, fill; payload follows
inline constexpr std::uint8_t DeviceOpReadBlock = 3;  // address, length, fill; the answer carries the bytes
inline constexpr std::uint8_t DeviceOpLedPreview = 4; // five bytes of a device-order LED record
inline constexpr std::uint8_t DeviceOpSession =
    6; // two parameter bytes: (0, 0) opens a write, (1, 0) closes it

// On the wire, a feature report is the report id, header bytes 0-6 and the payload; header byte
// 7 is not transmitted.
inline constexpr std::size_t WireHeaderOffset = 1;  // header byte k travels at report byte 1 + k
inline constexpr std::size_t WirePayloadOffset = 8; // the payload follows at report byte 8

// The feature reports the mouse offers: ids 2 to 6 of 16, 64, 1024, 2048 and 4096 bytes (the id
// byte included); any other id reads as 16.
constexpr std::size_t ReportLengthForId(std::uint8_t id) {
    switch (id) {
    case 3:
        return 64;
    case 4:
        return 1024;
    case 5:
        return 2048;
    case 6:
        return 4096;
    default:
        return 16;
    }
}
