#include "skin/SkinMainWindow.h"
#include "skin/SkinWindow.h"
#include "support/GuiApp.h"
#include "support/UserInput.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QScreen>

namespace {

TEST(SkinMainWindow, FramelessFixedCentredAndTheOneDialogsCentreOver) {
    kxtest::guiApp();
    skin::FramelessMainWindow window(801, 638);
    EXPECT_TRUE(window.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(window.minimumSize(), QSize(801, 638));
    EXPECT_EQ(window.maximumSize(), QSize(801, 638));
    EXPECT_EQ(skin::mainWindow(), &window);
    window.show();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_LE((window.geometry().center() - screen.center()).manhattanLength(), 2);
}

TEST(SkinMainWindow, DraggingTheBackgroundMovesTheWindow) {
    kxtest::guiApp();
    skin::FramelessMainWindow window(300, 200);
    window.show();
    const QPoint before = window.pos();
    kxtest::drag(&window, {20, 20}, {60, 50});
    EXPECT_EQ(window.pos(), before + QPoint(40, 30));
}

TEST(SkinMainWindow, MinimiseAndBringToFront) {
    kxtest::guiApp();
    skin::FramelessMainWindow window(300, 200);
    window.show();
    window.minimize();
    EXPECT_TRUE(window.isMinimized());
    window.bringToFront();
    EXPECT_FALSE(window.isMinimized());
    EXPECT_TRUE(window.isVisible());
}

TEST(SkinMainWindow, PaintsItsBackgroundPicture) {
    kxtest::guiApp();
    skin::FramelessMainWindow window(200, 100);
    window.setBackgroundColor(Qt::black);
    const QImage plain = window.grab().toImage();
    window.setBackgroundArt("dialog_background");
    EXPECT_NE(window.grab().toImage(), plain);
}

} // namespace
