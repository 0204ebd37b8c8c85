#include "config/uiMenuEx_box.h"

#include "config/uiMenuEx.h"
#include "skin/SkinArt.h"
#include "skin/SkinStyle.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>

#include <algorithm>

namespace {

constexpr char kListStyle[] = "menuboxstyle";
constexpr char kRowStyle[] = "menuboxitemstyle";

// A shape drawn in a 16 x 16 box, placed into a square.
QPolygonF placed(const QPolygonF& shape, const QRectF& square) {
    QPolygonF out;
    out.reserve(shape.size());
    const qreal scale = square.width() / 16.0;
    for (const QPointF& p : shape)
        out << square.topLeft() + p * scale;
    return out;
}

// The containers between the list and its rows take no pointer events (the list handles
// them all, finding rows by position) and paint no background of their own, also when a
// window's style sheet gives plain widgets one.
void leavePointerToParent(QWidget* widget) {
    widget->setAttribute(Qt::WA_TransparentForMouseEvents);
    widget->setAttribute(Qt::WA_NoSystemBackground);
}

} // namespace

// The scrolling content: holds the rows and paints their highlights under them.
class TuiMenuBox::Content : public QWidget {
public:
    Content(TuiMenuBox* box, QWidget* parent) : QWidget(parent), box_(box) { leavePointerToParent(this); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.translate(-mapTo(box_, QPoint(0, 0)));
        box_->PaintHighlights(painter);
    }

private:
    TuiMenuBox* box_;
};

// ---------------------------------------------------------------------------------------------
// Rows

TuiMenuBoxItem::TuiMenuBoxItem(QWidget* parent) : QWidget(parent) {
    setGeometry(5000, 5000, 19, 19);
    leavePointerToParent(this);
    Font = skin::skinFont(11);
    FontFill = skin::Fill::solid(0xff000000);
}

TuiMenuBoxItem::~TuiMenuBoxItem() = default;

TuiMenuBox* TuiMenuBoxItem::ListBox() const {
    for (QWidget* p = parentWidget(); p; p = p->parentWidget())
        if (auto* box = qobject_cast<TuiMenuBox*>(p)) return box;
    return nullptr;
}

int TuiMenuBoxItem::Index() const {
    TuiMenuBox* box = ListBox();
    if (!box) return -1;
    auto it = std::find(box->FItems.begin(), box->FItems.end(), this);
    return it == box->FItems.end() ? -1 : int(it - box->FItems.begin());
}

bool TuiMenuBoxItem::InMenuList() const {
    TuiMenuBox* box = ListBox();
    return box && box->MenuItems() && box->MenuItems()->RootMenu();
}

void TuiMenuBoxItem::SetText(const QString& text) {
    if (FText == text) return;
    FText = text;
    update();
}

qreal TuiMenuBoxItem::TextWidth(const QString& Str) const {
    return QFontMetricsF(Font).horizontalAdvance(Str);
}

void TuiMenuBoxItem::SetIsChecked(bool value) {
    FIsChecked = value;
    UpdateCheckMark();
}

void TuiMenuBoxItem::SetIsSelected(bool value) {
    if (FIsSelected == value) return;
    FIsSelected = value;
    UpdateCheckMark();
    TuiMenuBox* box = ListBox();
    if (!box) return;
    if (value) {
        box->SetItemIndex(Index());
    } else if (box->Selected() == this && !box->FSettingIndex) {
        box->SetItemIndex(-1);
    } else {
        box->RefreshHighlights();
    }
}

void TuiMenuBoxItem::UpdateCheckMark() {
    if (FHasCheckMark && FHasCheckMarkImage) {
        bool showSelected = true;
        if (TuiMenuBox* box = ListBox(); box && box->MenuItems() && box->MenuItems()->RootMenu())
            showSelected = box->MenuItems()->RootMenu()->Parameters.MenuShowSelectedCheckMark;
        const bool show = FIsChecked || (FIsSelected && showSelected);
        if (HasPicture(FCheckImage)) {
            FCheckMarkImageVisible = show;
            FCheckMarkVisible = false;
        } else {
            FCheckMarkImageVisible = false;
            FCheckMarkVisible = show;
        }
    }
    update();
}

