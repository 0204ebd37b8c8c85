// The popup menu under the pointer: sub-menus opening and closing, what closes the menu, and
// which release fires a click. Real popups, offscreen, with synthetic events sent as the
// window system would send them.

#include "uiMenuEx_fixture.h"

#include "support/Wait.h"

#include <gtest/gtest.h>

#include <QKeyEvent>

namespace {

using namespace kxtest;

class MenuPointer : public ::testing::Test, public ButtonMenu {
public:
    void SetUp() override {
        menu.OnItemsClick = [this](TuiMenuItemEx* sender, const QString& name, quint32 id, const void*,
                                   qint32) {
            bool anyOpen = menu.IsOpen();
            for (int i = 0; i < menu.Items.Count(); ++i)
                anyOpen = anyOpen || menu.Items.Items(i)->SubItems.IsOpen();
            clicks.push_back({sender, name, id, anyOpen});
        };
    }
    void open() { ASSERT_TRUE(openMenu()); }
    // Release on a row, then the click (if any) arrives after the event loop ran twice.
    void settle() { runEventsFor(20); }

    struct Click {
        TuiMenuItemEx* sender;
        QString name;
        quint32 id;
        bool popupOpenAtClick;
    };
    std::vector<Click> clicks;
};

TEST_F(MenuPointer, ReleaseOnThePressedPlainRowClosesEverythingAndClicksOnce) {
    open();
    pointerMove(rowCenter(menu.Items, 7)); // opens "Basic"
    ASSERT_TRUE(basic().IsOpen());
    basic().ItemIndex = 4;
    menu.Items.ItemIndex = 7;
    const QPoint paste = rowCenter(basic(), 2);
    pointerMove(paste);
    pointerPress(paste);
    pointerRelease(paste);
    settle();
    EXPECT_FALSE(menu.IsOpen());
    EXPECT_FALSE(basic().IsOpen());
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].sender, basic().Items(2));
    EXPECT_EQ(clicks[0].name, "Item3");
    EXPECT_EQ(clicks[0].id, 803u);
    EXPECT_FALSE(clicks[0].popupOpenAtClick) << "the click comes after every popup closed";
    EXPECT_EQ(basic().ItemIndex, 2) << "the clicked level keeps its row";
    EXPECT_EQ(menu.Items.ItemIndex, -1) << "every other level is cleared";
    EXPECT_EQ(advanced().ItemIndex, -1);
}

TEST_F(MenuPointer, WhatClosesTheMenuWithoutAClick) {
    struct Case {
        const char* what;
        std::function<void(MenuPointer&)> act;
        bool closed;
    } cases[] = {
        {"press on one row, release on another",
         [](MenuPointer& t) {
             pointerPress(rowCenter(t.menu.Items, 0));
             pointerRelease(rowCenter(t.menu.Items, 2));
         },
         true},
        {"right button on a row",
         [](MenuPointer& t) {
             pointerPress(rowCenter(t.menu.Items, 1), Qt::RightButton);
             pointerRelease(rowCenter(t.menu.Items, 1), Qt::RightButton);
         },
         true},
        {"press and release on a sub-menu row",
         [](MenuPointer& t) {
             pointerPress(rowCenter(t.menu.Items, 7));
             pointerRelease(rowCenter(t.menu.Items, 7));
         },
         false},
        {"press outside every popup",
         [](MenuPointer& t) {
             const QPoint outside = t.win.window->mapToGlobal(QPoint(20, 450));
             pointerPress(outside);
             pointerRelease(outside);
         },
         true},
        {"Escape in the sub-menu (back to the menu), then in the menu",
         [](MenuPointer&) {
             for (int i = 0; i < 2; ++i)
                 if (QWidget* popup = QApplication::activePopupWidget())
                     QTest::keyClick(popup->windowHandle(), Qt::Key_Escape);
         },
         true},
    };
    for (const Case& c : cases) {
        clicks.clear();
        open();
        pointerMove(rowCenter(menu.Items, 7)); // with the sub-menu "Basic" open
        ASSERT_TRUE(basic().IsOpen()) << c.what;
        c.act(*this);
        settle();
        EXPECT_EQ(!menu.IsOpen(), c.closed) << c.what;
        EXPECT_EQ(!basic().IsOpen(), c.closed) << c.what;
        EXPECT_TRUE(clicks.empty()) << c.what;
        if (!c.closed) {
            EXPECT_EQ(menu.Items.MenuBox()->ItemIndex(), -1)
                << c.what << ": a sub-menu row is never selected";
        }
        menu.Items.CloseAll();
    }
}

