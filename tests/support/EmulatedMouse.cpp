#include "support/EmulatedMouse.h"

namespace kxtest {

EmulatedMouse::EmulatedMouse(const Emulator::Options& options) : emu(env, options) {
    HidUsageAndPage = USAGE_AND_PAGE{1, 0xFFA0};
    hid = std::make_unique<TuiHIDData>();
}

std::vector<std::string> EmulatedMouse::reportLines() {
    std::vector<std::string> lines;
    for (const Emulator::Report& r : emu.reports())
        lines.push_back((r.set ? "set " : "get ") + std::to_string(r.id) + " " +
                        r.bytes.toHex().toStdString());
    return lines;
}

} // namespace kxtest
