// The popup host: where it opens next to its target, and how a chain of popups closes.

#include "skin/PopupHost.h"
#include "skin/SkinStyle.h"
#include "support/GuiApp.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

struct Owner {
    Owner() {
        kxtest::guiApp();
        window = std::make_unique<QWidget>();
        window->setGeometry(0, 0, 600, 400);
        target = new QWidget(window.get());
        target->setGeometry(50, 100, 80, 40);
        window->show();
    }
    std::unique_ptr<QWidget> window;
    QWidget* target = nullptr;
};

TEST(PopupHost, OpensNextToItsTargetOnTheTargetsScreen) {
    Owner owner;
    struct Case {
        skin::Placement placement;
        QPoint at; // relative to the target's top-left corner
    } cases[] = {
        {skin::Placement::Right, {80, 0}},
        {skin::Placement::RightCenter, {80, (40 - 60) / 2}},
    };
    for (const Case& c : cases) {
        skin::PopupHost popup(owner.window.get());
        popup.resize(120, 60);
        popup.setPlacementTarget(owner.target);
        popup.setPlacement(c.placement);
        popup.popup();
        EXPECT_TRUE(popup.isOpen());
        EXPECT_TRUE(popup.isWindow());
        EXPECT_EQ(popup.targetScreenPos(), owner.target->mapToGlobal(QPoint(0, 0)));
        EXPECT_EQ(popup.pos(), popup.targetScreenPos() + c.at);
        EXPECT_EQ(popup.screenGeometry(), owner.target->screen()->geometry());
        popup.closePopup();
        EXPECT_FALSE(popup.isOpen());
    }
}

TEST(PopupHost, ClosingAPopupClosesThoseAboveItAndEscapeClosesTheChain) {
    Owner owner;
    skin::PopupHost root(owner.window.get()), middle(owner.window.get()), top(owner.window.get());
    middle.setParentPopup(&root);
    top.setParentPopup(&middle);
    for (skin::PopupHost* p : {&root, &middle, &top}) {
        p->resize(100, 50);
        p->popup();
    }
    middle.closePopup();
    EXPECT_TRUE(root.isOpen());
    EXPECT_FALSE(middle.isOpen());
    EXPECT_FALSE(top.isOpen());

    middle.popup();
    top.popup();
    QSignalSpy dismissed(&root, &skin::PopupHost::dismissed);
    QTest::keyClick(QApplication::activePopupWidget()->windowHandle(), Qt::Key_Escape);
    EXPECT_FALSE(root.isOpen());
    EXPECT_FALSE(middle.isOpen());
    EXPECT_FALSE(top.isOpen());
    EXPECT_EQ(dismissed.count(), 1);
}

TEST(PopupHost, TheMenuStylesHaveTheirParts) {
    const skin::Style& box = skin::styleByName("MenuBoxStyle");
    for (const char* part :
         {"background", "backgroundimage", "AlternatingBackground", "selection", "normalshow", "overshow",
          "downshow", "blurnormalshow", "blurovershow", "blurdownshow"})
        EXPECT_NE(box.part(part), nullptr) << part;
    const skin::Style& row = skin::styleByName("menuboxitemstyle");
    for (const char* part :
         {"check", "checkmark", "checkmarkimage", "extender", "extendermark", "text", "texteffect"})
        EXPECT_NE(row.part(part), nullptr) << part;
    EXPECT_FALSE(row.part("checkmark")->shape.isEmpty());
    EXPECT_FALSE(row.part("extendermark")->shape.isEmpty());
    EXPECT_GT(box.part("blurovershow")->blur, 0);
}

} // namespace
