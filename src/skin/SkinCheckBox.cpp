#include "skin/SkinCheckBox.h"

#include "skin/SkinStyle.h"

#include <QPainter>
#include <QPainterPath>

namespace skin {

CheckBox::CheckBox(QWidget* parent) : CaptionMark(kDefaultStyle, parent) {}

CheckBox::CheckBox(const QString& caption, QWidget* parent) : CheckBox(parent) {
    setCaption(caption);
}

void CheckBox::setChecked(bool checked) {
    if (checked == isChecked()) return;
    setCheckedState(checked);
}

void CheckBox::userToggle() {
    setChecked(!isChecked());
}

void CheckBox::paintMark(QPainter& painter, const QRectF& box, const Style& look) const {
    painter.drawRoundedRect(box, 2, 2);
    if (!isChecked()) return;
    QPainterPath tick;
    tick.moveTo(box.left() + 3, box.center().y());
    tick.lineTo(box.left() + 5.5, box.bottom() - 3.5);
    tick.lineTo(box.right() - 3, box.top() + 3.5);
    painter.setPen(QPen(isEnabled() ? look.accentColor : look.disabledTextColor, 2.2, Qt::SolidLine,
                        Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(tick);
}

} // namespace skin
