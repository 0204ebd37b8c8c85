#pragma once
// The hand-over of a frame from a reader thread (an evdev node, the test feed) to the thread
// that enabled the hook, where the callback decides on it. The reader waits for the verdict a
// limited time and then lets the frame pass, so a busy or stuck loop never freezes the input.

#include "platform/uihook/uihook_frame.h"

#include <QObject>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

namespace uihook {

inline constexpr std::chrono::milliseconds kVerdictTimeout{200};

struct Verdict {
    std::vector<HookEvent> events;
    std::vector<bool> blocked; // one per event
};

// A frame on its way; shared by the waiting reader and the queued delivery.
struct Pending {
    std::mutex m;
    std::condition_variable cv;
    Frame frame;
    Verdict verdict;
    bool done = false;
    bool abandoned = false; // the reader stopped waiting: the frame has passed
};

class HandOver {
public:
    // dispatcher lives on the enabling thread and outlives every pass() (its owner stops the
    // reader first); generation names the enabled hook the frames are for.
    HandOver(HookKind kind, QObject* dispatcher, std::uint64_t generation);

    // Reader thread. nullopt when the verdict did not come within the time limit or the
    // hand-over was cancelled: the frame passes unchanged.
    std::optional<Verdict> pass(Frame frame, std::chrono::milliseconds timeout = kVerdictTimeout);
    // Any thread: wakes a waiting pass() and makes every later one return at once.
    void cancel();

private:
    HookKind kind_;
    QObject* dispatcher_;
    std::uint64_t generation_;
    std::mutex m_;
    bool cancelled_ = false;
    std::shared_ptr<Pending> current_;
};

} // namespace uihook
