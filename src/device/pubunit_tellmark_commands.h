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

class TuiHIDData;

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

// ---------------------------------------------------------------------------------------------
// Transport. Every call finds and opens the mouse anew through the device-link component and
// returns 0 or a Windows-style error code; ERROR_INVALID_PARAMETER when the request does not fit
// the limits above, in which case nothing is sent and the request is left as it was.
//
// Both programs talk to the one mouse, and a read is two reports (the request set, then the
// answer got), so each exchange holds the device lock (DeviceLockName in the user's runtime
// folder) for its whole length: no report of another program falls between the two reports of
// a read.

inline constexpr char DeviceLockName[] = "kxmouse-device.lock";

// Sends the request's header and payload as one feature report. The request's header is left in
// wire order.
std::uint32_t SendDeviceCommand(TuiHIDData& HIDData, TDeviceRequest& Request);

// Sets the request's header as report 2, then gets the answer report sized by the header's
// payload length. On success the request holds the answer: its header at bytes 3-10 and its
// payload from byte 11. A payload over DeviceReadCapacity is refused.
std::uint32_t QueryDeviceCommand(TuiHIDData& HIDData, TDeviceRequest& Request);

// A request buffer with the tag, the zero byte and the header filled in, the payload area zero.
TDeviceRequest MakeDeviceRequest(const TCommandHeader& Header);

// Command builders.
//
// Writes Data (at most DevicePayloadCapacity bytes) at Address; an empty block sends nothing.
std::uint32_t WriteDeviceBlock(TuiHIDData& HIDData, std::span<const std::uint8_t> Data,
                               std::uint16_t Address);
// Reads Data.size() bytes (at most DeviceReadCapacity) from Address into Data; on failure Data
// is left as it was.
std::uint32_t ReadDeviceBlock(TuiHIDData& HIDData, std::span<std::uint8_t> Data, std::uint16_t Address);
// Op 1 with two parameter bytes.
std::uint32_t SendOp1Command(TuiHIDData& HIDData, std::span<const std::uint8_t, 2> Params);
// Op 4 with the first five bytes of a device-order LED block: the mouse shows that light at once.
std::uint32_t SendLedPreviewCommand(TuiHIDData& HIDData, std::span<const std::uint8_t, 6> Led);
// Op 6: (0, 0) before a group of writes, (1, 0) after it.
std::uint32_t SendSessionCommand(TuiHIDData& HIDData, std::uint8_t A, std::uint8_t B);
