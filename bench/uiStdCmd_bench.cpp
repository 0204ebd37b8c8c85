// The driver channel through kxfilter-emu: what one DeviceRW costs the monitor's main thread
// (open the control device, one request and its answer, close), for the 2-byte current level
// and the whole 238-byte DPI table.

#include "device/pubunit_tellmark_cpiunit.h"
#include "device/pubunit_tellmark_protocol.h"
#include "driver/uiStdCmd.h"
#include "platform/errors.h"
#include "platform/fs.h"

#include "support/FilterEmulator.h"
#include "support/TempEnv.h"
#include "support/Wait.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

void BM_DeviceRWRoundTrip(benchmark::State& state) {
    kxtest::ensureCoreApplication();
    kxtest::TempEnv env;
    platform::setProgramFolder(env.path("program")); // no config.ini: the default device name
    kxtest::FilterEmulator filter(env, TDriverInfo{}.DeviceName);
    TuiSTDCommand cmd;

    const bool table = state.range(0) == 1;
    CPI_UNIT unit{};
    unit.password = DeviceCommandTag;
    unit.ReportLength = 8;
    unit.X_LowByte = 2, unit.X_HighByte = 3, unit.Y_LowByte = 4, unit.Y_HighByte = 5;
    std::uint16_t level = 3;
    for (auto _ : state) {
        // A copy per call, as the monitor sends it, so the driver's write-back lands elsewhere.
        CPI_UNIT sent = unit;
        const std::uint32_t r = table ? cmd.DeviceRW(&sent, sizeof sent, IOCTL_SET_CPI_UNIT)
                                      : cmd.DeviceRW(&level, sizeof level, IOCTL_SET_CURRENT_CPI);
        if (r != ERROR_SUCCESS) state.SkipWithError("the request did not go through");
        benchmark::DoNotOptimize(r);
    }
    state.SetLabel(table ? "IOCTL_SET_CPI_UNIT, 238 bytes" : "IOCTL_SET_CURRENT_CPI, 2 bytes");
    platform::setProgramFolder({});
}
BENCHMARK(BM_DeviceRWRoundTrip)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
