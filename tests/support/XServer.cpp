#include "support/XServer.h"

#include "support/ChildProcess.h"

#include <QFileInfo>
#include <QStandardPaths>

#include <cstdlib>
#include <stdexcept>

#include <unistd.h>
#include <xcb/xcb.h>

namespace kxtest {

namespace {

QString xvfbPath() {
    return QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
}

// True when an X server answers at display.
bool answers(const QString& display) {
    xcb_connection_t* connection = xcb_connect(display.toLocal8Bit().constData(), nullptr);
    const bool ok = !xcb_connection_has_error(connection);
    xcb_disconnect(connection);
    return ok;
}

// A display number no server holds or has left its files for: spread by process id, so that
// tests running side by side start at different numbers.
bool looksFree(int number) {
    return !QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(number)) &&
           !QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number));
}

} // namespace

bool XServer::available() {
    return !xvfbPath().isEmpty();
}

XServer::XServer() {
    const QString xvfb = xvfbPath();
    if (xvfb.isEmpty()) throw std::runtime_error("Xvfb is not installed");
    const int first = 200 + int(::getpid() % 500);
    for (int number = first; number < first + 40; ++number) {
        if (!looksFree(number)) continue;
        const QString display = QStringLiteral(":%1").arg(number);
        try {
            // -noreset: the server keeps its state when its last client goes, so what one
            // client set another reads back.
            process_ = std::make_unique<ChildProcess>(
                QStringList{xvfb, display, "-screen", "0", "640x480x24", "-nolisten", "tcp", "-noreset"},
                [&] { return answers(display); }, true);
            display_ = display;
            return;
        } catch (const std::runtime_error&) {
            // Another server took the number meanwhile: try the next.
        }
    }
    throw std::runtime_error("no X server came up on a free display");
}

XServer::~XServer() = default;

platform::XPointerControl XServer::pointerControl() const {
    xcb_connection_t* connection = xcb_connect(display_.toLocal8Bit().constData(), nullptr);
    platform::XPointerControl control{-1, -1, -1};
    if (!xcb_connection_has_error(connection)) {
        xcb_get_pointer_control_reply_t* reply =
            xcb_get_pointer_control_reply(connection, xcb_get_pointer_control(connection), nullptr);
        if (reply) {
            control = {reply->acceleration_numerator, reply->acceleration_denominator, reply->threshold};
            std::free(reply);
        }
    }
    xcb_disconnect(connection);
    return control;
}

} // namespace kxtest
