#pragma once
// The list inside each open level of a skinned popup menu (TuiMenuBox) and its rows
// (TuiMenuBoxItem): the look from the styles "menuboxstyle" and "menuboxitemstyle" and the
// menu's parameters, the row highlights (painted directly, only for rows in view), the check
// and sub-menu marks, and the pointer: hovering opens and closes sub-menus, a release on the
// row it was pressed on closes the whole menu and dispatches the click. The keys work on the
// same highlighted row as the pointer (the hover look): Up and Down move it over the rows of
// enabled items, wrapping around; Return or Space chooses its item as a click does (or opens
// its sub-menu); Right opens its sub-menu with the first row highlighted; Left or Escape in a
// sub-menu goes back to the level above (Escape in the top level is the popup's: it closes the
// menu).
//
// Part of unit uiMenuEx (config/uiMenuEx.h includes it). The levels create and fill the lists;
// nothing else does.

#include "config/uiMenuEx_params.h"

#include <QPointer>
#include <QPolygonF>
#include <QWidget>

#include <vector>

class TuiMenuItemsEx;
class TuiMenuBox;

class TuiMenuBoxItem : public QWidget {
    Q_OBJECT
public:
    // A new row: 19 x 19, far outside until the list lays it out, left to the list for the
    // pointer (the list finds rows by position itself).
    explicit TuiMenuBoxItem(QWidget* parent = nullptr);
    ~TuiMenuBoxItem() override;

    bool IsChecked() const { return FIsChecked; }
    void SetIsChecked(bool value);
    bool IsSelected() const { return FIsSelected; }
    void SetIsSelected(bool value);
    bool IsExtender() const { return FIsExtender; }
    void SetIsExtender(bool value) { FIsExtender = value; }
    quint32 ItemID = 0;

    QString Text() const { return FText; }
    void SetText(const QString& text);
    QFont Font;
    skin::Fill FontFill;

    // The list the row sits in, or none.
    TuiMenuBox* ListBox() const;
    int Index() const;
    // The width of the text in the row's font, on one line.
    qreal TextWidth(const QString& Str) const;

    // Takes the look of "menuboxitemstyle" and of the menu's parameters.
    void ApplyStyle();

    // What the row shows now.
    bool CheckMarkVisible() const { return FCheckMarkVisible; }
    bool CheckMarkImageVisible() const { return FCheckMarkImageVisible; }
    bool ExtenderVisible() const { return FExtenderVisible; }
    bool TextShadowVisible() const { return FTextShadow.isValid(); }
    const skin::Fill& CheckFill() const { return FCheckFill; }
    const skin::Fill& ExtenderFill() const { return FExtenderFill; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    friend class TuiMenuBox;
    void UpdateCheckMark();
    bool InMenuList() const;

    QString FText;
    bool FIsChecked = false;
    bool FIsSelected = false;
    bool FIsExtender = false;
    // Looks found in the style.
    bool FHasCheckMark = false;
    bool FHasCheckMarkImage = false;
    bool FCheckVisible = false;
    bool FExtenderVisible = false;
    bool FCheckMarkVisible = false;
    bool FCheckMarkImageVisible = false;
    bool FIconVisible = false;
    QPolygonF FCheckShape;
    QPolygonF FExtenderShape;
    skin::Fill FCheckFill = skin::Fill::none();
    skin::Fill FExtenderFill = skin::Fill::none();
    QImage FCheckImage;
    QPixmap FIcon;
    QColor FTextShadow;
};

class TuiMenuBox : public QWidget {
    Q_OBJECT
public:
    explicit TuiMenuBox(QWidget* parent = nullptr);
    ~TuiMenuBox() override;

    int ItemIndex() const { return FItemIndex; }
    virtual void SetItemIndex(int value);
    bool ShowSelectedState = true;
    bool ShowCheckBox = true; // no effect
    qreal ItemWidth = 0;      // nothing in the programs sets the layout cell sizes
    qreal ItemHeight = 0;

