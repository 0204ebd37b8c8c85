#include "skin/SkinListBox.h"

#include "skin/SkinArt.h"
#include "skin/SkinNumberBox.h"
#include "skin/SkinStyle.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>

namespace skin {

namespace {

constexpr int kWheelStep = 40; // pixels per wheel notch

int pictureIndex(const ListRowTemplate& tmpl, const QString& binding) {
    for (std::size_t i = 0; i < tmpl.pictures.size(); ++i)
        if (tmpl.pictures[i].binding == binding) return static_cast<int>(i);
    return -1;
}

const ListRowTemplate::Spin* spinPart(const ListRowTemplate& tmpl, const QString& binding) {
    for (const ListRowTemplate::Spin& spin : tmpl.spins)
        if (spin.binding == binding) return &spin;
    return nullptr;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// ListRow

ListRow::ListRow(const ListRowTemplate& tmpl, ListBox* box, QWidget* canvas)
    : QWidget(canvas), template_(&tmpl), box_(box) {
    pictureVisible_.reserve(tmpl.pictures.size());
    for (const ListRowTemplate::Picture& picture : tmpl.pictures)
        pictureVisible_.push_back(picture.visible);
    // A row ignores clicks, so they reach the box, which selects; a shown spin box takes its own.
}

void ListRow::setText(const QString& text) {
    if (text == text_) return;
    text_ = text;
    update();
}

bool ListRow::hasPart(const QString& binding) const {
    return pictureIndex(*template_, binding) >= 0 || spinPart(*template_, binding) != nullptr;
}

bool ListRow::isPictureVisible(const QString& binding) const {
    const int i = pictureIndex(*template_, binding);
    return i >= 0 && pictureVisible_[static_cast<std::size_t>(i)];
}

void ListRow::setPictureVisible(const QString& binding, bool visible) {
    const int i = pictureIndex(*template_, binding);
    if (i < 0 || pictureVisible_[static_cast<std::size_t>(i)] == visible) return;
    pictureVisible_[static_cast<std::size_t>(i)] = visible;
    update();
}

QRect ListRow::placed(const QRect& at) const {
    return at.x() < 0 ? at.translated(width(), 0) : at;
}

NumberBox* ListRow::spinBox(const QString& binding) {
    if (NumberBox* made = existingSpinBox(binding)) return made;
    const ListRowTemplate::Spin* spin = spinPart(*template_, binding);
    if (!spin) return nullptr;
    // Made on demand: most rows never edit, and a list of a hundred rows must build fast.
    auto* box = new NumberBox(this);
    box->setObjectName(binding);
    box->setRange(spin->minimum, spin->maximum);
    box->setStep(spin->step);
    box->setGeometry(placed(spin->at));
    box->hide();
    spins_[binding] = box;
    return box;
}

NumberBox* ListRow::existingSpinBox(const QString& binding) const {
    const auto it = spins_.find(binding);
    return it == spins_.end() ? nullptr : it->second;
}

void ListRow::paintEvent(QPaintEvent*) {
    const Style& look = box_->skinStyle();
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    if (selected_) {
        QColor fill = look.accentColor;
        fill.setAlpha(box_->isEnabled() ? 150 : 70);
        painter.fillRect(rect(), fill);
    }
    const QColor textColor = box_->isEnabled() ? look.textColor : look.disabledTextColor;
    painter.setPen(textColor);
    painter.setFont(skinFont(template_->fontPixelSize));
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;

    int captionLeft = template_->captionLeft;
    if (!template_->captionArt.isEmpty()) {
        const int side = std::max(height() - 8, 4);
        painter.drawPixmap(captionLeft, (height() - side) / 2,
                           artFitted(template_->captionArt, {side, side}));
        captionLeft += side + 4;
    }
    if (!template_->caption.isEmpty())
        painter.drawText(QRect(captionLeft, 0, width() - captionLeft, height()), flags,
                         translateText(template_->caption));
    if (!text_.isEmpty())
        painter.drawText(QRect(template_->textLeft, 0, width() - template_->textLeft, height()), flags,
                         text_);

    for (std::size_t i = 0; i < template_->pictures.size(); ++i) {
        if (!pictureVisible_[i]) continue;
        const QRect at = placed(template_->pictures[i].at);
        painter.drawPixmap(at.topLeft(), artFitted(template_->pictures[i].art, at.size()));
    }
    painter.setPen(look.frameColor);
    painter.drawLine(0, height() - 1, width(), height() - 1);
}

// ---------------------------------------------------------------------------------------------
// ListBox

ListBox::ListBox(QWidget* parent)
    : QWidget(parent), TextControl(this, kDefaultStyle), canvas_(new QWidget(this)) {
    setFocusPolicy(Qt::StrongFocus);
    applyLook();
}

ListBox::~ListBox() = default;

void ListBox::addTemplate(const ListRowTemplate& tmpl) {
    templates_[tmpl.name] = tmpl;
    update();
}

bool ListBox::hasTemplate(const QString& name) const {
    return templates_.count(name) > 0;
}

ListRow* ListBox::addRow(const QString& templateName, const QString& text) {
    const auto it = templates_.find(templateName);
    if (it == templates_.end()) return nullptr;
    auto* row = new ListRow(it->second, this, canvas_);
    row->index_ = count();
    row->text_ = text;
    row->setGeometry(0, contentHeight_, width(), it->second.height);
    tops_.push_back(contentHeight_);
    rows_.push_back(row);
    contentHeight_ += it->second.height;
    placeCanvas();
    row->show();
    return row;
}

ListRow* ListBox::row(int index) const {
    return index >= 0 && index < count() ? rows_[static_cast<std::size_t>(index)] : nullptr;
}

void ListBox::clear() {
    // A row may be emptied from inside an event of its own spin box: it goes once that is over.
    for (ListRow* row : rows_) {
        row->hide();
        row->deleteLater();
    }
    rows_.clear();
    tops_.clear();
    contentHeight_ = 0;
    selected_ = -1;
    offset_ = 0;
    placeCanvas();
}

void ListBox::setSelectedIndex(int index) {
    if (!row(index)) index = -1;
    if (index == selected_) return;
    if (ListRow* old = row(selected_)) {
        old->selected_ = false;
        old->update();
    }
    selected_ = index;
    if (ListRow* now = row(selected_)) {
        now->selected_ = true;
        now->update();
        ensureVisible(selected_);
    }
    emit changed();
}

int ListBox::maximumScroll() const {
    return std::max(0, contentHeight_ - height());
}

void ListBox::setScrollOffset(int pixels) {
    offset_ = std::clamp(pixels, 0, maximumScroll());
    placeCanvas();
}

void ListBox::ensureVisible(int index) {
    const int top = tops_[static_cast<std::size_t>(index)];
    const int bottom = top + rows_[static_cast<std::size_t>(index)]->height();
    if (top < offset_)
        setScrollOffset(top);
    else if (bottom > offset_ + height())
        setScrollOffset(bottom - height());
}

void ListBox::placeCanvas() {
    offset_ = std::clamp(offset_, 0, maximumScroll());
    canvas_->setGeometry(0, -offset_, width(), std::max(contentHeight_, height()));
}

void ListBox::applyLook() {
    setFontIfChanged(this, currentFont());
    update();
    for (ListRow* row : rows_)
        row->update();
}

int ListBox::rowAt(QPoint point) const {
    const int y = point.y() + offset_;
    if (y < 0 || y >= contentHeight_) return -1;
    const auto it = std::upper_bound(tops_.begin(), tops_.end(), y);
    return static_cast<int>(it - tops_.begin()) - 1;
}

void ListBox::paintEvent(QPaintEvent*) {
    const Style& look = skinStyle();
    QPainter painter(this);
    painter.fillRect(rect(), look.backgroundColor);
    painter.setPen(look.frameColor);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void ListBox::resizeEvent(QResizeEvent*) {
    for (ListRow* row : rows_)
        row->resize(width(), row->height());
    placeCanvas();
}

void ListBox::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const int index = rowAt(event->position().toPoint());
    if (index < 0) return;
    setSelectedIndex(index);
    emit clicked();
}

void ListBox::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const int index = rowAt(event->position().toPoint());
    if (index < 0) return;
    setSelectedIndex(index);
    emit doubleClicked();
}

void ListBox::wheelEvent(QWheelEvent* event) {
    scrollBy(-event->angleDelta().y() * kWheelStep / 120);
    event->accept();
}

void ListBox::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Up:
        if (selected_ > 0) setSelectedIndex(selected_ - 1);
        break;
    case Qt::Key_Down:
        if (selected_ < count() - 1) setSelectedIndex(selected_ + 1);
        break;
    case Qt::Key_Home:
        if (count() > 0) setSelectedIndex(0);
        break;
    case Qt::Key_End:
        if (count() > 0) setSelectedIndex(count() - 1);
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

} // namespace skin
