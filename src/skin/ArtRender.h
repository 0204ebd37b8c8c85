#pragma once
// Renders one drawing file of the skin at a size: an SVG drawn anti-aliased onto transparency, or
// a raster picture scaled smoothly, both as premultiplied ARGB32. The skin's run-time path and the
// build tool that draws the picture book share it, so a picture drawn ahead is exactly the one the
// run time would draw. Knows no names or folders; a file that cannot be read gives a null image.

#include <QImage>
#include <QSize>
#include <QString>

namespace skin {

QImage renderArtFile(const QString& path, const QSize& size);

} // namespace skin
