// The device link through the mouse emulator: what one write (a set) and one read (a set of the
// request and a get of the answer) cost, each finding and opening the interface anew, and how
// often an idle input reader wakes up.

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

#include <algorithm>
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

// A feature report the way the device commands make them: id 2, 16 bytes, a command header
// (operation, address, length, fill) and its payload.
std::unique_ptr<THIDDataParam> command(std::uint8_t op, std::uint16_t address,
                                       std::initializer_list<std::uint8_t> payload, std::uint8_t length) {
    auto p = std::make_unique<THIDDataParam>();
    p->UsageAndPage = HidUsageAndPage;
    p->Data.ReportID = 2;
    p->Data.DATASIZE = 16;
    const std::uint8_t header[] = {op, std::uint8_t(address), std::uint8_t(address >> 8), length,
                                   0,  CommandHeaderFill,     CommandHeaderFill};
    std::copy(std::begin(header), std::end(header), p->Data.DATAReally);
    std::copy(payload.begin(), payload.end(), p->Data.DATAReally + sizeof header);
    return p;
}

// One write: a one-byte write at 0x40, as an Apply makes them (one set).
void BM_FeatureReportWrite(benchmark::State& state) {
    Bench b;
    TuiHIDData hid;
    const auto write = command(DeviceOpWriteBlock, 0x40, {1}, 1);
    for (auto _ : state) {
        const std::uint32_t r = hid.HidFindAndSetFeatureReport(*write);
        if (r != ERROR_SUCCESS) state.SkipWithError("the write did not go through");
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_FeatureReportWrite)->Unit(benchmark::kMicrosecond);

// One read of 8 bytes at 0x48: the request (a set) and the mouse's answer (a get), checked, so
// the get carries a real answer rather than an empty one with nothing asked for.
void BM_FeatureReportRead(benchmark::State& state) {
    Bench b;
    TuiHIDData hid;
    const std::initializer_list<std::uint8_t> stored = {1, 2, 3, 4, 5, 6, 7, 8};
    if (hid.HidFindAndSetFeatureReport(*command(DeviceOpWriteBlock, 0x48, stored, 8)) != ERROR_SUCCESS) {
        state.SkipWithError("the mouse did not take the bytes to read");
        return;
    }
    const auto request = command(DeviceOpReadBlock, 0x48, {}, 8);
    const auto answer = std::make_unique<THIDDataParam>();
    for (auto _ : state) {
        std::uint32_t r = hid.HidFindAndSetFeatureReport(*request);
        if (r == ERROR_SUCCESS) {
            *answer = *command(0, 0, {}, 0); // id 2, 16 bytes, nothing in it
            r = hid.HidFindAndGetFeatureReport(*answer);
        }
        if (r != ERROR_SUCCESS || answer->Data.DATAReally[0] != DeviceOpReadBlock ||
            !std::equal(stored.begin(), stored.end(), answer->Data.DATAReally + 7)) {
            state.SkipWithError("the mouse did not answer the read");
            break;
        }
    }
}
BENCHMARK(BM_FeatureReportRead)->Unit(benchmark::kMicrosecond);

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
