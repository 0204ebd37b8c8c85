// kxcfg on a real X desktop: Xvfb with the openbox window manager, which reparents the window
// into a frame and places it, and the suite's programs as real processes over the emulated
// mouse. Where things appear is measured from the X server, and the pointer is the real one.

#include "support/Suite.h"
#include "support/Wait.h"
#include "support/XSession.h"

#include "config/MainConfig_ids.h"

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

} // namespace
