#pragma once
// A skinned check box with a translated caption. Every change of its state, from code or by
// the user (a click, or the space key), emits changed(), synchronously; setting the state it
// already has emits nothing. A disabled box is deaf to the user. Default style "checkboxstyle".

#include "skin/SkinCaptionMark.h"

namespace skin {

class CheckBox : public CaptionMark {
    Q_OBJECT
public:
    static constexpr char kDefaultStyle[] = "checkboxstyle";

    explicit CheckBox(QWidget* parent = nullptr);
    CheckBox(const QString& caption, QWidget* parent);

    void setChecked(bool checked);

protected:
    void userToggle() override;
    void paintMark(QPainter& painter, const QRectF& square, const Style& look) const override;
};

} // namespace skin
