#include "skin/SkinArt.h"
#include "skin/SkinButton.h"
#include "skin/SkinEffects.h"
#include "skin/SkinLabel.h"
#include "skin/SkinPicture.h"
#include "skin/SkinStyle.h"
#include "skin/SkinWindow.h"
#include "support/GuiApp.h"
#include "support/Screenshot.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include <functional>

namespace {

class Skin : public ::testing::Test {
protected:
    void SetUp() override { kxtest::guiApp(); }
    void TearDown() override { skin::setTextTranslator(nullptr); }
};

QString shout(const QString& text) {
    return text.toUpper();
}

TEST_F(Skin, StylesAreFoundByNameWithoutCaseAndFallBack) {
    EXPECT_TRUE(skin::hasStyle("MAINBUTTONSTYLE2"));
    EXPECT_EQ(skin::styleByName("labeltitlered").name, "labelTitleRed");
    EXPECT_EQ(skin::styleByName("no such style", "wlabel").name, "wlabel");
    EXPECT_EQ(skin::styleByName("no such style").name, "labelstyle");

    skin::Style custom = skin::styleByName("MyLabel");
    custom.name = "testStyle";
    custom.fontPixelSize = 21;
    skin::registerStyle(custom);
    const skin::Style& held = skin::styleByName("teststyle");
    custom.fontPixelSize = 22;
    skin::registerStyle(custom);
    EXPECT_EQ(held.fontPixelSize, 22) << "a replaced style updates the one the controls hold";
}

TEST_F(Skin, EveryButtonStyleHasItsPictures) {
    for (const char* name : {"mainbuttonstyle2", "MyButtonopen", "bitmapstatebuttonstyle"}) {
        const skin::Style& style = skin::styleByName(name);
        for (const QString& art : {style.normalArt, style.hotArt, style.pressedArt, style.disabledArt}) {
            EXPECT_TRUE(skin::hasArt(art)) << name << ": " << art.toStdString();
            EXPECT_FALSE(skin::art(art, {80, 20}).isNull()) << art.toStdString();
        }
    }
    for (const char* art : {"dialog_background", "help_background", "warning"})
        EXPECT_TRUE(skin::hasArt(art)) << art;
    EXPECT_EQ(skin::artSize("warning"), QSize(50, 50));
    EXPECT_EQ(skin::artFitted("warning", {100, 60}).size(), QSize(60, 60));
    EXPECT_TRUE(skin::art("no such picture", {10, 10}).isNull());
}

// The window's pictures come drawn at build time; each must be exactly what rendering its
// drawing at that size gives, or the window would look different from before.
TEST_F(Skin, PicturesDrawnAheadAreTheirDrawingsRenderedAtThatSize) {
    const struct {
        const char* art;
        QSize size;
    } cases[] = {
        {"main_background", {801, 638}}, {"mouse", {128, 260}},           {"button_main_normal", {92, 26}},
        {"button_main_hot", {110, 26}},  {"button_dpia_disabled", {64, 26}}, {"button_mode_pressed", {76, 28}},
        {"menu_item_over", {200, 25}},   {"menu_check_lr", {16, 16}},      {"menu_preset_background", {136, 90}},
    };
    for (const auto& c : cases) {
        const QImage ahead = skin::prerenderedArt(c.art, c.size);
        ASSERT_FALSE(ahead.isNull()) << c.art << " is not drawn ahead at that size";
        EXPECT_EQ(ahead, skin::renderArt(c.art, c.size)) << c.art;
        EXPECT_EQ(skin::art(c.art, c.size).toImage(), ahead) << c.art;
    }
    EXPECT_TRUE(skin::prerenderedArt("button_main_normal", {93, 26}).isNull()) << "a size nobody uses";
    EXPECT_EQ(skin::art("button_main_normal", {93, 26}).toImage(), skin::renderArt("button_main_normal", {93, 26}));
    EXPECT_EQ(skin::artSize("main_background"), QSize(801, 638));
    EXPECT_FALSE(skin::hasArt("no such picture"));
    EXPECT_TRUE(skin::artSize("no such picture").isEmpty());
}

TEST_F(Skin, TextControlsTranslateFromTheirSource) {
    skin::Label label("closed", nullptr);
    label.setHint("hint");
    skin::BitmapStateButton button("ok", nullptr);
    EXPECT_EQ(label.shownText(), "closed");
    skin::setTextTranslator(&shout);
    skin::reapplyLooks();
    EXPECT_EQ(label.shownText(), "CLOSED");
    EXPECT_EQ(label.toolTip(), "HINT");
    EXPECT_EQ(button.text(), "OK");
    EXPECT_EQ(button.caption(), "ok");
    skin::reapplyLooks();
    EXPECT_EQ(label.shownText(), "CLOSED") << "translated from the source, not from what was shown";

    label.setAutoTranslate(false);
    EXPECT_EQ(label.shownText(), "closed");
    QWidget frozen;
    skin::setNoTranslate(&frozen);
    auto* inside = new skin::BitmapStateButton("ok", &frozen);
    EXPECT_EQ(inside->text(), "ok") << "the flag of a parent holds for what it carries";
}

TEST_F(Skin, ButtonStatesAndModalResult) {
    skin::FramelessWindow window(100, 50);
    auto* button = new skin::BitmapStateButton("OK", &window);
    button->setStyleLookup("mainbuttonstyle2");
    EXPECT_EQ(button->visualState(), skin::ButtonState::Normal);
    button->resize(80, 20);
    const QImage normal = button->grab().toImage();
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(button, &enter);
    EXPECT_EQ(button->visualState(), skin::ButtonState::Hot);
    const QImage hot = button->grab().toImage();
    button->setDown(true);
    EXPECT_EQ(button->visualState(), skin::ButtonState::Pressed);
    const QImage pressed = button->grab().toImage();
    button->setDown(false);
    button->setEnabled(false);
    EXPECT_EQ(button->visualState(), skin::ButtonState::Disabled);
    const QImage disabled = button->grab().toImage();
    button->setEnabled(true);
    // Each state has a look of its own.
    const QImage states[] = {normal, hot, pressed, disabled};
    for (int a = 0; a < 4; ++a)
        for (int b = a + 1; b < 4; ++b)
            EXPECT_NE(states[a], states[b]) << a << " and " << b;
    QImage strip(80, 4 * 20, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&strip);
    for (int i = 0; i < 4; ++i)
        painter.drawImage(0, 20 * i, states[i]);
    painter.end();
    kxtest::saveScreenshot(strip, "button_states");

    int clicks = 0;
    QObject::connect(button, &QAbstractButton::clicked, [&] { ++clicks; });
    button->setModalResult(skin::mrOk);
    skin::ScriptedModal script([&](skin::FramelessWindow&) { button->click(); });
    EXPECT_EQ(window.runModal(), 1);
    EXPECT_EQ(clicks, 1);
    button->setModalResult(0);
    EXPECT_EQ(window.runModal(), 2) << "a button without a modal result leaves the window open";
}

TEST_F(Skin, ShownModalRunEndsWithTheResultOfItsClosing) {
    skin::FramelessWindow window(120, 60);
    auto* ok = new skin::BitmapStateButton("OK", &window);
    ok->setModalResult(skin::mrOk);
    struct Case {
        const char* how;
        std::function<void()> act;
        int result;
    } cases[] = {
        {"OK", [&] { ok->click(); }, 1},
        {"the close command", [&] { window.close(); }, 2},
        {"Escape",
         [&] {
             QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             QApplication::sendEvent(&window, &escape);
         },
         2},
    };
    for (const Case& c : cases) {
        bool wasShown = false;
        QTimer::singleShot(0, [&] {
            wasShown = window.isVisible() && QApplication::activeModalWidget() == &window;
            c.act();
        });
        EXPECT_EQ(window.runModal(), c.result) << c.how;
        EXPECT_TRUE(wasShown) << c.how;
        EXPECT_FALSE(window.isVisible()) << c.how;
    }
}

TEST_F(Skin, PictureReportsClicksInsideOnly) {
    skin::Picture picture("warning", nullptr);
    picture.resize(50, 50);
    int clicks = 0;
    QObject::connect(&picture, &skin::Picture::clicked, [&] { ++clicks; });
    auto mouse = [&](QEvent::Type type, QPointF at, Qt::MouseButton button) {
        QMouseEvent event(type, at, picture.mapToGlobal(at), button,
                          type == QEvent::MouseButtonPress ? button : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&picture, &event);
    };
    mouse(QEvent::MouseButtonPress, {10, 10}, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, {10, 10}, Qt::LeftButton);
    mouse(QEvent::MouseButtonPress, {10, 10}, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, {80, 10}, Qt::LeftButton);
    mouse(QEvent::MouseButtonPress, {10, 10}, Qt::RightButton);
    mouse(QEvent::MouseButtonRelease, {10, 10}, Qt::RightButton);
    EXPECT_EQ(clicks, 1);
}

TEST_F(Skin, PictureTurnsAboutItsCentreAndReportsDoubleClicks) {
    // Left half red, right half blue: a half turn swaps the halves.
    QPixmap halves(40, 40);
    halves.fill(Qt::red);
    QPainter(&halves).fillRect(20, 0, 20, 40, Qt::blue);
    skin::Picture picture;
    picture.setPixmap(halves);
    picture.resize(40, 40);
    auto leftColour = [&] { return picture.grab().toImage().pixelColor(8, 20); };
    EXPECT_EQ(leftColour(), QColor(Qt::red));
    picture.setRotation(180);
    EXPECT_EQ(picture.rotation(), 180);
    EXPECT_EQ(leftColour(), QColor(Qt::blue));

    int doubles = 0;
    QObject::connect(&picture, &skin::Picture::doubleClicked, [&] { ++doubles; });
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
        QMouseEvent event(QEvent::MouseButtonDblClick, QPointF(5, 5), picture.mapToGlobal(QPointF(5, 5)), button,
                          button, Qt::NoModifier);
        QApplication::sendEvent(&picture, &event);
    }
    EXPECT_EQ(doubles, 1);
}

