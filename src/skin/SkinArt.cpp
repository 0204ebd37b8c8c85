#include "skin/SkinArt.h"

#include "platform/memtrim.h"
#include "skin/ArtRender.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QResource>
#include <QtEndian>

#include <cstring>
#include <mutex>

namespace skin {

namespace {

QString svgPath(const QString& name) {
    return QStringLiteral(":/skin/art/%1.svg").arg(name);
}
QString pngPath(const QString& name) {
    return QStringLiteral(":/skin/art/%1.png").arg(name);
}

QString sizedKey(const QString& name, const QSize& size) {
    return QStringLiteral("%1@%2x%3").arg(name).arg(size.width()).arg(size.height());
}

// The picture book the build writes (resources/tools/make_art.cpp): every drawing's own size,
// and the pictures drawn ahead at the sizes the windows use, as premultiplied pixels that are
// shown from where they lie in the program (a pixmap made from an image over them copies
// nothing). It is read once.
struct Book {
    QHash<QString, QSize> own;
    QHash<QString, QImage> pictures; // by sizedKey
    // Where the book lies in the program; empty when it could not be read in place.
    const uchar* bytes = nullptr;
    qsizetype byteCount = 0;

    Book() {
        const QResource resource(QStringLiteral(":/skin/art.book"));
        // The book is stored uncompressed, so its bytes are read where they lie.
        if (!resource.isValid() || resource.compressionAlgorithm() != QResource::NoCompression) return;
        bytes = resource.data();
        byteCount = resource.size();
        const uchar* const begin = bytes;
        const uchar* const end = begin + byteCount;
        const uchar* at = begin;
        auto take = [&](qsizetype n) -> const uchar* {
            if (!at || n < 0 || end - at < n) return at = nullptr;
            const uchar* p = at;
            at += n;
            return p;
        };
        auto u16 = [&](quint16& v) {
            const uchar* p = take(2);
            if (p) v = qFromLittleEndian<quint16>(p);
            return p != nullptr;
        };
        auto nameAndSize = [&](QString& name, QSize& size) {
            quint16 length = 0, w = 0, h = 0;
            if (!u16(length)) return false;
            const uchar* p = take(length);
            if (!p || !u16(w) || !u16(h)) return false;
            name = QString::fromUtf8(reinterpret_cast<const char*>(p), length);
            size = QSize(w, h);
            return true;
        };
        auto count = [&](quint32& v) {
            const uchar* p = take(4);
            if (p) v = qFromLittleEndian<quint32>(p);
            return p != nullptr;
        };
        quint32 n = 0;
        const uchar* magic = take(6);
        if (!magic || std::memcmp(magic, "KXART1", 6) != 0 || !count(n)) return;
        for (quint32 i = 0; i < n; ++i) {
            QString name;
            QSize size;
            if (!nameAndSize(name, size)) return;
            own.insert(name, size);
        }
        if (!count(n)) return;
        for (quint32 i = 0; i < n; ++i) {
            QString name;
            QSize size;
            if (!nameAndSize(name, size) || !take((4 - (at - begin) % 4) % 4)) return;
            const qsizetype rowBytes = qsizetype(size.width()) * 4;
            const uchar* pixels = take(rowBytes * size.height());
            if (!pixels) return;
            QImage image(pixels, size.width(), size.height(), rowBytes, QImage::Format_ARGB32_Premultiplied);
            // Pixels that do not lie on a 4-byte boundary in memory are copied once.
            if (reinterpret_cast<quintptr>(pixels) % 4 != 0) image = image.copy();
            pictures.insert(sizedKey(name, size), image);
        }
    }
};
const Book& book() {
    static const Book b;
    return b;
}

std::mutex cacheMutex;
QHash<QString, QPixmap>& cache() {
    static QHash<QString, QPixmap> c;
    return c;
}

// Pixmaps belong to the application: the cache empties when it ends.
void clearCache() {
    std::lock_guard lock(cacheMutex);
    cache().clear();
}

} // namespace

bool hasArt(const QString& name) {
    return !name.isEmpty() && book().own.contains(name);
}

QSize artSize(const QString& name) {
    return name.isEmpty() ? QSize() : book().own.value(name);
}

QImage renderArt(const QString& name, const QSize& size) {
    if (name.isEmpty() || size.isEmpty()) return {};
    return renderArtFile(QFile::exists(svgPath(name)) ? svgPath(name) : pngPath(name), size);
}

QImage prerenderedArt(const QString& name, const QSize& size) {
    return book().pictures.value(sizedKey(name, size));
}

QPixmap art(const QString& name, const QSize& size) {
    if (name.isEmpty() || size.isEmpty()) return {};
    const QString key = sizedKey(name, size);
    {
        std::lock_guard lock(cacheMutex);
        auto it = cache().constFind(key);
        if (it != cache().cend()) return it.value();
    }
    QImage image = prerenderedArt(name, size);
    if (image.isNull() && hasArt(name)) image = renderArt(name, size);
    // An image over the book's pixels becomes the pixmap's own without a copy.
    QPixmap pixmap = image.isNull() ? QPixmap() : QPixmap::fromImage(std::move(image), Qt::NoFormatConversion);
    std::lock_guard lock(cacheMutex);
    if (cache().isEmpty()) qAddPostRoutine(clearCache);
    cache().insert(key, pixmap);
    return pixmap;
}

void releaseArtPages() {
    if (book().byteCount > 0) platform::releaseFilePages(book().bytes, std::size_t(book().byteCount));
}

QPixmap artFitted(const QString& name, const QSize& box) {
    const QSize own = artSize(name);
    if (own.isEmpty() || box.isEmpty()) return {};
    return art(name, own.scaled(box, Qt::KeepAspectRatio));
}

} // namespace skin
