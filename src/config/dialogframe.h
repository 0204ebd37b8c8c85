#pragma once
// The frame the small dialogs of the button assignment share: a 478 × 292 background picture
// with a shadow, a title band and the buttons "OK" (result 1) and "CANCEL" (result 2) at the
// bottom right; and the window the key-capture dialogs are made of, whose own key handling
// is off so that every key (Escape, Enter, Space, Tab ...) can be captured.

#include "skin/SkinButton.h"
#include "skin/SkinEffects.h"
#include "skin/SkinLabel.h"
#include "skin/SkinPicture.h"
#include "skin/SkinWindow.h"

struct TDialogFrame {
    skin::Picture* ImageMain;
    skin::GlowEffect* ShadowEffect;
    skin::Label* LabelTitle;
    skin::BitmapStateButton* BTNOK;
    skin::BitmapStateButton* BTNCANCEL;
};

// Builds the frame on the window (488 × 302, made by the caller).
TDialogFrame BuildDialogFrame(skin::FramelessWindow& window, const QString& title);

// The parts of the frame, for a dialog that places more between them (the message window):
// the title band on the background picture (its text set by the caller), and the buttons "OK"
// and "CANCEL" at its bottom right.
skin::Label* AddDialogTitle(QWidget* picture);
void AddDialogButtons(QWidget* picture, skin::BitmapStateButton*& ok, skin::BitmapStateButton*& cancel);

// A label of the dialog body, placed on the background picture.
skin::Label* AddDialogLabel(QWidget* picture, const char* name, const QString& text, QRect at,
                            Qt::Alignment alignment = Qt::AlignCenter);

class TKeyCaptureWindow : public skin::FramelessWindow {
    Q_OBJECT
public:
    explicit TKeyCaptureWindow(QWidget* parent = nullptr);

protected:
    // Keys are what the dialog captures, never commands to it; it closes by its buttons or
    // the close command only.
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
};
