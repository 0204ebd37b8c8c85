// Input capture: what one input frame costs on its way through the hook library while the
// capturing thread's loop is idle: translation, hand-over to that thread, the callback's
// verdict and the re-emission of what was not swallowed (target: p99 under 1 ms).

#include "device/uiHook.h"
#include "platform/fs.h"

#include "support/HookFeed.h"
#include "support/TempEnv.h"
#include "support/Wait.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <future>
#include <vector>

namespace {

// The hook lives on a thread of its own whose loop does nothing else; the benchmark plays
// the device side of the test feed.
class CapturingThread {
public:
    CapturingThread() {
        std::promise<void> ready;
        auto started = ready.get_future();
        thread_ = std::thread([this, &ready] {
            QEventLoop loop;
            loop_ = &loop;
            TuiHook hook;
            hook.OnHookMouseButton = [](TMouseButtons, int, bool& blocked) { blocked = true; };
            auto entry = std::make_unique<TMouseHookDetailObject>();
            entry->FMouseHookDetail = {WHEELUP, TMouseButtonStateSet{MOUSEWHEEL}, LCLICK};
            hook.AddMouseHookObject(std::move(entry));
            hook.StartHookMouse();
            ready.set_value();
            loop.exec();
        });
        started.wait();
    }
    ~CapturingThread() {
        QMetaObject::invokeMethod(
            loop_, [l = loop_] { l->quit(); }, Qt::QueuedConnection);
        thread_.join();
    }

private:
    std::thread thread_;
    QEventLoop* loop_ = nullptr;
};

void BM_FeedFrameThroughTheMouseHook(benchmark::State& state) {
    kxtest::ensureCoreApplication();
    kxtest::TempEnv env;
    env.setVar("KX_HOOK_NO_EVDEV", "1");
    platform::setProgramFolder(QStringLiteral(KX_PROGRAM_DIR));
    kxtest::HookFeed feed(env);
    CapturingThread capturing;
    if (!feed.connected("mouse")) {
        state.SkipWithError("the mouse hook did not connect to the feed");
        return;
    }
    std::vector<double> micros;
    std::uint32_t time = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // Motion and an upward notch: the notch is swallowed, the motion written on.
        const kxtest::HookFeed::Answer a = feed.frame("mouse", time += 8, "2:0:3 2:1:-1 2:8:1 2:11:120");
        micros.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        if (a.verdict != "PB" || a.writes.size() != 1) {
            state.SkipWithError("unexpected verdict");
            break;
        }
    }
    std::sort(micros.begin(), micros.end());
    if (!micros.empty()) {
        state.counters["p50_us"] = micros[micros.size() / 2];
        state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
    }
    platform::setProgramFolder(QString());
}
BENCHMARK(BM_FeedFrameThroughTheMouseHook)->Iterations(2000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
