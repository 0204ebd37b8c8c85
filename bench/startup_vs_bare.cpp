// kxcfg's start against the floor: a bare Qt window of the same size (bare_window.cpp), and the
// same window with one line of text (the floor of any window with words in it), all started in
// turns on one X display (the caller's DISPLAY; bench/startup-vs-bare.sh starts an
// Xvfb for it), after a warm-up of each. A start is timed from the fork to the X server's
// MapNotify of the program's first top-level window, as the desktop sees it appear. kxcfg runs
// over the mouse emulator with private user folders, a recording pointer backend and a stand-in
// monitor window (so no monitor is started), once with the English UI and once with the Chinese
// one per turn. Afterwards each of the four is started a few times more and left for a while
// after its map: the resident and proportional memory then.
//
//     startup_vs_bare BARE_WINDOW KXCFG [--runs 15] [--warmup 2] [--memory-runs 3] [--settle-ms 3000]
//                     [--smaps-dir DIR]
//
// With --smaps-dir, each memory run also leaves the program's /proc/<pid>/smaps in DIR (named
// after the kind and the run), to see which mappings the memory is in.
//
// Prints the medians, their ratio and the memory figures; exits non-zero when a program did
// not map a window.

#include "StoresOnTmpfs.h"
#include "support/Emulator.h"
#include "support/ProfileStore.h"
#include "support/TempEnv.h"
#include "support/Wait.h"

#include "config/MainConfig.h"
#include "platform/ipc.h"

#include <QCoreApplication>
#include <QFile>
#include <QString>

#include <xcb/xcb.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
    std::string bare, kxcfg;
    int runs = 15;
    int warmup = 2;
    int memoryRuns = 3;
    int settleMs = 3000;
    std::string smapsDir;
};

// What one start gave: the time to the map, and (when asked) the memory after settling, in KiB.
struct Start {
    double mapMs = -1;
    long rssKiB = -1;
    long pssKiB = -1;
};

// Watches the display's top-level windows for the one a started program maps.
class MapWatch {
public:
    MapWatch() {
        conn_ = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(conn_)) return;
        root_ = xcb_setup_roots_iterator(xcb_get_setup(conn_)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(conn_, root_, XCB_CW_EVENT_MASK, &mask);
        const char name[] = "_NET_WM_PID";
        xcb_intern_atom_reply_t* atom =
            xcb_intern_atom_reply(conn_, xcb_intern_atom(conn_, 0, sizeof(name) - 1, name), nullptr);
        if (atom) pidAtom_ = atom->atom;
        std::free(atom);
        xcb_flush(conn_);
    }
    ~MapWatch() {
        if (conn_) xcb_disconnect(conn_);
    }
    bool ok() const { return conn_ && !xcb_connection_has_error(conn_) && pidAtom_ != XCB_NONE; }

    // Drops what the display reported so far.
    void drain() {
        while (xcb_generic_event_t* e = xcb_poll_for_event(conn_)) std::free(e);
    }

    // Waits (running this process's events, so the stand-in monitor answers) until a window of
    // pid is mapped; the moment it was seen, or nothing after timeoutMs.
    std::optional<Clock::time_point> waitForMap(pid_t pid, int timeoutMs) {
        const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
        pollfd fd{xcb_get_file_descriptor(conn_), POLLIN, 0};
        while (Clock::now() < deadline) {
            ::poll(&fd, 1, 1);
            while (xcb_generic_event_t* e = xcb_poll_for_event(conn_)) {
                const auto seen = Clock::now();
                bool ours = false;
                if ((e->response_type & 0x7f) == XCB_MAP_NOTIFY) {
                    auto* map = reinterpret_cast<xcb_map_notify_event_t*>(e);
                    ours = !map->override_redirect && pidOf(map->window) == pid;
                }
                std::free(e);
                if (ours) return seen;
            }
            QCoreApplication::processEvents();
            if (xcb_connection_has_error(conn_)) return std::nullopt;
        }
        return std::nullopt;
    }

private:
    pid_t pidOf(xcb_window_t window) {
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            conn_, xcb_get_property(conn_, 0, window, pidAtom_, XCB_ATOM_CARDINAL, 0, 1), nullptr);
        pid_t pid = -1;
        if (reply && xcb_get_property_value_length(reply) == 4)
            pid = pid_t(*static_cast<uint32_t*>(xcb_get_property_value(reply)));
        std::free(reply);
        return pid;
    }

    xcb_connection_t* conn_ = nullptr;
    xcb_window_t root_ = 0;
    xcb_atom_t pidAtom_ = XCB_NONE;
};

