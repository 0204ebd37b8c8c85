#pragma once
// What the menu tests share: a shown window with a target control, menus built from a list of
// captions, and pointer events sent the way the window system sends them (to the popup that
// holds the pointer grab, in screen coordinates).

#include "config/uiMenuEx.h"
#include "support/GuiApp.h"

#include <QApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <memory>
#include <vector>

namespace kxtest {

struct MenuEntry {
    const char* caption;
    std::vector<const char*> sub;
};

// The tree of the button function menu, shortened below "Advanced".
inline std::vector<MenuEntry> buttonMenuTree() {
    return {{"Click", {}},
            {"Right Click", {}},
            {"Middle Button", {}},
            {"Forward", {}},
            {"Backward", {}},
            {"Single Key", {}},
            {"Combo Key", {}},
            {"Basic", {"Cut", "Copy", "Paste", "Select All", "Find", "New", "Print", "Save"}},
            {"Advanced", {"Switch Window", "Close Window"}}};
}

inline void addItems(TuiMenuItemsEx& level, const std::vector<MenuEntry>& entries) {
    for (const MenuEntry& e : entries) {
        TuiMenuItemEx* item = level.Add(QString::fromUtf8(e.caption));
        for (const char* sub : e.sub)
            item->SubItems.Add(QString::fromUtf8(sub));
    }
}

// A window placed at the screen's origin with one target control.
struct MenuWindow {
    explicit MenuWindow(QRect targetAt = {100, 100, 120, 30}) {
        guiApp();
        window = std::make_unique<QWidget>();
        window->setGeometry(0, 0, 700, 500);
        target = new QWidget(window.get());
        target->setGeometry(targetAt);
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get())) qWarning("the test window was not exposed");
    }
    ~MenuWindow() { window.reset(); }
    std::unique_ptr<QWidget> window;
    QWidget* target = nullptr;
};

// The button function menu (buttonMenuTree, with the look of uiMenuEx1) at a window's target.
struct ButtonMenu {
    ButtonMenu() {
        ApplyMenuLook(menu, TMenuLook::uiMenuEx1);
        addItems(menu.Items, buttonMenuTree());
    }
    ~ButtonMenu() { menu.Items.CloseAll(); }
    // Opens it as the main window does, with "Right Click" as the button's function; true when
    // it is open.
    bool openMenu() {
        menu.ShowMainMenu(2, win.target, vgPlacementRightCenter);
        return menu.IsOpen();
    }
    TuiMenuItemsEx& basic() { return menu.Items.Items(7)->SubItems; }
    TuiMenuItemsEx& advanced() { return menu.Items.Items(8)->SubItems; }

    MenuWindow win;
    TuiMenuEx menu{win.window.get()};
};

inline QRect screenRect() {
    return QGuiApplication::primaryScreen()->geometry();
}

// The screen point at the centre of a row of an open level.
inline QPoint rowCenter(const TuiMenuItemsEx& level, int row) {
    TuiMenuBoxItem* r = level.MenuBox()->ItemByIndex(row);
    return r->mapToGlobal(r->rect().center());
}

// The window the system would give the event: the grabbing popup, else the window under it.
inline QWindow* windowFor(const QPoint& global) {
    if (QWidget* popup = QApplication::activePopupWidget()) return popup->windowHandle();
    if (QWidget* top = QApplication::topLevelAt(global)) return top->windowHandle();
    return nullptr;
}

inline QPoint& lastPointer() {
    static QPoint last(-1, -1);
    return last;
}

inline void pointerMove(const QPoint& global) {
    // Qt drops a move to where the pointer already is; a menu opened anew under the pointer
    // must still see the pointer arrive.
    if (lastPointer() == global)
        if (QWindow* w = windowFor(global)) QTest::mouseMove(w, w->mapFromGlobal(global + QPoint(1, 1)));
    if (QWindow* w = windowFor(global)) QTest::mouseMove(w, w->mapFromGlobal(global));
    lastPointer() = global;
}
inline void pointerPress(const QPoint& global, Qt::MouseButton button = Qt::LeftButton) {
    if (QWindow* w = windowFor(global)) QTest::mousePress(w, button, {}, w->mapFromGlobal(global));
    lastPointer() = global;
}
inline void pointerRelease(const QPoint& global, Qt::MouseButton button = Qt::LeftButton) {
    if (QWindow* w = windowFor(global)) QTest::mouseRelease(w, button, {}, w->mapFromGlobal(global));
    lastPointer() = global;
}

} // namespace kxtest
