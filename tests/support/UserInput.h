#pragma once
// A user's input delivered to one widget as Qt delivers it (through QApplication::sendEvent, so
// a disabled widget drops it as it would on screen), and a log of the signals a control raises.

#include <QObject>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <functional>
#include <ostream>

class QWidget;

namespace kxtest {

// A left click (press and release) at a point of the widget; its centre by default.
void click(QWidget* widget, QPoint at = {-1, -1});
// Press at one point, move through to another in a few steps, release there.
void drag(QWidget* widget, QPoint from, QPoint to);
// One key press and release; text is the character it types (none for keys like Up).
void key(QWidget* widget, int key, const QString& text = {}, Qt::KeyboardModifiers modifiers = {});
// Types the text, one key per character.
void typeText(QWidget* widget, const QString& text);
// One wheel turn; 120 is one notch away from the user (up).
void wheel(QWidget* widget, int delta);
// The widget loses the keyboard focus.
void focusOut(QWidget* widget);

// Signals in the order they came, as names given when watching.
class SignalLog {
public:
    template <class Sender, class Signal> void watch(Sender* sender, Signal signal, const QString& name) {
        QObject::connect(sender, signal, sender, [this, name] { lines_.append(name); });
    }
    // Watches with a text made when the signal comes (to record a state at that moment).
    template <class Sender, class Signal> void watch(Sender* sender, Signal signal, std::function<QString()> entry) {
        QObject::connect(sender, signal, sender, [this, entry] { lines_.append(entry()); });
    }
    void add(const QString& line) { lines_.append(line); }
    // The lines so far, and a fresh start.
    QStringList take();

private:
    QStringList lines_;
};

} // namespace kxtest

// Test failures show texts as text.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
