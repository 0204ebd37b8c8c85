#include "skin/SkinLabel.h"

#include "skin/SkinStyle.h"

#include <QFontMetrics>
#include <QPainter>

namespace skin {

Label::Label(QWidget* parent) : QWidget(parent), TextControl(this, kDefaultStyle) {}

Label::Label(const QString& text, QWidget* parent) : Label(parent) {
    setText(text);
}

void Label::setText(const QString& text) {
    source_ = text;
    applyLook();
}

Qt::Alignment Label::alignment() const {
    return alignmentSet_ ? alignment_ : skinStyle().alignment;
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

void Label::applyLook() {
    shown_ = shown(source_);
    setToolTip(shown(hint()));
    setFontIfChanged(this, currentFont());
    updateGeometry();
    update();
}

QSize Label::sizeHint() const {
    return QFontMetrics(currentFont()).size(0, shown_) + QSize(4, 2);
}

void Label::paintEvent(QPaintEvent*) {
    if (shown_.isEmpty()) return;
    const Style& look = skinStyle();
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(currentFont());
    const int flags = int(alignment()) | (wordWrap_ ? Qt::TextWordWrap : 0);
    if (look.textShadow.isValid()) {
        painter.setPen(look.textShadow);
        painter.drawText(rect().translated(1, 1), flags, shown_);
    }
    painter.setPen(isEnabled() ? look.textColor : look.disabledTextColor);
    painter.drawText(rect(), flags, shown_);
}

} // namespace skin
