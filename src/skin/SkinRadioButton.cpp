#include "skin/SkinRadioButton.h"

#include "skin/SkinStyle.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace skin {

namespace {
constexpr int kMarkSize = 14;
constexpr int kGap = 7;
} // namespace

RadioButton::RadioButton(QWidget* parent) : QWidget(parent), TextControl(this, kDefaultStyle) {
    setFocusPolicy(Qt::StrongFocus);
    applyLook();
}

RadioButton::RadioButton(const QString& caption, const QString& groupName, QWidget* parent)
    : RadioButton(parent) {
    groupName_ = groupName;
    setCaption(caption);
}

void RadioButton::setCaption(const QString& caption) {
    caption_ = caption;
    applyLook();
}

void RadioButton::setGroupName(const QString& name) {
    groupName_ = name;
}

void RadioButton::setChecked(bool checked) {
    if (checked == checked_) return;
    if (checked) {
        // The button that loses the selection reports first, the new one last.
        QWidget* const own = window();
        const QList<RadioButton*> all = own->findChildren<RadioButton*>();
        for (RadioButton* other : all) {
            if (other == this || !other->checked_ || other->groupName_ != groupName_) continue;
            if (other->window() != own) continue; // a dialog owned by this window is a window of its own
            if (groupName_.isEmpty() && other->parentWidget() != parentWidget()) continue;
            other->setCheckedState(false);
        }
    }
    setCheckedState(checked);
}

void RadioButton::setCheckedState(bool checked) {
    checked_ = checked;
    update();
    emit changed();
}

void RadioButton::applyLook() {
    shown_ = shown(caption_);
    setToolTip(shown(hint()));
    setFont(currentFont());
    setCursor(skinStyle().cursor);
    updateGeometry();
    update();
}

QSize RadioButton::sizeHint() const {
    const QFontMetrics metrics(currentFont());
    return {kMarkSize + kGap + metrics.horizontalAdvance(shown_) + 2, std::max(kMarkSize, metrics.height()) + 2};
}

void RadioButton::paintEvent(QPaintEvent*) {
    const Style& look = skinStyle();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF ring(1.5, (height() - kMarkSize) / 2.0 + 0.5, kMarkSize - 1, kMarkSize - 1);
    painter.setPen(QPen(isEnabled() ? look.frameColor : look.disabledTextColor, 1));
    painter.setBrush(look.backgroundColor);
    painter.drawEllipse(ring);
    if (checked_) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(isEnabled() ? look.accentColor : look.disabledTextColor);
        painter.drawEllipse(ring.adjusted(3.5, 3.5, -3.5, -3.5));
    }
    painter.setFont(currentFont());
    painter.setPen(isEnabled() ? look.textColor : look.disabledTextColor);
    painter.drawText(rect().adjusted(kMarkSize + kGap, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     shown_);
}

void RadioButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) pressed_ = true;
}

void RadioButton::mouseReleaseEvent(QMouseEvent* event) {
    const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed_ = false;
    if (click) setChecked(true);
}

void RadioButton::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat())
        setChecked(true);
    else
        QWidget::keyPressEvent(event);
}

} // namespace skin
