// The message a missing hook library shows: an error box of its own, owned by no window.

#include "device/uiHook.h"

#include <QApplication>
#include <QMessageBox>

void ShowHookErrorMessageBox(const QString& Text, const QString& Caption) {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        qWarning("%s: %s", qUtf8Printable(Caption), qUtf8Printable(Text));
        return;
    }
    QMessageBox box(QMessageBox::Critical, Caption, Text, QMessageBox::Ok);
    box.exec();
}
