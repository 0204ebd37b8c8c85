// The menus as they look: the button function menu with a cascaded sub-menu and its selected
// row, and the preset menu with its background, in English and in Chinese. The pictures go to
// $KX_SCREENSHOT_DIR when it is set.

#include "uiMenuEx_fixture.h"

#include "config/uiLanguage.h"
#include "platform/fs.h"
#include "support/LanguageImage.h"
#include "support/Screenshot.h"
#include "support/TempEnv.h"

#include <gtest/gtest.h>

#include <QPainter>

namespace {

using namespace kxtest;

// The button function menu's tree, as the main window builds it.
const std::vector<MenuEntry> kButtonMenu = {
    {"Click", {}},
    {"Right Click", {}},
    {"Middle Button", {}},
    {"Forward", {}},
    {"Backward", {}},
    {"Single Key", {}},
    {"Combo Key", {}},
    {"Basic", {"Cut", "Copy", "Paste", "Select All", "Find", "New", "Print", "Save"}},
    {"Advanced", {"Switch Window", "Close Window", "Open Explorer", "Run", "Show Desktop", "Lock PC"}},
    {"Media", {"Play/Pause", "Stop", "Previous", "Next", "Volume Up", "Volume Down", "Mute"}},
    {"Macro", {"Macro Manager"}},
    {"DPI Switch", {}},
    {"DPI +", {}},
    {"DPI -", {}},
    {"Fire Key...", {}},
    {"Disable", {}},
};

class MenuLook : public ::testing::Test {
protected:
    void SetUp() override {
        SwitchLanguageOff();
        platform::setProgramFolder(env.path("programs"));
        writeFile(env.path("programs/ui.local"), shippedLanguageFile());
        win.window->setStyleSheet("background: #101014;");
        win.target->setStyleSheet("background: #5a1418; border: 1px solid #c03038;");
        language = new TuiLanguage(win.window.get());
    }
    void TearDown() override {
        SwitchLanguageOff();
        platform::setProgramFolder(QString());
    }

    // The window with every open popup drawn where it stands on the screen.
    QImage screen(const std::vector<skin::PopupHost*>& popups) {
        QRect area = win.window->geometry();
        for (skin::PopupHost* p : popups)
            area |= p->geometry();
        QImage image(area.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::black);
        QPainter painter(&image);
        painter.drawImage(win.window->geometry().topLeft() - area.topLeft(), renderWindow(*win.window));
        for (skin::PopupHost* p : popups)
            painter.drawImage(p->geometry().topLeft() - area.topLeft(), renderWindow(*p));
        return image;
    }

    TempEnv env;
    MenuWindow win{{40, 300, 120, 30}};
    TuiLanguage* language = nullptr;
};

TEST_F(MenuLook, ButtonMenuWithACascadedSubMenuAndItsSelectedRow) {
    for (const char* id : {"0409", "0804"}) {
        language->SetLang(id);
        TuiMenuEx menu(win.window.get());
        ApplyMenuLook(menu, TMenuLook::uiMenuEx1);
        addItems(menu.Items, kButtonMenu);
        menu.ShowMainMenu(803, win.target, vgPlacementRightCenter);
        pointerMove(rowCenter(menu.Items, 3));
        pointerMove(rowCenter(menu.Items, 7));
        TuiMenuItemsEx& basic = menu.Items.Items(7)->SubItems;
        ASSERT_TRUE(basic.IsOpen()) << id;
        TuiMenuBoxItem* paste = basic.MenuBox()->ItemByIndex(2);
        EXPECT_TRUE(paste->CheckMarkImageVisible()) << id;
        EXPECT_EQ(paste->Text(), Translate("Paste")) << id;
        const auto highlights = basic.MenuBox()->Highlights();
        ASSERT_EQ(highlights.size(), 8u) << id;
        EXPECT_EQ(highlights[2].Kind, TuiMenuBox::HighlightKind::Down) << id;

        const QImage shot = screen({menu.Items.PopupWindow(), basic.PopupWindow()});
        saveScreenshot(shot, QStringLiteral("menu_buttons_%1").arg(id));
        // The selected row stands out from its neighbours.
        const QPoint inSelected =
            basic.MenuBox()->mapFromGlobal(paste->mapToGlobal(QPoint(paste->width() - 4, 4)));
        const QImage sub = renderWindow(*basic.PopupWindow());
        EXPECT_NE(sub.pixelColor(inSelected), sub.pixelColor(inSelected + QPoint(0, paste->height()))) << id;
        menu.Items.CloseAll();
    }
}

TEST_F(MenuLook, PresetMenuWithItsBackground) {
    for (const char* id : {"0409", "0804"}) {
        language->SetLang(id);
        TuiMenuEx menu(win.window.get());
        ApplyMenuLook(menu, TMenuLook::uiMenuEx3);
        for (const char* caption : {"Default Profile", "Load from file", "Save to file"})
            menu.Items.Add(caption);
        menu.ShowMainMenu(win.target, vgPlacementRightCenter);
        pointerMove(rowCenter(menu.Items, 1));
        skin::PopupHost* popup = menu.Items.PopupWindow();
        EXPECT_EQ(popup->height(), 3 * 25 + 5 + 10);
        saveScreenshot(screen({popup}), QStringLiteral("menu_preset_%1").arg(id));
        // The background picture shows through the rows' margin.
        const QImage image = renderWindow(*popup);
        EXPECT_NE(image.pixelColor(1, popup->height() / 2), QColor(0x44, 0, 0)) << id;
        menu.Items.CloseAll();
    }
}

TEST_F(MenuLook, AMenuWithoutParametersOfItsOwnKeepsItsBlackTextsReadable) {
    TuiMenuEx menu(win.window.get());
    for (const char* caption : {"Click", "Right Click", "Middle Button"})
        menu.Items.Add(caption);
    menu.ShowMainMenu(2, win.target, vgPlacementRightCenter);
    pointerMove(rowCenter(menu.Items, 0));
    skin::PopupHost* popup = menu.Items.PopupWindow();
    saveScreenshot(screen({popup}), QStringLiteral("menu_plain"));
    const QImage image = renderWindow(*popup);
    TuiMenuBoxItem* last = menu.Items.MenuBox()->ItemByIndex(2);
    const QPoint plain = last->mapTo(popup, QPoint(last->width() - 3, last->height() / 2));
    EXPECT_GT(image.pixelColor(plain).lightnessF(), 0.6) << "a light plate under the black texts";
    menu.Items.CloseAll();
}

} // namespace