    int Count() const { return int(FItems.size()); }
    TuiMenuBoxItem* Selected() const { return ItemByIndex(FItemIndex); }
    TuiMenuBoxItem* ItemByIndex(int index) const;
    // The row under a point in list coordinates, or none (rows out of view are under none).
    TuiMenuBoxItem* ItemByPoint(qreal X, qreal Y) const;

    // The text of the selected row (empty without one); writing changes that row's text.
    QString Data() const;
    void SetData(const QString& value);

    // The menu level this list shows.
    void SetMenuItems(TuiMenuItemsEx* items);
    TuiMenuItemsEx* MenuItems() const { return FuiMenuItemsEx; }

    // A new row at the end; and one row freed (the selected index follows).
    TuiMenuBoxItem* AddItem(qreal height);
    void RemoveItem(TuiMenuBoxItem* row);
    virtual void Clear();

    // Takes the look of "menuboxstyle" and of the menu's parameters.
    void ApplyStyle();
    // Lays the rows out (stacked from the top, as wide as the list's content area).
    void Realign();
    // Repaints the highlights after a change of hover, press, selection or scrolling.
    void RefreshHighlights();

    enum class HighlightKind { Normal, Over, Down };
    struct Highlight {
        int Row;
        HighlightKind Kind;
        QRectF Rect; // in list coordinates
    };
    // The highlights as they are painted now: one per row in view.
    std::vector<Highlight> Highlights() const;

    QMarginsF Margins() const { return FMargins; }
    int ScrollOffset() const { return FScroll; }
    void ScrollTo(int offset);
    // Scrolls to the top, then as far as the selected row needs (at every opening).
    void ShowFromTop();
    // The highlighted row (under the pointer, or where the keys moved the highlight) and the
    // pressed row.
    TuiMenuBoxItem* MoveOverItem() const { return FMoveOverItem; }
    TuiMenuBoxItem* MouseDownItem() const { return FMouseDownItem; }
    bool MouseSelecting() const { return FMouseSelecting; }

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    friend class TuiMenuBoxItem;
    class Content;
    struct Look {
        skin::Fill fill = skin::Fill::none();
        qreal blur = 0;
        bool present = false;
    };
    QRectF ViewRect() const;
    void PaintHighlights(QPainter& painter) const;
    void BringIntoView(TuiMenuBoxItem* row);
    void RowRemoved(TuiMenuBoxItem* row);
    // The highlight on a row (or none); the sub-menus of this level close, as the row they
    // belong to is no longer the highlighted one.
    void MoveHighlightTo(TuiMenuBoxItem* row);
    // A row the keys stop on: its item is enabled.
    bool TakesKeys(const TuiMenuBoxItem* row) const;
    // The next row the keys stop on after `from` in that direction (from none: the first, or
    // the last), wrapping around; none when no row takes keys.
    TuiMenuBoxItem* NextKeyRow(const TuiMenuBoxItem* from, int step) const;
    // Opens the row's sub-menu from the keyboard, its first row highlighted.
    void OpenSubMenuByKey(TuiMenuBoxItem* row);
    // Closes every popup of the menu, keeps this level's selected row, and clicks its item when
    // the row released is the one pressed (both still there once pending events ran).
    void FinishMenu(QPointer<TuiMenuBoxItem> released, QPointer<TuiMenuBoxItem> pressed);

    QWidget* FViewport = nullptr;
    Content* FContentObject = nullptr;
    std::vector<TuiMenuBoxItem*> FItems;
    int FItemIndex = -1;
    int FScroll = 0;
    QPointer<TuiMenuBoxItem> FMoveOverItem;
    QPointer<TuiMenuBoxItem> FMouseDownItem;
    bool FMouseSelecting = false;
    bool FSettingIndex = false;
    Look FNormalShowObject, FOverShowObject, FDownShowObject;
    skin::Fill FBackgroundFill = skin::Fill::none();
    QImage FBackgroundImage;
    QString FAlternatingBackground;
    QMarginsF FMargins;
    TuiMenuItemsEx* FuiMenuItemsEx = nullptr;
};
