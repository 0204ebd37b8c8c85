#pragma once
// A skinned radio button with a translated caption. Radio buttons of one window with the same
// group name form a group in which at most one is checked. Checking one (from code or by a
// click) unchecks the group's checked one first: the loser emits changed() first, the new one
// last, synchronously. Setting the state a button already has emits nothing; unchecking from
// code checks no other. A click on a checked button changes nothing. A disabled button is deaf
// to the user. Default style "radiobuttonstyle".

#include "skin/SkinCaptionMark.h"

namespace skin {

class RadioButton : public CaptionMark {
    Q_OBJECT
public:
    static constexpr char kDefaultStyle[] = "radiobuttonstyle";

    explicit RadioButton(QWidget* parent = nullptr);
    RadioButton(const QString& caption, const QString& groupName, QWidget* parent);

    // Buttons of the same top-level window with equal names (case kept) are one group; buttons
    // without a name are grouped with the unnamed ones of the same parent.
    QString groupName() const { return groupName_; }
    void setGroupName(const QString& name);

    void setChecked(bool checked);

protected:
    void userToggle() override;
    void paintMark(QPainter& painter, const QRectF& square, const Style& look) const override;

private:
    QString groupName_;
};

} // namespace skin