void TuiMenuBoxItem::ApplyStyle() {
    const skin::Style& style = skin::styleByName(kRowStyle);
    TuiMenuBox* box = ListBox();
    TuiMenuItemsEx* level = box ? box->MenuItems() : nullptr;
    TuiMenuEx* root = level ? level->RootMenu() : nullptr;

    // Icons come from the level's images.
    const bool images = level && !level->Images.isEmpty();
    FIconVisible = images && style.part("iconbox");
    FIcon = QPixmap();
    if (images) {
        const int index = Index();
        TuiMenuItemEx* item = level->Items(index);
        if (item && item->ImageIndex >= 0 && item->ImageIndex < level->Images.size())
            FIcon = level->Images.at(item->ImageIndex);
    }
    const skin::StylePart* extender = style.part("extendermark");
    FExtenderVisible = style.part("extender") && FIsExtender;
    FExtenderShape = extender ? extender->shape : QPolygonF();
    FExtenderFill = extender ? extender->fill : skin::Fill::none();
    FCheckVisible = style.part("check") && InMenuList();
    const skin::StylePart* check = style.part("checkmark");
    FHasCheckMark = check != nullptr;
    FCheckShape = check ? check->shape : QPolygonF();
    FCheckFill = check ? check->fill : skin::Fill::none();
    FCheckMarkVisible = FHasCheckMark && (FIsSelected || FIsChecked);
    FHasCheckMarkImage = style.part("checkmarkimage") != nullptr;
    FCheckMarkImageVisible = false;
    FCheckImage = QImage();
    const skin::StylePart* effect = style.part("texteffect");

    if (!root || !root->UseCustomMenuParams) {
        Font = level ? level->DefaultItemFont.ToQFont() : skin::skinFont(18, true);
        FontFill = level ? level->DefaultFontFill : skin::Fill::solid(0xff000000);
        FTextShadow = QColor(); // the soft highlights need no shadow behind the text
        update();
        return;
    }
    const TMenuParams& params = root->Parameters; // the root menu's, whatever the level says
    Font = params.ItemFont.ToQFont();
    FontFill = params.ItemFontFill;
    FTextShadow = effect && effect->visible ? effect->fill.color : QColor();
    FExtenderFill = params.ItemExtenderFill;
    FCheckFill = params.ItemCheckFill;
    if (HasPicture(params.ItemCheckImage)) FCheckImage = params.ItemCheckImage;
    UpdateCheckMark();
}

void TuiMenuBoxItem::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = rect();
    const qreal mark = std::clamp<qreal>(area.height() - 8, 6, 14);
    qreal x = 6;
    const QRectF checkBox(x, (area.height() - mark) / 2, mark, mark);
    if (FCheckVisible) {
        if (FCheckMarkImageVisible && HasPicture(FCheckImage)) {
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(checkBox, FCheckImage);
        } else if (FCheckMarkVisible && !FCheckShape.isEmpty()) {
            QPainterPath path;
            path.addPolygon(placed(FCheckShape, checkBox));
            path.closeSubpath();
            FCheckFill.paint(painter, path);
        }
        x += mark + 6;
    }
    if (FIconVisible && !FIcon.isNull()) {
        const QRectF iconBox(x, (area.height() - mark) / 2, mark, mark);
        painter.drawPixmap(iconBox.toRect(), FIcon);
        x += mark + 6;
    }
    qreal right = area.width() - 6;
    if (FExtenderVisible && !FExtenderShape.isEmpty()) {
        const qreal size = mark * 0.8;
        const QRectF arrowBox(right - size, (area.height() - size) / 2, size, size);
        QPainterPath path;
        path.addPolygon(placed(FExtenderShape, arrowBox));
        path.closeSubpath();
        FExtenderFill.paint(painter, path);
        right -= size + 4;
    }
    const QRectF textBox(x, 0, std::max<qreal>(0, right - x), area.height());
    painter.setFont(Font);
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
    if (FTextShadow.isValid()) {
        painter.setPen(FTextShadow);
        painter.drawText(textBox.translated(1, 1), flags, FText);
    }
    painter.setPen(QPen(FontFill.brushFor(textBox), 1));
    painter.drawText(textBox, flags, FText);
}

