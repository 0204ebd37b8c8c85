#include "platform/pointer.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QStyleHints>
#include <QThread>

#include <algorithm>

namespace platform {

QString pointerBackendNameFor(const QString& currentDesktop, const QString& forced, bool gnomeSchemaInstalled) {
    const QString gnome = QStringLiteral("gnome");
    const QString recording = QStringLiteral("recording");
    if (!forced.isEmpty()) return forced.compare(gnome, Qt::CaseInsensitive) == 0 && gnomeSchemaInstalled ? gnome : recording;
    const QStringList desktops = currentDesktop.split(u':', Qt::SkipEmptyParts);
    const bool onGnome = std::any_of(desktops.begin(), desktops.end(), [](const QString& d) {
        return d.trimmed().compare(QLatin1String("GNOME"), Qt::CaseInsensitive) == 0;
    });
    return onGnome && gnomeSchemaInstalled ? gnome : recording;
}

std::unique_ptr<PointerBackend> makePointerBackend(const QString& name) {
    if (name == QLatin1String("recording")) return std::make_unique<RecordingPointerBackend>();
    if (name == QLatin1String("gnome")) return makeGnomePointerBackend();
    return nullptr;
}

namespace {
std::mutex backendMutex;
std::unique_ptr<PointerBackend> theBackend;
} // namespace

PointerBackend& pointerBackend() {
    std::lock_guard lock(backendMutex);
    if (!theBackend) {
        const QString forced = qEnvironmentVariable("KX_POINTER_BACKEND");
        const QString desktop = qEnvironmentVariable("XDG_CURRENT_DESKTOP");
        // The schema is looked for only where it could be used.
        const bool wantsGnome = !forced.isEmpty() ? forced.compare(QLatin1String("gnome"), Qt::CaseInsensitive) == 0
                                                  : desktop.contains(QLatin1String("GNOME"), Qt::CaseInsensitive);
        theBackend = makePointerBackend(pointerBackendNameFor(desktop, forced, wantsGnome && gnomePointerSchemaInstalled()));
        if (!theBackend) theBackend = std::make_unique<RecordingPointerBackend>();
    }
    return *theBackend;
}

void setPointerBackend(std::unique_ptr<PointerBackend> backend) {
    std::lock_guard lock(backendMutex);
    theBackend = std::move(backend);
}

RecordingPointerBackend::RecordingPointerBackend() : logPath_(qEnvironmentVariable("KX_POINTER_LOG")) {}

void RecordingPointerBackend::record(const QString& call) {
    std::lock_guard lock(mutex_);
    calls_.append(call);
    if (logPath_.isEmpty()) return;
    QFile log(logPath_);
    if (log.open(QIODevice::WriteOnly | QIODevice::Append)) log.write((call + u'\n').toUtf8());
}

QStringList RecordingPointerBackend::calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

bool RecordingPointerBackend::setSpeed(int speed) {
    record(QStringLiteral("speed %1").arg(speed));
    return true;
}

bool RecordingPointerBackend::setAcceleration(const AccelerationRow& row) {
    record(QStringLiteral("acceleration %1 %2 %3").arg(row.threshold1).arg(row.threshold2).arg(row.acceleration));
    return true;
}

bool RecordingPointerBackend::setWheelLines(int lines) {
    record(QStringLiteral("wheel-lines %1").arg(lines));
    return true;
}

bool RecordingPointerBackend::setWheelPage() {
    record(QStringLiteral("wheel-page"));
    return true;
}

bool RecordingPointerBackend::setDoubleClickTime(int milliseconds) {
    record(QStringLiteral("double-click %1").arg(milliseconds));
    return true;
}

bool setPointerSpeed(int speed) {
    return pointerBackend().setSpeed(std::clamp(speed, kMinPointerSpeed, kMaxPointerSpeed));
}

bool setPointerAcceleration(const AccelerationRow& row) {
    return pointerBackend().setAcceleration(row);
}

bool setWheelScrollLines(int lines) {
    return pointerBackend().setWheelLines(lines);
}

bool setWheelScrollPage() {
    return pointerBackend().setWheelPage();
}

bool setDoubleClickTime(int milliseconds) {
    // This program's own double clicks follow at once, whatever the desktop does with it.
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        const auto apply = [milliseconds] { QGuiApplication::styleHints()->setMouseDoubleClickInterval(milliseconds); };
        if (QThread::currentThread() == app->thread())
            apply();
        else
            QMetaObject::invokeMethod(app, apply, Qt::QueuedConnection);
    }
    return pointerBackend().setDoubleClickTime(milliseconds);
}

} // namespace platform
