// Input reports as the device link's readers take them (reports 7 and 8 of the vendor collection,
// report 1 of the pointer): a run of reports through the change of pressed buttons, on the
// collections of the emulated mouse or on a descriptor that comes with the input.
#include "FuzzEnv.h"
#include "device/uiHIDData.h"
#include "mouse.h"
#include "platform/hiddescriptor.h"

#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const emu::Mouse mouse(emu::MouseOptions{});
    if (size < 1) return 0;
    auto reports = kxfuzz::pieces(std::span(data + 1, size - 1));
    // The first byte chooses the collection: the pointer's, the vendor one's, or one parsed from
    // the first piece.
    platform::hid::Collection collection;
    switch (data[0] % 3) {
    case 0:
        collection = mouse.interfaces().at(0).collection;
        break;
    case 1:
        collection = mouse.interfaces().at(1).collection;
        break;
    default: {
        if (reports.empty()) return 0;
        const QByteArray d = reports.front();
        reports.erase(reports.begin());
        const auto parsed = platform::hid::parseReportDescriptor(
            std::span(reinterpret_cast<const std::uint8_t*>(d.constData()), std::size_t(d.size())));
        if (parsed.collections.empty()) return 0;
        collection = parsed.collections.front();
    }
    }
    std::vector<std::uint16_t> previous;
    for (const QByteArray& r : reports)
        (void)ButtonUsageChange(
            collection,
            std::span(reinterpret_cast<const std::uint8_t*>(r.constData()), std::size_t(r.size())), previous);
    return 0;
}
