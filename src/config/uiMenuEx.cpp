#include "config/uiMenuEx.h"

#include "config/uiLanguage.h"

#include <QScreen>

#include <algorithm>

qint64 SharedSelectedMenuID = 0;

// ---------------------------------------------------------------------------------------------
// Levels

TuiMenuItemsEx::TuiMenuItemsEx(TuiMenuEx* menu) : FOwnerMenu(menu) {}

TuiMenuItemsEx::TuiMenuItemsEx(TuiMenuItemEx* parentItem) : FOwnerItem(parentItem) {}

TuiMenuItemsEx::~TuiMenuItemsEx() {
    // The popup lives in the window; it must no longer reach this level. It may be in the
    // middle of its own event handling (a click handler that frees the menu), so it goes
    // away once that returns.
    if (FBox) FBox->SetMenuItems(nullptr);
    if (FPopup) {
        FPopup->hide();
        FPopup->deleteLater();
    }
}

TuiMenuEx* TuiMenuItemsEx::RootMenu() const {
    if (FOwnerMenu) return FOwnerMenu;
    return FOwnerItem ? FOwnerItem->GetRootMenu() : nullptr;
}

TuiMenuItemEx* TuiMenuItemsEx::Items(int index) const {
    return index >= 0 && index < Count() ? FItems[size_t(index)].get() : nullptr;
}

TuiMenuItemEx* TuiMenuItemsEx::Add() {
    FItems.push_back(std::make_unique<TuiMenuItemEx>(this));
    TuiMenuItemEx* item = FItems.back().get();
    SetItemName(item);
    return item;
}

TuiMenuItemEx* TuiMenuItemsEx::Add(const QString& caption) {
    TuiMenuItemEx* item = Add();
    item->Caption = caption;
    return item;
}

void TuiMenuItemsEx::Clear() {
    FItems.clear();
}

void TuiMenuItemsEx::SetItemName(TuiMenuItemEx* item) {
    if (!item->Name.isEmpty()) return;
    const int n = FirstFreeItemNumber([this](const QString& name) {
        for (const auto& other : FItems)
            if (other->Name.compare(name, Qt::CaseInsensitive) == 0) return true;
        return false;
    });
    item->Name = ItemNameFor(n);
    // Unsigned arithmetic: a code too deep for 32 bits wraps, as stored codes always did.
    item->FItemID = FOwnerItem ? FOwnerItem->ItemID() * 100u + quint32(n) : quint32(n);
}

void TuiMenuItemsEx::CloseAll() {
    for (const auto& item : FItems)
        if (item->SubItems.Count() > 0) item->SubItems.CloseAll();
    if (FPopup && FPopup->isOpen()) FPopup->closePopup();
}

void TuiMenuItemsEx::ResetItemIndexes(const TuiMenuItemsEx* except) {
    if (this != except) {
        ItemIndex = -1;
        if (FBox) FBox->SetItemIndex(-1);
    }
    for (const auto& item : FItems)
        item->SubItems.ResetItemIndexes(except);
}

