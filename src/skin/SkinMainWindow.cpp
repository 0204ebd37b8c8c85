#include "skin/SkinMainWindow.h"

#include "skin/SkinArt.h"
#include "skin/SkinFocus.h"
#include "skin/SkinWindow.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

namespace skin {

FramelessMainWindow::FramelessMainWindow(int width, int height, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint) {
    setFixedSize(width, height);
    setMainWindow(this);
    setProperty("skinFocusGlow", true);
    showKeyboardFocus();
}

FramelessMainWindow::~FramelessMainWindow() = default;

void FramelessMainWindow::setBackgroundColor(const QColor& color) {
    background_ = color;
    update();
}

void FramelessMainWindow::setBackgroundArt(const QString& artName) {
    backgroundArt_ = artName;
    update();
}

void FramelessMainWindow::centerOnScreen() {
    const QScreen* on = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!on) return;
    const QRect available = on->availableGeometry();
    move(available.center() - QPoint(width() / 2, height() / 2));
    centred_ = true;
}

void FramelessMainWindow::minimize() {
    setWindowState(windowState() | Qt::WindowMinimized);
}

void FramelessMainWindow::bringToFront() {
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void FramelessMainWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), background_);
    if (!backgroundArt_.isEmpty()) {
        const QPixmap picture = art(backgroundArt_, size());
        if (!picture.isNull()) painter.drawPixmap(0, 0, picture);
    }
}

void FramelessMainWindow::showEvent(QShowEvent* event) {
    if (!centred_) centerOnScreen();
    // The window itself holds the focus until the user picks a control, so the first Tab
    // reaches the first control.
    if (!focusWidget()) setFocus(Qt::OtherFocusReason);
    QWidget::showEvent(event);
}

bool FramelessMainWindow::focusNextPrevChild(bool next) {
    return focusNextInReadingOrder(this, next) || QWidget::focusNextPrevChild(next);
}

// Presses that no control took move the window, as a title bar would.
void FramelessMainWindow::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    dragging_ = true;
    dragOffset_ = event->globalPosition().toPoint() - frameGeometry().topLeft();
}

void FramelessMainWindow::mouseMoveEvent(QMouseEvent* event) {
    if (dragging_)
        move(event->globalPosition().toPoint() - dragOffset_);
    else
        QWidget::mouseMoveEvent(event);
}

void FramelessMainWindow::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) dragging_ = false;
    QWidget::mouseReleaseEvent(event);
}

} // namespace skin
