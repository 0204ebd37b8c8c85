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
    setFontIfChanged(this, currentFont());
    setAlignment(look.alignment);
    setToolTip(shown(hint()));
    const QString sheet = lineEditStyleSheet(look, QStringLiteral("0 4px"));
    if (sheet != styleSheet()) setStyleSheet(sheet); // the same sheet again would re-polish
}

void EditBox::keyReleaseEvent(QKeyEvent* event) {
    QLineEdit::keyReleaseEvent(event);
    if (!event->isAutoRepeat()) emit keyReleased(event->key());
}

} // namespace skin