// ---------------------------------------------------------------------------------------------
// The list

TuiMenuBox::TuiMenuBox(QWidget* parent) : QWidget(parent) {
    resize(100, 100);
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus); // the popup holds the focus and hands the list its keys
    FViewport = new QWidget(this);
    leavePointerToParent(FViewport);
    FContentObject = new Content(this, FViewport);
    Realign();
}

TuiMenuBox::~TuiMenuBox() = default;

void TuiMenuBox::SetMenuItems(TuiMenuItemsEx* items) {
    FuiMenuItemsEx = items;
}

TuiMenuBoxItem* TuiMenuBox::ItemByIndex(int index) const {
    return index >= 0 && index < Count() ? FItems[size_t(index)] : nullptr;
}

QRectF TuiMenuBox::ViewRect() const {
    return QRectF(rect()).marginsRemoved(FMargins);
}

TuiMenuBoxItem* TuiMenuBox::ItemByPoint(qreal X, qreal Y) const {
    const QPointF point(X, Y);
    if (!ViewRect().contains(point)) return nullptr;
    const QPointF inContent = point - ViewRect().topLeft() + QPointF(0, FScroll);
    for (TuiMenuBoxItem* row : FItems)
        if (QRectF(row->geometry()).contains(inContent)) return row;
    return nullptr;
}

QString TuiMenuBox::Data() const {
    TuiMenuBoxItem* row = Selected();
    return row ? row->Text() : QString();
}

void TuiMenuBox::SetData(const QString& value) {
    if (TuiMenuBoxItem* row = Selected()) row->SetText(value);
}

TuiMenuBoxItem* TuiMenuBox::AddItem(qreal height) {
    auto* row = new TuiMenuBoxItem(FContentObject);
    row->resize(row->width(), int(height));
    FItems.push_back(row);
    row->show();
    Realign();
    return row;
}

void TuiMenuBox::RemoveItem(TuiMenuBoxItem* row) {
    auto it = std::find(FItems.begin(), FItems.end(), row);
    if (it == FItems.end()) return;
    const int index = int(it - FItems.begin());
    if (index < FItemIndex) {
        // Rows above the selected one go: the selection stays on its row.
        --FItemIndex;
        RefreshHighlights();
    }
    if (index == FItemIndex) {
        row->FIsSelected = false;
        FItemIndex = -1;
        if (FuiMenuItemsEx) FuiMenuItemsEx->ItemIndex = -1;
    }
    FItems.erase(it);
    RowRemoved(row);
    delete row;
    Realign();
}

void TuiMenuBox::RowRemoved(TuiMenuBoxItem* row) {
    if (FMoveOverItem == row) FMoveOverItem = nullptr;
    if (FMouseDownItem == row) FMouseDownItem = nullptr;
}

void TuiMenuBox::Clear() {
    while (!FItems.empty())
        RemoveItem(FItems.back());
}

void TuiMenuBox::SetItemIndex(int value) {
    if (value == FItemIndex) return;
    FSettingIndex = true;
    if (TuiMenuBoxItem* old = Selected()) old->SetIsSelected(false);
    FSettingIndex = false;
    FItemIndex = value;
    TuiMenuBoxItem* row = Selected();
    if (row) {
        BringIntoView(row);
        if (!row->IsSelected()) {
            row->FIsSelected = true;
            row->UpdateCheckMark();
        }
        // A row that opens a sub-menu never keeps the selected look.
        if (row->IsExtender()) {
            row->FIsSelected = false;
            row->UpdateCheckMark();
            FItemIndex = -1;
        }
    }
    if (FuiMenuItemsEx) FuiMenuItemsEx->ItemIndex = FItemIndex;
    RefreshHighlights();
}