TEST_F(MenuPointer, HoverOpensAndClosesSubMenusAcrossPopups) {
    open();
    pointerMove(rowCenter(menu.Items, 7));
    ASSERT_TRUE(basic().IsOpen());
    EXPECT_EQ(basic().PopupWindow()->parentPopup(), menu.Items.PopupWindow());

    // Hover reaches the sub-menu under the pointer while it is open...
    pointerMove(rowCenter(basic(), 3));
    EXPECT_EQ(basic().MenuBox()->MoveOverItem(), basic().MenuBox()->ItemByIndex(3));
    // ...and the root menu again when the pointer goes back to it: a plain row closes it,
    pointerMove(rowCenter(menu.Items, 2));
    EXPECT_FALSE(basic().IsOpen());
    EXPECT_TRUE(menu.IsOpen());
    // the sub-menu row opens it again, another sub-menu row swaps it.
    pointerMove(rowCenter(menu.Items, 7));
    EXPECT_TRUE(basic().IsOpen());
    pointerMove(rowCenter(menu.Items, 8));
    EXPECT_FALSE(basic().IsOpen());
    EXPECT_TRUE(advanced().IsOpen());
}

TEST_F(MenuPointer, BackOnTheRootAPlainRowClosesTheSubMenuAndClicks) {
    open();
    pointerMove(rowCenter(menu.Items, 7));

    ASSERT_TRUE(basic().IsOpen());
    const QPoint forward = rowCenter(menu.Items, 3);
    pointerMove(forward);
    EXPECT_FALSE(basic().IsOpen());
    pointerPress(forward);
    EXPECT_EQ(menu.Items.MenuBox()->ItemIndex(), 3);
    pointerRelease(forward);
    settle();
    EXPECT_FALSE(menu.IsOpen());
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].id, 4u);
    EXPECT_EQ(clicks[0].name, "Item4");
}

TEST_F(MenuPointer, OwnerWindowLosingTheActivationClosesTheMenu) {
    open();
    pointerMove(rowCenter(menu.Items, 7));
    ASSERT_TRUE(basic().IsOpen());
    QWidget other;
    other.setGeometry(400, 300, 100, 100);
    other.show();
    other.activateWindow();
    EXPECT_TRUE(waitUntil([&] { return !menu.IsOpen(); }, 2000));
    EXPECT_FALSE(basic().IsOpen());
    EXPECT_TRUE(clicks.empty());
}

TEST_F(MenuPointer, HiddenAndDisabledItemsStillGetPlainClickableRows) {
    menu.Items.Items(1)->Visible = false;
    menu.Items.Items(2)->Enabled = false;
    for (int row : {1, 2}) {
        clicks.clear();
        open();
        ASSERT_TRUE(menu.Items.MenuBox()->ItemByIndex(row)->isVisible());
        const QPoint at = rowCenter(menu.Items, row);
        pointerMove(at);
        pointerPress(at);
        pointerRelease(at);
        settle();
        ASSERT_EQ(clicks.size(), 1u) << row;
        EXPECT_EQ(clicks[0].id, quint32(row + 1));
    }
}

TEST_F(MenuPointer, AClickHandlerMayFreeItsMenu) {
    auto* own = new TuiMenuEx(win.window.get());
    own->Items.Add("Click");
    own->Items.Add("Right Click")->SubItems.Add("Deeper");
    int clicked = 0;
    own->OnItemsClick = [&](TuiMenuItemEx*, const QString&, quint32, const void*, qint32) {
        ++clicked;
        delete own;
    };
    own->ShowMainMenu(win.target, vgPlacementRightCenter);
    QPointer<skin::PopupHost> popup = own->Items.PopupWindow();
    const QPoint at = rowCenter(own->Items, 0);
    pointerMove(at);
    pointerPress(at);
    pointerRelease(at);
    settle();
    EXPECT_EQ(clicked, 1);
    EXPECT_TRUE(popup.isNull()) << "the popups go with their menu";
}

TEST_F(MenuPointer, TheRowsCursorShowsOverTheList) {
    menu.Parameters.ItemCursor = crHandPoint;
    open();
    pointerMove(rowCenter(menu.Items, 2));
    EXPECT_EQ(menu.Items.MenuBox()->cursor().shape(), Qt::PointingHandCursor);
}

TEST_F(MenuPointer, ClosedPopupsStayBuiltForTheNextShowing) {
    open();
    skin::PopupHost* popup = menu.Items.PopupWindow();
    TuiMenuBoxItem* firstRow = menu.Items.MenuBox()->ItemByIndex(0);
    QTest::keyClick(QApplication::activePopupWidget()->windowHandle(), Qt::Key_Escape);
    ASSERT_FALSE(menu.IsOpen());
    open();
    EXPECT_EQ(menu.Items.PopupWindow(), popup);
    EXPECT_EQ(menu.Items.MenuBox()->ItemByIndex(0), firstRow);
}

} // namespace
