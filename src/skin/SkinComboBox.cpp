#include "skin/SkinComboBox.h"

#include "skin/PopupHost.h"
#include "skin/SkinStyle.h"

#include <QActionGroup>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace skin {

namespace {
constexpr int kArrowArea = 20;
}

ComboBox::ComboBox(QWidget* parent) : QWidget(parent), TextControl(this, kDefaultStyle) {
    setFocusPolicy(Qt::StrongFocus);
    applyLook();
}

void ComboBox::clear() {
    setItems({});
}

void ComboBox::addItem(const QString& text) {
    items_.append(text);
    update();
}

void ComboBox::setItems(const QStringList& items) {
    items_ = items;
    update();
    if (index_ >= count()) setItemIndex(-1);
}

QString ComboBox::itemText(int index) const {
    return index >= 0 && index < count() ? items_[index] : QString();
}

void ComboBox::setItemIndex(int index) {
    if (index < 0 || index >= count()) index = -1;
    if (index == index_) return;
    index_ = index;
    update();
    emit changed();
}

void ComboBox::showPopup() {
    if (popup_ || items_.isEmpty()) return;
    const Style& look = skinStyle();
    popup_ = new QMenu(this);
    popup_->setFont(currentFont());
    popup_->setStyleSheet(QStringLiteral("QMenu { background: %1; color: %2; border: 1px solid %3; }"
                                         "QMenu::item { padding: 4px 12px; }"
                                         "QMenu::item:selected { background: %4; }")
                              .arg(look.backgroundColor.name(), look.textColor.name(), look.frameColor.name(),
                                   look.accentColor.name()));
    popup_->setMinimumWidth(width());
    auto* choices = new QActionGroup(popup_);
    QAction* current = nullptr;
    for (int i = 0; i < count(); ++i) {
        QAction* action = popup_->addAction(items_[i]);
        action->setCheckable(true);
        action->setChecked(i == index_);
        if (i == index_) current = action;
        choices->addAction(action);
        connect(action, &QAction::triggered, this, [this, i] { setItemIndex(i); });
    }
    QMenu* open = popup_;
    connect(open, &QMenu::aboutToHide, this, [this, open] {
        if (popup_ == open) popup_ = nullptr;
        open->deleteLater();
    });
    open->popup(screenPosition(*this, QPoint(0, height())));
    // The keys start from the item shown: Down goes to the next one.
    if (current) open->setActiveAction(current);
}

void ComboBox::applyLook() {
    setToolTip(shown(hint()));
    setFontIfChanged(this, currentFont());
    setCursor(skinStyle().cursor);
    updateGeometry();
    update();
}

QSize ComboBox::sizeHint() const {
    const QFontMetrics metrics(currentFont());
    int widest = 40;
    for (const QString& item : items_)
        widest = std::max(widest, metrics.horizontalAdvance(item));
    return {widest + kArrowArea + 12, metrics.height() + 8};
}

void ComboBox::paintEvent(QPaintEvent*) {
    const Style& look = skinStyle();
    QPainter painter(this);
    paintFieldFrame(painter, rect(), look);

    const QColor ink = isEnabled() ? look.textColor : look.disabledTextColor;
    QPainterPath arrow;
    const QPointF centre(width() - kArrowArea / 2.0, height() / 2.0);
    arrow.moveTo(centre + QPointF(-4, -2));
    arrow.lineTo(centre + QPointF(4, -2));
    arrow.lineTo(centre + QPointF(0, 3));
    arrow.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(isEnabled() ? look.accentColor : look.disabledTextColor);
    painter.drawPath(arrow);

    painter.setFont(currentFont());
    painter.setPen(ink);
    painter.drawText(rect().adjusted(8, 0, -kArrowArea, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     currentText());
}

void ComboBox::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) showPopup();
}

void ComboBox::keyPressEvent(QKeyEvent* event) {
    KeyPress press{event->key(), event->text(), event->modifiers()};
    emit keyDown(&press);
    if (press.eaten()) return event->accept();
    switch (press.key) {
    case Qt::Key_Up: setItemIndex(std::max(0, index_ - 1)); break;
    case Qt::Key_Down:
        if (press.modifiers & Qt::AltModifier)
            showPopup();
        else
            setItemIndex(std::min(count() - 1, index_ + 1));
        break;
    case Qt::Key_Home: setItemIndex(0); break;
    case Qt::Key_End: setItemIndex(count() - 1); break;
    case Qt::Key_Space:
    case Qt::Key_F4: showPopup(); break;
    default: QWidget::keyPressEvent(event);
    }
}

} // namespace skin
