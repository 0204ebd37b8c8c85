#pragma once
// A real X desktop for one test: a private X server (XServer.h) of 1280 x 1024, with the openbox
// window manager (which reparents every window into a frame and places it, as desktop window
// managers do), and xdotool to look at the windows as the X server has them and to move and
// click the real pointer. Programs the test starts reach it through the DISPLAY the fixture
// names (use(env) sets it with QT_QPA_PLATFORM=xcb). The destructor ends both servers.
//
//     if (auto why = kxtest::XSession::missing()) GTEST_SKIP() << *why;
//     kxtest::XSession x;
//     x.use(env);
//     ... start a program ...
//     auto id = x.waitForWindow("Korbanix_CONFIG_EX");
//     QRect at = x.geometry(*id);
//     x.click(at.topLeft() + QPoint(10, 10));
//
// Every helper throws std::runtime_error when a tool fails.

#include "support/XServer.h"

#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>

#include <optional>

namespace kxtest {

class TempEnv;

class XSession {
public:
    // Why the session cannot run here (a tool not installed), or nullopt.
    static std::optional<QString> missing();

    XSession();
    ~XSession();
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    QString display() const { return server_.display(); }
    // Points the programs that the test starts from now on at this display.
    void use(TempEnv& env) const;

    // The visible windows whose name matches the pattern (a regular expression), by X id.
    QStringList visibleWindows(const QString& namePattern) const;
    // The visible windows of a program (its class name, the program's name for Qt), by X id;
    // menus and other popups included.
    QStringList visibleWindowsOf(const QString& program) const;
    // The window's area on the screen as the X server has it now.
    QRect geometry(const QString& id) const;
    // Waits until a visible window of that name is mapped and has kept its place and size for a
    // moment (the window manager has placed it); nullopt when none did within timeoutMs.
    std::optional<QString> waitForWindow(const QString& namePattern, int timeoutMs = 15000) const;
    // Moves the real pointer there and clicks the left button.
    void click(const QPoint& at) const;
    // Moves the real pointer there, without a click.
    void pointerTo(const QPoint& at) const;
    // Presses and releases one key (an X key name, such as "Escape").
    void key(const QString& name) const;

private:
    // Its output; with mayFail, the empty text when it ends with an error.
    QString xdotool(const QStringList& arguments, bool mayFail = false) const;

    XServer server_;
    QProcess windowManager_;
};

} // namespace kxtest
