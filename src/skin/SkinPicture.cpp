#include "skin/SkinPicture.h"

#include "skin/SkinArt.h"

#include <QMouseEvent>
#include <QPainter>

namespace skin {

Picture::Picture(QWidget* parent) : QWidget(parent) {}

Picture::Picture(const QString& artName, QWidget* parent) : QWidget(parent) {
    setArt(artName);
}

void Picture::setArt(const QString& artName) {
    artName_ = artName;
    pixmap_ = {};
    update();
}

void Picture::setPixmap(const QPixmap& pixmap) {
    artName_.clear();
    pixmap_ = pixmap;
    update();
}

void Picture::setScale(Scale scale) {
    scale_ = scale;
    update();
}

QPixmap Picture::renderedPixmap() const {
    if (size().isEmpty()) return {};
    if (!artName_.isEmpty())
        return scale_ == Scale::Stretch ? art(artName_, size()) : artFitted(artName_, size());
    if (pixmap_.isNull()) return {};
    return pixmap_.scaled(size(), scale_ == Scale::Stretch ? Qt::IgnoreAspectRatio : Qt::KeepAspectRatio,
                          Qt::SmoothTransformation);
}

void Picture::setRotation(qreal degrees) {
    if (degrees == rotation_) return;
    rotation_ = degrees;
    update();
}

void Picture::paintEvent(QPaintEvent*) {
    const QPixmap pixmap = renderedPixmap();
    if (pixmap.isNull()) return;
    QPainter painter(this);
    if (rotation_ != 0) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.translate(width() / 2.0, height() / 2.0);
        painter.rotate(rotation_);
        painter.translate(-width() / 2.0, -height() / 2.0);
    }
    // A fitted picture sits in the middle of the control.
    const QPoint at((width() - pixmap.width()) / 2, (height() - pixmap.height()) / 2);
    painter.drawPixmap(at, pixmap);
}

void Picture::mousePressEvent(QMouseEvent* event) {
    pressed_ = event->button() == Qt::LeftButton;
    event->accept();
}

void Picture::mouseReleaseEvent(QMouseEvent* event) {
    const bool click =
        pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed_ = false;
    event->accept();
    if (click) emit clicked();
}

void Picture::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() == Qt::LeftButton) emit doubleClicked();
}

} // namespace skin
