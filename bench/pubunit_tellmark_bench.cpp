// Writing one mode of a profile into the mouse: the button block, the macro image, the LED block
// and the configuration block, encoded and sent through kxmouse-emu as Apply sends them.
//
//   BM_EncodeMode   the encoders alone (our code, no device)
//   BM_DeviceLock   taking and releasing the device lock once (our code, once per report)
//   BM_WriteMode    encode and write the whole mode through the emulator; counters: feature
//                   reports and bytes per mode, and the share of the time spent in the encoders
//
// The lock's share of a mode is BM_DeviceLock x reports / BM_WriteMode.
#include "device/pubunit_tellmark_commands.h"
#include "device/pubunit_tellmark_encoders.h"
#include "device/pubunit_tellmark_memory.h"
#include "platform/filelock.h"
#include "support/DeviceProfiles.h"
#include "support/EmulatedMouse.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

using Clock = std::chrono::steady_clock;

// A profile as Apply prepares it, with three macros (one of them full and looping).
const TMOUSEPROFILEINFO& benchProfile() {
    static const std::unique_ptr<TMOUSEPROFILEINFO> profile = [] {
        auto p = kxtest::newFactoryProfile();
        kxtest::assignMacro(*p, 2, kxtest::makeMacro(1, 10, 3));
        kxtest::assignMacro(*p, 5, kxtest::makeMacro(2, 128, 1));
        kxtest::assignMacro(*p, 6, kxtest::makeMacro(3, 40));
        kxtest::prepareForDevice(*p);
        return p;
    }();
    return *profile;
}

struct ModeBlocks {
    TButtonBlock buttons{};
    TLedBlock led{};
    TMacroImage image{};
    TConfigBlock config{};
};

void encodeMode(const TMOUSEPROFILEINFO& p, ModeBlocks& b) {
    EncodeButtonBlock(p, b.buttons);
    const TLEDCONFIG& l = p.ConfigInfo.LEDConfig;
    MakeDeviceLedConfig(255 - l.R, 255 - l.G, 255 - l.B, b.led, l);
    b.image.fill(0);
    EncodeMacroImage(p, b.image);
    EncodeConfigBlock(p, b.config);
}

void writeMode(TuiHIDData& hid, const ModeBlocks& b) {
    WriteButtonBlock(hid, b.buttons, DeviceAddrButtonBlock);
    WriteMacroImageMode1(hid, b.image);
    WriteLedBlock(hid, b.led, DeviceAddrLedBlock);
    WriteConfigBlock(hid, b.config, DeviceAddrConfigBlock);
}

kxtest::EmulatedMouse& mouse() {
    static kxtest::EmulatedMouse m;
    return m;
}

void BM_EncodeMode(benchmark::State& state) {
    ModeBlocks blocks;
    for (auto _ : state) {
        encodeMode(benchProfile(), blocks);
        benchmark::DoNotOptimize(blocks);
    }
}
BENCHMARK(BM_EncodeMode);

void BM_DeviceLock(benchmark::State& state) {
    mouse(); // the same runtime folder as the writes
    for (auto _ : state) {
        platform::FileLock lock(DeviceLockName);
        benchmark::DoNotOptimize(lock.held());
    }
}
BENCHMARK(BM_DeviceLock);

void BM_WriteMode(benchmark::State& state) {
    kxtest::EmulatedMouse& m = mouse();
    ModeBlocks blocks;

    // What one mode costs on the wire.
    m.emu.clear();
    encodeMode(benchProfile(), blocks);
    writeMode(*m.hid, blocks);
    double reports = 0, bytes = 0;
    for (const auto& r : m.emu.reports()) {
        reports += 1;
        bytes += static_cast<double>(r.bytes.size());
    }
    m.emu.clear();

    Clock::duration encoding{}, total{};
    for (auto _ : state) {
        const Clock::time_point t0 = Clock::now();
        encodeMode(benchProfile(), blocks);
        const Clock::time_point t1 = Clock::now();
        writeMode(*m.hid, blocks);
        const Clock::time_point t2 = Clock::now();
        encoding += t1 - t0;
        total += t2 - t0;
        if (state.iterations() % 64 == 0) {
            state.PauseTiming();
            m.emu.clear(); // keep the emulator's report log small
            state.ResumeTiming();
        }
    }
    state.counters["reports"] = reports;
    state.counters["wire_bytes"] = bytes;
    state.counters["encode_share_pct"] = 100.0 * std::chrono::duration<double>(encoding).count() /
                                         std::chrono::duration<double>(total).count();
}
BENCHMARK(BM_WriteMode)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
