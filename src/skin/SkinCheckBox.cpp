#include "skin/SkinCheckBox.h"

#include "skin/SkinStyle.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace skin {

namespace {
constexpr int kBoxSize = 14;
constexpr int kGap = 7;
} // namespace

CheckBox::CheckBox(QWidget* parent) : QWidget(parent), TextControl(this, kDefaultStyle) {
    setFocusPolicy(Qt::StrongFocus);
    applyLook();
}

CheckBox::CheckBox(const QString& caption, QWidget* parent) : CheckBox(parent) {
    setCaption(caption);
}

void CheckBox::setCaption(const QString& caption) {
    caption_ = caption;
    applyLook();
}

void CheckBox::setChecked(bool checked) {
    if (checked == checked_) return;
    checked_ = checked;
    update();
    emit changed();
}

void CheckBox::applyLook() {
    shown_ = shown(caption_);
    setToolTip(shown(hint()));
    setFont(currentFont());
    setCursor(skinStyle().cursor);
    updateGeometry();
    update();
}

QSize CheckBox::sizeHint() const {
    const QFontMetrics metrics(currentFont());
    return {kBoxSize + kGap + metrics.horizontalAdvance(shown_) + 2, std::max(kBoxSize, metrics.height()) + 2};
}

void CheckBox::paintEvent(QPaintEvent*) {
    const Style& look = skinStyle();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(1.5, (height() - kBoxSize) / 2.0 + 0.5, kBoxSize - 1, kBoxSize - 1);
    painter.setPen(QPen(isEnabled() ? look.frameColor : look.disabledTextColor, 1));
    painter.setBrush(look.backgroundColor);
    painter.drawRoundedRect(box, 2, 2);
    if (checked_) {
        QPainterPath tick;
        tick.moveTo(box.left() + 3, box.center().y());
        tick.lineTo(box.left() + 5.5, box.bottom() - 3.5);
        tick.lineTo(box.right() - 3, box.top() + 3.5);
        painter.setPen(QPen(isEnabled() ? look.accentColor : look.disabledTextColor, 2.2, Qt::SolidLine,
                            Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(tick);
    }
    painter.setFont(currentFont());
    painter.setPen(isEnabled() ? look.textColor : look.disabledTextColor);
    painter.drawText(rect().adjusted(kBoxSize + kGap, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     shown_);
}

void CheckBox::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) pressed_ = true;
}

void CheckBox::mouseReleaseEvent(QMouseEvent* event) {
    const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed_ = false;
    if (click) setChecked(!checked_);
}

void CheckBox::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat())
        setChecked(!checked_);
    else
        QWidget::keyPressEvent(event);
}

} // namespace skin
