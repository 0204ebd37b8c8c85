#include "support/KeyCapture.h"

#include "device/uiHook.h"
#include "platform/fs.h"
#include "support/GuiApp.h"

#include <QTest>
#include <QWidget>
#include <QWindow>

namespace kxtest {

KeyCaptureEnv::KeyCaptureEnv() {
    guiApp();
    platform::setProgramFolder(QStringLiteral(KX_PROGRAM_DIR));
    previous_ = SetHookErrorMessage(
        [this](const QString& text, const QString& caption) { messages.push_back(caption + ": " + text); });
}

KeyCaptureEnv::~KeyCaptureEnv() {
    SetHookErrorMessage(previous_);
    platform::setProgramFolder(QString());
}

void showForCapture(QWidget& window) {
    window.show();
    window.activateWindow();
    QCoreApplication::processEvents();
}

void pressKey(QWidget& window, Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QTest::keyPress(window.windowHandle(), key, modifiers);
}

void releaseKey(QWidget& window, Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QTest::keyRelease(window.windowHandle(), key, modifiers);
}

void tapKey(QWidget& window, Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QTest::keyClick(window.windowHandle(), key, modifiers);
}

} // namespace kxtest