void TuiMenuBox::BringIntoView(TuiMenuBoxItem* row) {
    const int viewHeight = int(ViewRect().height());
    if (viewHeight <= 0) return; // not sized yet: the opening brings it into view
    const QRect g = row->geometry();
    if (g.top() < FScroll)
        ScrollTo(g.top());
    else if (g.bottom() + 1 > FScroll + viewHeight)
        ScrollTo(g.bottom() + 1 - viewHeight);
}

void TuiMenuBox::ShowFromTop() {
    ScrollTo(0);
    if (TuiMenuBoxItem* row = Selected()) BringIntoView(row);
}

void TuiMenuBox::ScrollTo(int offset) {
    const int maxScroll = std::max(0, FContentObject->height() - int(ViewRect().height()));
    offset = std::clamp(offset, 0, maxScroll);
    if (offset == FScroll) return;
    FScroll = offset;
    FContentObject->move(0, -FScroll);
    RefreshHighlights();
}

void TuiMenuBox::Realign() {
    const QRectF view = ViewRect();
    FViewport->setGeometry(view.toRect());
    const int width = std::max(0, int(view.width()));
    int y = 0;
    for (TuiMenuBoxItem* row : FItems) {
        const int h = ItemHeight != 0 ? int(ItemHeight) : row->height();
        row->setGeometry(0, y, width, h);
        y += h;
    }
    FContentObject->setGeometry(0, -FScroll, width, y);
    ScrollTo(FScroll); // a shorter content pulls the scroll back
    RefreshHighlights();
}

void TuiMenuBox::ApplyStyle() {
    const skin::Style& style = skin::styleByName(kListStyle);
    const skin::StylePart* background = style.part("background");
    FBackgroundFill = background ? background->fill : skin::Fill::none();
    FBackgroundImage = QImage();
    FAlternatingBackground.clear();
    FMargins = QMarginsF();
    auto look = [&style](const char* name) {
        Look l;
        if (const skin::StylePart* part = style.part(QString::fromLatin1(name))) {
            l.fill = part->fill;
            l.blur = part->blur;
            l.present = true;
        }
        return l;
    };
    TuiMenuEx* root = FuiMenuItemsEx ? FuiMenuItemsEx->RootMenu() : nullptr;
    if (!root || !root->UseCustomMenuParams) {
        FNormalShowObject = look("blurnormalshow");
        FOverShowObject = look("blurovershow");
        FDownShowObject = look("blurdownshow");
    } else {
        FNormalShowObject = look("normalshow");
        FOverShowObject = look("overshow");
        FDownShowObject = look("downshow");
        const TMenuParams& params =
            FuiMenuItemsEx->UseParentParameter ? root->Parameters : FuiMenuItemsEx->Parameters;
        FNormalShowObject.fill = params.ItemNormalFill;
        FOverShowObject.fill = params.ItemOverFill;
        FDownShowObject.fill = params.ItemDownFill;
        FBackgroundFill = params.BGFill;
        if (style.part("backgroundimage") && HasPicture(params.BGImage)) FBackgroundImage = params.BGImage;
        if (!params.BGResource.isEmpty() && style.part("AlternatingBackground"))
            FAlternatingBackground = params.BGResource;
        FMargins = params.BGMargins;
    }
    Realign();
    update();
}

void TuiMenuBox::RefreshHighlights() {
    FContentObject->update();
}

std::vector<TuiMenuBox::Highlight> TuiMenuBox::Highlights() const {
    std::vector<Highlight> out;
    if (!FNormalShowObject.present) return out;
    const QRectF view = ViewRect();
    const QPointF origin = view.topLeft() - QPointF(0, FScroll);
    for (int i = 0; i < Count(); ++i) {
        TuiMenuBoxItem* row = FItems[size_t(i)];
        const QRectF area = QRectF(row->geometry()).translated(origin);
        if (!row->isVisible() || !area.intersects(view)) continue; // scrolled out of sight
        HighlightKind kind = HighlightKind::Normal;
        if (row == FMoveOverItem && row != FMouseDownItem)
            kind = HighlightKind::Over;
        else if (row == FMouseDownItem || (row->IsSelected() && ShowSelectedState))
            kind = HighlightKind::Down;
        out.push_back({i, kind, area});
    }
    // One hovered and one pressed look at most: the later row wins, the others are normal.
    for (HighlightKind k : {HighlightKind::Over, HighlightKind::Down}) {
        auto last = std::find_if(out.rbegin(), out.rend(), [k](const Highlight& h) { return h.Kind == k; });
        for (Highlight& h : out)
            if (h.Kind == k && (last == out.rend() || &h != &*last)) h.Kind = HighlightKind::Normal;
    }
    return out;
}

