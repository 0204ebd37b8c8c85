#include "skin/SkinArt.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <mutex>

namespace skin {

namespace {

QString svgPath(const QString& name) {
    return QStringLiteral(":/skin/art/%1.svg").arg(name);
}
QString pngPath(const QString& name) {
    return QStringLiteral(":/skin/art/%1.png").arg(name);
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

QImage render(const QString& name, const QSize& size) {
    if (QFile::exists(svgPath(name))) {
        QSvgRenderer renderer(svgPath(name));
        if (!renderer.isValid()) return {};
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
        return image;
    }
    QImage image(pngPath(name));
    if (image.isNull()) return {};
    return image.size() == size ? image : image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace

bool hasArt(const QString& name) {
    return !name.isEmpty() && (QFile::exists(svgPath(name)) || QFile::exists(pngPath(name)));
}

QSize artSize(const QString& name) {
    if (name.isEmpty()) return {};
    if (QFile::exists(svgPath(name))) {
        QSvgRenderer renderer(svgPath(name));
        return renderer.isValid() ? renderer.defaultSize() : QSize();
    }
    QImage image(pngPath(name));
    return image.isNull() ? QSize() : image.size();
}

QPixmap art(const QString& name, const QSize& size) {
    if (name.isEmpty() || size.isEmpty()) return {};
    const QString key = QStringLiteral("%1@%2x%3").arg(name).arg(size.width()).arg(size.height());
    {
        std::lock_guard lock(cacheMutex);
        auto it = cache().constFind(key);
        if (it != cache().cend()) return it.value();
    }
    const QImage image = render(name, size);
    QPixmap pixmap = image.isNull() ? QPixmap() : QPixmap::fromImage(image);
    std::lock_guard lock(cacheMutex);
    if (cache().isEmpty()) qAddPostRoutine(clearCache);
    cache().insert(key, pixmap);
    return pixmap;
}

QPixmap artFitted(const QString& name, const QSize& box) {
    const QSize own = artSize(name);
    if (own.isEmpty() || box.isEmpty()) return {};
    return art(name, own.scaled(box, Qt::KeepAspectRatio));
}

} // namespace skin
