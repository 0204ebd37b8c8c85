#pragma once
// A skinned check box with a translated caption. Every change of its state, from code or by
// the user (a click, or the space key), emits changed(), synchronously; setting the state it
// already has emits nothing. A disabled box is deaf to the user. Default style "checkboxstyle".

#include "skin/SkinText.h"

#include <QWidget>

namespace skin {

class CheckBox : public QWidget, public TextControl {
    Q_OBJECT
public:
    static constexpr char kDefaultStyle[] = "checkboxstyle";

    explicit CheckBox(QWidget* parent = nullptr);
    CheckBox(const QString& caption, QWidget* parent);

    QString caption() const { return caption_; }
    void setCaption(const QString& caption);
    // The caption on screen now (its translation).
    QString shownCaption() const { return shown_; }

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
    QString caption_;
    QString shown_;
    bool checked_ = false;
    bool pressed_ = false;
};

} // namespace skin
