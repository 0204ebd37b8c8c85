#include "skin/SkinBusyIndicator.h"

#include "skin/SkinStyle.h"

#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace skin {

namespace {
constexpr int kSegments = 12;
}

BusyIndicator::BusyIndicator(QWidget* parent) : QWidget(parent), timer_(new QTimer(this)) {
    timer_->setInterval(kFrameInterval);
    connect(timer_, &QTimer::timeout, this, [this] {
        ++frame_;
        update();
    });
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
}

void BusyIndicator::start() {
    frame_ = 0;
    show();
    raise();
    timer_->start();
}

void BusyIndicator::stop() {
    timer_->stop();
    hide();
}

bool BusyIndicator::isRunning() const {
    return timer_->isActive();
}

void BusyIndicator::paintEvent(QPaintEvent*) {
    const QColor accent = styleByName(QStringLiteral("aniindicatorstyle"), QStringLiteral("trackbarstyle")).accentColor;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal side = std::min(width(), height());
    painter.translate(width() / 2.0, height() / 2.0);
    const qreal outer = side / 2.0 - 1;
    const qreal inner = outer * 0.55;
    const qreal thickness = std::max<qreal>(2.0, side / 12.0);
    const int head = frame_ % kSegments;
    for (int i = 0; i < kSegments; ++i) {
        // The segment at the head is brightest; the ones behind it fade out.
        const int behind = (head - i + kSegments) % kSegments;
        QColor color = accent;
        color.setAlphaF(std::max(0.15, 1.0 - behind / double(kSegments)));
        painter.setPen(QPen(color, thickness, Qt::SolidLine, Qt::RoundCap));
        const qreal angle = 2 * M_PI * i / kSegments;
        painter.drawLine(QPointF(std::sin(angle) * inner, -std::cos(angle) * inner),
                         QPointF(std::sin(angle) * outer, -std::cos(angle) * outer));
    }
    painter.end();
    emit framePainted();
}

} // namespace skin