void TuiMenuBox::PaintHighlights(QPainter& painter) const {
    painter.setRenderHint(QPainter::Antialiasing);
    for (const Highlight& h : Highlights()) {
        const Look& look = h.Kind == HighlightKind::Over   ? FOverShowObject
                           : h.Kind == HighlightKind::Down ? FDownShowObject
                                                           : FNormalShowObject;
        if (!look.present || look.fill.isEmpty()) continue;
        if (look.blur > 0) {
            // The soft look: a rounded plate whose edge fades.
            QPainterPath path;
            path.addRoundedRect(h.Rect.adjusted(1, 1, -1, -1), look.blur * 2, look.blur * 2);
            painter.save();
            painter.setOpacity(0.45);
            look.fill.paint(painter, path);
            painter.setOpacity(1);
            QPainterPath inner;
            inner.addRoundedRect(h.Rect.adjusted(look.blur, look.blur, -look.blur, -look.blur), look.blur,
                                 look.blur);
            look.fill.paint(painter, inner);
            painter.restore();
        } else {
            look.fill.paint(painter, h.Rect);
        }
    }
}

void TuiMenuBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRectF all = rect();
    FBackgroundFill.paint(painter, all);
    if (!FBackgroundImage.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(all, FBackgroundImage);
    }
    if (!FAlternatingBackground.isEmpty()) {
        const QPixmap art = skin::art(FAlternatingBackground, size());
        if (!art.isNull()) painter.drawPixmap(0, 0, art);
    }
}

void TuiMenuBox::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Realign();
}

void TuiMenuBox::mousePressEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() != Qt::LeftButton) return;
    const QPointF pos = event->position();
    TuiMenuBoxItem* row = ItemByPoint(pos.x(), pos.y());
    FMouseDownItem = row;
    RefreshHighlights();
    if (row && row->Index() != FItemIndex) SetItemIndex(row->Index());
    FMouseSelecting = true;
}

void TuiMenuBox::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    const QPointF pos = event->position();
    TuiMenuBoxItem* row = ItemByPoint(pos.x(), pos.y());
    if (!row || row == FMoveOverItem) return;
    // Rows leave the pointer to the list, so the list wears the cursor of the row under it.
    setCursor(row->cursor());
    MoveHighlightTo(row);
    if (!FuiMenuItemsEx) return;
    TuiMenuItemEx* item = FuiMenuItemsEx->Items(row->Index());
    if (row->IsExtender() && item)
        item->SubItems.Popup(row, vgPlacementRight);
    else
        window()->setFocus(Qt::PopupFocusReason);
}

void TuiMenuBox::MoveHighlightTo(TuiMenuBoxItem* row) {
    FMoveOverItem = row;
    RefreshHighlights();
    if (!FuiMenuItemsEx) return;
    for (int i = 0; i < FuiMenuItemsEx->Count(); ++i)
        if (TuiMenuItemEx* item = FuiMenuItemsEx->Items(i); item->SubItems.Count() > 0)
            item->SubItems.CloseAll();
}

bool TuiMenuBox::TakesKeys(const TuiMenuBoxItem* row) const {
    if (!row || row->isHidden() || !FuiMenuItemsEx) return false;
    const TuiMenuItemEx* item = FuiMenuItemsEx->Items(row->Index());
    return item && item->Enabled;
}

TuiMenuBoxItem* TuiMenuBox::NextKeyRow(const TuiMenuBoxItem* from, int step) const {
    const int n = Count();
    int at = from ? from->Index() : (step > 0 ? -1 : n);
    for (int tried = 0; tried < n; ++tried) {
        at = (at + step + n) % n;
        if (TuiMenuBoxItem* row = ItemByIndex(at); TakesKeys(row)) return row;
    }
    return nullptr;
}

