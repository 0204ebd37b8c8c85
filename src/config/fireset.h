#pragma once
// The rapid-fire dialog: the number of shots and the delay between them, each 1 to 255.

#include "config/dialogframe.h"
#include "device/pubunit_tellmark_records.h"
#include "skin/SkinNumberBox.h"

class TFrmFire : public skin::FramelessWindow {
    Q_OBJECT
public:
    explicit TFrmFire(QWidget* parent = nullptr);

    skin::Picture* ImageMain;
    skin::GlowEffect* ShadowEffect;
    skin::Label* LabelTitle;
    skin::Label* LabelFire;
    skin::NumberBox* NumBoxFire;
    skin::Label* LabelDelay;
    skin::NumberBox* NumboxDelay;
    skin::Label* LabelMs;
    skin::BitmapStateButton* BTNOK;
    skin::BitmapStateButton* BTNCANCEL;

    TFIREKEYINFO FFireKeyInfo{};

    void FormShow();
    void BTNOKClick();

protected:
    void showEvent(QShowEvent* event) override;
};

// Shows the dialog on a copy of the record and copies the dialog's record back (whatever the
// result; CANCEL leaves it as it came); 1 for OK, 2 otherwise.
int ShowFireDialog(TFIREKEYINFO& AFireInfo);
