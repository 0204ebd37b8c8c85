// The popup menu under the keyboard: Up and Down move the highlight over the rows of enabled
// items and wrap around, Return and Space choose as a click does, Right opens a sub-menu and
// Left or Escape come back from it, Escape closes the menu; the keys and the pointer move one
// highlight; the focus goes back to the control that opened the menu. Real popups, offscreen,
// with keys sent as the window system sends them (to the popup that holds the grab).

#include "uiMenuEx_fixture.h"

#include "support/Wait.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <string>
#include <vector>

namespace {

using namespace kxtest;

// Keys to whatever holds the keyboard: the open popup that grabs it, else the window.
void tap(QWidget& window, Qt::Key key) {
    QWidget* to = QApplication::activePopupWidget() ? QApplication::activePopupWidget() : &window;
    QTest::keyClick(to->windowHandle(), key);
}

class MenuKeys : public ::testing::Test, public ButtonMenu {
public:
    void SetUp() override {
        // A disabled item at each level: the keys pass it by.
        menu.Items.Items(2)->Enabled = false; // "Middle Button"
        basic().Items(1)->Enabled = false;    // "Copy"
        menu.OnItemsClick = [this](TuiMenuItemEx*, const QString& name, quint32 id, const void*, qint32) {
            clicks.push_back(QStringLiteral("click %1 %2").arg(id).arg(name).toStdString());
        };
        win.target->setFocusPolicy(Qt::StrongFocus);
        win.window->activateWindow();
        win.target->setFocus(Qt::TabFocusReason);
    }
    void open() { ASSERT_TRUE(openMenu()); }
    void keys(std::initializer_list<Qt::Key> sequence) {
        for (Qt::Key key : sequence)
            tap(*win.window, key);
        runEventsFor(20); // a choice arrives after the event loop ran twice
    }

    // Where the keys left the menu: the click they made, else the open level the keyboard is
    // in and its highlighted row, else "closed".
    std::string outcome() {
        if (!clicks.empty()) return clicks.back() + (menu.IsOpen() ? " (still open)" : "");
        if (!menu.IsOpen()) return "closed";
        const std::pair<const char*, TuiMenuItemsEx*> levels[] = {
            {"advanced", &advanced()}, {"basic", &basic()}, {"menu", &menu.Items}};
        for (const auto& [name, level] : levels) {
            if (!level->IsOpen()) continue;
            TuiMenuBoxItem* row = level->MenuBox()->MoveOverItem();
            return std::string(name) + " at " + (row ? std::to_string(row->Index()) : std::string("none"));
        }
        return "?";
    }

