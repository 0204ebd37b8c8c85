#pragma once
// The single-key dialog: captures one key, any key of the keyboard, as pressed anywhere on the
// desktop, and shows its name. The capture runs from the moment the dialog shows until it
// closes and never stops the key from reaching the window that has the focus.

#include "config/dialogframe.h"
#include "device/pubunit_tellmark_records.h"
#include "device/uiHook.h"
#include "skin/SkinTextBox.h"

class TFrmSingleKey : public TKeyCaptureWindow {
    Q_OBJECT
public:
    explicit TFrmSingleKey(QWidget* parent = nullptr);

    skin::Picture* ImageMain;
    skin::GlowEffect* ShadowEffect;
    skin::Label* LabelTitle;
    skin::Label* LabelHint;
    skin::TextBox* TextSingle;
    skin::BitmapStateButton* BTNOK;
    skin::BitmapStateButton* BTNCANCEL;
    TuiHook* uiHook;

    TSINGLEKEYINFO FSingleKey{};

    void FormShow();
    void FormClose();
    void uiHookRecordKeyboardSingleKey(int Key, std::uint32_t ScanKey, int AState, int AKeyExtended,
                                       const QString& SingleKeyString, bool& ABlocked);

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
};

// Shows the dialog on a copy of the record and copies the dialog's record back (whatever the
// result); 1 for OK, 2 otherwise.
int ShowSingleKeyDialog(TSINGLEKEYINFO& AKeyInfo);
