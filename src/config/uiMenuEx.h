#pragma once
// The skinned popup menu of the configuration program (unit uiMenuEx): a menu component
// (TuiMenuEx) holding a tree of items (TuiMenuItemsEx levels of TuiMenuItemEx items), each
// item numbered with its menu code (ItemID: N at the top, parent x 100 + N below) when it is
// added. A menu opens at a control of a window, cascades sub-menus to the right under the
// pointer, closes all its popups when a row is released, and reports the clicked item by
// its Name and ItemID.
//
// Windows build their menus in code, adding the items in their stored order. Captions are
// translated at every opening. Each level's popup is built at its first showing and kept for
// the next. Main thread only.

#include "config/uiFunctionManager.h"
#include "config/uiMenuEx_box.h"
#include "config/uiMenuEx_params.h"
#include "skin/PopupHost.h"

#include <QList>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class TuiMenuEx;
class TuiMenuItemEx;

// Sender is the clicked item; the buffer is that of the function manager's entry (none and
// 0 without a function manager).
using TuiMenuItemsExEvent =
    std::function<void(TuiMenuItemEx* Sender, const QString& AMenuItemName, quint32 AMenuItemID,
                       const void* ABufferPointer, qint32 ASize)>;
using TuiMenuItemExEvent =
    std::function<void(TuiMenuItemEx* Sender, const void* ABufferPointer, qint32 ASize)>;

// The selected id shared by every menu of the program: written by ShowMainMenu with an id and
// set to 0 by the creation of any menu.
extern qint64 SharedSelectedMenuID;

// One level of a menu: the top-level items of a menu, or the sub-items of an item.
class TuiMenuItemsEx {
public:
    explicit TuiMenuItemsEx(TuiMenuEx* menu);
    explicit TuiMenuItemsEx(TuiMenuItemEx* parentItem);
    ~TuiMenuItemsEx();
    TuiMenuItemsEx(const TuiMenuItemsEx&) = delete;
    TuiMenuItemsEx& operator=(const TuiMenuItemsEx&) = delete;

    int Count() const { return int(FItems.size()); }
    // The item at that position, or none.
    TuiMenuItemEx* Items(int index) const;
    // A new item at the end, named "Item" + N and numbered at once.
    TuiMenuItemEx* Add();
    TuiMenuItemEx* Add(const QString& caption);
    void Clear();

    QList<QPixmap> Images; // row icons; none in the programs
    int ItemIndex = -1;    // this level's selected row (mirrors its list)
    TMenuParams Parameters;
    bool UseParentParameter = true;
    // The row font and text fill while the root menu uses no custom parameters.
    TMenuFont DefaultItemFont{QStringLiteral("楷体_GB2312"), 18, true, false, false};
    skin::Fill DefaultFontFill = skin::Fill::solid(0xff000000);

    // The menu at the top of the tree; the owner (the menu for the top level, else the item).
    TuiMenuEx* RootMenu() const;
    TuiMenuEx* OwnerMenu() const { return FOwnerMenu; }
    TuiMenuItemEx* OwnerItem() const { return FOwnerItem; }

    // Builds or refreshes this level and opens it at the target.
    void Popup(QWidget* target, TvgPlacement placement);
    // Closes this level's popup and every popup below it (they stay built).
    void CloseAll();
    // Sets ItemIndex to -1 here and on every level below, except on the level given.
    void ResetItemIndexes(const TuiMenuItemsEx* except);

    // This level's popup and list once shown (none before).
    skin::PopupHost* PopupWindow() const { return FPopup; }
    TuiMenuBox* MenuBox() const { return FBox; }
    bool IsOpen() const { return FPopup && FPopup->isOpen(); }

private:
    void SetItemName(TuiMenuItemEx* item);
    bool BuildPopup(QWidget* target);

    TuiMenuEx* FOwnerMenu = nullptr;
    TuiMenuItemEx* FOwnerItem = nullptr;
    std::vector<std::unique_ptr<TuiMenuItemEx>> FItems;
    QPointer<skin::PopupHost> FPopup;
    QPointer<TuiMenuBox> FBox;
};

class TuiMenuItemEx {
    // First: the sub-items below are made with the item's place already known.
    TuiMenuItemsEx* FCollection;
    quint32 FItemID = 0;
    friend class TuiMenuItemsEx;

public:
    explicit TuiMenuItemEx(TuiMenuItemsEx* collection);
    ~TuiMenuItemEx();
    TuiMenuItemEx(const TuiMenuItemEx&) = delete;
    TuiMenuItemEx& operator=(const TuiMenuItemEx&) = delete;

    QString Name;
    QString Caption; // translated at every building of the popup
    bool Checked = false;
    bool IsSelected = false; // the row starts selected when it is built
    int ImageIndex = -1;
    double ItemHeight = 0; // 0: the level's row height
    TuiMenuItemExEvent OnClick;
    // The menu code: given when the item is added, never stored.
    quint32 ItemID() const { return FItemID; }

    // Kept with the item; they take no part in showing or clicking it.
    QString Hint;
    void* Data = nullptr;
    int ShortCut = 0;
    QImage Bitmap, BitmapOver, BitmapDown;
    QString Description, ShortDescription;
    bool Enabled = true;
    bool RadioItem = false;
    bool Default = false;
    bool Visible = true;
    QList<QPixmap> SubItemImages;

    TuiMenuItemsEx SubItems{this};

    TuiMenuEx* GetRootMenu() const;
    TuiMenuItemsEx* GetOwner() const { return FCollection; }
    QString GetDisplayName() const { return Name; }

    // The click: the item's own OnClick, else the menu's OnItemsClick, with the function
    // manager's buffer when there is one.
    void DoClick();
};

class TuiMenuEx : public QObject {
    Q_OBJECT
public:
    explicit TuiMenuEx(QObject* owner = nullptr);
    ~TuiMenuEx() override;

    TuiMenuItemsEx Items{this};
    bool UseCustomMenuParams = false;
    TMenuParams Parameters;
    QPointer<TuiFunctionManager> FunctionManager;
    int FunctionItemIndex = 0; // negative: no buffer travels with a click
    TuiMenuItemsExEvent OnItemsClick;

    // Opens the menu at the target. Without an id, no row shows as selected by id.
    void ShowMainMenu(QWidget* PlacementTarget, TvgPlacement Placement);
    // Stores the id as the shared selected id and opens the menu with that row selected.
    void ShowMainMenu(qint64 SelectedMenuID, QWidget* PlacementTarget, TvgPlacement Placement);

    bool IsOpen() const { return Items.IsOpen(); }
    // The window the popups are created in (the target's, set at every opening).
    QWidget* PopupParent() const { return FPopupParent; }
    // The selected id of the opening under way (-1 for an opening without an id).
    qint64 SelectedIDInEffect() const { return FSelectedID; }

private:
    void Open(QWidget* target, TvgPlacement placement);

    QPointer<QWidget> FPopupParent;
    qint64 FSelectedID = -1;
};

// Gives a menu one of the programs' looks: custom parameters with the look's values.
void ApplyMenuLook(TuiMenuEx& menu, TMenuLook look);
