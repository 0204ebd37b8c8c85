#include "skin/SkinRadioButton.h"
#include "support/GuiApp.h"
#include "support/UserInput.h"

#include <gtest/gtest.h>

#include <QWidget>

#include <functional>

namespace {

using kxtest::SignalLog;

// Three buttons of the group "rate" (two of them on a page of their own, as tabs have them)
// and one of the group "light" in one window.
struct Group {
    QWidget window;
    QWidget* page = new QWidget(&window);
    skin::RadioButton* a = new skin::RadioButton("125Hz", "rate", &window);
    skin::RadioButton* b = new skin::RadioButton("250Hz", "rate", page);
    skin::RadioButton* c = new skin::RadioButton("500Hz", "rate", page);
    skin::RadioButton* d = new skin::RadioButton("Closed", "light", &window);
    SignalLog log;

    Group() {
        for (skin::RadioButton* r : {a, b, c, d}) {
            r->resize(80, 20);
            log.watch(r, &skin::RadioButton::changed, [this, r] { return r->caption() + " " + states(); });
        }
    }
    // The checked state of every button when a handler runs: a, b, c, d.
    QString states() const {
        QString s;
        for (const skin::RadioButton* r : {a, b, c, d})
            s += r->isChecked() ? '1' : '0';
        return s;
    }
};

struct Case {
    const char* name;
    std::function<void(Group&)> setUp; // not logged
    std::function<void(Group&)> act;
    QStringList events;
    QString states;
};

TEST(SkinRadioButton, EventRules) {
    kxtest::guiApp();
    const auto none = [](Group&) {};
    const auto checkA = [](Group& g) { g.a->setChecked(true); };
    const std::vector<Case> cases = {
        {"the first one checked from code", none, [](Group& g) { g.b->setChecked(true); }, {"250Hz 0100"}, "0100"},
        {"the loser reports first, the new one last", checkA, [](Group& g) { g.c->setChecked(true); },
         {"125Hz 0000", "500Hz 0010"}, "0010"},
        {"the same by a click", checkA, [](Group& g) { kxtest::click(g.b); }, {"125Hz 0000", "250Hz 0100"}, "0100"},
        {"by the space key", checkA, [](Group& g) { kxtest::key(g.b, Qt::Key_Space, " "); },
         {"125Hz 0000", "250Hz 0100"}, "0100"},
        {"a click on the checked one", checkA, [](Group& g) { kxtest::click(g.a); }, {}, "1000"},
        {"checked again from code", checkA, [](Group& g) { g.a->setChecked(true); }, {}, "1000"},
        {"another group is left alone", checkA, [](Group& g) { g.d->setChecked(true); }, {"Closed 1001"}, "1001"},
        {"unchecked from code checks no other", checkA, [](Group& g) { g.a->setChecked(false); }, {"125Hz 0000"},
         "0000"},
        {"disabled: deaf to the user", checkA,
         [](Group& g) {
             g.b->setEnabled(false);
             kxtest::click(g.b);
             kxtest::key(g.b, Qt::Key_Space, " ");
         },
         {}, "1000"},
        {"disabled: the code still sets it", checkA,
         [](Group& g) {
             g.b->setEnabled(false);
             g.b->setChecked(true);
         },
         {"125Hz 0000", "250Hz 0100"}, "0100"},
        {"a button renamed into another group", checkA,
         [](Group& g) {
             g.c->setGroupName("light");
             g.c->setChecked(true);
         },
         {"500Hz 1010"}, "1010"},
    };
    for (const Case& c : cases) {
        Group g;
        c.setUp(g);
        g.log.take();
        c.act(g);
        EXPECT_EQ(g.log.take(), c.events) << c.name;
        EXPECT_EQ(g.states(), c.states) << c.name;
    }
}

TEST(SkinRadioButton, UnnamedButtonsGroupByParent) {
    kxtest::guiApp();
    QWidget window;
    QWidget* left = new QWidget(&window);
    QWidget* right = new QWidget(&window);
    auto* l1 = new skin::RadioButton("l1", "", left);
    auto* l2 = new skin::RadioButton("l2", "", left);
    auto* r1 = new skin::RadioButton("r1", "", right);
    l1->setChecked(true);
    r1->setChecked(true);
    EXPECT_TRUE(l1->isChecked()) << "another parent's unnamed button is another group";
    l2->setChecked(true);
    EXPECT_FALSE(l1->isChecked());
    EXPECT_TRUE(r1->isChecked());
}

TEST(SkinRadioButton, ADialogOwnedByTheWindowIsAGroupOfItsOwn) {
    kxtest::guiApp();
    QWidget window;
    auto* dialog = new QWidget(&window, Qt::Dialog);
    auto* inWindow = new skin::RadioButton("a", "rate", &window);
    auto* inDialog = new skin::RadioButton("b", "rate", dialog);
    inWindow->setChecked(true);
    inDialog->setChecked(true);
    EXPECT_TRUE(inWindow->isChecked());
    EXPECT_TRUE(inDialog->isChecked());
}

TEST(SkinRadioButton, CheckedLooksChecked) {
    kxtest::guiApp();
    skin::RadioButton button("125Hz", "rate", nullptr);
    button.resize(80, 20);
    const QImage off = button.grab().toImage();
    button.setChecked(true);
    EXPECT_NE(button.grab().toImage(), off);
}

} // namespace
