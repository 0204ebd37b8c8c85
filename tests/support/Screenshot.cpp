#include "support/Screenshot.h"

#include <QDir>
#include <QWidget>

namespace kxtest {

QImage renderWindow(QWidget& window) {
    window.ensurePolished();
    return window.grab().toImage();
}

QString saveScreenshot(const QImage& image, const QString& name) {
    const QString folder = qEnvironmentVariable("KX_SCREENSHOT_DIR");
    if (folder.isEmpty()) return {};
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(name + QStringLiteral(".png"));
    return image.save(path) ? path : QString();
}

} // namespace kxtest
