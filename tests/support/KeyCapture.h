#pragma once
// Key capture dialogs in tests: the library of this build in the program folder, its error
// message scripted, and keys pressed as the window system delivers them (to the window, not
// to a widget), which is where the capture takes them.

#include <QString>
#include <Qt>

#include <functional>
#include <vector>

class QWidget;

namespace kxtest {

class KeyCaptureEnv {
public:
    KeyCaptureEnv(); // program folder = the build's (uiHook.so and ui.local)
    ~KeyCaptureEnv();
    KeyCaptureEnv(const KeyCaptureEnv&) = delete;
    KeyCaptureEnv& operator=(const KeyCaptureEnv&) = delete;
    std::vector<QString> messages; // error messages the hook binding showed

private:
    std::function<void(const QString&, const QString&)> previous_;
};

// Shows the window (as the modal run would) so that its capture starts.
void showForCapture(QWidget& window);
void pressKey(QWidget& window, Qt::Key key, Qt::KeyboardModifiers modifiers = {});
void releaseKey(QWidget& window, Qt::Key key, Qt::KeyboardModifiers modifiers = {});
void tapKey(QWidget& window, Qt::Key key, Qt::KeyboardModifiers modifiers = {});

} // namespace kxtest