// A field of /proc/<pid>/status or smaps_rollup in KiB ("VmRSS:", "Pss:"), -1 when missing.
long procKiB(pid_t pid, const char* file, const char* field) {
    QFile f(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(file)));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(field)) return line.mid(int(std::strlen(field))).trimmed().split(' ').value(0).toLong();
    return -1;
}

void stop(pid_t pid) {
    ::kill(pid, SIGTERM);
    for (int i = 0; i < 500; ++i) {
        if (::waitpid(pid, nullptr, WNOHANG) == pid) return;
        QCoreApplication::processEvents();
        ::usleep(10000);
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
}

// kxcfg's language is the one the all-profile record names: 0 English, 1 Chinese.
void storeLanguage(int language) {
    const QByteArray image = kxtest::storedValue(QStringLiteral("KXPROFILE.pfd"));
    if (image.isEmpty()) return; // before the first start: the defaults (English)
    auto record = kxtest::recordOf<TALLGAMESINFO>(image);
    record->CurrentLanguage = language;
    kxtest::storeValue(QStringLiteral("KXPROFILE.pfd"), kxtest::imageOf(*record));
}

Start startOnce(MapWatch& watch, const std::string& program, const char* argument, int settleMs,
                const QString& smapsCopy = {}) {
    Start result;
    watch.drain();
    const auto t0 = Clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::execl(program.c_str(), program.c_str(), argument, static_cast<char*>(nullptr));
        ::_exit(127);
    }
    if (const auto mapped = watch.waitForMap(pid, 10000)) {
        result.mapMs = std::chrono::duration<double, std::milli>(*mapped - t0).count();
        if (settleMs > 0) {
            kxtest::runEventsFor(settleMs);
            result.rssKiB = procKiB(pid, "status", "VmRSS:");
            result.pssKiB = procKiB(pid, "smaps_rollup", "Pss:");
            if (!smapsCopy.isEmpty()) {
                QFile smaps(QStringLiteral("/proc/%1/smaps").arg(pid));
                QFile copy(smapsCopy);
                if (smaps.open(QIODevice::ReadOnly) && copy.open(QIODevice::WriteOnly))
                    copy.write(smaps.readAll());
            }
        }
    }
    stop(pid);
    return result;
}

double median(std::vector<double> v) {
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

std::optional<Options> parse(int argc, char** argv) {
    Options o;
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto number = [&](int& into) {
            if (i + 1 >= argc) return false;
            into = std::atoi(argv[++i]);
            return true;
        };
        auto text = [&](std::string& into) {
            if (i + 1 >= argc) return false;
            into = argv[++i];
            return true;
        };
        if (a == "--runs"          ? !number(o.runs)
            : a == "--warmup"      ? !number(o.warmup)
            : a == "--memory-runs" ? !number(o.memoryRuns)
            : a == "--settle-ms"   ? !number(o.settleMs)
            : a == "--smaps-dir"   ? !text(o.smapsDir)
                                   : (positional.push_back(a), false))
            return std::nullopt;
    }
    if (positional.size() != 2 || o.runs < 1) return std::nullopt;
    o.bare = positional[0];
    o.kxcfg = positional[1];
    return o;
}

} // namespace

