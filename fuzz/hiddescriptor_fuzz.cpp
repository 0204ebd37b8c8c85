// The HID report descriptor, as a device hands it over: parsed whole, then an input report (the
// bytes after the descriptor's length) read through every collection it gave.
#include "platform/hiddescriptor.h"

#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    // The first two bytes give the descriptor's length; what follows it is one input report.
    const std::size_t length = std::min<std::size_t>(data[0] | (std::size_t(data[1]) << 8), size - 2);
    const std::span<const std::uint8_t> descriptor(data + 2, length);
    const std::span<const std::uint8_t> report(data + 2 + length, size - 2 - length);
    const auto parsed = platform::hid::parseReportDescriptor(descriptor);
    for (const auto& collection : parsed.collections) {
        (void)platform::hid::maxButtonUsages(collection);
        (void)platform::hid::buttonUsages(collection, report);
        (void)collection.hasInputReport(report.empty() ? 0 : report[0]);
    }
    return 0;
}
