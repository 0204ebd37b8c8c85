#include "platform/uihook/uihook_hub.h"

#include "platform/uihook/uihook_evdev.h"
#include "platform/uihook/uihook_feed.h"
#include "platform/uihook/uihook_handover.h"
#include "platform/uihook/uihook_window.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QThread>
#include <QtGlobal>

#include <cstdlib>

namespace uihook {

namespace {

Hub* theHub = nullptr;

constexpr std::uint8_t VK_SHIFT = 0x10, VK_CONTROL = 0x11, VK_MENU = 0x12;

HOOKPOINT cursorPoint() {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        const QPoint p = QCursor::pos();
        return {p.x(), p.y()};
    }
    return {0, 0};
}

} // namespace

Hub& Hub::get() {
    if (!theHub) theHub = new Hub;
    return *theHub;
}

void Hub::shutdown() {
    delete theHub;
    theHub = nullptr;
}

Hub::~Hub() {
    disable(HookKind::Keyboard);
    disable(HookKind::Mouse);
    window_.reset();
    delivering_ = 0;
    releaseDispatchers();
}

void Hub::enable(HookKind kind, UiHookCallback callback, void* instance) {
    disable(kind);
    if (!callback) return;
    Hook& h = hook(kind);
    h.callback = callback;
    h.instance = instance;
    h.generation = ++nextGeneration_;
    h.thread = QThread::currentThread();
    h.dispatcher = new QObject;

    std::string why;
    if (const char* feed = std::getenv("KX_HOOK_FEED"); feed && *feed) {
        h.feed = FeedLink::open(feed, kind, h.dispatcher, h.generation, &why);
        if (!h.feed) qWarning("uiHook: the test feed %s is not used: %s", feed, why.c_str());
    }
    // KX_HOOK_NO_EVDEV keeps tests and test runs away from the machine's real pointers.
    if (kind == HookKind::Mouse && !h.feed && !std::getenv("KX_HOOK_NO_EVDEV")) {
        h.evdev = EvdevSource::start(h.dispatcher, h.generation, &why);
        static bool told = false;
        if (!h.evdev && !told) {
            told = true;
            qInfo("uiHook: the mouse hook sees this program's windows only (%s)", why.c_str());
        }
    }
    h.window = kind == HookKind::Keyboard || (!h.feed && !h.evdev);
    updateWindowSource();
}

void Hub::disable(HookKind kind) {
    Hook& h = hook(kind);
    if (!h.callback && !h.dispatcher) return;
    h.callback = nullptr;
    h.instance = nullptr;
    h.generation = 0;
    h.thread = nullptr;
    h.window = false;
    // Readers first: they may still hand frames to the dispatcher.
    h.feed.reset();
    h.evdev.reset();
    if (h.dispatcher) retired_.push_back(h.dispatcher);
    h.dispatcher = nullptr;
    updateWindowSource();
    if (delivering_ == 0) releaseDispatchers();
}

void Hub::releaseDispatchers() {
    for (QObject* d : retired_) {
        // Queued deliveries still waiting hold code of this library: drop them now.
        QCoreApplication::removePostedEvents(d);
        delete d;
    }
    retired_.clear();
}

void Hub::updateWindowSource() {
    const bool wanted = hooks_[0].window || hooks_[1].window;
    if (wanted && !window_ && QCoreApplication::instance()) window_ = std::make_unique<WindowSource>();
    // The filter object stays (it may be running right now); only its installation changes.
    if (window_) {
        QCoreApplication* app = QCoreApplication::instance();
        if (!app) return;
        app->removeEventFilter(window_.get());
        if (wanted) app->installEventFilter(window_.get());
    }
}

bool Hub::windowFeeds(HookKind kind) const {
    const Hook& h = hook(kind);
    return h.callback && h.window && h.thread == QThread::currentThread();
}

bool Hub::dispatch(HookKind kind, HookEvent& event) {
    const Hook& h = hook(kind);
    if (!h.callback) return false;
    // The callback may disable or replace the hook: call through copies.
    const UiHookCallback callback = h.callback;
    void* const instance = h.instance;
    bool blocked = false;
    void* record =
        kind == HookKind::Keyboard ? static_cast<void*>(&event.key) : static_cast<void*>(&event.mouse);
    ++delivering_;
    callback(instance, HC_ACTION, event.wParam, record, &blocked);
    --delivering_;
    if (delivering_ == 0 && !retired_.empty()) releaseDispatchers();
    return blocked;
}

void Hub::deliver(HookKind kind, std::uint64_t generation, Pending& pending) {
    {
        std::lock_guard lock(pending.m);
        if (pending.abandoned) {
            // It passed without a verdict; what it did to the keys still counts.
            if (kind == HookKind::Keyboard) noteKeys(translateKeyboard(pending.frame));
            return;
        }
    }
    Verdict v;
    v.events = translate(kind, pending.frame, cursorPoint());
    v.blocked.assign(v.events.size(), false);
    if (kind == HookKind::Keyboard) noteKeys(v.events);
    ++delivering_;
    for (std::size_t i = 0; i < v.events.size(); ++i) {
        if (hook(kind).generation != generation || !hook(kind).callback) break;
        v.blocked[i] = dispatch(kind, v.events[i]);
    }
    --delivering_;
    {
        std::lock_guard lock(pending.m);
        if (!pending.abandoned) {
            pending.verdict = std::move(v);
            pending.done = true;
        }
        pending.cv.notify_all();
    }
    // A dispatcher retired by the callback may be the one running this delivery: Qt touches
    // it no more once the delivery returns, so it can go now.
    if (delivering_ == 0 && !retired_.empty()) releaseDispatchers();
}

void Hub::noteKeys(const std::vector<HookEvent>& keyEvents) {
    for (const HookEvent& e : keyEvents)
        if (e.key.vkCode < 256) setKey(static_cast<std::uint8_t>(e.key.vkCode), !(e.key.flags & LLKHF_UP));
}

void Hub::setKey(std::uint8_t vk, bool down) {
    down_[vk].store(down ? 1 : 0, std::memory_order_relaxed);
}

bool Hub::keyDown(std::uint8_t vk) const {
    return down_[vk].load(std::memory_order_relaxed) != 0;
}

std::int16_t Hub::keyState(std::int32_t vk) const {
    if (vk < 0 || vk > 255) return 0;
    bool down;
    switch (vk) {
    case VK_SHIFT:
        down = keyDown(0xA0) || keyDown(0xA1);
        break;
    case VK_CONTROL:
        down = keyDown(0xA2) || keyDown(0xA3);
        break;
    case VK_MENU:
        down = keyDown(0xA4) || keyDown(0xA5);
        break;
    default:
        down = keyDown(static_cast<std::uint8_t>(vk));
    }
    return down ? 0x80 : 0;
}

} // namespace uihook
