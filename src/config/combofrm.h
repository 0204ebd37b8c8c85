#pragma once
// The combination dialog: captures modifiers plus one or two keys as pressed anywhere on the
// desktop. While it is open every key press other than a modifier is swallowed, so typing
// reaches no window; releases and modifiers pass.

#include "config/dialogframe.h"
#include "device/pubunit_tellmark_records.h"
#include "device/uiHook.h"
#include "skin/SkinTextBox.h"

class TFrmCombo : public TKeyCaptureWindow {
    Q_OBJECT
public:
    explicit TFrmCombo(QWidget* parent = nullptr);

    skin::Picture* ImageMain;
    skin::GlowEffect* ShadowEffect;
    skin::Label* LabelTitle;
    skin::Label* LabelHint;
    skin::TextBox* TextCombo;
    skin::BitmapStateButton* BTNOK;
    skin::BitmapStateButton* BTNCANCEL;
    TuiHook* uiHook;

    TCOMBOKEYINFO FComboKey{};

    void FormShow();
    void FormClose();
    void uiHookRecordKeyboardComboKey(int Key1, int Key1Extended, int Key2, int Key2Extended, int Modifier,
                                      const QString& ComboKeyString);

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
};

// The text the dialog opens with: modifiers ("Alt+", "Ctrl+", "Shift+", "WIN+") and key 1, then
// "+" and key 2 when there is one.
QString ComboKeyText(const TCOMBOKEYINFO& AKeyInfo);

// Shows the dialog on a copy of the record and copies the dialog's record back (whatever the
// result); 1 for OK, 2 otherwise.
int ShowComboKeyDialog(TCOMBOKEYINFO& AKeyInfo);
