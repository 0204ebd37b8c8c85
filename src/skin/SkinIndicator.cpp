#include "skin/SkinIndicator.h"

#include "skin/SkinStyle.h"

#include <QPainter>

namespace skin {

Indicator::Indicator(const QString& caption, QWidget* parent)
    : QWidget(parent), TextControl(this, kDefaultStyle), caption_(caption) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    applyLook();
}

void Indicator::setCaption(const QString& caption) {
    caption_ = caption;
    update();
}

void Indicator::setDotColor(const QColor& color) {
    dot_ = color;
    update();
}

void Indicator::applyLook() {
    setFontIfChanged(this, currentFont());
    setToolTip(shown(hint()));
    update();
}

void Indicator::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int side = std::min(height(), 12);
    const QRectF dot(1, (height() - side) / 2.0, side, side);
    QRadialGradient shine(dot.center() - QPointF(side / 5.0, side / 5.0), side * 0.7);
    shine.setColorAt(0, dot_.lighter(160));
    shine.setColorAt(1, dot_);
    painter.setPen(dot_.darker(180));
    painter.setBrush(shine);
    painter.drawEllipse(dot);
    painter.setPen(skinStyle().textColor);
    painter.setFont(currentFont());
    painter.drawText(QRect(side + 7, 0, width() - side - 7, height()), Qt::AlignLeft | Qt::AlignVCenter,
                     shownCaption());
}

} // namespace skin
