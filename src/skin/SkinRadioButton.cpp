#include "skin/SkinRadioButton.h"

#include "skin/SkinStyle.h"

#include <QPainter>

namespace skin {

RadioButton::RadioButton(QWidget* parent) : CaptionMark(kDefaultStyle, parent) {}

RadioButton::RadioButton(const QString& caption, const QString& groupName, QWidget* parent)
    : RadioButton(parent) {
    groupName_ = groupName;
    setCaption(caption);
}

void RadioButton::setGroupName(const QString& name) {
    groupName_ = name;
}

void RadioButton::setChecked(bool checked) {
    if (checked == isChecked()) return;
    if (checked) {
        // The button that loses the selection reports first, the new one last.
        QWidget* const own = window();
        const QList<RadioButton*> all = own->findChildren<RadioButton*>();
        for (RadioButton* other : all) {
            if (other == this || !other->isChecked() || other->groupName_ != groupName_) continue;
            if (other->window() != own) continue; // a dialog owned by this window is a window of its own
            if (groupName_.isEmpty() && other->parentWidget() != parentWidget()) continue;
            other->setCheckedState(false);
        }
    }
    setCheckedState(checked);
}

void RadioButton::userToggle() {
    setChecked(true);
}

void RadioButton::paintMark(QPainter& painter, const QRectF& ring, const Style& look) const {
    painter.drawEllipse(ring);
    if (!isChecked()) return;
    painter.setPen(Qt::NoPen);
    painter.setBrush(isEnabled() ? look.accentColor : look.disabledTextColor);
    painter.drawEllipse(ring.adjusted(3.5, 3.5, -3.5, -3.5));
}

} // namespace skin
