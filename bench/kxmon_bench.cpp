// kxmon at rest with the mouse present: started over the emulator (offscreen) from the build or
// from an installed tree (ProgramUnderTest.h), given a moment to finish its start-up, then watched for 10 s with no input. Per thread of the monitor, the
// context switches (each wake-up of a sleeping thread is one), the CPU it used, and the resident
// memory at the end.
//
// Targets: no wake-ups from the readers and timers (threads_wakeups_per_s 0; the main thread's
// event loop counts separately), CPU <= 0.05 %, resident memory <= 25 MB (figures from the
// release preset).

#include "ProgramUnderTest.h"
#include "support/Emulator.h"
#include "support/TempEnv.h"
#include "support/Wait.h"

#include "config/MainConfig_ids.h"
#include "platform/ipc.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QProcess>

#include <chrono>
#include <thread>

namespace {

struct ThreadSwitches {
    long main = 0;
    long others = 0;
};

ThreadSwitches switchesOf(qint64 pid) {
    ThreadSwitches s;
    const QString task = QStringLiteral("/proc/%1/task").arg(pid);
    for (const QString& tid : QDir(task).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile status(task + "/" + tid + "/status");
        if (!status.open(QIODevice::ReadOnly)) continue;
        long n = 0;
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.contains("ctxt_switches:")) n += line.split(':').value(1).trimmed().toLong();
        (tid.toLongLong() == pid ? s.main : s.others) += n;
    }
    return s;
}

// Time on a CPU of every thread of the process, in ns (the scheduler's count, finer than the
// clock ticks of /proc/<pid>/stat, which could not tell 0.05 % over 10 s).
double cpuNsOf(qint64 pid) {
    double total = 0;
    const QString task = QStringLiteral("/proc/%1/task").arg(pid);
    for (const QString& tid : QDir(task).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(task + "/" + tid + "/schedstat");
        if (stat.open(QIODevice::ReadOnly)) total += stat.readAll().split(' ').value(0).toDouble();
    }
    return total;
}

// One "Name:  N kB" line of a /proc file, in MB.
double megabytesIn(const QString& file, const QByteArray& name) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(name + ':')) return line.mid(name.size() + 1).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

void BM_KxmonIdleWithTheMouse(benchmark::State& state) {
    const QString program = kxbench::programUnderTest(state, "kxmon");
    if (program.isEmpty()) return;
    kxtest::ensureCoreApplication();
    kxtest::TempEnv env;
    env.setVar("QT_QPA_PLATFORM", "offscreen");
    env.setVar("KX_HOOK_NO_EVDEV", "1");
    kxtest::Emulator emu(env);
    QProcess kxmon;
    kxmon.start(program);
    if (!kxmon.waitForStarted(5000) ||
        !kxtest::waitUntil([] { return platform::findWindow(MonMainClassName); }, 10000)) {
        state.SkipWithError("kxmon did not start");
        return;
    }
    // Past the watch's start-up arrival (1.5 s) and the first paint-free settling.
    std::this_thread::sleep_for(std::chrono::seconds(3));
    const qint64 pid = kxmon.processId();
    double threadWakeups = 0, mainWakeups = 0, cpuPercent = 0;
    for (auto _ : state) {
        const ThreadSwitches before = switchesOf(pid);
        const double cpuBefore = cpuNsOf(pid);
        const auto start = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(10));
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const ThreadSwitches after = switchesOf(pid);
        threadWakeups = double(after.others - before.others) / seconds;
        mainWakeups = double(after.main - before.main) / seconds;
        cpuPercent = 100.0 * (cpuNsOf(pid) - cpuBefore) / 1e9 / seconds;
    }
    state.counters["threads_wakeups_per_s"] = threadWakeups; // target: 0
    state.counters["main_wakeups_per_s"] = mainWakeups;
    state.counters["cpu_percent"] = cpuPercent;          // target: <= 0.05
    state.counters["resident_mb"] = megabytesIn(QStringLiteral("/proc/%1/status").arg(pid), "VmRSS"); // target: <= 25
    // Most of the resident pages are the Qt libraries' own, shared with every other Qt program:
    // the proportional share and the private memory say what the monitor itself costs.
    state.counters["proportional_mb"] = megabytesIn(QStringLiteral("/proc/%1/smaps_rollup").arg(pid), "Pss");
    state.counters["private_anon_mb"] = megabytesIn(QStringLiteral("/proc/%1/smaps_rollup").arg(pid), "Pss_Anon");
    kxmon.terminate();
    kxmon.waitForFinished(5000);
}
BENCHMARK(BM_KxmonIdleWithTheMouse)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
