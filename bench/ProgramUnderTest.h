#pragma once
// Where the benchmarks that start a program of the suite (kxcfg's cold start, kxmon at rest) find
// it: the folder KX_BENCH_PROGRAM_DIR names, as scripts/bench-installed.sh sets it to the bin/ of
// an installed tree, or else this build's program folder. The emulator always comes from the
// build: it is the test rig and is not installed. Nothing here starts a program.

#include <benchmark/benchmark.h>

#include <QFileInfo>
#include <QString>

#include <cstdlib>

namespace kxbench {

// The program's path, and the row's label saying where it came from; an empty path (and the
// benchmark skipped with the reason) when there is no such program there, so that a wrong folder
// never falls back to the build's program unnoticed.
inline QString programUnderTest(benchmark::State& state, const char* name) {
    const char* chosen = std::getenv("KX_BENCH_PROGRAM_DIR");
    const bool installed = chosen && *chosen;
    const QString path = QString::fromLocal8Bit(installed ? chosen : KX_PROGRAM_DIR) + "/" + name;
    if (!QFileInfo(path).isExecutable()) {
        state.SkipWithError(("no program " + path.toStdString()).c_str());
        return {};
    }
    state.SetLabel((installed ? "installed: " : "build: ") + path.toStdString());
    return path;
}

} // namespace kxbench
