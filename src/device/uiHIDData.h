#pragma once
// The device link: finds the mouse's vendor HID collection among the HID interfaces present,
// sets and gets its feature reports, runs one input-report reader per matching interface and
// tells whether the collection is there.

#include <cstddef>
#include <cstdint>

#include <QString>

// A HID collection selector: usage page and usage of a top-level collection.
struct USAGE_AND_PAGE {
    std::uint16_t Usage;
    std::uint16_t UsagePage;
};
static_assert(sizeof(USAGE_AND_PAGE) == 4);

// The mouse's vendor collection (usage page 0xFFA0, usage 1). The data module sets it when it is
// created; every device call of the programs passes it.
inline USAGE_AND_PAGE HidUsageAndPage{};

// One report: its id byte, directly followed by up to 65,535 data bytes, and the report's length
// with the id byte included. The id and the data are contiguous, so &ReportID is the report.
struct THidReallyData {
    std::uint8_t ReportID;
    std::uint8_t DATAReally[65535];
    std::uint32_t DATASIZE;
};
static_assert(offsetof(THidReallyData, DATAReally) == 1);
static_assert(offsetof(THidReallyData, DATASIZE) == 65536);

// A request to the device link.
struct THIDDataParam {
    USAGE_AND_PAGE UsageAndPage;
    QString DeviceID; // not used by the operations of the device link
    THidReallyData Data;
    // The set operation stores the handle it used here; it is closed by the time the call returns.
    std::uint32_t DeviceHandle;
};
