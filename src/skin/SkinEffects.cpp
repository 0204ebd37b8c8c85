#include "skin/SkinEffects.h"

#include "skin/SkinPicture.h"

#include <QEvent>
#include <QPainter>

#include <algorithm>
#include <vector>

namespace skin {

namespace {

// One box pass along a line of n samples spaced `step` bytes apart.
void boxLine(uchar* data, int n, int step, int radius, std::vector<int>& buffer) {
    buffer.resize(size_t(n));
    for (int i = 0; i < n; ++i)
        buffer[size_t(i)] = data[i * step];
    const int window = 2 * radius + 1;
    int sum = 0;
    for (int i = -radius; i <= radius; ++i)
        sum += (i >= 0 && i < n) ? buffer[size_t(i)] : 0;
    for (int i = 0; i < n; ++i) {
        data[i * step] = uchar(sum / window);
        const int leaving = i - radius;
        const int entering = i + radius + 1;
        if (leaving >= 0) sum -= buffer[size_t(leaving)];
        if (entering < n) sum += buffer[size_t(entering)];
    }
}

} // namespace

void blurAlpha(QImage& alpha, int radius) {
    if (alpha.format() != QImage::Format_Alpha8 || radius <= 0 || alpha.isNull()) return;
    const int pass = std::max(1, radius / 3);
    std::vector<int> buffer;
    const int w = alpha.width();
    const int h = alpha.height();
    const int stride = int(alpha.bytesPerLine());
    uchar* bits = alpha.bits();
    for (int round = 0; round < 3; ++round) {
        for (int y = 0; y < h; ++y)
            boxLine(bits + y * stride, w, 1, pass, buffer);
        for (int x = 0; x < w; ++x)
            boxLine(bits + x, h, stride, pass, buffer);
    }
}

GlowEffect::GlowEffect(QWidget* target, const QColor& color, int softness, QPoint offset, qreal strength)
    : QWidget(target ? target->parentWidget() : nullptr), target_(target), color_(color),
      softness_(std::max(1, softness)), offset_(offset), strength_(strength) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    if (target_) target_->installEventFilter(this);
    follow();
}

GlowEffect* GlowEffect::glow(QWidget* target, const QColor& color, int softness) {
    return new GlowEffect(target, color, softness, {}, 1.6);
}

GlowEffect* GlowEffect::shadow(QWidget* target, const QColor& color, int softness, QPoint offset) {
    return new GlowEffect(target, color, softness, offset, 1.0);
}

void GlowEffect::setActive(bool active) {
    active_ = active;
    follow();
}

bool GlowEffect::eventFilter(QObject* watched, QEvent* event) {
    if (watched == target_) {
        switch (event->type()) {
        case QEvent::Resize:
            halo_ = {};
            [[fallthrough]];
        case QEvent::Move:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::ShowToParent:
        case QEvent::HideToParent:
            follow();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void GlowEffect::follow() {
    if (!target_) {
        hide();
        return;
    }
    const QRect area =
        target_->geometry().adjusted(-softness_, -softness_, softness_, softness_).translated(offset_);
    setGeometry(area);
    setVisible(active_ && !target_->isHidden());
    stackUnder(target_);
}

QImage GlowEffect::outline() const {
    QImage shape(target_->size(), QImage::Format_ARGB32_Premultiplied);
    shape.fill(Qt::transparent);
    QPainter painter(&shape);
    if (auto* picture = qobject_cast<Picture*>(target_.data());
        picture && !picture->renderedPixmap().isNull()) {
        const QPixmap pixmap = picture->renderedPixmap();
        painter.drawPixmap((shape.width() - pixmap.width()) / 2, (shape.height() - pixmap.height()) / 2,
                           pixmap);
    } else {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        painter.drawRoundedRect(QRectF(shape.rect()), 2, 2);
    }
    return shape;
}

QImage GlowEffect::halo() {
    if (!target_ || target_->size().isEmpty()) return {};
    if (!halo_.isNull()) return halo_;
    const QImage shape = outline();
    QImage alpha(shape.size() + QSize(2 * softness_, 2 * softness_), QImage::Format_Alpha8);
    alpha.fill(0);
    {
        QPainter painter(&alpha);
        painter.drawImage(softness_, softness_, shape);
    }
    blurAlpha(alpha, softness_);
    if (strength_ != 1.0) {
        for (int y = 0; y < alpha.height(); ++y) {
            uchar* line = alpha.scanLine(y);
            for (int x = 0; x < alpha.width(); ++x)
                line[x] = uchar(std::min(255.0, line[x] * strength_));
        }
    }
    halo_ = QImage(alpha.size(), QImage::Format_ARGB32_Premultiplied);
    halo_.fill(color_);
    QPainter painter(&halo_);
    painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    painter.drawImage(0, 0, alpha);
    return halo_;
}

void GlowEffect::refresh() {
    halo_ = {};
    update();
}

void GlowEffect::paintEvent(QPaintEvent*) {
    const QImage image = halo();
    if (image.isNull()) return;
    QPainter painter(this);
    painter.drawImage(0, 0, image);
}

} // namespace skin
