// Keyboard focus in the skinned windows: Tab in reading order and the focus glow.

#include "skin/SkinButton.h"
#include "skin/SkinCheckBox.h"
#include "skin/SkinFocus.h"
#include "skin/SkinNumberBox.h"
#include "skin/SkinWindow.h"
#include "support/GuiApp.h"
#include "support/KeyCapture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

namespace {

QString focusName(QWidget& window) {
    QWidget* f = QApplication::focusWidget();
    return f && f != &window && f->window() == &window ? f->objectName() : QStringLiteral("<none>");
}

template <typename T>
T* place(QWidget* parent, const char* name, QRect at) {
    auto* w = new T(parent);
    w->setObjectName(QLatin1String(name));
    w->setGeometry(at);
    return w;
}

// A dialog made in scrambled order: a title button, two panels side by side (buttons in rows on
// the left; on the right a group holding a row of buttons over a check box), and a bottom row.
struct Layout {
    Layout() : window(400, 300) {
        using B = skin::BitmapStateButton;
        place<B>(&window, "Ok", {250, 260, 60, 24});
        auto* group = place<QWidget>(&window, "Group", {190, 60, 180, 180});
        place<skin::CheckBox>(group, "Check", {10, 80, 150, 24});
        place<B>(group, "GroupRight", {100, 20, 60, 24});
        place<B>(group, "GroupLeft", {10, 20, 60, 24});
        place<B>(&window, "RowTwoRight", {110, 100, 60, 24});
        place<B>(&window, "RowOneLeft", {20, 60, 60, 24});
        place<B>(&window, "Title", {350, 10, 24, 24});
        place<B>(&window, "RowOneRight", {110, 60, 60, 24});
        place<B>(&window, "RowTwoLeft", {20, 100, 60, 24});
        place<skin::NumberBox>(&window, "Number", {20, 140, 150, 24});
        place<B>(&window, "Cancel", {320, 260, 60, 24});
        // Not reached by Tab: hidden, disabled, or taking no focus.
        place<B>(&window, "Hidden", {20, 180, 60, 24})->hide();
        place<B>(&window, "Disabled", {110, 180, 60, 24})->setEnabled(false);
        place<B>(&window, "NoFocus", {20, 220, 60, 24})->setFocusPolicy(Qt::NoFocus);
    }
    skin::FramelessWindow window;
};

const QStringList kReadingOrder = {"Title",       "RowOneLeft", "RowOneRight", "RowTwoLeft", "RowTwoRight",
                                   "Number",      "GroupLeft",  "GroupRight",  "Check",      "Ok",
                                   "Cancel"};

// Tab walks the controls in reading order, not in the order they were made in, and Backtab
// walks it back.
TEST(SkinFocus, TabWalksTheControlsInReadingOrderAndBacktabReturns) {
    kxtest::guiApp();
    Layout l;
    kxtest::showForCapture(l.window);
    EXPECT_EQ(focusName(l.window), "<none>") << "no control has the focus at first";
    QStringList forward;
    for (int i = 0; i <= kReadingOrder.size(); ++i) {
        kxtest::tapKey(l.window, Qt::Key_Tab);
        forward << focusName(l.window);
    }
    EXPECT_EQ(forward, kReadingOrder + QStringList{"Title"}) << "and round again";
    QStringList backward;
    for (int i = 0; i < 2; ++i) {
        kxtest::tapKey(l.window, Qt::Key_Backtab);
        backward << focusName(l.window);
    }
    EXPECT_EQ(backward, (QStringList{"Cancel", "Ok"}));
    QStringList names;
    for (QWidget* w : skin::readingOrder(&l.window))
        names << w->objectName();
    EXPECT_EQ(names, kReadingOrder);
}

// Whether the glow shows, and around what.
QString glowAround(QWidget& window) {
    QWidget* glow = skin::focusGlowOf(&window);
    QWidget* focus = QApplication::focusWidget();
    if (!glow) return QStringLiteral("none");
    if (!focus) return QStringLiteral("nothing focused");
    const QRect control(focus->mapTo(&window, QPoint(0, 0)), focus->size());
    const bool around = glow->geometry().contains(control) && glow->geometry() != control;
    return (around ? QStringLiteral("around ") : QStringLiteral("off ")) + focus->objectName();
}

TEST(SkinFocus, TheGlowShowsWhereTheKeyboardPutTheFocusAndInTextFields) {
    kxtest::guiApp();
    Layout l;
    kxtest::showForCapture(l.window);
    auto* title = l.window.findChild<QWidget*>("Title");
    auto* ok = l.window.findChild<QWidget*>("Ok");
    auto* number = l.window.findChild<QWidget*>("Number");
    kxtest::tapKey(l.window, Qt::Key_Tab);
    EXPECT_EQ(glowAround(l.window), "around Title");
    kxtest::tapKey(l.window, Qt::Key_Tab);
    EXPECT_EQ(glowAround(l.window), "around RowOneLeft");
    // Clicks as the window system delivers them: they move the focus.
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_EQ(focusName(l.window), "Ok");
    EXPECT_EQ(glowAround(l.window), "none") << "a click shows no glow";
    QTest::mouseClick(number, Qt::LeftButton);
    EXPECT_EQ(glowAround(l.window), "around Number") << "a text field shows where typing goes";
    kxtest::tapKey(l.window, Qt::Key_Backtab);
    EXPECT_EQ(glowAround(l.window), "around RowTwoRight") << "the keyboard again";
    // The glow follows its control and goes with it.
    title->setFocus(Qt::TabFocusReason);
    title->move(300, 10);
    EXPECT_EQ(glowAround(l.window), "around Title");
    title->hide();
    EXPECT_EQ(glowAround(l.window), "around RowOneLeft") << "the focus moved on, the glow with it";
}

} // namespace
