#include "skin/SkinTextBox.h"

#include "skin/SkinStyle.h"

#include <QFontMetrics>
#include <QPainter>

namespace skin {

TextBox::TextBox(QWidget* parent) : QWidget(parent), TextControl(this, kDefaultStyle) {
    setFocusPolicy(Qt::NoFocus);
    applyLook();
}

void TextBox::setText(const QString& text) {
    if (text == text_) return;
    text_ = text;
    update();
}

void TextBox::applyLook() {
    setToolTip(shown(hint()));
    setFontIfChanged(this, currentFont());
    updateGeometry();
    update();
}

QSize TextBox::sizeHint() const {
    const QFontMetrics metrics(currentFont());
    return {std::max(120, metrics.horizontalAdvance(text_) + 16), metrics.height() + 10};
}

void TextBox::paintEvent(QPaintEvent*) {
    const Style& look = skinStyle();
    QPainter painter(this);
    paintFieldFrame(painter, rect(), look);
    painter.setFont(currentFont());
    painter.setPen(isEnabled() ? look.textColor : look.disabledTextColor);
    // Key names are shown as given: never translated.
    painter.drawText(rect().adjusted(6, 0, -6, 0), int(look.alignment) | Qt::TextSingleLine,
                     QFontMetrics(currentFont()).elidedText(text_, Qt::ElideRight, width() - 12));
}

} // namespace skin
