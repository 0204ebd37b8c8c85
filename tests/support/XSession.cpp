#include "support/XSession.h"

#include "support/ChildProcess.h"
#include "support/TempEnv.h"
#include "support/Wait.h"

#include <QElapsedTimer>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <stdexcept>

namespace kxtest {

namespace {

constexpr const char* kTools[] = {"Xvfb", "openbox", "xdotool"};

QString tool(const char* name) {
    return QStandardPaths::findExecutable(QString::fromLatin1(name));
}

void end(QProcess& process) {
    if (process.state() == QProcess::NotRunning) return;
    process.terminate();
    if (!process.waitForFinished(3000)) {
        process.kill();
        process.waitForFinished(3000);
    }
}

} // namespace

std::optional<QString> XSession::missing() {
    for (const char* name : kTools)
        if (tool(name).isEmpty())
            return QStringLiteral("%1 is not installed (scripts/install-deps.sh installs it)").arg(name);
    return std::nullopt;
}

XSession::XSession() : server_(QSize(1280, 1024)) {
    if (const auto why = missing()) throw std::runtime_error(why->toStdString());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DISPLAY", display());
    windowManager_.setProcessEnvironment(environment);
    windowManager_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    endWithTestProcess(windowManager_);
    windowManager_.start(tool("openbox"), {});
    // The desktops are a window manager's: once openbox manages the screen it counts them.
    if (!windowManager_.waitForStarted(5000) ||
        !waitUntil([&] { return !xdotool({"get_num_desktops"}, true).isEmpty(); }, 15000)) {
        end(windowManager_);
        throw std::runtime_error("openbox does not manage the screen");
    }
}

XSession::~XSession() {
    end(windowManager_);
}

void XSession::use(TempEnv& env) const {
    env.setVar("DISPLAY", display().toStdString());
    env.setVar("QT_QPA_PLATFORM", "xcb");
    env.setVar("WAYLAND_DISPLAY", std::nullopt);
}

QString XSession::xdotool(const QStringList& arguments, bool mayFail) const {
    QProcess run;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DISPLAY", display());
    run.setProcessEnvironment(environment);
    run.start(tool("xdotool"), arguments);
    if (!run.waitForFinished(10000) || run.exitStatus() != QProcess::NormalExit)
        throw std::runtime_error("xdotool " + arguments.join(' ').toStdString() + " did not finish");
    // A search that finds nothing ends with 1.
    if (run.exitCode() != 0) {
        if (mayFail) return {};
        throw std::runtime_error("xdotool " + arguments.join(' ').toStdString() + " failed: " +
                                 run.readAllStandardError().toStdString());
    }
    return QString::fromUtf8(run.readAllStandardOutput());
}

QStringList XSession::visibleWindows(const QString& namePattern) const {
    return xdotool({"search", "--onlyvisible", "--name", namePattern}, true).split('\n', Qt::SkipEmptyParts);
}

QStringList XSession::visibleWindowsOf(const QString& program) const {
    return xdotool({"search", "--onlyvisible", "--classname", program}, true).split('\n', Qt::SkipEmptyParts);
}

QRect XSession::geometry(const QString& id) const {
    // X=.. Y=.. WIDTH=.. HEIGHT=.., one a line, the position in screen pixels.
    QRect area;
    for (const QString& line : xdotool({"getwindowgeometry", "--shell", id}).split('\n', Qt::SkipEmptyParts)) {
        const int value = line.section('=', 1).toInt();
        const QString name = line.section('=', 0, 0);
        if (name == "X") area.moveLeft(value);
        if (name == "Y") area.moveTop(value);
        if (name == "WIDTH") area.setWidth(value);
        if (name == "HEIGHT") area.setHeight(value);
    }
    return area;
}

std::optional<QString> XSession::waitForWindow(const QString& namePattern, int timeoutMs) const {
    QString found;
    QRect last;
    QElapsedTimer steady;
    const bool placed = waitUntil(
        [&] {
            const QStringList ids = visibleWindows(namePattern);
            if (ids.isEmpty()) return false;
            const QRect now = geometry(ids.first());
            if (ids.first() != found || now != last) {
                found = ids.first();
                last = now;
                steady.start();
                return false;
            }
            return steady.elapsed() >= 300;
        },
        timeoutMs);
    return placed ? std::optional<QString>(found) : std::nullopt;
}

void XSession::click(const QPoint& at) const {
    xdotool({"mousemove", "--sync", QString::number(at.x()), QString::number(at.y()), "click", "1"});
}

void XSession::pointerTo(const QPoint& at) const {
    xdotool({"mousemove", "--sync", QString::number(at.x()), QString::number(at.y())});
}

void XSession::key(const QString& name) const {
    xdotool({"key", name});
}

} // namespace kxtest
