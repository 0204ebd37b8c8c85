#include "skin/SkinComboBox.h"
#include "support/GuiApp.h"
#include "support/UserInput.h"

#include <gtest/gtest.h>

#include <QMenu>
#include <QWidget>

#include <functional>

namespace {

using kxtest::SignalLog;

struct Case {
    const char* name;
    std::function<void(skin::ComboBox&)> act;
    QStringList events;
    int index;
};

// Three languages, the second selected; keys that name F9 are eaten by the key handler.
TEST(SkinComboBox, EventRules) {
    kxtest::guiApp();
    const auto choose = [](skin::ComboBox& c, int item) {
        kxtest::click(&c);
        ASSERT_NE(c.popup(), nullptr);
        c.popup()->actions().at(item)->trigger();
    };
    const std::vector<Case> cases = {
        {"set from code", [](auto& c) { c.setItemIndex(2); }, {"changed 2"}, 2},
        {"the index it has", [](auto& c) { c.setItemIndex(1); }, {}, 1},
        {"past the items selects none", [](auto& c) { c.setItemIndex(7); }, {"changed -1"}, -1},
        {"none twice",
         [](auto& c) {
             c.setItemIndex(-1);
             c.setItemIndex(-5);
         },
         {"changed -1"},
         -1},
        {"items that no longer hold it", [](auto& c) { c.setItems({"English"}); }, {"changed -1"}, -1},
        {"items that still hold it", [](auto& c) { c.addItem("Deutsch"); }, {}, 1},
        {"down key", [](auto& c) { kxtest::key(&c, Qt::Key_Down); }, {"key", "changed 2"}, 2},
        {"up key", [](auto& c) { kxtest::key(&c, Qt::Key_Up); }, {"key", "changed 0"}, 0},
        {"down key at the last",
         [](auto& c) {
             c.setItemIndex(2);
             kxtest::key(&c, Qt::Key_Down);
         },
         {"changed 2", "key"},
         2},
        {"an eaten key does nothing", [](auto& c) { kxtest::key(&c, Qt::Key_Down, {}, Qt::ShiftModifier); }, {"key"},
         1},
        {"chosen in the list", [&](auto& c) { choose(c, 0); }, {"changed 0"}, 0},
        {"the item it has chosen again", [&](auto& c) { choose(c, 1); }, {}, 1},
        {"disabled: deaf to the user",
         [](auto& c) {
             c.setEnabled(false);
             kxtest::click(&c);
             EXPECT_EQ(c.popup(), nullptr);
             kxtest::key(&c, Qt::Key_Down);
         },
         {},
         1},
        {"disabled: the code still sets it",
         [](auto& c) {
             c.setEnabled(false);
             c.setItemIndex(0);
         },
         {"changed 0"},
         0},
    };
    for (const Case& c : cases) {
        QWidget window;
        auto* combo = new skin::ComboBox(&window);
        combo->resize(120, 22);
        combo->setItems({"English", QString::fromUtf8("简体中文"), QString::fromUtf8("繁體中文")});
        combo->setItemIndex(1);
        SignalLog log;
        log.watch(combo, &skin::ComboBox::changed, [combo] { return QString("changed %1").arg(combo->itemIndex()); });
        QObject::connect(combo, &skin::ComboBox::keyDown, [&log](skin::KeyPress* press) {
            log.add("key");
            if (press->modifiers & Qt::ShiftModifier) { // this handler eats shifted keys
                press->key = 0;
                press->text.clear();
            }
        });
        c.act(*combo);
        EXPECT_EQ(log.take(), c.events) << c.name;
        EXPECT_EQ(combo->itemIndex(), c.index) << c.name;
        if (QMenu* open = combo->popup()) open->close();
    }
}

TEST(SkinComboBox, AHandlerThatClearsKeyAndCharacterKeepsTheBoxFromTheKeyboard) {
    kxtest::guiApp();
    skin::ComboBox combo;
    combo.setItems({"English", "Deutsch", "Français"});
    combo.setItemIndex(0);
    QObject::connect(&combo, &skin::ComboBox::keyDown, [](skin::KeyPress* press) {
        press->key = 0;
        press->text.clear();
    });
    int changes = 0;
    QObject::connect(&combo, &skin::ComboBox::changed, [&] { ++changes; });
    for (int k : {int(Qt::Key_Down), int(Qt::Key_End), int(Qt::Key_Space), int(Qt::Key_F4), int(Qt::Key_D)})
        kxtest::key(&combo, k, k == Qt::Key_D ? "d" : "");
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(combo.itemIndex(), 0);
    EXPECT_EQ(combo.popup(), nullptr);
}

TEST(SkinComboBox, ShowsItsItemAsGiven) {
    kxtest::guiApp();
    skin::setTextTranslator([](const QString& s) { return s.toUpper(); });
    skin::ComboBox combo;
    combo.resize(120, 22);
    combo.setItems({"English"});
    combo.setItemIndex(0);
    const QImage shown = combo.grab().toImage();
    skin::setTextTranslator(nullptr);
    combo.applyLook();
    EXPECT_EQ(combo.grab().toImage(), shown) << "item texts are never translated";
    combo.setItemIndex(-1);
    EXPECT_NE(combo.grab().toImage(), shown);
}

} // namespace
