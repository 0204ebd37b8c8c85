#pragma once
// The skin's pictures, drawn for this project and built into the program (resources/art):
// SVG drawings rendered at the size a control needs, or PNG images scaled to it. Their own
// sizes come from a table the build writes, so no drawing is parsed to learn its size.

#include <QImage>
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

// The pictures the windows show at start are drawn at build time at the sizes they use
// (resources/art/prerendered.txt); art() takes those and renders only the others. These two
// give either source alone: the one drawn ahead (a null image when there is none of that size)
// and the drawing rendered now.
QImage prerenderedArt(const QString& name, const QSize& size);
QImage renderArt(const QString& name, const QSize& size);

// Once the windows stand: the program's mapping of the pictures drawn ahead is handed back.
// The pixels stay in the program file and the system's cache; a later drawing maps them again.
void releaseArtPages();

} // namespace skin
