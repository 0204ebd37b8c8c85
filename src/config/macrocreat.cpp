#include "config/macrocreat.h"

#include "config/dialogmessage.h"
#include "device/pubunit_tellmark.h"
#include "platform/fs.h"
#include "profile/Function_Tellmarks.h"

#include <QEvent>

TFrmCreat::TFrmCreat(QWidget* parent) : skin::FramelessWindow(488, 302, parent) {
    setObjectName(QStringLiteral("FrmCreat"));
    const TDialogFrame frame = BuildDialogFrame(*this, QStringLiteral("Create macro"));
    ImageMain = frame.ImageMain;
    ShadowEffect = frame.ShadowEffect;
    LabelTitle = frame.LabelTitle;
    BTNOK = frame.BTNOK;
    BTNCANCEL = frame.BTNCANCEL;
    LabelName = AddDialogLabel(ImageMain, "LabelName", QStringLiteral("New macro name:"), {60, 78, 358, 24},
                               Qt::AlignLeft | Qt::AlignVCenter);

    TextboxMacroName = new skin::EditBox(ImageMain);
    TextboxMacroName->setObjectName(QStringLiteral("TextboxMacroName"));
    TextboxMacroName->setFontSize(14);
    TextboxMacroName->setGeometry(60, 110, 358, 32);

    // OK closes only once the name is written; a refused name keeps the dialog open.
    BTNOK->setModalResult(0);
    connect(BTNOK, &QAbstractButton::clicked, this, &TFrmCreat::BTNOKClick);
    connect(TextboxMacroName, &skin::EditBox::keyReleased, this, &TFrmCreat::TextboxMacroNameKeyUp);
    for (QWidget* w : {static_cast<QWidget*>(BTNOK), static_cast<QWidget*>(BTNCANCEL)})
        w->setFocusPolicy(Qt::NoFocus);
}

bool TFrmCreat::event(QEvent* event) {
    const bool handled = skin::FramelessWindow::event(event);
    if (event->type() == QEvent::WindowActivate) FormActivate();
    return handled;
}

void TFrmCreat::FormActivate() {
    ForceForegroundWindow(this);
    TextboxMacroName->setFocus(Qt::ActiveWindowFocusReason);
}

void TFrmCreat::BTNOKClick() {
    if (Confirm()) done(skin::mrOk);
}

void TFrmCreat::TextboxMacroNameKeyUp(int Key) {
    if (Key == Qt::Key_Return || Key == Qt::Key_Enter) BTNOKClick();
}

bool TFrmCreat::Confirm() {
    const QString name = TextboxMacroName->text().left(MacroNameCapacity);
    QString reason;
    if (!IsSafeMacroFileName(name, &reason)) {
        ShowMessageDialog(QStringLiteral("Warning"), reason, QString());
        return false;
    }
    FMacroPath = AddTrailingBackslash(FMacroPath);
    // A macro of this name may exist already (the manager then selects it): its file is the
    // user's recording and must not be blanked.
    if (!platform::fileExists(MacroFilePath(FMacroPath, name))) {
        TMACROKEYINFO macro{};
        WriteFixedTextCut(macro.szMacroName, name);
        macro.Version = MacroFileVersion;
        if (!WriteMacroFile(FMacroPath, macro, &reason)) {
            ShowMessageDialog(QStringLiteral("Warning"), reason, QString());
            return false;
        }
    }
    FMacroName = name;
    return true;
}

int ShowCreateMacroDialog(QString& AMacroName, const QString& AMacroPath) {
    TFrmCreat dialog;
    dialog.FMacroPath = AMacroPath;
    const int result = dialog.runModal();
    AMacroName = dialog.FMacroName;
    return result;
}

bool ForceForegroundWindow(QWidget* AWindow) {
    if (!AWindow) return false;
    if (AWindow->isMinimized()) AWindow->setWindowState(AWindow->windowState() & ~Qt::WindowMinimized);
    if (AWindow->isActiveWindow()) return true;
    AWindow->raise();
    AWindow->activateWindow();
    return AWindow->isActiveWindow();
}
