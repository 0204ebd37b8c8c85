#pragma once
// What the skinned check box and radio button share: a mark at the left and a translated caption
// beside it, the caption's look and size, the mouse and space-key handling, and the changed()
// signal. The kind of control draws its own mark and decides what a click does to its state;
// this base never changes the state by itself.

#include "skin/SkinText.h"

#include <QWidget>

class QPainter;
class QRectF;

namespace skin {

class CaptionMark : public QWidget, public TextControl {
    Q_OBJECT
public:
    QString caption() const { return caption_; }
    void setCaption(const QString& caption);
    // The caption on screen now (its translation).
    QString shownCaption() const { return shown_; }

    bool isChecked() const { return checked_; }

    void applyLook() override;
    QSize sizeHint() const override;

signals:
    void changed();

protected:
    CaptionMark(const char* defaultStyle, QWidget* parent);

    // Sets the state, repaints and emits changed(), whatever the state was.
    void setCheckedState(bool checked);
    // A click or the space key on an enabled control.
    virtual void userToggle() = 0;
    // Draws the mark in its square; the pen (the frame) and brush (the background) are set.
    virtual void paintMark(QPainter& painter, const QRectF& square, const Style& look) const = 0;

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
