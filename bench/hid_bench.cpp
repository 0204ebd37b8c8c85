// The device link through the mouse emulator: what one feature report costs (find the
// interface, open it, set or get, close), and how often an idle input reader wakes up.

#include "device/pubunit_tellmark_protocol.h"
#include "device/uiHIDData.h"
#include "platform/errors.h"
#include "platform/fs.h"

#include "support/Emulator.h"
#include "support/TempEnv.h"
#include "support/Wait.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <chrono>
#include <memory>
#include <thread>

#include <unistd.h>

namespace {

struct Bench {
    Bench() {
        HidUsageAndPage = {1, 0xFFA0};
        platform::setProgramFolder(env.path("program")); // no filter list
    }
    kxtest::TempEnv env;
    kxtest::Emulator emu{env};
};

void BM_FeatureReportRoundTrip(benchmark::State& state) {
    Bench b;
    TuiHIDData hid;
    auto p = std::make_unique<THIDDataParam>();
    p->UsageAndPage = HidUsageAndPage;
    p->Data.ReportID = 2;
    p->Data.DATASIZE = 16;
    const bool get = state.range(0) == 1;
    if (get) {
        // The mouse answers a read of 8 bytes at 0x48.
        const std::uint8_t read[] = {DeviceOpReadBlock, 0x48, 0, 8, 0, CommandHeaderFill, CommandHeaderFill};
        std::copy(std::begin(read), std::end(read), p->Data.DATAReally);
    } else {
        // A one-byte write at 0x40, as an Apply makes them.
        const std::uint8_t write[] = {DeviceOpWriteBlock, 0x40, 0, 1, 0, CommandHeaderFill,
                                      CommandHeaderFill,  1};
        std::copy(std::begin(write), std::end(write), p->Data.DATAReally);
    }
    for (auto _ : state) {
        const std::uint32_t r = get ? hid.HidFindAndGetFeatureReport(*p) : hid.HidFindAndSetFeatureReport(*p);
        if (r != ERROR_SUCCESS) state.SkipWithError("the report did not go through");
        benchmark::DoNotOptimize(r);
    }
    state.SetLabel(get ? "get" : "set");
}
BENCHMARK(BM_FeatureReportRoundTrip)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Context switches of every thread of this process but the calling one.
long otherThreadSwitches() {
    long total = 0;
    const QString self = QString::number(::gettid());
    for (const QString& tid : QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (tid == self) continue;
        QFile status("/proc/self/task/" + tid + "/status");
        if (!status.open(QIODevice::ReadOnly)) continue;
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.contains("ctxt_switches:")) total += line.split(':').value(1).trimmed().toLong();
    }
    return total;
}

void BM_IdleReaderWakeups(benchmark::State& state) {
    kxtest::ensureCoreApplication();
    Bench b;
    TuiHIDData hid;
    hid.OnData = [](const QString&, const QString&, std::uint8_t, const void*, std::uint16_t) {};
    hid.HidFindAndReadDevice(HidUsageAndPage, "*");
    std::this_thread::sleep_for(std::chrono::milliseconds(100)); // the reader settles in its wait
    double perSecond = 0;
    for (auto _ : state) {
        const long before = otherThreadSwitches();
        const auto start = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(1));
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        perSecond = double(otherThreadSwitches() - before) / seconds;
    }
    hid.HidStopRead();
    state.counters["wakeups_per_s"] = perSecond; // target: 0
}
BENCHMARK(BM_IdleReaderWakeups)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
