#pragma once
// Offscreen pictures of windows, to look at them: saved as PNG into $KX_SCREENSHOT_DIR when that
// variable is set (never into the source tree).

#include <QImage>
#include <QString>

class QWidget;

namespace kxtest {

// The window as it would appear on screen (children and effects included).
QImage renderWindow(QWidget& window);
// Saves it when $KX_SCREENSHOT_DIR is set; returns the path written, or the empty text.
QString saveScreenshot(const QImage& image, const QString& name);

} // namespace kxtest