bool TuiMenuItemsEx::BuildPopup(QWidget* target) {
    TuiMenuEx* root = RootMenu();
    if (!root) return false;
    QWidget* window = root->PopupParent();
    if (!FPopup && !window) return false;

    const bool custom = root->UseCustomMenuParams;
    const TMenuParams& rootParams = root->Parameters;
    int rowHeight = 40;
    TCursor cursor = crDefault;
    if (custom) {
        if (UseParentParameter) {
            rowHeight = std::max<qint32>(rootParams.ItemHeight, 20);
            cursor = rootParams.ItemCursor;
        } else {
            rowHeight = Parameters.ItemHeight;
            cursor = Parameters.ItemCursor;
        }
    }

    if (!FPopup) {
        auto* popup = new skin::PopupHost(window);
        if (FOwnerItem && FOwnerItem->GetOwner()) popup->setParentPopup(FOwnerItem->GetOwner()->FPopup);
        popup->resize(100, 0);
        auto* box = new TuiMenuBox(popup);
        box->SetMenuItems(this);
        popup->setContent(box);
        FPopup = popup;
        FBox = box;
    }
    TuiMenuBox& box = *FBox;
    // Rows: one per item, in order; surplus rows go from the last one down.
    while (box.Count() > Count())
        box.RemoveItem(box.ItemByIndex(box.Count() - 1));

    const qint64 selectedId = root->SelectedIDInEffect();
    const bool idNamesARow = (quint64(selectedId) >> 32) == 0;
    int selectedRow = -1;
    qreal total = 0;
    for (int i = 0; i < Count(); ++i) {
        TuiMenuItemEx& item = *FItems[size_t(i)];
        TuiMenuBoxItem* row = box.ItemByIndex(i);
        if (!row) {
            row = box.AddItem(item.ItemHeight != 0 ? item.ItemHeight : rowHeight);
            row->setCursor(CursorShapeOf(cursor));
        }
        row->SetIsChecked(item.Checked);
        row->SetIsSelected(item.IsSelected);
        row->SetText(Translate(item.Caption));
        row->SetIsExtender(item.SubItems.Count() > 0);
        row->ItemID = item.ItemID();
        row->setVisible(true);
        total += row->height();
        if (idNamesARow && quint32(selectedId) == item.ItemID()) selectedRow = i;
    }
    box.Realign();
    box.SetItemIndex(selectedRow >= 0 ? selectedRow : ItemIndex);

    // Height.
    const QRect screen = target && target->screen() ? target->screen()->geometry() : FPopup->screenGeometry();
    const QMarginsF rootMargins = rootParams.BGMargins;
    int height = 0;
    if (UseParentParameter) {
        int h = int(total + 5 + (custom ? rootMargins.top() + rootMargins.bottom() : 0));
        height = rootParams.CustomHeight != 0 ? rootParams.CustomHeight : std::min(h, screen.height());
    } else {
        int h = int(total + 5 + rootMargins.top() + rootMargins.bottom());
        height = Parameters.CustomHeight != 0 ? Parameters.CustomHeight : std::max(h, FPopup->height());
        height = std::min(height, screen.height());
    }

    // Width, from the row with the most characters (the first of equal lengths).
    int width = FPopup->width();
    TuiMenuBoxItem* longest = nullptr;
    qsizetype longestLength = 1;
    for (int i = 0; i < box.Count(); ++i)
        if (TuiMenuBoxItem* row = box.ItemByIndex(i); row->Text().size() > longestLength) {
            longest = row;
            longestLength = row->Text().size();
        }
    if (longest) {
        qreal w = 0;
        if (UseParentParameter) {
            longest->Font = custom ? rootParams.ItemFont.ToQFont() : DefaultItemFont.ToQFont();
            longest->FontFill = custom ? rootParams.ItemFontFill : DefaultFontFill;
            w = longest->TextWidth(longest->Text()) + 100 +
                (custom ? rootMargins.left() + rootMargins.right() : 0);
        } else {
            longest->Font = Parameters.ItemFont.ToQFont();
            longest->FontFill = Parameters.ItemFontFill;
            const QMarginsF own = Parameters.BGMargins;
            w = Parameters.ItemAutoSize ? longest->TextWidth(longest->Text()) + 100 + own.left() + own.right()
                                        : Parameters.ItemWidth + own.left() + own.right();
        }
        if (!FPopup->isOpen()) {
            const qint32 customWidth = UseParentParameter ? rootParams.CustomWidth : Parameters.CustomWidth;
            width = customWidth != 0 ? customWidth : int(w);
        }
    }
    FPopup->resize(width, height);
    // A popup not shown yet gets its resize events only when it shows; the list is laid out
    // for its new size now, so the selected row can be brought into view.
    box.setGeometry(FPopup->rect());
    box.Realign();
    box.ShowFromTop();

    box.ApplyStyle();
    for (int i = 0; i < box.Count(); ++i)
        box.ItemByIndex(i)->ApplyStyle();
    return true;
}

void TuiMenuItemsEx::Popup(QWidget* target, TvgPlacement placement) {
    if (!BuildPopup(target) || !FPopup) return;
    FPopup->setPlacement(placement);
    FPopup->setPlacementTarget(target);
    FPopup->popup();
    if (!target) return;
    // Near the right edge of the screen the popup would leave it: it moves left by the
    // target's width and a little down, so it overlaps the target instead.
    const QPoint topLeft = FPopup->targetScreenPos();
    const QRect screen = FPopup->screenGeometry();
    if (topLeft.x() + target->width() + FPopup->width() >= screen.x() + screen.width())
        FPopup->move(FPopup->x() - target->width(), FPopup->y() + 20);
}

// ---------------------------------------------------------------------------------------------
// Items

TuiMenuItemEx::TuiMenuItemEx(TuiMenuItemsEx* collection) : FCollection(collection) {}

TuiMenuItemEx::~TuiMenuItemEx() = default;

TuiMenuEx* TuiMenuItemEx::GetRootMenu() const {
    return FCollection ? FCollection->RootMenu() : nullptr;
}

void TuiMenuItemEx::DoClick() {
    TuiMenuEx* root = GetRootMenu();
    const void* buffer = nullptr;
    qint32 size = 0;
    if (root && root->FunctionManager && root->FunctionItemIndex >= 0) {
        // An index past the entries carries nothing.
        if (TuiFunctionItem* entry = root->FunctionManager->Items.Items(root->FunctionItemIndex)) {
            buffer = entry->BufferPointer();
            size = qint32(entry->BufferSize());
        }
    }
    if (OnClick) {
        OnClick(this, buffer, size);
        return;
    }
    if (root && root->OnItemsClick) root->OnItemsClick(this, Name, ItemID(), buffer, size);
}

// ---------------------------------------------------------------------------------------------
// The menu

TuiMenuEx::TuiMenuEx(QObject* owner) : QObject(owner) {
    SharedSelectedMenuID = 0;
}

TuiMenuEx::~TuiMenuEx() = default;

void TuiMenuEx::ShowMainMenu(QWidget* PlacementTarget, TvgPlacement Placement) {
    // The shared id is another opening's: a menu opened without an id selects no row by it.
    FSelectedID = -1;
    Open(PlacementTarget, Placement);
}

void TuiMenuEx::ShowMainMenu(qint64 SelectedMenuID, QWidget* PlacementTarget, TvgPlacement Placement) {
    SharedSelectedMenuID = SelectedMenuID;
    FSelectedID = SelectedMenuID;
    Open(PlacementTarget, Placement);
}

void TuiMenuEx::Open(QWidget* target, TvgPlacement placement) {
    if (!target) return;
    FPopupParent = target->window();
    Items.Popup(target, placement);
}

void ApplyMenuLook(TuiMenuEx& menu, TMenuLook look) {
    menu.UseCustomMenuParams = true;
    menu.Parameters = MenuLookParams(look);
}
