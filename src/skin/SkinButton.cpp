#include "skin/SkinButton.h"

#include "skin/SkinArt.h"
#include "skin/SkinStyle.h"

#include <QDialog>
#include <QFontMetrics>
#include <QPainter>

namespace skin {

BitmapStateButton::BitmapStateButton(QWidget* parent) : QAbstractButton(parent) {
    connect(this, &QAbstractButton::clicked, this, &BitmapStateButton::closeDialogWithResult);
    applyLook();
}

BitmapStateButton::BitmapStateButton(const QString& caption, QWidget* parent) : BitmapStateButton(parent) {
    setCaption(caption);
}

void BitmapStateButton::setCaption(const QString& caption) {
    caption_ = caption;
    applyLook();
}

void BitmapStateButton::setHint(const QString& hint) {
    hintSource_ = hint;
    applyLook();
}

void BitmapStateButton::setStyleLookup(const QString& name) {
    styleName_ = name;
    applyLook();
}

void BitmapStateButton::setFontSize(int pixelSize) {
    fontSize_ = pixelSize;
    applyLook();
}

void BitmapStateButton::setBold(bool bold) {
    bold_ = bold ? 1 : 0;
    applyLook();
}

void BitmapStateButton::setAutoTranslate(bool on) {
    autoTranslate_ = on;
    applyLook();
}

QFont BitmapStateButton::currentFont() const {
    const Style& style = styleByName(styleName_, kDefaultStyle);
    return skinFont(fontSize_ > 0 ? fontSize_ : style.fontPixelSize, bold_ < 0 ? style.bold : bold_ == 1);
}

void BitmapStateButton::applyLook() {
    const bool translate = autoTranslate_ && !isNoTranslate(this);
    setText(translate ? translateText(caption_) : caption_);
    setToolTip(translate ? translateText(hintSource_) : hintSource_);
    const Style& style = styleByName(styleName_, kDefaultStyle);
    setCursor(style.cursor);
    setFont(currentFont());
    update();
}

ButtonState BitmapStateButton::visualState() const {
    if (!isEnabled()) return ButtonState::Disabled;
    if (isDown() || isChecked()) return ButtonState::Pressed;
    if (hot_) return ButtonState::Hot;
    return ButtonState::Normal;
}

QSize BitmapStateButton::sizeHint() const {
    const Style& style = styleByName(styleName_, kDefaultStyle);
    const QSize own = artSize(style.normalArt);
    if (!own.isEmpty()) return own;
    return QFontMetrics(currentFont()).size(0, text()) + QSize(16, 6);
}

void BitmapStateButton::enterEvent(QEnterEvent* event) {
    hot_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void BitmapStateButton::leaveEvent(QEvent* event) {
    hot_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void BitmapStateButton::paintEvent(QPaintEvent*) {
    const Style& style = styleByName(styleName_, kDefaultStyle);
    const ButtonState state = visualState();
    QString picture = style.normalArt;
    if (state == ButtonState::Disabled && hasArt(style.disabledArt))
        picture = style.disabledArt;
    else if (state == ButtonState::Pressed && hasArt(style.pressedArt))
        picture = style.pressedArt;
    else if (state == ButtonState::Hot && hasArt(style.hotArt))
        picture = style.hotArt;

    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QPixmap pixmap = art(picture, size());
    if (!pixmap.isNull()) painter.drawPixmap(0, 0, pixmap);

    if (text().isEmpty()) return;
    painter.setFont(currentFont());
    QRect area = rect();
    if (state == ButtonState::Pressed) area.translate(0, 1);
    const int flags = int(style.alignment) | Qt::TextSingleLine;
    if (style.textShadow.isValid()) {
        painter.setPen(style.textShadow);
        painter.drawText(area.translated(1, 1), flags, text());
    }
    QColor color = style.textColor;
    if (state == ButtonState::Disabled)
        color = style.disabledTextColor;
    else if (state == ButtonState::Hot && style.hotTextColor.isValid())
        color = style.hotTextColor;
    painter.setPen(color);
    painter.drawText(area, flags, text());
}

void BitmapStateButton::closeDialogWithResult() {
    if (modalResult_ == 0) return;
    if (auto* dialog = qobject_cast<QDialog*>(window())) dialog->done(modalResult_);
}

} // namespace skin
