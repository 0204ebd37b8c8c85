#include "monitor/TrayIcon.h"

#include <QMenu>
#include <QSystemTrayIcon>

#include <cstdio>

TTrayIcon::TTrayIcon(const QIcon& icon, QObject* parent)
    : QObject(parent), FIcon(new QSystemTrayIcon(icon, this)),
      FHostCheck([] { return QSystemTrayIcon::isSystemTrayAvailable(); }) {
    connect(FIcon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // A single click acts; the double click that may follow it adds nothing.
        if (reason == QSystemTrayIcon::Trigger) emit clicked();
    });
}

TTrayIcon::~TTrayIcon() = default;

bool TTrayIcon::isOnScreen() const {
    return FIcon->isVisible();
}

void TTrayIcon::setVisible(bool visible) {
    FVisible = visible;
    if (visible)
        Show();
    else
        FIcon->hide();
}

void TTrayIcon::Show() {
    if (!FHostCheck()) {
        if (!FWarnedNoHost)
            std::fprintf(stderr, "kxmon: the desktop has no system tray; the monitor runs without its icon\n");
        FWarnedNoHost = true;
        return;
    }
    FIcon->show();
}

void TTrayIcon::setHint(const QString& hint) {
    FHint = hint;
    FIcon->setToolTip(hint);
}

void TTrayIcon::setPopupMenu(QMenu* menu) {
    FMenu = menu;
    FIcon->setContextMenu(menu);
}

void TTrayIcon::click() {
    emit clicked();
}

void TTrayIcon::setHostCheck(HostCheck check) {
    FHostCheck = std::move(check);
}
