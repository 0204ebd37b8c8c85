#pragma once
// The inside of the hook library: the two installed hooks, the key states the hooks have
// seen, and which source feeds each hook:
//   keyboard: the program's own key events (window source), plus the test feed when
//             KX_HOOK_FEED names one;
//   mouse:    the test feed when named, else every physical pointer through evdev with
//             re-injection over uinput where the user may open them, else the program's own
//             mouse events (window source).
// Everything here runs on the thread that enabled the hooks, except the readers of the feed
// and of evdev, which reach it only through HandOver.

#include "platform/uihook/uihook_frame.h"

#include <QPointer>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class QThread;

namespace uihook {

class FeedLink;
class EvdevSource;
class WindowSource;
struct Pending;

class Hub {
public:
    static Hub& get();
    // Ends every hook and source (the library is being unloaded).
    static void shutdown();

    void enable(HookKind kind, UiHookCallback callback, void* instance);
    void disable(HookKind kind);
    std::int16_t keyState(std::int32_t vk) const;

    // Enabling thread: a handed-over frame.
    void deliver(HookKind kind, std::uint64_t generation, Pending& pending);
    // Enabling thread: one event of the window source; true when the callback swallowed it.
    bool dispatch(HookKind kind, HookEvent& event);
    bool windowFeeds(HookKind kind) const;
    // Keeps the key states of the hooks' key events.
    void noteKeys(const std::vector<HookEvent>& keyEvents);
    void setKey(std::uint8_t vk, bool down);
    bool keyDown(std::uint8_t vk) const;

    ~Hub();

private:
    struct Hook {
        UiHookCallback callback = nullptr;
        void* instance = nullptr;
        std::uint64_t generation = 0;
        QThread* thread = nullptr;
        QObject* dispatcher = nullptr; // lives on the enabling thread
        std::unique_ptr<FeedLink> feed;
        std::unique_ptr<EvdevSource> evdev;
        bool window = false;
    };
    Hook& hook(HookKind kind) { return hooks_[kind == HookKind::Keyboard ? 0 : 1]; }
    const Hook& hook(HookKind kind) const { return hooks_[kind == HookKind::Keyboard ? 0 : 1]; }
    void updateWindowSource();
    void releaseDispatchers();

    std::array<Hook, 2> hooks_;
    std::uint64_t nextGeneration_ = 0;
    int delivering_ = 0;
    std::vector<QObject*> retired_; // dispatchers to delete once no delivery runs on them
    std::unique_ptr<WindowSource> window_;
    std::array<std::atomic<std::uint8_t>, 256> down_{};
};

} // namespace uihook
