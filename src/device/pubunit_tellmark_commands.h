#pragma once
// The command protocol of the mouse: every setting reaches the mouse, and every value comes back,
// as one vendor feature report carrying an 8-byte command header and a payload.
//
// A command builder fills a request buffer:
//
//   bytes 0-1   DeviceCommandTag, 16-bit little-endian (stays in the buffer, never sent)
//   byte  2     0
//   bytes 3-10  command header: byte 0 the op, bytes 1-7 depend on the op
//   bytes 11-   payload, at most 2,048 bytes
//
// On the wire a report is its id, header bytes 0-6 and the payload, zero-filled to the report's
// length; header byte 7 is not sent. The report is the smallest of reports 2-6 (16, 64, 1024,
// 2048, 4096 bytes) that holds header and payload.

#include "device/pubunit_tellmark_protocol.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

inline constexpr std::size_t DeviceRequestHeaderAt = 3;
inline constexpr std::size_t DeviceRequestPayloadAt = DeviceRequestHeaderAt + CommandHeaderSize;
inline constexpr std::size_t DevicePayloadCapacity = 2048;
inline constexpr std::size_t DeviceRequestSize = DeviceRequestPayloadAt + DevicePayloadCapacity; // 2059
// An answer is copied back whole (its report id and header included) from request byte 3 on, so
// the largest read is the one whose answer report still fits there: report 5, 2,048 bytes.
inline constexpr std::size_t DeviceReadCapacity = 2048 - CommandHeaderSize; // 2040

using TCommandHeader = std::array<std::uint8_t, CommandHeaderSize>;
using TDeviceRequest = std::array<std::uint8_t, DeviceRequestSize>;

// The payload length a header announces: op 0 its byte 2, ops 2 and 3 the length word (bytes
// 3-4), every other op none.
std::size_t CommandPayloadLength(std::span<const std::uint8_t, CommandHeaderSize> Header);

// The feature report that carries a report of Size bytes (header and payload): 2 up to 16 bytes,
// 3 up to 64, 4 up to 1024, 5 up to 2048, 6 up to 4096; 2 for anything larger.
std::uint8_t ReportIdForSize(std::size_t Size);

// Header to wire order: wire[0] = report id, wire[1..7] = header[0..6]. Header and Wire may be
// the same bytes.
void PackReportHeader(std::uint8_t ReportID, std::span<const std::uint8_t, CommandHeaderSize> Header,
                      std::span<std::uint8_t, CommandHeaderSize> Wire);

// Wire order back to a header: header[0..6] = wire[1..7], header[7] = 0. Wire and Header may be
// the same bytes.
void UnpackReportHeader(std::span<const std::uint8_t, CommandHeaderSize> Wire,
                        std::span<std::uint8_t, CommandHeaderSize> Header);
