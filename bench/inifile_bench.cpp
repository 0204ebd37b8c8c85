// Reading config.ini at the largest size the reader accepts (4 MB): every program reads it at
// start, so its cost must stay linear in the number of keys, in one section or in many.

#include "platform/inifile.h"
#include "support/TempEnv.h"

#include <benchmark/benchmark.h>

namespace {

// Just under 4 MB of "[SectionN]" headers and "KeyN=value N" lines spread over the given number
// of sections; every tenth key repeats an earlier one in other case (which the reader skips).
QByteArray generatedIni(int sections) {
    constexpr qsizetype kSize = (4 << 20) - 64;
    QByteArray text;
    text.reserve(kSize + 64);
    int key = 0;
    const qsizetype perSection = kSize / sections;
    for (int s = 0; s < sections; ++s) {
        text += "[Section" + QByteArray::number(s) + "]\r\n";
        const qsizetype end = qMin(kSize, (s + 1) * perSection);
        while (text.size() < end) {
            const QByteArray name = key % 10 == 9 ? "KEY" + QByteArray::number(key - 5) : "Key" + QByteArray::number(key);
            text += name + " = value " + QByteArray::number(key) + "\r\n";
            ++key;
        }
    }
    return text;
}

void BM_IniFileRead4MB(benchmark::State& state) {
    kxtest::TempEnv env;
    const QByteArray text = generatedIni(int(state.range(0)));
    kxtest::writeFile(env.path("config.ini"), text);
    for (auto _ : state) {
        platform::IniFile ini(env.path("config.ini"));
        if (!ini.loaded()) state.SkipWithError("the generated file was refused");
        benchmark::DoNotOptimize(ini.readString("Section0", "Key1"));
    }
    state.SetBytesProcessed(state.iterations() * text.size());
    state.SetLabel(state.range(0) == 1 ? "one section" : "many sections");
}
BENCHMARK(BM_IniFileRead4MB)->Arg(1)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
