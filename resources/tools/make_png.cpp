// Build tool: renders an SVG drawing of the project into a PNG file at the drawing's own size
// (the cursor pictures, which the programs load from their folder as image files), or at a
// square size given (the suite's icon for each size of the desktop's icon theme).
//
//     kx_make_png <in.svg> <out.png> [size]

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    const int size = argc == 4 ? std::atoi(argv[3]) : 0;
    if ((argc != 3 && argc != 4) || (argc == 4 && (size < 1 || size > 1024))) {
        std::fprintf(stderr, "usage: kx_make_png <in.svg> <out.png> [size, 1 to 1024]\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QSvgRenderer svg(QString::fromLocal8Bit(argv[1]));
    if (!svg.isValid()) {
        std::fprintf(stderr, "kx_make_png: %s is no drawing\n", argv[1]);
        return 1;
    }
    QImage image(size ? QSize(size, size) : svg.defaultSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    svg.render(&painter);
    painter.end();
    if (!image.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::fprintf(stderr, "kx_make_png: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
