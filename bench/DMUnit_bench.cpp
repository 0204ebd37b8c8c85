// Start-up of the data module with five stored profiles, and one save of everything (what
// Apply stores), against the file-backed registry and profile files in a temporary home.

#include "platform/fs.h"
#include "profile/DMUnit.h"
#include "support/ProfileStore.h"
#include "support/TempEnv.h"

#include <benchmark/benchmark.h>

#include <QDir>

namespace {

struct StoredProfiles {
    StoredProfiles() {
        QDir().mkpath(env.path("program"));
        platform::setProgramFolder(env.path("program"));
        auto dm = kxtest::startDataModule(); // first start lays down the defaults
        kxtest::saveEverything(*dm);
    }
    ~StoredProfiles() { platform::setProgramFolder(QString()); }
    kxtest::TempEnv env;
};

void BM_DataModuleStartUp(benchmark::State& state) {
    StoredProfiles stored;
    for (auto _ : state) {
        auto dm = kxtest::startDataModule();
        benchmark::DoNotOptimize(dm->FCurrentProfileInfo.ConfigInfo.ReportRate);
    }
}
BENCHMARK(BM_DataModuleStartUp)->Unit(benchmark::kMillisecond);

void BM_SaveEverything(benchmark::State& state) {
    StoredProfiles stored;
    auto dm = kxtest::startDataModule();
    for (auto _ : state)
        kxtest::saveEverything(*dm);
}
BENCHMARK(BM_SaveEverything)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
