#include "skin/SkinWindow.h"

#include "skin/SkinFocus.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

namespace skin {

namespace {
QPointer<QWidget> theMainWindow;
ModalScript modalScript;
int scriptedRuns = 0;
} // namespace

void setMainWindow(QWidget* window) {
    theMainWindow = window;
}
QWidget* mainWindow() {
    return theMainWindow;
}

FramelessWindow::FramelessWindow(int width, int height, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setFixedSize(width, height);
    setModal(true);
    setProperty("skinFocusGlow", true);
    showKeyboardFocus();
}

void FramelessWindow::showEvent(QShowEvent* event) {
    // The dialog itself holds the focus until it or the user picks a control, so the first Tab
    // reaches the first control.
    if (!focusWidget()) setFocus(Qt::OtherFocusReason);
    QDialog::showEvent(event);
}

bool FramelessWindow::focusNextPrevChild(bool next) {
    return focusNextInReadingOrder(this, next) || QDialog::focusNextPrevChild(next);
}

void FramelessWindow::setBackgroundColor(const QColor& color) {
    background_ = color;
    update();
}

void FramelessWindow::reject() {
    done(mrCancel);
}

void FramelessWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), background_);
}

int FramelessWindow::runModal() {
    // Centre over the main window when there is one, else on the screen.
    QRect over;
    if (theMainWindow && theMainWindow->isVisible())
        over = theMainWindow->frameGeometry();
    else if (const QScreen* screen = QGuiApplication::primaryScreen())
        over = screen->availableGeometry();
    if (!over.isEmpty()) move(over.center() - rect().center());

    setResult(0);
    if (modalScript) {
        ++scriptedRuns;
        ensurePolished();
        modalScript(*this);
    } else {
        exec();
    }
    return result() == mrOk ? mrOk : mrCancel;
}

ScriptedModal::ScriptedModal(ModalScript script) : previous_(std::move(modalScript)) {
    modalScript = std::move(script);
    scriptedRuns = 0;
}

ScriptedModal::~ScriptedModal() {
    modalScript = std::move(previous_);
}

int ScriptedModal::runs() const {
    return scriptedRuns;
}

} // namespace skin
