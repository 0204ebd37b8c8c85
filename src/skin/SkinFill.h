#pragma once
// A fill of the skin: nothing, one colour, a linear gradient, or a picture (tiled, drawn once
// at its own size, or stretched over the area). Menus and other painted parts carry fills as
// values and paint them into rectangles or use them as the brush of a path or a text.
// Nothing here knows a control.

#include <QBrush>
#include <QColor>
#include <QGradientStops>
#include <QImage>
#include <QPointF>
#include <QRectF>

class QPainter;
class QPainterPath;

namespace skin {

enum class FillKind { None, Solid, Gradient, Bitmap };

// How a picture covers the area it fills.
enum class WrapMode {
    Tile,         // repeated from the area's corner
    TileOriginal, // once, at its own size, in the area's corner
    TileStretch,  // scaled to the area
};

struct Fill {
    FillKind kind = FillKind::Solid;
    QColor color = QColor::fromRgba(0xff000000);
    // Gradient: stops from start to stop, both given within the unit square of the area.
    QGradientStops stops;
    QPointF start{0, 0};
    QPointF stop{0, 1};
    // Picture.
    QImage bitmap;
    WrapMode wrap = WrapMode::Tile;

    static Fill solid(QRgb argb);
    static Fill gradient(const QGradientStops& stops, QPointF start = {0, 0}, QPointF stop = {0, 1});
    static Fill picture(const QImage& image, WrapMode wrap = WrapMode::TileStretch);
    static Fill none();

    // True when painting it leaves the area as it was.
    bool isEmpty() const;
    // Paints the whole rectangle (a stretched picture is scaled to it).
    void paint(QPainter& painter, const QRectF& area) const;
    // Fills a path whose bounds stand for the area.
    void paint(QPainter& painter, const QPainterPath& path) const;
    // A brush for texts and outlines within the area (a picture brush is tiled).
    QBrush brushFor(const QRectF& area) const;

    bool operator==(const Fill& other) const;
};

} // namespace skin
