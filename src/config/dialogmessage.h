#pragma once
// The configuration program's message window: a title, a main text, an optional second text,
// a warning sign and the buttons "OK" and "CANCEL". Every warning, error and question of the
// program goes through ShowMessageDialog.

#include "skin/SkinButton.h"
#include "skin/SkinEffects.h"
#include "skin/SkinLabel.h"
#include "skin/SkinPicture.h"
#include "skin/SkinWindow.h"

#include <QString>

class TFrmMessageDialog : public skin::FramelessWindow {
    Q_OBJECT
public:
    explicit TFrmMessageDialog(QWidget* parent = nullptr);

    // The background picture; the controls below sit on it, at positions relative to it.
    skin::Picture* ImageMain;
    skin::Label* LabelTitle;
    skin::Label* LabelText;
    skin::Label* LabelText1;
    skin::Picture* IMGWARNING;
    skin::BitmapStateButton* BTNOK;
    skin::BitmapStateButton* BTNCANCEL;
    skin::GlowEffect* ShadowEffect;
    skin::GlowEffect* GlowEffect;
};

// Shows the message window modally and returns 1 when "OK" closed it, 2 when "CANCEL" did or it
// was closed in any other way. The texts are shown through the current language.
int ShowMessageDialog(const QString& ATitle, const QString& AText, const QString& AText1);
