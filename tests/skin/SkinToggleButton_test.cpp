#include "skin/SkinButton.h"
#include "skin/SkinStyle.h"
#include "support/GuiApp.h"
#include "support/UserInput.h"

#include <gtest/gtest.h>

#include <QWidget>

#include <functional>

namespace {

using kxtest::SignalLog;

struct Case {
    const char* name;
    bool staysPressed;
    std::function<void(skin::BitmapStateButton&)> act;
    QStringList events; // with the pressed state as the handler sees it
    bool pressed;
};

TEST(SkinToggleButton, EventRules) {
    kxtest::guiApp();
    const std::vector<Case> cases = {
        {"pressed from code: no event", true, [](auto& b) { b.setPressed(true); }, {}, true},
        {"released from code: no event",
         true,
         [](auto& b) {
             b.setPressed(true);
             b.setPressed(false);
         },
         {},
         false},
        {"a click presses, then reports", true, [](auto& b) { kxtest::click(&b); }, {"clicked pressed=1"}, true},
        {"a second click releases",
         true,
         [](auto& b) {
             kxtest::click(&b);
             kxtest::click(&b);
         },
         {"clicked pressed=1", "clicked pressed=0"},
         false},
        {"a click after pressing from code releases",
         true,
         [](auto& b) {
             b.setPressed(true);
             kxtest::click(&b);
         },
         {"clicked pressed=0"},
         false},
        {"disabled: deaf to clicks",
         true,
         [](auto& b) {
             b.setEnabled(false);
             kxtest::click(&b);
         },
         {},
         false},
        {"disabled: the code still sets it",
         true,
         [](auto& b) {
             b.setEnabled(false);
             b.setPressed(true);
         },
         {},
         true},
        {"a plain button does not stay pressed",
         false,
         [](auto& b) {
             b.setPressed(true);
             kxtest::click(&b);
         },
         {"clicked pressed=0"},
         false},
    };
    for (const Case& c : cases) {
        QWidget window;
        auto* button = new skin::BitmapStateButton("DPI1", &window);
        button->setStyleLookup("MyDPIBtnA");
        button->resize(48, 22);
        button->setStaysPressed(c.staysPressed);
        SignalLog log;
        log.watch(button, &QAbstractButton::clicked,
                  [button] { return QString("clicked pressed=%1").arg(int(button->isPressed())); });
        log.watch(button, &QAbstractButton::toggled, "toggled");
        c.act(*button);
        QStringList events = log.take();
        events.removeAll("toggled"); // the user's toggle may report it; the code's never does
        EXPECT_EQ(events, c.events) << c.name;
        EXPECT_EQ(button->isPressed(), c.pressed) << c.name;
    }
}

TEST(SkinToggleButton, SettingFromCodeRaisesNothingAtAll) {
    kxtest::guiApp();
    skin::BitmapStateButton button("DPI1", nullptr);
    button.setStaysPressed(true);
    SignalLog log;
    log.watch(&button, &QAbstractButton::toggled, "toggled");
    log.watch(&button, &QAbstractButton::clicked, "clicked");
    button.setPressed(true);
    button.setPressed(false);
    EXPECT_TRUE(log.take().isEmpty());
}

TEST(SkinToggleButton, PressedLooksPressed) {
    kxtest::guiApp();
    skin::BitmapStateButton button("DPI1", nullptr);
    button.setStyleLookup("MyDPIBtnA");
    button.resize(48, 22);
    button.setStaysPressed(true);
    const QImage up = button.grab().toImage();
    button.setPressed(true);
    EXPECT_EQ(button.visualState(), skin::ButtonState::Pressed);
    EXPECT_NE(button.grab().toImage(), up);
}

// A disabled toggle still shows whether it is pressed, rather than one disabled picture for both,
// so that the options held during a recording do not look off.
TEST(SkinToggleButton, ADisabledToggleStillShowsWhetherItIsPressed) {
    kxtest::guiApp();
    skin::Style look;
    look.name = "toggletestlook";
    look.normalArt = "macro_toggle_normal";
    look.pressedArt = "macro_toggle_pressed";
    look.disabledArt = "macro_toggle_disabled";
    skin::registerStyle(look);
    skin::BitmapStateButton button;
    button.setStyleLookup("toggletestlook");
    button.resize(22, 22);
    button.setStaysPressed(true);
    button.setEnabled(false);
    const QImage disabledUp = button.grab().toImage();
    EXPECT_EQ(button.visualState(), skin::ButtonState::Disabled);
    button.setPressed(true);
    EXPECT_EQ(button.visualState(), skin::ButtonState::DisabledPressed);
    const QImage disabledPressed = button.grab().toImage();
    button.setEnabled(true);
    const QImage pressed = button.grab().toImage();
    EXPECT_NE(disabledPressed, disabledUp) << "the pressed state shows while disabled";
    EXPECT_NE(disabledPressed, pressed) << "and the button still looks disabled";
}

} // namespace
