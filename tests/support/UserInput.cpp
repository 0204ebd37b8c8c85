#include "support/UserInput.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>

namespace kxtest {

namespace {

// origin: where the widget's top left corner is on the screen (a moving window keeps the one it
// had when the gesture began, as the pointer does not move with it).
void mouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButtons buttons, QPoint origin) {
    const QPointF local(at);
    QMouseEvent event(type, local, QPointF(origin + at), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

QPoint orCentre(QWidget* widget, QPoint at) {
    return at == QPoint(-1, -1) ? widget->rect().center() : at;
}

} // namespace

void click(QWidget* widget, QPoint at) {
    at = orCentre(widget, at);
    const QPoint origin = widget->mapToGlobal(QPoint(0, 0));
    mouse(widget, QEvent::MouseButtonPress, at, Qt::LeftButton, origin);
    mouse(widget, QEvent::MouseButtonRelease, at, Qt::NoButton, origin);
}

void drag(QWidget* widget, QPoint from, QPoint to) {
    const QPoint origin = widget->mapToGlobal(QPoint(0, 0));
    mouse(widget, QEvent::MouseButtonPress, from, Qt::LeftButton, origin);
    constexpr int kSteps = 4;
    for (int i = 1; i <= kSteps; ++i)
        mouse(widget, QEvent::MouseMove, from + (to - from) * i / kSteps, Qt::LeftButton, origin);
    mouse(widget, QEvent::MouseButtonRelease, to, Qt::NoButton, origin);
}

void key(QWidget* widget, int key, const QString& text, Qt::KeyboardModifiers modifiers) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(widget, &release);
}

void typeText(QWidget* widget, const QString& text) {
    for (const QChar c : text) {
        const int code = c.isDigit() ? Qt::Key_0 + c.digitValue() : c.toUpper().unicode();
        key(widget, code, QString(c));
    }
}

void wheel(QWidget* widget, int delta) {
    const QPointF at(widget->rect().center());
    QWheelEvent event(at, widget->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &event);
}

void focusOut(QWidget* widget) {
    QFocusEvent event(QEvent::FocusOut, Qt::OtherFocusReason);
    QApplication::sendEvent(widget, &event);
}

QStringList SignalLog::take() {
    QStringList lines = std::move(lines_);
    lines_.clear();
    return lines;
}

} // namespace kxtest
