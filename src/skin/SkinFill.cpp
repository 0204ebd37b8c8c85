#include "skin/SkinFill.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace skin {

Fill Fill::solid(QRgb argb) {
    Fill f;
    f.kind = FillKind::Solid;
    f.color = QColor::fromRgba(argb);
    return f;
}

Fill Fill::gradient(const QGradientStops& stops, QPointF start, QPointF stop) {
    Fill f;
    f.kind = FillKind::Gradient;
    f.stops = stops;
    f.start = start;
    f.stop = stop;
    return f;
}

Fill Fill::picture(const QImage& image, WrapMode wrap) {
    Fill f;
    f.kind = FillKind::Bitmap;
    f.bitmap = image;
    f.wrap = wrap;
    return f;
}

Fill Fill::none() {
    Fill f;
    f.kind = FillKind::None;
    return f;
}

bool Fill::isEmpty() const {
    switch (kind) {
    case FillKind::None:
        return true;
    case FillKind::Solid:
        return color.alpha() == 0;
    case FillKind::Gradient:
        return stops.isEmpty();
    case FillKind::Bitmap:
        return bitmap.isNull();
    }
    return true;
}

QBrush Fill::brushFor(const QRectF& area) const {
    switch (kind) {
    case FillKind::None:
        return Qt::NoBrush;
    case FillKind::Solid:
        return QBrush(color);
    case FillKind::Gradient: {
        QLinearGradient g(area.left() + start.x() * area.width(), area.top() + start.y() * area.height(),
                          area.left() + stop.x() * area.width(), area.top() + stop.y() * area.height());
        g.setStops(stops);
        return QBrush(g);
    }
    case FillKind::Bitmap: {
        if (bitmap.isNull()) return Qt::NoBrush;
        QBrush b(bitmap);
        b.setTransform(QTransform::fromTranslate(area.left(), area.top()));
        return b;
    }
    }
    return Qt::NoBrush;
}

void Fill::paint(QPainter& painter, const QRectF& area) const {
    if (isEmpty() || area.isEmpty()) return;
    if (kind == FillKind::Bitmap && wrap == WrapMode::TileStretch) {
        painter.save();
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(area, bitmap);
        painter.restore();
        return;
    }
    if (kind == FillKind::Bitmap && wrap == WrapMode::TileOriginal) {
        painter.save();
        painter.setClipRect(area, Qt::IntersectClip);
        painter.drawImage(area.topLeft(), bitmap);
        painter.restore();
        return;
    }
    painter.fillRect(area, brushFor(area));
}

void Fill::paint(QPainter& painter, const QPainterPath& path) const {
    if (isEmpty() || path.isEmpty()) return;
    const QRectF area = path.boundingRect();
    if (kind == FillKind::Bitmap && wrap == WrapMode::TileStretch) {
        painter.save();
        painter.setClipPath(path, Qt::IntersectClip);
        paint(painter, area);
        painter.restore();
        return;
    }
    painter.fillPath(path, brushFor(area));
}

bool Fill::operator==(const Fill& other) const {
    return kind == other.kind && color == other.color && stops == other.stops && start == other.start &&
           stop == other.stop && bitmap == other.bitmap && wrap == other.wrap;
}

} // namespace skin
