#include "device/pubunit_tellmark_commands.h"

#include "device/uiHIDData.h"
#include "platform/errors.h"
#include "platform/filelock.h"

#include <algorithm>
#include <memory>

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

// ---------------------------------------------------------------------------------------------
// Transport

namespace {

std::span<std::uint8_t, CommandHeaderSize> RequestHeader(TDeviceRequest& request) {
    return std::span(request).subspan<DeviceRequestHeaderAt, CommandHeaderSize>();
}

// The request for the device link: report `id` of its full length, zero-filled, starting with
// the first `count` bytes of the request from its header on (the packed header, which begins
// with the id, then the payload).
void FillReport(THIDDataParam& param, const TDeviceRequest& request, std::uint8_t id, std::size_t count) {
    param.UsageAndPage = HidUsageAndPage;
    param.DeviceID.clear();
    param.DeviceHandle = 0;
    param.Data.DATASIZE = static_cast<std::uint32_t>(ReportLengthForId(id));
    std::uint8_t* report = &param.Data.ReportID;
    std::fill_n(report, param.Data.DATASIZE, std::uint8_t{0});
    std::copy_n(request.begin() + DeviceRequestHeaderAt, std::min<std::size_t>(count, param.Data.DATASIZE),
                report);
}

// THIDDataParam holds a 64 KiB report buffer: keep it off the caller's stack, and leave it
// uncleared (FillReport sets every byte that is sent).
std::unique_ptr<THIDDataParam> NewParam() {
    return std::unique_ptr<THIDDataParam>(new THIDDataParam);
}

} // namespace

TDeviceRequest MakeDeviceRequest(const TCommandHeader& Header) {
    TDeviceRequest request{};
    request[0] = static_cast<std::uint8_t>(DeviceCommandTag & 0xFF);
    request[1] = static_cast<std::uint8_t>(DeviceCommandTag >> 8);
    request[2] = 0;
    std::ranges::copy(Header, request.begin() + DeviceRequestHeaderAt);
    return request;
}

std::uint32_t SendDeviceCommand(TuiHIDData& HIDData, TDeviceRequest& Request) {
    const std::size_t length = CommandPayloadLength(RequestHeader(Request));
    if (length > DevicePayloadCapacity) return ERROR_INVALID_PARAMETER;
    const std::size_t size = length + CommandHeaderSize;
    const std::uint8_t id = ReportIdForSize(size);
    PackReportHeader(id, RequestHeader(Request), RequestHeader(Request));

    auto param = NewParam();
    FillReport(*param, Request, id, size);
    platform::FileLock lock(DeviceLockName);
    return HIDData.HidFindAndSetFeatureReport(*param);
}

std::uint32_t QueryDeviceCommand(TuiHIDData& HIDData, TDeviceRequest& Request) {
    TCommandHeader saved;
    std::ranges::copy(RequestHeader(Request), saved.begin());
    const std::size_t length = CommandPayloadLength(saved);
    if (length > DeviceReadCapacity) return ERROR_INVALID_PARAMETER;

    auto param = NewParam();
    platform::FileLock lock(DeviceLockName);

    // The request: the header alone, as report 2.
    PackReportHeader(2, saved, RequestHeader(Request));
    FillReport(*param, Request, 2, CommandHeaderSize);
    if (const std::uint32_t result = HIDData.HidFindAndSetFeatureReport(*param); result != 0) return result;

    // The answer, in the report that holds header and payload.
    const std::uint8_t id = ReportIdForSize(length + CommandHeaderSize);
    PackReportHeader(id, saved, RequestHeader(Request));
    FillReport(*param, Request, id, CommandHeaderSize);
    if (const std::uint32_t result = HIDData.HidFindAndGetFeatureReport(*param); result != 0) return result;

    const std::size_t answer = std::min<std::size_t>(
        {param->Data.DATASIZE, ReportLengthForId(id), DeviceRequestSize - DeviceRequestHeaderAt});
    std::copy_n(&param->Data.ReportID, answer, Request.begin() + DeviceRequestHeaderAt);
    UnpackReportHeader(RequestHeader(Request), RequestHeader(Request));
    return 0;
}

namespace {

TCommandHeader BlockHeader(std::uint8_t op, std::uint16_t address, std::size_t length) {
    TCommandHeader h{};
    h[0] = op;
    h[HeaderAddressOffset] = static_cast<std::uint8_t>(address & 0xFF);
    h[HeaderAddressOffset + 1] = static_cast<std::uint8_t>(address >> 8);
    h[HeaderLengthOffset] = static_cast<std::uint8_t>(length & 0xFF);
    h[HeaderLengthOffset + 1] = static_cast<std::uint8_t>(length >> 8);
    std::fill_n(h.begin() + HeaderFillOffset, 3, CommandHeaderFill);
    return h;
}

std::uint32_t SendShortCommand(TuiHIDData& hid, std::uint8_t op, std::span<const std::uint8_t> args) {
    TCommandHeader h{};
    h[0] = op;
    std::ranges::copy(args, h.begin() + 1);
    TDeviceRequest request = MakeDeviceRequest(h);
    return SendDeviceCommand(hid, request);
}

} // namespace

std::uint32_t WriteDeviceBlock(TuiHIDData& HIDData, std::span<const std::uint8_t> Data,
                               std::uint16_t Address) {
    if (Data.empty()) return 0;
    if (Data.size() > DevicePayloadCapacity) return ERROR_INVALID_PARAMETER;
    TDeviceRequest request = MakeDeviceRequest(BlockHeader(DeviceOpWriteBlock, Address, Data.size()));
    std::ranges::copy(Data, request.begin() + DeviceRequestPayloadAt);
    return SendDeviceCommand(HIDData, request);
}

std::uint32_t ReadDeviceBlock(TuiHIDData& HIDData, std::span<std::uint8_t> Data, std::uint16_t Address) {
    if (Data.size() > DeviceReadCapacity) return ERROR_INVALID_PARAMETER;
    TDeviceRequest request = MakeDeviceRequest(BlockHeader(DeviceOpReadBlock, Address, Data.size()));
    const std::uint32_t result = QueryDeviceCommand(HIDData, request);
    if (result == 0) std::copy_n(request.begin() + DeviceRequestPayloadAt, Data.size(), Data.begin());
    return result;
}

std::uint32_t SendOp1Command(TuiHIDData& HIDData, std::span<const std::uint8_t, 2> Params) {
    return SendShortCommand(HIDData, DeviceOpParameter, Params);
}

std::uint32_t SendLedPreviewCommand(TuiHIDData& HIDData, std::span<const std::uint8_t, 6> Led) {
    return SendShortCommand(HIDData, DeviceOpLedPreview, Led.first<5>());
}

std::uint32_t SendSessionCommand(TuiHIDData& HIDData, std::uint8_t A, std::uint8_t B) {
    const std::uint8_t args[2] = {A, B};
    return SendShortCommand(HIDData, DeviceOpSession, args);
}
