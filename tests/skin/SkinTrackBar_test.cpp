#include "skin/SkinTrackBar.h"
#include "support/GuiApp.h"
#include "support/UserInput.h"

#include <gtest/gtest.h>

#include <QWidget>

#include <functional>

namespace {

using kxtest::SignalLog;

struct Case {
    const char* name;
    std::function<void(skin::TrackBar&)> act;
    QStringList events; // the position each handler sees
    int position;
};

// A bar as the double-click speed has it: 200 to 900 by 10, at 500, 150 pixels wide.
TEST(SkinTrackBar, EventRules) {
    kxtest::guiApp();
    const std::vector<Case> cases = {
        {"set from code", [](auto& t) { t.setPosition(300); }, {"300"}, 300},
        {"the position it has", [](auto& t) { t.setPosition(500); }, {}, 500},
        {"off the step from code is kept", [](auto& t) { t.setPosition(333); }, {"333"}, 333},
        {"above the maximum", [](auto& t) { t.setPosition(5000); }, {"900"}, 900},
        {"below the minimum", [](auto& t) { t.setPosition(-1); }, {"200"}, 200},
        {"clamped to where it is",
         [](auto& t) {
             t.setPosition(900);
             t.setPosition(1000);
         },
         {"900"},
         900},
        {"a range that moves it", [](auto& t) { t.setRange(1, 20); }, {"20"}, 20},
        {"a range that keeps it", [](auto& t) { t.setRange(100, 1000); }, {}, 500},
        {"right key by the step", [](auto& t) { kxtest::key(&t, Qt::Key_Right); }, {"510"}, 510},
        {"left key by the step", [](auto& t) { kxtest::key(&t, Qt::Key_Left); }, {"490"}, 490},
        {"home and end",
         [](auto& t) {
             kxtest::key(&t, Qt::Key_Home);
             kxtest::key(&t, Qt::Key_End);
         },
         {"200", "900"},
         900},
        {"right key at the end",
         [](auto& t) {
             t.setPosition(900);
             kxtest::key(&t, Qt::Key_Right);
         },
         {"900"},
         900},
        {"wheel up", [](auto& t) { kxtest::wheel(&t, 120); }, {"510"}, 510},
        {"wheel down", [](auto& t) { kxtest::wheel(&t, -120); }, {"490"}, 490},
        // The thumb's centre runs from x 6 to x 144; 500 is at 6 + 138 * 3 / 7 = 65.
        {"a click on the track takes a whole step", [](auto& t) { kxtest::click(&t, {40, 10}); }, {"370"}, 370},
        {"a click on the thumb", [](auto& t) { kxtest::click(&t, {65, 10}); }, {}, 500},
        {"dragged along, then past the end", [](auto& t) { kxtest::drag(&t, {65, 10}, {282, 10}); }, {"770", "900"},
         900},
        {"disabled: deaf to the user",
         [](auto& t) {
             t.setEnabled(false);
             kxtest::click(&t, {10, 10});
             kxtest::key(&t, Qt::Key_Right);
             kxtest::wheel(&t, 120);
         },
         {},
         500},
        {"disabled: the code still sets it",
         [](auto& t) {
             t.setEnabled(false);
             t.setPosition(600);
         },
         {"600"},
         600},
    };
    for (const Case& c : cases) {
        QWidget window;
        auto* bar = new skin::TrackBar(&window);
        bar->resize(150, 22);
        bar->setRange(200, 900);
        bar->setStep(10);
        bar->setPosition(500);
        SignalLog log;
        log.watch(bar, &skin::TrackBar::changed, [bar] { return QString::number(bar->position()); });
        c.act(*bar);
        EXPECT_EQ(log.take(), c.events) << c.name;
        EXPECT_EQ(bar->position(), c.position) << c.name;
    }
}

TEST(SkinTrackBar, ThePositionMovesTheThumb) {
    kxtest::guiApp();
    skin::TrackBar bar;
    bar.resize(150, 22);
    bar.setRange(1, 20);
    bar.setPosition(1);
    const QImage left = bar.grab().toImage();
    bar.setPosition(20);
    EXPECT_NE(bar.grab().toImage(), left);
}

} // namespace
