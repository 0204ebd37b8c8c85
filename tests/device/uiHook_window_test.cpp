// The hook library's window source: with neither the test feed nor evdev, the hooks see the
// program's own input as it arrives from the window system.

#include "device/uiHook.h"

#include "support/KeyCapture.h"

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QSpontaneKeyEvent>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>

#include <cstdlib>

namespace {

class CountingWindow : public QWidget {
public:
    int presses = 0;
    int keys = 0;
    int wheels = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++presses; }
    void wheelEvent(QWheelEvent*) override { ++wheels; }
    void keyPressEvent(QKeyEvent*) override { ++keys; }
};

class WindowSource : public ::testing::Test {
protected:
    WindowSource() {
        ::unsetenv("KX_HOOK_FEED");
        ::setenv("KX_HOOK_NO_EVDEV", "1", 1);
        window.resize(200, 100);
        kxtest::showForCapture(window);
    }
    kxtest::KeyCaptureEnv capture;
    CountingWindow window;
};

TEST_F(WindowSource, KeysFromTheWindowSystemAreCapturedAndKeysTheProgramSendsPass) {
    TuiHook hook;
    std::vector<std::pair<int, int>> seen;
    hook.OnRecordKeyboardSingleKey = [&](int key, std::uint32_t, int state, int, const QString&, bool&) {
        seen.emplace_back(key, state);
    };
    hook.RecordKeyboardSingleKey();
    QTest::keyClick(window.windowHandle(), Qt::Key_Q);
    QKeyEvent own(QEvent::KeyPress, Qt::Key_W, Qt::NoModifier);
    QCoreApplication::sendEvent(window.windowHandle(), &own);
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{0x51, 1}, {0x51, 0}}));
    EXPECT_EQ(window.keys, 2) << "the single-key capture lets both keys through";
}

TEST_F(WindowSource, SwallowedButtonsNeverReachTheWidget) {
    TuiHook hook;
    std::vector<std::pair<TMouseButtons, int>> fired;
    hook.OnHookMouseButton = [&](TMouseButtons button, int state, bool& blocked) {
        fired.emplace_back(button, state);
        blocked = true;
    };
    auto entry = std::make_unique<TMouseHookDetailObject>();
    entry->FMouseHookDetail = {RCLICK, TMouseButtonStateSet{RBUTTONDOWN, RBUTTONUP}, LCLICK};
    hook.AddMouseHookObject(std::move(entry));
    hook.StartHookMouse();

    QTest::mouseClick(window.windowHandle(), Qt::RightButton, {}, QPoint(20, 20));
    EXPECT_EQ(fired, (std::vector<std::pair<TMouseButtons, int>>{{RCLICK, 1}, {RCLICK, 0}}));
    EXPECT_EQ(window.presses, 0);

    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(window.presses, 1) << "a button without an entry passes";

    hook.StopHookMouse();
    QTest::mouseClick(window.windowHandle(), Qt::RightButton, {}, QPoint(30, 20));
    EXPECT_EQ(window.presses, 2) << "after Stop nothing is intercepted";
    EXPECT_EQ(fired.size(), 2u);
}

// A wheel turn as the window system delivers it to the window.
void turnWheel(QWidget& window, int delta) {
    const QPointF at(20, 20);
    QWheelEvent event(at, window.mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&event);
    QCoreApplication::instance()->notify(window.windowHandle(), &event); // sendEvent would mark it as our own
}

TEST_F(WindowSource, WheelTurnsOfARemappedDirectionAreSwallowedAndTheOtherPasses) {
    TuiHook hook;
    std::vector<std::pair<TMouseButtons, int>> fired;
    hook.OnHookMouseButton = [&](TMouseButtons button, int state, bool& blocked) {
        fired.emplace_back(button, state);
        blocked = true;
    };
    auto entry = std::make_unique<TMouseHookDetailObject>();
    entry->FMouseHookDetail = {WHEELDOWN, TMouseButtonStateSet{MOUSEWHEEL}, LCLICK};
    hook.AddMouseHookObject(std::move(entry));
    hook.StartHookMouse();

    turnWheel(window, -240);
    EXPECT_EQ(window.wheels, 0);
    turnWheel(window, 120);
    EXPECT_EQ(window.wheels, 1);
    EXPECT_EQ(fired, (std::vector<std::pair<TMouseButtons, int>>{{WHEELDOWN, 1}}));
}

} // namespace
