#include "skin/SkinEffects.h"
#include "skin/SkinNumberBox.h"
#include "support/GuiApp.h"
#include "support/UserInput.h"

#include <gtest/gtest.h>

#include <QValidator>
#include <QWidget>

#include <functional>

namespace {

using kxtest::SignalLog;

struct Case {
    const char* name;
    std::function<void(skin::NumberBox&)> act;
    QStringList events;
    int value;
};

// A box as the DPI rows have it: 100 to 3500 by 100, holding 1000.
void runCases(const std::vector<Case>& cases) {
    kxtest::guiApp();
    for (const Case& c : cases) {
        QWidget window;
        auto* box = new skin::NumberBox(&window);
        box->setRange(100, 3500);
        box->setStep(100);
        box->setValue(1000);
        SignalLog log;
        log.watch(box, &skin::NumberBox::changed, "changed");
        log.watch(box, &skin::NumberBox::clicked, "clicked");
        c.act(*box);
        EXPECT_EQ(log.take(), c.events) << c.name;
        EXPECT_EQ(box->value(), c.value) << c.name;
        EXPECT_EQ(box->text(), QString::number(box->value())) << c.name << ": the box shows its value";
    }
}

void typeAndEnter(skin::NumberBox& box, const QString& text) {
    box.selectAll();
    kxtest::typeText(&box, text);
    kxtest::key(&box, Qt::Key_Return, "\r");
}

TEST(SkinNumberBox, SetFromCodeIsClampedAndSilent) {
    runCases({
        {"in range, off the step", [](auto& b) { b.setValue(1234); }, {}, 1234},
        {"above the maximum", [](auto& b) { b.setValue(9000); }, {}, 3500},
        {"below the minimum", [](auto& b) { b.setValue(-5); }, {}, 100},
        {"a range that shuts the value out", [](auto& b) { b.setRange(100, 800); }, {}, 800},
        {"a range given upside down", [](auto& b) { b.setRange(500, 200); }, {}, 500},
        {"the same value", [](auto& b) { b.setValue(1000); }, {}, 1000},
    });
}

TEST(SkinNumberBox, TheUsersChangesAreKeptClampedAndReported) {
    runCases({
        {"typed off the step is kept", [](auto& b) { typeAndEnter(b, "1234"); }, {"changed"}, 1234},
        {"typed above the maximum", [](auto& b) { typeAndEnter(b, "99999"); }, {"changed"}, 3500},
        {"typed below the minimum", [](auto& b) { typeAndEnter(b, "5"); }, {"changed"}, 100},
        {"typed negative", [](auto& b) { typeAndEnter(b, "-40"); }, {"changed"}, 100},
        {"typed the value it holds", [](auto& b) { typeAndEnter(b, "1000"); }, {}, 1000},
        {"typed nothing", [](auto& b) { typeAndEnter(b, ""); }, {}, 1000},
        {"letters are not taken", [](auto& b) { typeAndEnter(b, "2x000"); }, {"changed"}, 2000},
        {"leaving the box commits",
         [](auto& b) {
             b.selectAll();
             kxtest::typeText(&b, "700");
             kxtest::focusOut(&b);
         },
         {"changed"},
         700},
        {"up key by the step", [](auto& b) { kxtest::key(&b, Qt::Key_Up); }, {"changed"}, 1100},
        {"down key by the step", [](auto& b) { kxtest::key(&b, Qt::Key_Down); }, {"changed"}, 900},
        {"wheel up", [](auto& b) { kxtest::wheel(&b, 120); }, {"changed"}, 1100},
        {"wheel down two notches", [](auto& b) { kxtest::wheel(&b, -240); }, {"changed"}, 800},
        {"a fine wheel still moves a step", [](auto& b) { kxtest::wheel(&b, 30); }, {"changed"}, 1100},
        {"up at the maximum",
         [](auto& b) {
             b.setValue(3500);
             kxtest::key(&b, Qt::Key_Up);
         },
         {},
         3500},
        {"a step past the end stops there",
         [](auto& b) {
             b.setValue(3450);
             kxtest::key(&b, Qt::Key_Up);
         },
         {"changed"},
         3500},
        {"click", [](auto& b) { kxtest::click(&b); }, {"clicked"}, 1000},
    });
}

TEST(SkinNumberBox, WhileTypedItTakesUpToNineDigitsAfterAnOptionalMinusSign) {
    kxtest::guiApp();
    QWidget window;
    skin::NumberBox box(&window);
    ASSERT_NE(box.validator(), nullptr);
    struct Row {
        const char* text;
        QValidator::State state;
    };
    for (const Row& r : {Row{"", QValidator::Acceptable}, Row{"-", QValidator::Acceptable},
                         Row{"0", QValidator::Acceptable}, Row{"-123456789", QValidator::Acceptable},
                         Row{"1234567890", QValidator::Invalid}, Row{"1-2", QValidator::Invalid},
                         Row{"--1", QValidator::Invalid}, Row{" 1", QValidator::Invalid},
                         Row{"+1", QValidator::Invalid}, Row{"\uff11\uff12", QValidator::Invalid}}) {
        QString text = QString::fromUtf8(r.text);
        int at = int(text.size());
        EXPECT_EQ(box.validator()->validate(text, at), r.state) << r.text;
    }
}

TEST(SkinNumberBox, ADisabledBoxIsDeafToTheUserButNotToTheCode) {
    runCases({
        {"disabled",
         [](auto& b) {
             b.setEnabled(false);
             kxtest::click(&b);
             kxtest::key(&b, Qt::Key_Up);
             kxtest::wheel(&b, 120);
             kxtest::typeText(&b, "5");
             kxtest::key(&b, Qt::Key_Return, "\r");
             b.setValue(2000);
         },
         {},
         2000},
    });
}

TEST(SkinNumberBox, GlowGoesOnAndOff) {
    kxtest::guiApp();
    QWidget window;
    window.resize(200, 100);
    auto* box = new skin::NumberBox(&window);
    box->setGeometry(50, 30, 60, 20);
    EXPECT_FALSE(box->glowing());
    box->setGlow(true);
    ASSERT_NE(box->glowEffect(), nullptr);
    EXPECT_TRUE(box->glowing());
    EXPECT_TRUE(box->glowEffect()->isActive());
    EXPECT_TRUE(box->glowEffect()->geometry().contains(box->geometry())) << "the halo surrounds the box";
    box->setGlow(false);
    EXPECT_FALSE(box->glowing());
    EXPECT_FALSE(box->glowEffect()->isActive());
}

} // namespace
