// Build tool: the skin's picture book. Reads every drawing of resources/art once and writes one
// file that the skin library carries as a resource: the own size of each drawing (so that the
// programs never parse a drawing to learn it), and the drawings a table names rendered ahead at
// the sizes the windows show them (so that a window's start renders none of them). The pictures
// are kept as the rendered premultiplied pixels, uncompressed and aligned, so that the programs
// show them from where they lie, without unpacking, and show exactly what rendering the drawing
// at run time would give.
//
//     kx_make_art <out> <table> <drawing>...
//
// Table lines: a drawing's name, or a name prefix ending in '*' for all drawings that start with
// it, then one or more sizes WxH; '#' starts a comment. A line that names no drawing, or a size
// that is not WxH, is an error.
//
// Out (little-endian): "KXART1", u32 count of drawings, per drawing {u16 name length, name in
// UTF-8, u16 width, u16 height}; u32 count of pictures, per picture {u16 name length, name,
// u16 width, u16 height, zero bytes up to the next multiple of 4 from the start, the ARGB32
// premultiplied pixels in host order, rows packed (width x height x 4 bytes)}.

#include "skin/ArtRender.h"

#include <QDataStream>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QMap>
#include <QRegularExpression>
#include <QSvgRenderer>

#include <cstdio>

namespace {

int fail(const QString& why) {
    std::fprintf(stderr, "kx_make_art: %s\n", qPrintable(why));
    return 1;
}

QSize ownSize(const QString& path) {
    if (path.endsWith(QLatin1String(".svg"))) {
        QSvgRenderer renderer(path);
        return renderer.isValid() ? renderer.defaultSize() : QSize();
    }
    return QImage(path).size();
}

void writeName(QDataStream& out, const QString& name) {
    const QByteArray utf8 = name.toUtf8();
    out << quint16(utf8.size());
    out.writeRawData(utf8.constData(), int(utf8.size()));
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: kx_make_art <out> <table> <drawing>...\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    QMap<QString, QString> drawings; // name -> path
    for (int i = 3; i < argc; ++i) {
        const QString path = QString::fromLocal8Bit(argv[i]);
        drawings.insert(QFileInfo(path).completeBaseName(), path);
    }
    QMap<QString, QSize> own;
    for (auto it = drawings.cbegin(); it != drawings.cend(); ++it) {
        const QSize size = ownSize(it.value());
        if (size.isEmpty()) return fail(it.value() + " is no drawing");
        own.insert(it.key(), size);
    }

    QFile tableFile(QString::fromLocal8Bit(argv[2]));
    if (!tableFile.open(QIODevice::ReadOnly | QIODevice::Text)) return fail("cannot read " + tableFile.fileName());
    QMap<QString, QImage> pictures; // "name@WxH"
    const QRegularExpression sizeForm(QStringLiteral("^([0-9]+)x([0-9]+)$"));
    int lineNumber = 0;
    for (const QByteArray& raw : tableFile.readAll().split('\n')) {
        ++lineNumber;
        const QString line = QString::fromUtf8(raw).section(u'#', 0, 0).simplified();
        if (line.isEmpty()) continue;
        const QStringList words = line.split(u' ');
        const QString where = QStringLiteral("%1:%2: ").arg(tableFile.fileName()).arg(lineNumber);
        if (words.size() < 2) return fail(where + "a drawing and at least one size");
        QStringList names;
        if (words[0].endsWith(u'*')) {
            const QString prefix = words[0].chopped(1);
            for (const QString& name : drawings.keys())
                if (name.startsWith(prefix)) names << name;
        } else if (drawings.contains(words[0])) {
            names << words[0];
        }
        if (names.isEmpty()) return fail(where + "no drawing " + words[0]);
        for (const QString& size : words.mid(1)) {
            const auto m = sizeForm.match(size);
            if (!m.hasMatch() || m.captured(1).toInt() == 0 || m.captured(2).toInt() == 0)
                return fail(where + "not a size: " + size);
            const QSize at(m.captured(1).toInt(), m.captured(2).toInt());
            for (const QString& name : names) {
                const QImage image = skin::renderArtFile(drawings.value(name), at);
                if (image.isNull()) return fail("cannot render " + drawings.value(name));
                pictures.insert(QStringLiteral("%1@%2").arg(name, size), image);
            }
        }
    }

    QFile outFile(QString::fromLocal8Bit(argv[1]));
    if (!outFile.open(QIODevice::WriteOnly | QIODevice::Truncate)) return fail("cannot write " + outFile.fileName());
    QDataStream out(&outFile);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("KXART1", 6);
    out << quint32(own.size());
    for (auto it = own.cbegin(); it != own.cend(); ++it) {
        writeName(out, it.key());
        out << quint16(it.value().width()) << quint16(it.value().height());
    }
    out << quint32(pictures.size());
    for (auto it = pictures.cbegin(); it != pictures.cend(); ++it) {
        const QImage& image = it.value();
        writeName(out, it.key().section(u'@', 0, 0));
        out << quint16(image.width()) << quint16(image.height());
        static const char zeros[4] = {};
        out.writeRawData(zeros, int((4 - outFile.pos() % 4) % 4));
        for (int y = 0; y < image.height(); ++y)
            out.writeRawData(reinterpret_cast<const char*>(image.constScanLine(y)), image.width() * 4);
    }
    if (out.status() != QDataStream::Ok || !outFile.flush()) return fail("cannot write " + outFile.fileName());
    return 0;
}
