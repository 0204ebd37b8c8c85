#pragma once
// The window source: an application-wide event filter that turns the program's own key,
// button and wheel events into hook records as they arrive from the window system, and stops
// a swallowed event before any widget sees it. Events the program sends itself pass
// untouched, as injected input does.

#include "platform/uihook/uihook_frame.h"

#include <QObject>

#include <optional>

class QKeyEvent;
class QMouseEvent;
class QWheelEvent;

namespace uihook {

class WindowSource : public QObject {
    Q_OBJECT
public:
    WindowSource();
    ~WindowSource() override;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool onKey(QKeyEvent* event);
    bool onMouse(QMouseEvent* event);
    bool onWheel(QWheelEvent* event);
    // A double click follows its press: it shares that press's verdict.
    bool lastPressBlocked_[5] = {};
};

// The record of a key event; nullopt for a key without a virtual key.
std::optional<HookEvent> keyRecord(const QKeyEvent& event);

} // namespace uihook
