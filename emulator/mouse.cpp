#include "mouse.h"

#include "device/pubunit_tellmark_memory.h"
#include "device/pubunit_tellmark_protocol.h"
#include "platform/errors.h"
#include "platform/hid.h"

#include <algorithm>
#include <cstdio>

namespace emu {

namespace {

// Keeps the log of reports within bounds on a long run; the oldest go first.
constexpr std::size_t MaxSeenBytes = std::size_t(8) << 20;

QByteArray bytes(std::initializer_list<int> values) {
    QByteArray b;
    for (int v : values)
        b.append(char(v));
    return b;
}

// The pointer collection: report 1 with five buttons, X, Y and the wheel.
QByteArray pointerDescriptor() {
    return bytes({0x05, 0x01, 0x09, 0x02, 0xA1, 0x01,                   // Generic Desktop, Mouse, Application
                  0x85, 0x01, 0x09, 0x01, 0xA1, 0x00,                   //   report 1, Pointer, Physical
                  0x05, 0x09, 0x19, 0x01, 0x29, 0x05, 0x15, 0x00, 0x25, //     buttons 1-5, 0..1
                  0x01, 0x95, 0x05, 0x75, 0x01, 0x81, 0x02,             //     5 × 1 bit, Input (Var)
                  0x95, 0x01, 0x75, 0x03, 0x81, 0x01,                   //     3 bits padding
                  0x05, 0x01, 0x09, 0x30, 0x09, 0x31, 0x09, 0x38,       //     X, Y, Wheel
                  0x15, 0x81, 0x25, 0x7F, 0x75, 0x08, 0x95, 0x03, 0x81, 0x06, // -127..127, Input (Rel)
                  0xC0, 0xC0});
}

// The vendor collection 0xFFA0/1: feature reports 2 up to the largest offered, input reports 7, 8.
QByteArray vendorDescriptor(std::size_t maxFeatureLength) {
    QByteArray d = bytes({0x06, 0xA0, 0xFF, 0x09, 0x01, 0xA1, 0x01,   // vendor page, usage 1, Application
                          0x15, 0x00, 0x26, 0xFF, 0x00, 0x75, 0x08}); // bytes 0..255
    for (std::uint8_t id = 2; id <= 6 && ReportLengthForId(id) <= maxFeatureLength; ++id) {
        const std::size_t count = ReportLengthForId(id) - 1;
        d += bytes({0x85, id, 0x09, 0x01, 0x96, int(count & 0xFF), int(count >> 8), 0xB1, 0x02});
    }
    for (int id : {7, 8})
        d += bytes({0x85, id, 0x09, 0x01, 0x95, 0x07, 0x81, 0x02});
    d += bytes({0xC0});
    return d;
}

platform::hid::Collection firstCollection(const QByteArray& descriptor) {
    auto parsed = platform::hid::parseReportDescriptor(std::span(
        reinterpret_cast<const std::uint8_t*>(descriptor.constData()), std::size_t(descriptor.size())));
    return parsed.collections.at(0);
}

} // namespace

Mouse::Mouse(const MouseOptions& options)
    : maxFeatureLength_(options.maxFeatureLength), commandLines_(options.commandLines) {
    const int count = 1 + options.vendorInterfaces;
    auto make = [&](int number, const QByteArray& descriptor, bool vendor) {
        Interface i;
        i.path =
            QStringLiteral("%1#col%2").arg(QLatin1String(InstanceId)).arg(number, 2, 10, QLatin1Char('0'));
        i.descriptor = descriptor;
        i.collection = firstCollection(descriptor);
        i.vendor = vendor;
        i.hardwareIds = vendor && !options.hardwareIds.isEmpty()
                            ? options.hardwareIds
                            : platform::hid::makeHardwareIds({VendorId, ProductId, Revision, std::nullopt,
                                                              number, count, i.collection.usage});
        return i;
    };
    interfaces_.push_back(make(1, pointerDescriptor(), false));
    const QByteArray vendor = vendorDescriptor(options.maxFeatureLength);
    for (int k = 0; k < options.vendorInterfaces; ++k)
        interfaces_.push_back(make(2 + k, vendor, true));
    pendingRead_.resize(interfaces_.size());
}

std::optional<std::size_t> Mouse::interfaceByPath(const QString& path) const {
    for (std::size_t i = 0; i < interfaces_.size(); ++i)
        if (interfaces_[i].path == path) return i;
    return std::nullopt;
}

bool Mouse::offersFeature(const Interface& i, std::uint8_t id) const {
    return i.vendor && id >= 2 && id <= 6 && ReportLengthForId(id) <= maxFeatureLength_;
}

std::uint32_t Mouse::setFeature(std::size_t i, std::span<const std::uint8_t> report) {
    if (report.empty()) return ERROR_INVALID_PARAMETER;
    keep(true, report);
    // The HID layer refuses what the collection does not describe.
    if (!offersFeature(interfaces_.at(i), report[0]) || report.size() != ReportLengthForId(report[0]))
        return ERROR_INVALID_PARAMETER;
    return runCommand(i, report);
}

bool Mouse::blockInRange(std::span<const std::uint8_t> r, std::size_t& address, std::size_t& length) const {
    const std::size_t h = WireHeaderOffset;
    address = r[h + HeaderAddressOffset] | std::size_t(r[h + HeaderAddressOffset + 1]) << 8;
    length = r[h + HeaderLengthOffset] | std::size_t(r[h + HeaderLengthOffset + 1]) << 8;
    // Header bytes 5 and 6 travel; byte 7 does not.
    const bool filled =
        r[h + HeaderFillOffset] == CommandHeaderFill && r[h + HeaderFillOffset + 1] == CommandHeaderFill;
    return filled && address + length <= MemorySize;
}

std::uint32_t Mouse::runCommand(std::size_t i, std::span<const std::uint8_t> r) {
    const std::uint8_t op = r[WireHeaderOffset];
    const std::uint8_t* args = r.data() + WireHeaderOffset + 1;
    std::size_t address = 0;
    std::size_t length = 0;
    switch (op) {
    case DeviceOpWriteBlock:
        // The firmware stalls on a block it cannot take: no fill, past its memory or its report.
        if (!blockInRange(r, address, length) || WirePayloadOffset + length > r.size())
            return ERROR_GEN_FAILURE;
        std::copy_n(r.begin() + WirePayloadOffset, length, memory_.begin() + std::ptrdiff_t(address));
        return ERROR_SUCCESS;
    case DeviceOpReadBlock:
        pendingRead_[i].reset();
        if (!blockInRange(r, address, length)) return ERROR_GEN_FAILURE;
        pendingRead_[i] = PendingRead{
            QByteArray(reinterpret_cast<const char*>(r.data() + WireHeaderOffset), 7), address, length};
        return ERROR_SUCCESS;
    case DeviceOpParameter:
        std::copy_n(args, 2, lastParameters_);
        if (commandLines_) std::fprintf(stderr, "kxmouse-emu: command 1 with %u %u\n", args[0], args[1]);
        return ERROR_SUCCESS;
    case DeviceOpLedPreview:
        std::copy_n(args, 5, ledPreview_);
        if (commandLines_)
            std::fprintf(stderr, "kxmouse-emu: LED preview %02x %02x %02x %02x %02x\n", args[0], args[1],
                         args[2], args[3], args[4]);
        return ERROR_SUCCESS;
    case DeviceOpSession:
        writeOpen_ = args[0] == 0;
        if (commandLines_)
            std::fprintf(stderr, "kxmouse-emu: write %s (%u %u)\n", writeOpen_ ? "opened" : "closed",
                         args[0], args[1]);
        return ERROR_SUCCESS;
    default: // the firmware ignores ops it does not know
        return ERROR_SUCCESS;
    }
}

std::uint32_t Mouse::getFeature(std::size_t i, std::uint8_t id, std::size_t length, QByteArray& out) {
    out = QByteArray(qsizetype(length), '\0');
    if (length > 0) out[0] = char(id);
    const auto seen = [&](std::uint32_t result) {
        keep(false, std::span(reinterpret_cast<const std::uint8_t*>(out.constData()), out.size()));
        return result;
    };
    if (!offersFeature(interfaces_.at(i), id) || length != ReportLengthForId(id))
        return seen(ERROR_INVALID_PARAMETER);
    std::optional<PendingRead>& pending = pendingRead_.at(i);
    if (!pending) return seen(ERROR_SUCCESS); // nothing asked for: an empty answer
    const PendingRead read = *pending;
    pending.reset();
    if (WirePayloadOffset + read.length > length) return seen(ERROR_GEN_FAILURE);
    std::copy(read.header.begin(), read.header.end(), out.begin() + WireHeaderOffset);
    std::copy_n(memory_.begin() + std::ptrdiff_t(read.address), read.length, out.begin() + WirePayloadOffset);
    return seen(ERROR_SUCCESS);
}

std::optional<QByteArray> Mouse::inputReport(std::uint8_t id, const QByteArray& data, QString& why) const {
    for (const Interface& i : interfaces_) {
        if (!i.collection.hasInputReport(id)) continue;
        const std::size_t length = i.collection.inputReportLength;
        if (std::size_t(data.size()) + 1 > length) {
            why = QStringLiteral("input report %1 holds at most %2 data bytes").arg(id).arg(length - 1);
            return std::nullopt;
        }
        QByteArray report(qsizetype(length), '\0');
        report[0] = char(id);
        std::copy(data.begin(), data.end(), report.begin() + 1);
        return report;
    }
    why = QStringLiteral("the mouse sends no input report %1").arg(id);
    return std::nullopt;
}

void Mouse::reportedInput(std::uint8_t id, const QByteArray& data) {
    // Report 8: first data byte 1 for a mode switch, then the mode.
    constexpr std::uint8_t StateReportId = 8;
    constexpr char ModeSwitch = 1;
    if (id == StateReportId && data.size() >= 2 && data[0] == ModeSwitch && (data[1] == 0 || data[1] == 1))
        memory_[DeviceAddrActiveMode] = std::uint8_t(data[1]);
}

QByteArray Mouse::memory(std::size_t address, std::size_t length) const {
    if (address >= MemorySize) return {};
    length = std::min(length, MemorySize - address);
    return QByteArray(reinterpret_cast<const char*>(memory_.data() + address), qsizetype(length));
}

void Mouse::keep(bool set, std::span<const std::uint8_t> report) {
    seen_.push_back(
        {set, QByteArray(reinterpret_cast<const char*>(report.data()), qsizetype(report.size()))});
    seenBytes_ += report.size();
    while (seenBytes_ > MaxSeenBytes && !seen_.empty()) {
        seenBytes_ -= std::size_t(seen_.front().report.size());
        seen_.pop_front();
        ++droppedReports_;
    }
}

QString Mouse::reportsText() const {
    QString text;
    if (droppedReports_) text += QStringLiteral("# %1 earlier reports dropped\n").arg(droppedReports_);
    for (const Seen& s : seen_) {
        const int id = s.report.isEmpty() ? 0 : std::uint8_t(s.report[0]);
        text += QStringLiteral("%1 %2 %3 %4\n")
                    .arg(QLatin1String(s.set ? "set" : "get"))
                    .arg(id)
                    .arg(s.report.size())
                    .arg(QString::fromLatin1(s.report.toHex()));
    }
    return text;
}

void Mouse::clearReports() {
    seen_.clear();
    seenBytes_ = 0;
    droppedReports_ = 0;
}

} // namespace emu
