#pragma once
// A skinned radio button with a translated caption. Radio buttons of one window with the same
// group name form a group in which at most one is checked. Checking one (from code or by a
// click) unchecks the group's checked one first: the loser emits changed() first, the new one
// last, synchronously. Setting the state a button already has emits nothing; unchecking from
// code checks no other. A click on a checked button changes nothing. A disabled button is deaf
// to the user. Default style "radiobuttonstyle".

#include "skin/SkinText.h"

#include <QWidget>

namespace skin {

class RadioButton : public QWidget, public TextControl {
    Q_OBJECT
public:
    static constexpr char kDefaultStyle[] = "radiobuttonstyle";

    explicit RadioButton(QWidget* parent = nullptr);
    RadioButton(const QString& caption, const QString& groupName, QWidget* parent);

    QString caption() const { return caption_; }
    void setCaption(const QString& caption);
    QString shownCaption() const { return shown_; }

    // Buttons of the same top-level window with equal names (case kept) are one group; buttons
    // without a name are grouped with the unnamed ones of the same parent.
    QString groupName() const { return groupName_; }
    void setGroupName(const QString& name);

    bool isChecked() const { return checked_; }
    void setChecked(bool checked);

    void applyLook() override;
    QSize sizeHint() const override;

signals:
    void changed();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void setCheckedState(bool checked);

    QString caption_;
    QString shown_;
    QString groupName_;
    bool checked_ = false;
    bool pressed_ = false;
};

} // namespace skin
