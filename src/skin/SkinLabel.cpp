#include "skin/SkinLabel.h"

#include "skin/SkinStyle.h"

#include <QFontMetrics>
#include <QPainter>

namespace skin {

Label::Label(QWidget* parent) : QWidget(parent) {}

Label::Label(const QString& text, QWidget* parent) : QWidget(parent) {
    setText(text);
}

void Label::setText(const QString& text) {
    source_ = text;
    applyLook();
}

void Label::setHint(const QString& hint) {
    hintSource_ = hint;
    applyLook();
}

void Label::setStyleLookup(const QString& name) {
    styleName_ = name;
    applyLook();
}

void Label::setFontSize(int pixelSize) {
    fontSize_ = pixelSize;
    applyLook();
}

void Label::setBold(bool bold) {
    bold_ = bold ? 1 : 0;
    applyLook();
}

Qt::Alignment Label::alignment() const {
    return alignmentSet_ ? alignment_ : styleByName(styleName_, kDefaultStyle).alignment;
}

void Label::setAlignment(Qt::Alignment alignment) {
    alignment_ = alignment;
    alignmentSet_ = true;
    update();
}

void Label::setWordWrap(bool wrap) {
    wordWrap_ = wrap;
    update();
}

void Label::setAutoTranslate(bool on) {
    autoTranslate_ = on;
    applyLook();
}

QFont Label::currentFont() const {
    const Style& style = styleByName(styleName_, kDefaultStyle);
    return skinFont(fontSize_ > 0 ? fontSize_ : style.fontPixelSize, bold_ < 0 ? style.bold : bold_ == 1);
}

void Label::applyLook() {
    const bool translate = autoTranslate_ && !isNoTranslate(this);
    shown_ = translate ? translateText(source_) : source_;
    setToolTip(translate ? translateText(hintSource_) : hintSource_);
    setFont(currentFont());
    updateGeometry();
    update();
}

QSize Label::sizeHint() const {
    const QFontMetrics metrics(currentFont());
    return metrics.size(0, shown_) + QSize(4, 2);
}

void Label::paintEvent(QPaintEvent*) {
    if (shown_.isEmpty()) return;
    const Style& style = styleByName(styleName_, kDefaultStyle);
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(currentFont());
    const int flags = int(alignment()) | (wordWrap_ ? Qt::TextWordWrap : 0);
    const QRect area = rect();
    if (style.textShadow.isValid()) {
        painter.setPen(style.textShadow);
        painter.drawText(area.translated(1, 1), flags, shown_);
    }
    painter.setPen(isEnabled() ? style.textColor : style.disabledTextColor);
    painter.drawText(area, flags, shown_);
}

} // namespace skin
