#pragma once
// HID report descriptors: the parse that tells, for each top-level collection of a device, its
// usage, its reports and their largest lengths, and where each data field lies in a report.
// The descriptor comes from the device (or the emulator): it is outside input, and every count
// and size in it is bounded before it sizes anything.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include <QString>

namespace platform::hid {

enum class ReportKind : std::uint8_t { Input, Output, Feature };

struct Usage {
    std::uint16_t page = 0;
    std::uint16_t usage = 0;
    friend bool operator==(const Usage&, const Usage&) = default;
};

// One main item (Input, Output or Feature) of a collection.
struct ReportField {
    ReportKind kind = ReportKind::Input;
    std::uint8_t reportId = 0;
    std::uint32_t bitOffset = 0; // from the first bit after the report id byte
    std::uint32_t bitSize = 0;   // of one element
    std::uint32_t count = 0;     // elements
    std::uint32_t flags = 0;     // the main item's data bits (constant, variable, ...)
    std::int32_t logicalMin = 0;
    std::int32_t logicalMax = 0;
    // The usages of the elements, each usage page in the high 16 bits; ranges are expanded up to
    // a bound. Element i uses usages[i], or the last one when the list is shorter.
    std::vector<std::uint32_t> usages;

    bool isConstant() const { return flags & 0x01; }
    bool isVariable() const { return flags & 0x02; }
    // What the HID library calls a button: an on/off bit or an array selector.
    bool isButton() const { return !isConstant() && (!isVariable() || bitSize == 1); }
};

struct Collection {
    int number = 0; // 1-based, in descriptor order
    Usage usage;
    // The largest report of each kind in bytes, the id byte included (0 when there is none).
    std::uint16_t inputReportLength = 0;
    std::uint16_t outputReportLength = 0;
    std::uint16_t featureReportLength = 0;
    std::vector<std::uint8_t> inputReportIds; // ascending
    std::vector<ReportField> fields;

    bool hasInputReport(std::uint8_t id) const;
};

struct ReportDescriptor {
    bool usesReportIds = false;
    std::vector<Collection> collections;
    QString error; // empty when the whole descriptor parsed
};

// Parses a report descriptor. A malformed descriptor gives the collections that were complete
// before the fault, and the fault in error.
ReportDescriptor parseReportDescriptor(std::span<const std::uint8_t> bytes);

// The largest number of button usages an input report of the collection can hold at once.
std::size_t maxButtonUsages(const Collection& collection);

// The button usages that are on in one input report (report id byte first).
std::vector<Usage> buttonUsages(const Collection& collection, std::span<const std::uint8_t> report);

} // namespace platform::hid
