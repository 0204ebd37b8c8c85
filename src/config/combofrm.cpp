#include "config/combofrm.h"

#include "device/uiKeyCode.h"

TFrmCombo::TFrmCombo(QWidget* parent) : TKeyCaptureWindow(parent) {
    setObjectName(QStringLiteral("FrmCombo"));
    const TDialogFrame frame = BuildDialogFrame(*this, QStringLiteral("Edit Combo Key..."));
    ImageMain = frame.ImageMain;
    ShadowEffect = frame.ShadowEffect;
    LabelTitle = frame.LabelTitle;
    BTNOK = frame.BTNOK;
    BTNCANCEL = frame.BTNCANCEL;
    LabelHint = AddDialogLabel(
        ImageMain, "LabelHint",
        QStringLiteral("It can be a Win, Ctrl, Shift, Alt + any of the keyboard keys."), {30, 80, 418, 24});

    TextCombo = new skin::TextBox(ImageMain);
    TextCombo->setObjectName(QStringLiteral("TextCombo"));
    TextCombo->setStyleLookup(QStringLiteral("KEYINPUTBOX"));
    TextCombo->setBold(true);
    TextCombo->setGeometry(69, 122, 340, 36);

    for (QWidget* w : {static_cast<QWidget*>(BTNOK), static_cast<QWidget*>(BTNCANCEL)})
        w->setFocusPolicy(Qt::NoFocus);

    uiHook = new TuiHook(this);
    uiHook->setObjectName(QStringLiteral("uiHook"));
    uiHook->OnRecordKeyboardComboKey = [this](int Key1, int Key1Extended, int Key2, int Key2Extended,
                                              int Modifier, const QString& Text) {
        uiHookRecordKeyboardComboKey(Key1, Key1Extended, Key2, Key2Extended, Modifier, Text);
    };
}

void TFrmCombo::FormShow() {
    uiHook->RecordKeyboardComboKey();
}

void TFrmCombo::FormClose() {
    uiHook->StopRecordKeyboardComboKey();
}

void TFrmCombo::uiHookRecordKeyboardComboKey(int Key1, int Key1Extended, int Key2, int Key2Extended,
                                             int Modifier, const QString& ComboKeyString) {
    TextCombo->setText(ComboKeyString);
    FComboKey.nKeyValue1 = static_cast<std::uint16_t>(Key1);
    FComboKey.nKey1Extended = static_cast<std::uint16_t>(Key1Extended);
    FComboKey.nKeyValue2 = static_cast<std::uint16_t>(Key2);
    FComboKey.nKey2Extended = static_cast<std::uint16_t>(Key2Extended);
    FComboKey.nModifier = static_cast<std::uint16_t>(Modifier);
}

void TFrmCombo::showEvent(QShowEvent* event) {
    TKeyCaptureWindow::showEvent(event);
    FormShow();
}

void TFrmCombo::hideEvent(QHideEvent* event) {
    FormClose();
    TKeyCaptureWindow::hideEvent(event);
}

void TFrmCombo::done(int result) {
    FormClose();
    TKeyCaptureWindow::done(result);
}

QString ComboKeyText(const TCOMBOKEYINFO& AKeyInfo) {
    QString text;
    const QString key1 = GetKeyDescription(AKeyInfo.nKeyValue1, AKeyInfo.nKey1Extended);
    if (!key1.isEmpty()) text = GetModifierText(static_cast<std::uint8_t>(AKeyInfo.nModifier)) + key1;
    const QString key2 = GetKeyDescription(AKeyInfo.nKeyValue2, AKeyInfo.nKey2Extended);
    if (!key2.isEmpty()) text += QLatin1Char('+') + key2;
    return text;
}

int ShowComboKeyDialog(TCOMBOKEYINFO& AKeyInfo) {
    TFrmCombo dialog;
    dialog.FComboKey = AKeyInfo;
    dialog.TextCombo->setText(ComboKeyText(AKeyInfo));
    const int result = dialog.runModal();
    AKeyInfo = dialog.FComboKey;
    return result;
}
