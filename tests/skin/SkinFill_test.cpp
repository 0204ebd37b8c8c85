// Fills: what each kind paints into a rectangle.

#include "skin/SkinFill.h"
#include "support/GuiApp.h"

#include <gtest/gtest.h>

#include <QPainter>

namespace {

QImage painted(const skin::Fill& fill, QSize size = {8, 4}) {
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    fill.paint(painter, QRectF(QPointF(0, 0), QSizeF(size)));
    return image;
}

TEST(SkinFill, EachKindPaintsItsArea) {
    kxtest::guiApp();
    QImage halves(2, 1, QImage::Format_ARGB32);
    halves.setPixelColor(0, 0, Qt::red);
    halves.setPixelColor(1, 0, Qt::blue);
    struct Case {
        const char* name;
        skin::Fill fill;
        QPoint at;
        QColor expected;
    } cases[] = {
        {"solid", skin::Fill::solid(0xff00ff00), {5, 2}, Qt::green},
        {"none leaves the area", skin::Fill::none(), {5, 2}, Qt::white},
        {"stretched picture, left half",
         skin::Fill::picture(halves, skin::WrapMode::TileStretch),
         {1, 1},
         Qt::red},
        {"stretched picture, right half",
         skin::Fill::picture(halves, skin::WrapMode::TileStretch),
         {6, 1},
         Qt::blue},
        {"tiled picture repeats", skin::Fill::picture(halves, skin::WrapMode::Tile), {2, 1}, Qt::red},
        {"tiled picture repeats", skin::Fill::picture(halves, skin::WrapMode::Tile), {3, 1}, Qt::blue},
        {"picture at its own size, inside",
         skin::Fill::picture(halves, skin::WrapMode::TileOriginal),
         {1, 0},
         Qt::blue},
        {"picture at its own size, beyond",
         skin::Fill::picture(halves, skin::WrapMode::TileOriginal),
         {3, 0},
         Qt::white},
        {"gradient, top",
         skin::Fill::gradient({{0, Qt::black}, {1, Qt::white}}),
         {4, 0},
         QColor(0x20, 0x20, 0x20)},
    };
    for (const Case& c : cases) {
        const QColor got = painted(c.fill).pixelColor(c.at);
        if (c.fill.kind == skin::FillKind::Gradient)
            EXPECT_LT(got.red(), 0x40) << c.name;
        else
            EXPECT_EQ(got, c.expected) << c.name;
    }
    EXPECT_TRUE(skin::Fill::none().isEmpty());
    EXPECT_TRUE(skin::Fill::picture(QImage()).isEmpty());
    EXPECT_FALSE(skin::Fill().isEmpty()) << "the default is opaque black";
}

} // namespace
