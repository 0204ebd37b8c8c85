#pragma once
// The skin's pictures, drawn for this project and built into the program (resources/art):
// SVG drawings rendered at the size a control needs, or PNG images scaled to it.

#include <QPixmap>
#include <QSize>
#include <QString>

namespace skin {

bool hasArt(const QString& name);
// The drawing's own size; an empty size when there is no such picture.
QSize artSize(const QString& name);
// The picture rendered to exactly that size (a null pixmap when there is no such picture or
// the size is empty). Rendered pictures are cached.
QPixmap art(const QString& name, const QSize& size);
// The picture rendered as large as fits into the size, keeping its proportions.
QPixmap artFitted(const QString& name, const QSize& box);

} // namespace skin