void TuiMenuBox::OpenSubMenuByKey(TuiMenuBoxItem* row) {
    TuiMenuItemEx* item = FuiMenuItemsEx ? FuiMenuItemsEx->Items(row->Index()) : nullptr;
    if (!item || item->SubItems.Count() == 0) return;
    item->SubItems.Popup(row, vgPlacementRight);
    TuiMenuBox* sub = item->SubItems.MenuBox();
    if (!sub || !item->SubItems.IsOpen()) return;
    if (TuiMenuBoxItem* first = sub->NextKeyRow(nullptr, 1)) {
        sub->MoveHighlightTo(first);
        sub->BringIntoView(first);
    }
}

void TuiMenuBox::keyPressEvent(QKeyEvent* event) {
    // Shortcuts with modifiers are not the menu's.
    if (!FuiMenuItemsEx ||
        (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        event->ignore();
        return;
    }
    TuiMenuBoxItem* row = FMoveOverItem;
    const bool subLevel = FuiMenuItemsEx->OwnerItem() != nullptr;
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (TuiMenuBoxItem* next = NextKeyRow(row, event->key() == Qt::Key_Down ? 1 : -1)) {
            MoveHighlightTo(next);
            BringIntoView(next);
        }
        break;
    case Qt::Key_Right:
        if (TakesKeys(row) && row->IsExtender()) OpenSubMenuByKey(row);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (!TakesKeys(row)) break;
        if (row->IsExtender()) {
            OpenSubMenuByKey(row); // a sub-menu row is never clicked: the keys open it
        } else {
            SetItemIndex(row->Index()); // the row a press selects
            FinishMenu(row, row);
        }
        break;
    case Qt::Key_Escape:
        // In the top level the popup closes the whole menu.
        if (!subLevel) {
            event->ignore();
            return;
        }
        [[fallthrough]];
    case Qt::Key_Left:
        // Back to the level above, whose highlight stays on the row this level opened from.
        if (subLevel) FuiMenuItemsEx->CloseAll();
        break;
    default:
        event->ignore();
        return;
    }
    event->accept();
}

void TuiMenuBox::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    FMoveOverItem = nullptr;
    RefreshHighlights();
}

void TuiMenuBox::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    FMoveOverItem = nullptr;
    FMouseDownItem = nullptr;
    FMouseSelecting = false;
}

void TuiMenuBox::wheelEvent(QWheelEvent* event) {
    event->accept();
    const int step = FItems.empty() ? 20 : std::max(1, FItems.front()->height());
    const int notches = event->angleDelta().y() / 120;
    if (notches) ScrollTo(FScroll - notches * step);
}

void TuiMenuBox::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    FMouseSelecting = false;
    QPointer<TuiMenuBoxItem> pressed = FMouseDownItem;
    if (FMouseDownItem) {
        FMouseDownItem = nullptr;
        FMoveOverItem = nullptr;
        RefreshHighlights();
    }
    const QPointF pos = event->position();
    TuiMenuBoxItem* released = ItemByPoint(pos.x(), pos.y());
    if (!released || !FuiMenuItemsEx || released->IsExtender()) return;
    FinishMenu(released, pressed);
}

void TuiMenuBox::FinishMenu(QPointer<TuiMenuBoxItem> released, QPointer<TuiMenuBoxItem> pressed) {
    // Pending paints and pointer events first; anything may happen meanwhile.
    QPointer<TuiMenuBox> self(this);
    for (int i = 0; i < 2; ++i)
        QCoreApplication::processEvents();
    if (!self || !FuiMenuItemsEx || !FuiMenuItemsEx->RootMenu()) return;

    TuiMenuItemsEx* level = FuiMenuItemsEx;
    TuiMenuEx* root = level->RootMenu();
    root->Items.CloseAll();
    root->Items.ResetItemIndexes(level);
    if (released && released == pressed)
        if (TuiMenuItemEx* item = level->Items(level->ItemIndex)) item->DoClick();
}
