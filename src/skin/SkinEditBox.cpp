#include "skin/SkinEditBox.h"

#include "skin/SkinStyle.h"

#include <QKeyEvent>

namespace skin {

EditBox::EditBox(QWidget* parent) : QLineEdit(parent), TextControl(this, kDefaultStyle) {
    setFrame(false);
    applyLook();
}

void EditBox::applyLook() {
    const Style& look = skinStyle();
    setFont(currentFont());
    setAlignment(look.alignment);
    setToolTip(shown(hint()));
    setStyleSheet(
        QStringLiteral("QLineEdit { background: %1; color: %2; border: 1px solid %3; padding: 0 4px; "
                       "selection-background-color: %4; }"
                       "QLineEdit:disabled { color: %5; }")
            .arg(look.backgroundColor.name(QColor::HexArgb), look.textColor.name(QColor::HexArgb),
                 look.frameColor.name(QColor::HexArgb), look.accentColor.name(QColor::HexArgb),
                 look.disabledTextColor.name(QColor::HexArgb)));
}

void EditBox::keyReleaseEvent(QKeyEvent* event) {
    QLineEdit::keyReleaseEvent(event);
    if (!event->isAutoRepeat()) emit keyReleased(event->key());
}

} // namespace skin
