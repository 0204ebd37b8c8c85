#pragma once
// The monitor's tray icon: a thin layer over the desktop's tray that keeps what the monitor
// wants of it (shown or not, the hint, the menu) whether or not a tray host is there, so the
// monitor works the same without one and tests can read and click it offscreen. Without a host
// it says so once on stderr and tries again each time it is asked to show. It never quits the
// program or opens a window of its own.

#include <QIcon>
#include <QObject>
#include <QString>

#include <functional>

class QMenu;
class QSystemTrayIcon;

class TTrayIcon : public QObject {
    Q_OBJECT
public:
    explicit TTrayIcon(const QIcon& icon, QObject* parent = nullptr);
    ~TTrayIcon() override;

    // What the monitor wants: shown or hidden.
    void setVisible(bool visible);
    bool isVisible() const { return FVisible; }
    // True while the icon is really in a tray.
    bool isOnScreen() const;

    void setHint(const QString& hint);
    QString hint() const { return FHint; }

    // The menu of a right click; owned by the caller.
    void setPopupMenu(QMenu* menu);
    QMenu* popupMenu() const { return FMenu; }

    // Acts as a click of the user on the icon (tests; the desktop's clicks come the same way).
    void click();

    // Tells whether the desktop has a tray now (tests replace the desktop's answer).
    using HostCheck = std::function<bool()>;
    void setHostCheck(HostCheck check);
    bool warnedNoHost() const { return FWarnedNoHost; }

signals:
    void clicked();

private:
    void Show();

    QSystemTrayIcon* FIcon; // owned as a child
    QMenu* FMenu = nullptr;
    QString FHint;
    bool FVisible = false;
    bool FWarnedNoHost = false;
    HostCheck FHostCheck;
};
