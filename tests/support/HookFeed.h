#pragma once
// The hook library's test feed, played by a test: a private listening socket named by
// KX_HOOK_FEED, to which each enabled hook connects. A test sends evdev frames to a hook and
// reads back its verdict and, for the mouse, what was written on to the system. The event
// loop runs while the fixture waits, since the callbacks run there.

#include <QElapsedTimer>
#include <QString>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kxtest {

class TempEnv;

class HookFeed {
public:
    explicit HookFeed(TempEnv& env);
    ~HookFeed();
    HookFeed(const HookFeed&) = delete;
    HookFeed& operator=(const HookFeed&) = delete;

    QString path() const { return path_; }

    struct Answer {
        std::string verdict;             // "P", "B", "PB", "-", "timeout", or "" when none came
        std::vector<std::string> writes; // "T:C:V ..." lines written on (mouse)
    };
    // Sends one frame to the hook of that kind ("keyboard" or "mouse") and waits for its verdict.
    // events: "T:C:V ..." evdev triples. pumpEvents false: the test's loop stays blocked for
    // blockMs first (a busy loop), then runs.
    Answer frame(const std::string& kind, std::uint32_t time, const std::string& events,
                 bool injected = false, int blockMs = 0);
    // A key (evdev code) pressed (1), repeated (2) or released (0).
    Answer key(std::uint32_t time, int code, int value);

    // Input the library injected ("inject" lines of its own connection), in order: when it
    // arrived (ms since the fixture was made) and its events "T:C:V ...", SYN_REPORT included.
    struct Injection {
        std::int64_t atMs = 0;
        std::string events;
    };
    // Everything injected so far, waiting up to timeoutMs for at least count of them. The event
    // loop runs meanwhile.
    const std::vector<Injection>& injected(std::size_t count, int timeoutMs = 2000);

    // Sends raw bytes to the hook of that kind and returns the next line it answers
    // (nullopt when none comes or the hook hung up).
    std::optional<std::string> exchangeRaw(const std::string& kind, const std::string& bytes);

    // True when a hook of that kind is connected (accepting waiting connections first).
    bool connected(const std::string& kind, int timeoutMs = 2000);
    // True once the hook of that kind has closed its connection (waits up to timeoutMs).
    bool hungUp(const std::string& kind, int timeoutMs = 2000);

private:
    void acceptPending(int timeoutMs);
    void dropLink(const std::string& kind);
    std::optional<std::string> readLine(int fd, int timeoutMs);

    QString path_;
    int listen_ = -1;
    std::map<std::string, int> links_; // latest connection per kind
    std::map<int, std::string> buffers_;
    std::uint32_t seq_ = 0;
    std::vector<Injection> injected_;
    QElapsedTimer clock_;
};

} // namespace kxtest
