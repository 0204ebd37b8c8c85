#pragma once
// The new-macro dialog: asks for the name of a new macro and, once the name is confirmed,
// leaves an empty macro file of that name in the profile's macro folder. The macro manager opens
// it from its "New" button. A name that cannot be a file name is refused with the reason, and a
// folder or file that cannot be written is reported; in both cases the dialog stays open and
// no name is handed back. An existing macro file of the name is never overwritten with an
// empty one. The dialog never moves the pointer, clicks or changes system settings to get the
// focus.

#include "config/dialogframe.h"
#include "skin/SkinEditBox.h"

#include <QString>

class TFrmCreat : public skin::FramelessWindow {
    Q_OBJECT
public:
    explicit TFrmCreat(QWidget* parent = nullptr);

    skin::Picture* ImageMain;
    skin::GlowEffect* ShadowEffect;
    skin::Label* LabelTitle;
    skin::Label* LabelName;
    skin::EditBox* TextboxMacroName;
    skin::BitmapStateButton* BTNOK;
    skin::BitmapStateButton* BTNCANCEL;

    QString FMacroPath; // the profile's macro folder
    QString FMacroName; // the confirmed name; empty until confirmed

    // Takes the typed name (cut to 50 units), checks it and writes its empty macro file unless
    // one exists. True with FMacroName set; false, with the reason shown, otherwise.
    bool Confirm();

    void FormActivate();
    void BTNOKClick();
    void TextboxMacroNameKeyUp(int Key);

protected:
    bool event(QEvent* event) override;
};

// Shows the dialog for the macro folder AMacroPath; AMacroName gets the confirmed name (empty
// unless confirmed) whatever the result. 1 for OK, 2 otherwise.
int ShowCreateMacroDialog(QString& AMacroName, const QString& AMacroPath);

// Brings the window to the front: restores it when minimised, raises and activates it. True
// when it is the active window. Asks the window system only; never moves the pointer, sends
// input or changes a system setting.
bool ForceForegroundWindow(QWidget* AWindow);
