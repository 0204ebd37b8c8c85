#include "config/SingleKeyfrm.h"

#include "device/uiKeyCode.h"

TFrmSingleKey::TFrmSingleKey(QWidget* parent) : TKeyCaptureWindow(parent) {
    setObjectName(QStringLiteral("FrmSingleKey"));
    const TDialogFrame frame = BuildDialogFrame(*this, QStringLiteral("Edit Single Key..."));
    ImageMain = frame.ImageMain;
    ShadowEffect = frame.ShadowEffect;
    LabelTitle = frame.LabelTitle;
    BTNOK = frame.BTNOK;
    BTNCANCEL = frame.BTNCANCEL;
    LabelHint = AddDialogLabel(ImageMain, "LabelHint", QStringLiteral("it can be any key on the keyboard"),
                               {40, 80, 398, 24});

    TextSingle = new skin::TextBox(ImageMain);
    TextSingle->setObjectName(QStringLiteral("TextSingle"));
    TextSingle->setStyleLookup(QStringLiteral("KEYINPUTBOX"));
    TextSingle->setGeometry(109, 122, 260, 36);

    for (QWidget* w : {static_cast<QWidget*>(BTNOK), static_cast<QWidget*>(BTNCANCEL)})
        w->setFocusPolicy(Qt::NoFocus);

    uiHook = new TuiHook(this);
    uiHook->setObjectName(QStringLiteral("uiHook"));
    uiHook->OnRecordKeyboardSingleKey = [this](int Key, std::uint32_t ScanKey, int AState, int AKeyExtended,
                                               const QString& Text, bool& ABlocked) {
        uiHookRecordKeyboardSingleKey(Key, ScanKey, AState, AKeyExtended, Text, ABlocked);
    };
}

void TFrmSingleKey::FormShow() {
    uiHook->RecordKeyboardSingleKey();
}

void TFrmSingleKey::FormClose() {
    uiHook->StopRecordKeyboardSingleKey();
}

void TFrmSingleKey::uiHookRecordKeyboardSingleKey(int Key, std::uint32_t, int, int AKeyExtended,
                                                  const QString& SingleKeyString, bool&) {
    // Press or release: the last event names the key, and the key goes on unhindered.
    TextSingle->setText(SingleKeyString);
    FSingleKey.nKeyValue1 = static_cast<std::uint16_t>(Key);
    FSingleKey.nKey1Extended = static_cast<std::uint16_t>(AKeyExtended);
}

void TFrmSingleKey::showEvent(QShowEvent* event) {
    TKeyCaptureWindow::showEvent(event);
    FormShow();
}

void TFrmSingleKey::hideEvent(QHideEvent* event) {
    FormClose();
    TKeyCaptureWindow::hideEvent(event);
}

void TFrmSingleKey::done(int result) {
    FormClose();
    TKeyCaptureWindow::done(result);
}

int ShowSingleKeyDialog(TSINGLEKEYINFO& AKeyInfo) {
    TFrmSingleKey dialog;
    dialog.FSingleKey = AKeyInfo;
    dialog.TextSingle->setText(GetKeyDescription(AKeyInfo.nKeyValue1, AKeyInfo.nKey1Extended));
    const int result = dialog.runModal();
    AKeyInfo = dialog.FSingleKey;
    return result;
}
