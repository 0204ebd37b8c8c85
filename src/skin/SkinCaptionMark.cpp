#include "skin/SkinCaptionMark.h"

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

CaptionMark::CaptionMark(const char* defaultStyle, QWidget* parent)
    : QWidget(parent), TextControl(this, defaultStyle) {
    setFocusPolicy(Qt::StrongFocus);
    applyLook();
}

void CaptionMark::setCaption(const QString& caption) {
    caption_ = caption;
    applyLook();
}

void CaptionMark::setCheckedState(bool checked) {
    checked_ = checked;
    update();
    emit changed();
}

void CaptionMark::applyLook() {
    shown_ = shown(caption_);
    setToolTip(shown(hint()));
    setFontIfChanged(this, currentFont());
    setCursor(skinStyle().cursor);
    updateGeometry();
    update();
}

QSize CaptionMark::sizeHint() const {
    const QFontMetrics metrics(currentFont());
    return {kMarkSize + kGap + metrics.horizontalAdvance(shown_) + 2,
            std::max(kMarkSize, metrics.height()) + 2};
}

void CaptionMark::paintEvent(QPaintEvent*) {
    const Style& look = skinStyle();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF square(1.5, (height() - kMarkSize) / 2.0 + 0.5, kMarkSize - 1, kMarkSize - 1);
    painter.setPen(QPen(isEnabled() ? look.frameColor : look.disabledTextColor, 1));
    painter.setBrush(look.backgroundColor);
    paintMark(painter, square, look);
    painter.setFont(currentFont());
    painter.setPen(isEnabled() ? look.textColor : look.disabledTextColor);
    painter.drawText(rect().adjusted(kMarkSize + kGap, 0, 0, 0),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown_);
}

void CaptionMark::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) pressed_ = true;
}

void CaptionMark::mouseReleaseEvent(QMouseEvent* event) {
    const bool click =
        pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed_ = false;
    if (click) userToggle();
}

void CaptionMark::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat())
        userToggle();
    else
        QWidget::keyPressEvent(event);
}

} // namespace skin
