#include "device/pubunit_tellmark_commands.h"

#include <algorithm>

std::size_t CommandPayloadLength(std::span<const std::uint8_t, CommandHeaderSize> Header) {
    switch (Header[0] & 0x7F) {
    case 0:
        return Header[2];
    case DeviceOpWriteBlock:
    case DeviceOpReadBlock:
        return static_cast<std::size_t>(Header[3] | (Header[4] << 8));
    default:
        return 0;
    }
}

std::uint8_t ReportIdForSize(std::size_t Size) {
    if (Size <= 16) return 2;
    if (Size <= 64) return 3;
    if (Size <= 1024) return 4;
    if (Size <= 2048) return 5;
    if (Size <= 4096) return 6;
    return 2;
}

void PackReportHeader(std::uint8_t ReportID, std::span<const std::uint8_t, CommandHeaderSize> Header,
                      std::span<std::uint8_t, CommandHeaderSize> Wire) {
    TCommandHeader packed{};
    packed[0] = ReportID;
    std::copy_n(Header.begin(), CommandHeaderSize - 1, packed.begin() + 1);
    std::ranges::copy(packed, Wire.begin());
}

void UnpackReportHeader(std::span<const std::uint8_t, CommandHeaderSize> Wire,
                        std::span<std::uint8_t, CommandHeaderSize> Header) {
    TCommandHeader header{};
    std::copy_n(Wire.begin() + 1, CommandHeaderSize - 1, header.begin());
    std::ranges::copy(header, Header.begin());
}