TEST_F(Skin, GlowSurroundsTheOutlineAndFollowsTheTarget) {
    QWidget parent;
    parent.resize(200, 200);
    auto* target = new QWidget(&parent);
    target->setGeometry(50, 50, 40, 30);
    auto* glow = skin::GlowEffect::glow(target, QColor(0xFE, 0x86, 0x5F), 8);
    EXPECT_EQ(glow->geometry(), QRect(42, 42, 56, 46));
    const QImage halo = glow->halo();
    ASSERT_EQ(halo.size(), QSize(56, 46));
    EXPECT_EQ(qAlpha(halo.pixel(0, 0)), 0) << "fades out at the reach";
    EXPECT_GT(qAlpha(halo.pixel(4, 23)), 0) << "reaches beyond the outline";
    EXPECT_GT(qAlpha(halo.pixel(8, 23)), qAlpha(halo.pixel(4, 23))) << "strongest at the outline";
    const QColor middle = halo.pixelColor(28, 23);
    EXPECT_EQ(middle.red(), 0xFE);
    EXPECT_EQ(middle.green(), 0x86);

    parent.show(); // a hidden widget's moves arrive when it is shown
    target->move(10, 10);
    EXPECT_EQ(glow->geometry().topLeft(), QPoint(2, 2));
    target->hide();
    EXPECT_TRUE(glow->isHidden());
    target->show();
    glow->setActive(false);
    EXPECT_TRUE(glow->isHidden());

    auto* shadow = skin::GlowEffect::shadow(target, Qt::black, 6, {3, 4});
    EXPECT_EQ(shadow->geometry(), QRect(10 - 6 + 3, 10 - 6 + 4, 52, 42));
}

} // namespace
