// kxcfg on a real X desktop: Xvfb with the openbox window manager, which reparents the window
// into a frame and places it, and the suite's programs as real processes over the emulated
// mouse. Where things appear is measured from the X server, and the pointer is the real one.

#include "support/ConfigWindow.h"
#include "support/Suite.h"
#include "support/Wait.h"
#include "support/XSession.h"

#include "config/MainConfig_ids.h"
#include "device/pubunit_tellmark_functions.h"
#include "device/pubunit_tellmark_memory.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using kxtest::waitUntil;

constexpr int kStart = 15000; // a program's start, with the sanitizers
const QString kMainWindow = QStringLiteral("^Korbanix_CONFIG_EX");

// A control that opens a popup, where it sits in the window, and where the popup goes.
struct PopupCase {
    const char* control;
    QRect area; // in the window
    enum { RightCentred, Below } placement;
};

const PopupCase kPopupCases[] = {
    {"BtnSet1", {18, 100, 116, 24}, PopupCase::RightCentred},      // a mouse button's functions
    {"BtnLoadProfile", {18, 446, 76, 28}, PopupCase::RightCentred}, // PRESET
    {"PopBoxLanguage", {514, 11, 176, 24}, PopupCase::Below},       // the language list
};

// Under a reparenting window manager the popups of a freshly started window open beside their
// control in every start. They take their place from where the window system has the window, not
// from the toolkit's cached window position, which the window manager can leave wrong: the
// popups would open as if the window stood at the top-left corner, and clicks where the menu
// should be would do nothing.
TEST(Desktop, PopupsOpenBesideTheirControlInEveryFreshStartUnderAWindowManager) {
    if (const auto why = kxtest::XSession::missing()) GTEST_SKIP() << why->toStdString();
    kxtest::ensureCoreApplication();
    kxtest::Suite suite;
    kxtest::XSession x;
    x.use(suite.env);
    for (int start = 1; start <= 6; ++start) {
        SCOPED_TRACE("start " + std::to_string(start));
        suite.kxcfg.start();
        const auto window = x.waitForWindow(kMainWindow, kStart);
        ASSERT_TRUE(window) << suite.kxcfg.log().toStdString();
        const QRect frame = x.geometry(*window);
        ASSERT_TRUE(waitUntil([&] { return suite.snapshot(CfgMainClassName).has_value(); }, kStart));
        for (const PopupCase& c : kPopupCases) {
            SCOPED_TRACE(c.control);
            const QRect control = c.area.translated(frame.topLeft());
            x.click(control.center());
            QStringList popups;
            const auto popupsOpen = [&] {
                popups = x.visibleWindowsOf("kxcfg");
                popups.removeAll(*window);
                return !popups.isEmpty();
            };
            ASSERT_TRUE(waitUntil(popupsOpen, 5000));
            const QRect popup = x.geometry(popups.first());
            if (c.placement == PopupCase::RightCentred) {
                EXPECT_EQ(popup.left(), control.right() + 1);
                EXPECT_LE(std::abs(popup.center().y() - control.center().y()), 1)
                    << "popup at " << popup.top() << " beside a control at " << control.top();
            } else {
                EXPECT_EQ(popup.left(), control.left());
                EXPECT_EQ(popup.top(), control.bottom() + 1);
            }
            x.key("Escape");
            ASSERT_TRUE(waitUntil([&] { return !popupsOpen(); }, 5000));
        }
        suite.kxcfg.terminate();
        ASSERT_TRUE(waitUntil([&] { return x.visibleWindows(kMainWindow).isEmpty(); }, 5000));
    }
}

// The control of kxcfg's window that has the keyboard focus, as its probe sees it.
QString focusOf(const kxtest::Suite& suite) {
    const auto shot = suite.snapshot(CfgMainClassName);
    return shot ? shot->value("focus") : QString();
}

// Presses the key (an X key name) until the focus is on that control; each press must move the
// focus on before the next one goes.
bool keyFocusTo(const kxtest::Suite& suite, const kxtest::XSession& x, const QString& key,
                const QString& control) {
    for (int i = 0; i < 50; ++i) {
        const QString before = focusOf(suite);
        if (before == control) return true;
        x.key(key);
        if (!waitUntil([&] { return focusOf(suite) != before; }, 5000)) return false;
    }
    return false;
}

// True once the mouse saw an Apply's close (op 6 with 1).
bool applyClosed(kxtest::Suite& suite) {
    const auto reports = suite.emu.reports();
    return !reports.empty() && kxtest::describeReport(reports.back()) == "op6 1 0";
}

// A keyboard user alone, on a real desktop: Tab to a button's function control, Space opens its
// menu, Down and Return choose a function, then Tab on to Apply and Space: the window shows the
// function and the mouse holds it.
TEST(Desktop, TheKeysAloneGiveAButtonAFunctionAndApplyWritesItIntoTheMouse) {
    if (const auto why = kxtest::XSession::missing()) GTEST_SKIP() << why->toStdString();
    kxtest::ensureCoreApplication();
    kxtest::Suite suite;
    kxtest::XSession x;
    x.use(suite.env);
    suite.kxcfg.start();
    const auto window = x.waitForWindow(kMainWindow, kStart);
    ASSERT_TRUE(window) << suite.kxcfg.log().toStdString();
    const QRect frame = x.geometry(*window);
    ASSERT_TRUE(waitUntil([&] { return suite.snapshot(CfgMainClassName).has_value(); }, kStart));
    // The pointer waits in a corner, off every window: no row of a menu opens under it.
    x.pointerTo(QPoint(1279, 1023));
    const auto buttonByte = [&] {
        // The sixth button's function code in mode 1's button block.
        return std::uint8_t(suite.emu.dump(DeviceModeAddress(DeviceAddrButtonBlock, 0) + 1 + 4 * 5, 1).at(0));
    };
    ASSERT_NE(buttonByte(), HWCodeMiddleButton);

    ASSERT_TRUE(keyFocusTo(suite, x, "Tab", "BtnSet6")) << "focus on " << focusOf(suite).toStdString();
    x.key("space");
    QStringList popups;
    const auto popupsOpen = [&] {
        popups = x.visibleWindowsOf("kxcfg");
        popups.removeAll(*window);
        return !popups.isEmpty();
    };
    ASSERT_TRUE(waitUntil(popupsOpen, 5000)) << "the function menu opened";
    EXPECT_EQ(x.geometry(popups.first()).left(), frame.left() + 18 + 116) << "beside BtnSet6";
    for (const char* key : {"Down", "Down", "Down", "Return"}) // "Middle Button"
        x.key(key);
    ASSERT_TRUE(waitUntil([&] { return !popupsOpen(); }, 5000));
    ASSERT_TRUE(waitUntil(
        [&] { return suite.snapshot(CfgMainClassName)->value("BtnSet6").endsWith(" Middle Button"); }, 5000))
        << suite.snapshot(CfgMainClassName)->value("BtnSet6").toStdString();
    EXPECT_TRUE(waitUntil([&] { return focusOf(suite) == "BtnSet6"; }, 5000)) << "the focus came back";

    ASSERT_TRUE(keyFocusTo(suite, x, "shift+Tab", "BSBTNAPPLY"))
        << "focus on " << focusOf(suite).toStdString();
    suite.emu.clear();
    x.key("space");
    ASSERT_TRUE(waitUntil([&] { return applyClosed(suite); }, 10000)) << suite.kxcfg.log().toStdString();
    EXPECT_EQ(buttonByte(), HWCodeMiddleButton) << "the mouse holds the function";
    suite.kxcfg.terminate();
}

} // namespace
