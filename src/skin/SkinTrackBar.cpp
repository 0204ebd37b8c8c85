#include "skin/SkinTrackBar.h"

#include "skin/SkinStyle.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace skin {

namespace {
constexpr int kThumbWidth = 12;
constexpr int kThumbHeight = 16;
constexpr int kTrackHeight = 4;
} // namespace

TrackBar::TrackBar(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setCursor(styleByName(styleName_, kDefaultStyle).cursor);
}

void TrackBar::setPosition(int position) {
    const int clamped = std::clamp(position, min_, max_);
    if (clamped == position_) return;
    position_ = clamped;
    update();
    emit changed();
}

void TrackBar::setRange(int min, int max) {
    min_ = min;
    max_ = std::max(min, max);
    update();
    setPosition(position_);
}

void TrackBar::setStep(int step) {
    step_ = std::max(1, step);
}

void TrackBar::setStyleLookup(const QString& name) {
    styleName_ = name;
    setCursor(styleByName(styleName_, kDefaultStyle).cursor);
    update();
}

QSize TrackBar::sizeHint() const {
    return {150, kThumbHeight + 6};
}

QRect TrackBar::thumbRect() const {
    const int span = std::max(1, width() - kThumbWidth);
    const double fraction = max_ > min_ ? double(position_ - min_) / double(max_ - min_) : 0.0;
    const int x = int(std::lround(fraction * span));
    return {x, (height() - kThumbHeight) / 2, kThumbWidth, kThumbHeight};
}

int TrackBar::positionAt(int x) const {
    const int span = std::max(1, width() - kThumbWidth);
    const double fraction = std::clamp(double(x - kThumbWidth / 2) / span, 0.0, 1.0);
    const double raw = fraction * (max_ - min_);
    // The user's positions are whole steps from the minimum.
    const long steps = std::lround(raw / step_);
    return int(std::min<long>(max_, min_ + steps * long(step_)));
}

void TrackBar::paintEvent(QPaintEvent*) {
    const Style& look = styleByName(styleName_, kDefaultStyle);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect thumb = thumbRect();
    const QRectF track(kThumbWidth / 2.0, (height() - kTrackHeight) / 2.0, width() - kThumbWidth, kTrackHeight);
    painter.setPen(Qt::NoPen);
    painter.setBrush(look.frameColor);
    painter.drawRoundedRect(track, 2, 2);
    QRectF filled = track;
    filled.setRight(thumb.center().x());
    painter.setBrush(isEnabled() ? look.accentColor : look.disabledTextColor);
    painter.drawRoundedRect(filled, 2, 2);
    painter.setPen(QPen(look.frameColor, 1));
    painter.setBrush(isEnabled() ? look.textColor : look.disabledTextColor);
    painter.drawRoundedRect(QRectF(thumb).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
}

void TrackBar::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    dragging_ = true;
    setPosition(positionAt(event->position().toPoint().x()));
}

void TrackBar::mouseMoveEvent(QMouseEvent* event) {
    if (dragging_) setPosition(positionAt(event->position().toPoint().x()));
}

void TrackBar::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) dragging_ = false;
}

void TrackBar::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Down: setPosition(position_ - step_); break;
    case Qt::Key_Right:
    case Qt::Key_Up: setPosition(position_ + step_); break;
    case Qt::Key_Home: setPosition(min_); break;
    case Qt::Key_End: setPosition(max_); break;
    default: QWidget::keyPressEvent(event);
    }
}

void TrackBar::wheelEvent(QWheelEvent* event) {
    const int delta = event->angleDelta().y();
    if (delta == 0) return QWidget::wheelEvent(event);
    setPosition(position_ + (delta > 0 ? step_ : -step_));
    event->accept();
}

} // namespace skin