    std::vector<std::string> clicks;
};

TEST_F(MenuKeys, KeySequencesMoveTheHighlightAndChooseAsAClick) {
    using K = Qt::Key;
    const struct Case {
        const char* what;
        std::initializer_list<Qt::Key> keys;
        const char* outcome;
    } cases[] = {
        {"opened: nothing highlighted", {}, "menu at none"},
        {"Down: the first row", {K::Key_Down}, "menu at 0"},
        {"Down passes the disabled row by", {K::Key_Down, K::Key_Down, K::Key_Down}, "menu at 3"},
        {"Up from none: the last row", {K::Key_Up}, "menu at 8"},
        {"Down past the last row wraps to the first", {K::Key_Up, K::Key_Down}, "menu at 0"},
        {"Up past the first row wraps to the last", {K::Key_Down, K::Key_Up}, "menu at 8"},
        {"Up passes the disabled row by", {K::Key_Down, K::Key_Down, K::Key_Down, K::Key_Up}, "menu at 1"},
        {"Return chooses", {K::Key_Down, K::Key_Down, K::Key_Return}, "click 2 Item2"},
        {"Space chooses", {K::Key_Down, K::Key_Space}, "click 1 Item1"},
        {"Enter chooses", {K::Key_Down, K::Key_Down, K::Key_Down, K::Key_Enter}, "click 4 Item4"},
        {"Return with nothing highlighted does nothing", {K::Key_Return}, "menu at none"},
        {"Right on a plain row does nothing", {K::Key_Down, K::Key_Right}, "menu at 0"},
        {"Left in the top level does nothing", {K::Key_Down, K::Key_Left}, "menu at 0"},
        {"Right opens the sub-menu on its first row", {K::Key_Up, K::Key_Up, K::Key_Right}, "basic at 0"},
        {"Return on a sub-menu row opens it", {K::Key_Up, K::Key_Return}, "advanced at 0"},
        {"Space on a sub-menu row opens it", {K::Key_Up, K::Key_Space}, "advanced at 0"},
        {"the keys move in the sub-menu, past its disabled row",
         {K::Key_Up, K::Key_Up, K::Key_Right, K::Key_Down},
         "basic at 2"},
        {"the sub-menu wraps too", {K::Key_Up, K::Key_Up, K::Key_Right, K::Key_Up}, "basic at 7"},
        {"Return in the sub-menu chooses its item",
         {K::Key_Up, K::Key_Up, K::Key_Right, K::Key_Down, K::Key_Return},
         "click 803 Item3"},
        {"Left goes back to the row the sub-menu came from",
         {K::Key_Up, K::Key_Up, K::Key_Right, K::Key_Left},
         "menu at 7"},
        {"Escape goes back to the row the sub-menu came from",
         {K::Key_Up, K::Key_Up, K::Key_Right, K::Key_Escape},
         "menu at 7"},
        {"back in the menu the keys move on from there",
         {K::Key_Up, K::Key_Up, K::Key_Right, K::Key_Left, K::Key_Up, K::Key_Return},
         "click 7 Item7"},
        {"a sub-menu opened again starts on its first row",
         {K::Key_Up, K::Key_Return, K::Key_Down, K::Key_Left, K::Key_Right},
         "advanced at 0"},
        {"Escape in the top level closes the menu", {K::Key_Down, K::Key_Escape}, "closed"},
        {"Escape twice from a sub-menu closes the menu",
         {K::Key_Up, K::Key_Up, K::Key_Right, K::Key_Escape, K::Key_Escape},
         "closed"},
    };
    for (const Case& c : cases) {
        clicks.clear();
        open();
        keys(c.keys);
        EXPECT_EQ(outcome(), c.outcome) << c.what;
        menu.Items.CloseAll();
    }
}

TEST_F(MenuKeys, AChoiceByKeyIsTheClickOfThatRow) {
    // The same handler, item and code as a click, and the levels left as a click leaves them.
    open();
    keys({Qt::Key_Up, Qt::Key_Up, Qt::Key_Right, Qt::Key_Down, Qt::Key_Down});
    TuiMenuItemEx* selectAll = basic().Items(3);
    TuiMenuItemEx* sender = nullptr;
    bool openAtClick = true;
    menu.OnItemsClick = [&](TuiMenuItemEx* item, const QString&, quint32, const void*, qint32) {
        sender = item;
        openAtClick = menu.IsOpen() || basic().IsOpen();
    };
    keys({Qt::Key_Return});
    EXPECT_EQ(sender, selectAll);
    EXPECT_FALSE(openAtClick) << "the click comes after every popup closed";
    EXPECT_EQ(basic().ItemIndex, 3) << "the chosen level keeps its row";
    EXPECT_EQ(menu.Items.ItemIndex, -1) << "every other level is cleared";
}

TEST_F(MenuKeys, ThePointerAndTheKeysMoveOneHighlightWithTheHoverLook) {
    open();
    TuiMenuBox& box = *menu.Items.MenuBox();
    const auto overRows = [&] {
        std::vector<int> rows;
        for (const TuiMenuBox::Highlight& h : box.Highlights())
            if (h.Kind == TuiMenuBox::HighlightKind::Over) rows.push_back(h.Row);
        return rows;
    };
    pointerMove(rowCenter(menu.Items, 3));
    EXPECT_EQ(overRows(), std::vector<int>{3});
    keys({Qt::Key_Down});
    EXPECT_EQ(overRows(), std::vector<int>{4}) << "the keys go on from the row under the pointer";
    pointerMove(rowCenter(menu.Items, 5));
    EXPECT_EQ(overRows(), std::vector<int>{5}) << "the pointer takes the highlight back";
    keys({Qt::Key_Up, Qt::Key_Up, Qt::Key_Up});
    EXPECT_EQ(overRows(), std::vector<int>{1}) << "and the keys from there, past the disabled row";
    keys({Qt::Key_Return});
    EXPECT_EQ(clicks, std::vector<std::string>{"click 2 Item2"});
}

TEST_F(MenuKeys, TheFocusGoesBackToTheControlThatOpenedTheMenu) {
    const struct Case {
        const char* what;
        std::initializer_list<Qt::Key> keys;
    } cases[] = {
        {"chosen", {Qt::Key_Down, Qt::Key_Return}},
        {"chosen in a sub-menu", {Qt::Key_Up, Qt::Key_Right, Qt::Key_Down, Qt::Key_Space}},
        {"escaped", {Qt::Key_Down, Qt::Key_Escape}},
        {"escaped from a sub-menu", {Qt::Key_Up, Qt::Key_Right, Qt::Key_Escape, Qt::Key_Escape}},
    };
    for (const Case& c : cases) {
        clicks.clear();
        open();
        keys(c.keys);
        EXPECT_FALSE(menu.IsOpen()) << c.what;
        EXPECT_EQ(QApplication::focusWidget(), win.target) << c.what;
        // The keys reach the control again.
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << c.what;
    }
}

} // namespace
