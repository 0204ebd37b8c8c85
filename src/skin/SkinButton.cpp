#include "skin/SkinButton.h"

#include "skin/SkinArt.h"
#include "skin/SkinStyle.h"

#include <QDialog>
#include <QFontMetrics>
#include <QPainter>
#include <QSignalBlocker>

namespace skin {

BitmapStateButton::BitmapStateButton(QWidget* parent)
    : QAbstractButton(parent), TextControl(this, kDefaultStyle) {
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

void BitmapStateButton::setStaysPressed(bool stays) {
    if (!stays) setPressed(false);
    setCheckable(stays);
    update();
}

void BitmapStateButton::setPressed(bool pressed) {
    if (!isCheckable()) return;
    // The state changes from code silently; only a user's click is an event.
    const QSignalBlocker quiet(this);
    setChecked(pressed);
    update();
}

void BitmapStateButton::applyLook() {
    setText(shown(caption_));
    setToolTip(shown(hint()));
    setCursor(skinStyle().cursor);
    setFontIfChanged(this, currentFont());
    update();
}

ButtonState BitmapStateButton::visualState() const {
    if (!isEnabled()) return isChecked() ? ButtonState::DisabledPressed : ButtonState::Disabled;
    if (isDown() || isChecked()) return ButtonState::Pressed;
    if (hot_) return ButtonState::Hot;
    return ButtonState::Normal;
}

QSize BitmapStateButton::sizeHint() const {
    const QSize own = artSize(skinStyle().normalArt);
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
    const Style& look = skinStyle();
    const ButtonState state = visualState();
    QString picture = look.normalArt;
    if (state == ButtonState::Disabled && hasArt(look.disabledArt))
        picture = look.disabledArt;
    else if (state == ButtonState::Pressed && hasArt(look.pressedArt))
        picture = look.pressedArt;
    else if (state == ButtonState::Hot && hasArt(look.hotArt))
        picture = look.hotArt;

    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    if (state == ButtonState::DisabledPressed) {
        // Disabled, and pressed all the same: the disabled look with the pressed one dimmed over
        // it, so that a user sees which options hold while the button cannot be used.
        const bool ownDisabled = hasArt(look.disabledArt);
        const QPixmap under = art(ownDisabled ? look.disabledArt : look.normalArt, size());
        if (!under.isNull()) painter.drawPixmap(0, 0, under);
        const QPixmap over = art(hasArt(look.pressedArt) ? look.pressedArt : look.normalArt, size());
        painter.setOpacity(0.55);
        if (!over.isNull()) painter.drawPixmap(0, 0, over);
        painter.setOpacity(1);
    } else {
        const QPixmap pixmap = art(picture, size());
        if (!pixmap.isNull()) painter.drawPixmap(0, 0, pixmap);
    }

    if (text().isEmpty()) return;
    painter.setFont(currentFont());
    QRect area = rect();
    if (state == ButtonState::Pressed || state == ButtonState::DisabledPressed) area.translate(0, 1);
    const int flags = int(look.alignment) | Qt::TextSingleLine;
    if (look.textShadow.isValid()) {
        painter.setPen(look.textShadow);
        painter.drawText(area.translated(1, 1), flags, text());
    }
    QColor color = look.textColor;
    if (state == ButtonState::Disabled || state == ButtonState::DisabledPressed)
        color = look.disabledTextColor;
    else if (state == ButtonState::Hot && look.hotTextColor.isValid())
        color = look.hotTextColor;
    painter.setPen(color);
    painter.drawText(area, flags, text());
}

void BitmapStateButton::closeDialogWithResult() {
    if (modalResult_ == 0) return;
    if (auto* dialog = qobject_cast<QDialog*>(window())) dialog->done(modalResult_);
}

} // namespace skin
