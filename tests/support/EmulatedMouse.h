#pragma once
// A test's own mouse: a TempEnv, kxmouse-emu serving in it, and a device-link component that
// reaches the emulator through the vendor collection every device call uses.

#include "support/Emulator.h"
#include "support/TempEnv.h"

#include "device/uiHIDData.h"

#include <memory>

namespace kxtest {

struct EmulatedMouse {
    explicit EmulatedMouse(const Emulator::Options& options = {});

    TempEnv env;
    Emulator emu;
    std::unique_ptr<TuiHIDData> hid;

    // The feature reports since start or the last clear, "set|get <id> <hex>" each.
    std::vector<std::string> reportLines();
};

} // namespace kxtest
