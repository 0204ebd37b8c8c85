#include "platform/uihook/uihook_window.h"

#include "platform/keymap.h"
#include "platform/uihook/uihook_hub.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <chrono>

namespace uihook {

namespace {

std::uint32_t eventTime(const QInputEvent& event) {
    if (event.timestamp() != 0) return static_cast<std::uint32_t>(event.timestamp());
    using namespace std::chrono;
    return static_cast<std::uint32_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

HOOKPOINT pointOf(QPointF global) {
    return {static_cast<std::int32_t>(global.x()), static_cast<std::int32_t>(global.y())};
}

// The virtual keys of each modifier: the left one stands for a modifier of unknown side.
struct ModifierKeys {
    Qt::KeyboardModifier modifier;
    std::uint8_t left, right;
};
constexpr ModifierKeys kModifierKeys[] = {
    {Qt::ShiftModifier, 0xA0, 0xA1},
    {Qt::ControlModifier, 0xA2, 0xA3},
    {Qt::AltModifier, 0xA4, 0xA5},
    {Qt::MetaModifier, 0x5B, 0x5C},
};

bool isModifierKey(std::uint8_t vk) {
    for (const ModifierKeys& m : kModifierKeys)
        if (vk == m.left || vk == m.right) return true;
    return false;
}

// A modifier pressed while another window had the focus shows only in the modifiers of the
// next key event: bring the key states in line with them.
void syncModifiers(Hub& hub, Qt::KeyboardModifiers modifiers) {
    for (const ModifierKeys& m : kModifierKeys) {
        if (!modifiers.testFlag(m.modifier)) {
            hub.setKey(m.left, false);
            hub.setKey(m.right, false);
        } else if (!hub.keyDown(m.left) && !hub.keyDown(m.right)) {
            hub.setKey(m.left, true);
        }
    }
}

int buttonIndex(Qt::MouseButton button) {
    switch (button) {
    case Qt::LeftButton:
        return 0;
    case Qt::RightButton:
        return 1;
    case Qt::MiddleButton:
        return 2;
    case Qt::BackButton:
        return 3;
    case Qt::ForwardButton:
        return 4;
    default:
        return -1;
    }
}

constexpr std::uintptr_t kDownMessages[] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN, WM_XBUTTONDOWN,
                                            WM_XBUTTONDOWN};

} // namespace

std::optional<HookEvent> keyRecord(const QKeyEvent& event) {
    std::optional<platform::keymap::VirtualKey> key;
    std::uint32_t scan = 0;
    if (event.nativeScanCode() != 0) {
        key = platform::keymap::fromXkbKeycode(event.nativeScanCode());
        if (key) scan = event.nativeScanCode() - 8;
    }
    if (!key) key = platform::keymap::fromQtKey(event.key(), event.modifiers().testFlag(Qt::KeypadModifier));
    if (!key) return std::nullopt;

    HookEvent h;
    const bool up = event.type() == QEvent::KeyRelease;
    h.wParam = up ? WM_KEYUP : WM_KEYDOWN;
    h.key.vkCode = key->vk;
    h.key.scanCode = scan;
    h.key.flags = (key->ext ? LLKHF_EXTENDED : 0u) | (up ? LLKHF_UP : 0u);
    h.key.time = eventTime(event);
    return h;
}

WindowSource::WindowSource() {
    if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
}

WindowSource::~WindowSource() {
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
}

bool WindowSource::eventFilter(QObject* watched, QEvent* event) {
    // Input reaches the window first and is then handed to its widgets: take it there, once,
    // and only as it came from the window system.
    if (!watched->isWindowType() || !event->spontaneous()) return false;
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        return onKey(static_cast<QKeyEvent*>(event));
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
        return onMouse(static_cast<QMouseEvent*>(event));
    case QEvent::Wheel:
        return onWheel(static_cast<QWheelEvent*>(event));
    default:
        return false;
    }
}

bool WindowSource::onKey(QKeyEvent* event) {
    Hub& hub = Hub::get();
    // The window system repeats a held key as release and press; a hook sees only the presses.
    if (event->isAutoRepeat() && event->type() == QEvent::KeyRelease) return false;
    std::optional<HookEvent> h = keyRecord(*event);
    if (!h) return false;
    const auto vk = static_cast<std::uint8_t>(h->key.vkCode);
    if (!isModifierKey(vk)) syncModifiers(hub, event->modifiers());
    hub.noteKeys({*h});
    if (!hub.windowFeeds(HookKind::Keyboard)) return false;
    return hub.dispatch(HookKind::Keyboard, *h);
}

bool WindowSource::onMouse(QMouseEvent* event) {
    Hub& hub = Hub::get();
    if (!hub.windowFeeds(HookKind::Mouse)) return false;
    HookEvent h;
    h.mouse.pt = pointOf(event->globalPosition());
    h.mouse.time = eventTime(*event);
    if (event->type() == QEvent::MouseMove) {
        h.wParam = WM_MOUSEMOVE;
        return hub.dispatch(HookKind::Mouse, h);
    }
    const int index = buttonIndex(event->button());
    if (index < 0) return false;
    if (event->type() == QEvent::MouseButtonDblClick) return lastPressBlocked_[index];
    const std::uintptr_t down = kDownMessages[index];
    const bool release = event->type() == QEvent::MouseButtonRelease;
    h.wParam = release ? (down == WM_XBUTTONDOWN ? WM_XBUTTONUP : down + 1) : down;
    if (down == WM_XBUTTONDOWN)
        h.mouse.mouseData = static_cast<std::uint32_t>(index == 3 ? XBUTTON1 : XBUTTON2) << 16;
    const bool blocked = hub.dispatch(HookKind::Mouse, h);
    if (!release) lastPressBlocked_[index] = blocked;
    return blocked;
}

bool WindowSource::onWheel(QWheelEvent* event) {
    Hub& hub = Hub::get();
    if (!hub.windowFeeds(HookKind::Mouse)) return false;
    const QPoint delta = event->angleDelta();
    if (delta.isNull()) return false;
    HookEvent h;
    h.wParam = delta.y() != 0 ? WM_MOUSEWHEEL : WM_MOUSEHWHEEL;
    const int value = std::clamp(delta.y() != 0 ? delta.y() : delta.x(), -32768, 32767);
    h.mouse.mouseData =
        static_cast<std::uint32_t>(static_cast<std::uint16_t>(static_cast<std::int16_t>(value))) << 16;
    h.mouse.pt = pointOf(event->globalPosition());
    h.mouse.time = eventTime(*event);
    return hub.dispatch(HookKind::Mouse, h);
}

} // namespace uihook