int main(int argc, char** argv) {
    const std::optional<Options> options = parse(argc, argv);
    if (!options) {
        std::fprintf(stderr,
                     "usage: %s BARE_WINDOW KXCFG [--runs N] [--warmup N] [--memory-runs N] [--settle-ms MS] "
                     "[--smaps-dir DIR]\n",
                     argv[0]);
        return 2;
    }
    if (!std::getenv("DISPLAY")) {
        std::fprintf(stderr, "No DISPLAY: run it on an X server (bench/startup-vs-bare.sh starts one).\n");
        return 2;
    }
    MapWatch watch;
    if (!watch.ok()) {
        std::fprintf(stderr, "Cannot watch the display %s.\n", std::getenv("DISPLAY"));
        return 2;
    }
    kxbench::storesOnTmpfs();
    kxtest::ensureCoreApplication();
    kxtest::TempEnv env;
    kxtest::Emulator emu(env);
    env.setVar("QT_QPA_PLATFORM", std::nullopt);
    env.setVar("KX_POINTER_BACKEND", "recording");
    env.setVar("KX_HOOK_NO_EVDEV", "1");
    // A monitor window to raise, so that no monitor is started.
    platform::Endpoint monitor(MonMainClassName);

    struct Kind {
        const char* name;
        const std::string* program;
        int language;         // kxcfg's; -1 for the bare windows
        const char* argument; // the one argument the program is given, or none
        std::vector<double> mapMs;
        std::vector<double> rssKiB, pssKiB;
    };
    std::vector<Kind> kinds = {{"bare window", &options->bare, -1, nullptr, {}, {}, {}},
                               {"kxcfg English", &options->kxcfg, 0, nullptr, {}, {}, {}},
                               {"kxcfg Chinese", &options->kxcfg, 1, nullptr, {}, {}, {}},
                               {"bare with text", &options->bare, -1, "--text", {}, {}, {}}};
    auto run = [&](Kind& k, int settleMs, const QString& smapsCopy = {}) {
        if (k.language >= 0) storeLanguage(k.language);
        const Start s = startOnce(watch, *k.program, k.argument, settleMs, smapsCopy);
        if (s.mapMs < 0) {
            std::fprintf(stderr, "%s (%s) mapped no window within 10 s.\n", k.name, k.program->c_str());
            std::exit(1);
        }
        return s;
    };

    for (int i = 0; i < options->warmup; ++i)
        for (Kind& k : kinds) run(k, 0);
    for (int i = 0; i < options->runs; ++i)
        for (Kind& k : kinds) k.mapMs.push_back(run(k, 0).mapMs);
    for (int i = 0; i < options->memoryRuns; ++i)
        for (Kind& k : kinds) {
            const QString smapsCopy = options->smapsDir.empty()
                                          ? QString()
                                          : QStringLiteral("%1/%2-%3.smaps")
                                                .arg(QString::fromStdString(options->smapsDir),
                                                     QString::fromLatin1(k.name).replace(' ', '-'))
                                                .arg(i + 1);
            const Start s = run(k, options->settleMs, smapsCopy);
            k.rssKiB.push_back(double(s.rssKiB));
            k.pssKiB.push_back(double(s.pssKiB));
        }

    std::printf("%d starts of each in turns after %d warm-up starts; memory %d ms after the map (median of %d)\n",
                options->runs, options->warmup, options->settleMs, options->memoryRuns);
    std::printf("%-14s %10s %10s %10s %12s %12s\n", "", "map median", "min", "max", "RSS MiB", "PSS MiB");
    for (const Kind& k : kinds)
        std::printf("%-14s %7.1f ms %7.1f ms %7.1f ms %12.1f %12.1f\n", k.name, median(k.mapMs),
                    *std::min_element(k.mapMs.begin(), k.mapMs.end()),
                    *std::max_element(k.mapMs.begin(), k.mapMs.end()), median(k.rssKiB) / 1024,
                    median(k.pssKiB) / 1024);
    const double bare = median(kinds[0].mapMs);
    std::printf("ratio to the bare window: English %.2fx, Chinese %.2fx\n", median(kinds[1].mapMs) / bare,
                median(kinds[2].mapMs) / bare);
    const double withText = median(kinds[3].mapMs);
    std::printf("ratio to the bare window with a line of text: English %.2fx, Chinese %.2fx\n",
                median(kinds[1].mapMs) / withText, median(kinds[2].mapMs) / withText);
    return 0;
}
