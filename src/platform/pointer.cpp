#include "platform/pointer.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QStyleHints>
#include <QThread>

#include <algorithm>

namespace platform {

namespace {

const QString kGnome = QStringLiteral("gnome");
const QString kX11 = QStringLiteral("x11");
const QString kRecording = QStringLiteral("recording");
const QString kNone = QStringLiteral("none");

bool namesGnome(const QString& currentDesktop) {
    const QStringList desktops = currentDesktop.split(u':', Qt::SkipEmptyParts);
    return std::any_of(desktops.begin(), desktops.end(), [](const QString& d) {
        return d.trimmed().compare(QLatin1String("GNOME"), Qt::CaseInsensitive) == 0;
    });
}

} // namespace

QString pointerBackendNameFor(const PointerSession& session) {
    if (!session.forced.isEmpty()) {
        for (const QString& name : {kGnome, kX11, kRecording, kNone})
            if (session.forced.compare(name, Qt::CaseInsensitive) == 0)
                return name == kGnome && !session.gnomeSchemaInstalled ? kRecording : name;
        return kRecording;
    }
    if (namesGnome(session.currentDesktop) && session.gnomeSchemaInstalled) return kGnome;
    const bool wayland = session.sessionType.compare(QLatin1String("wayland"), Qt::CaseInsensitive) == 0 ||
                         !session.waylandDisplay.isEmpty();
    if (!session.display.isEmpty() && !wayland && session.guiPlatform == QLatin1String("xcb")) return kX11;
    return kNone;
}

PointerSession currentPointerSession() {
    PointerSession session;
    session.currentDesktop = qEnvironmentVariable("XDG_CURRENT_DESKTOP");
    session.sessionType = qEnvironmentVariable("XDG_SESSION_TYPE");
    session.display = qEnvironmentVariable("DISPLAY");
    session.waylandDisplay = qEnvironmentVariable("WAYLAND_DISPLAY");
    // Set once when the application is made: safe to read from any thread after that.
    session.guiPlatform = QGuiApplication::platformName();
    session.forced = qEnvironmentVariable("KX_POINTER_BACKEND");
    const bool wantsGnome = !session.forced.isEmpty()
                                ? session.forced.compare(kGnome, Qt::CaseInsensitive) == 0
                                : namesGnome(session.currentDesktop);
    session.gnomeSchemaInstalled = wantsGnome && gnomePointerSchemaInstalled();
    return session;
}

std::unique_ptr<PointerBackend> makePointerBackend(const QString& name) {
    if (name == kRecording) return std::make_unique<RecordingPointerBackend>();
    if (name == kNone) return std::make_unique<RecordingPointerBackend>(kNone, PointerSettings());
    if (name == kGnome) return makeGnomePointerBackend();
    if (name == kX11) return makeX11PointerBackend();
    return nullptr;
}

namespace {
std::mutex backendMutex;
std::unique_ptr<PointerBackend> theBackend;
} // namespace

PointerBackend& pointerBackend() {
    std::lock_guard lock(backendMutex);
    if (!theBackend) {
        theBackend = makePointerBackend(pointerBackendNameFor(currentPointerSession()));
        // An X server that does not answer: the settings go nowhere, and the user is told so.
        if (!theBackend) theBackend = makePointerBackend(kNone);
    }
    return *theBackend;
}

void setPointerBackend(std::unique_ptr<PointerBackend> backend) {
    std::lock_guard lock(backendMutex);
    theBackend = std::move(backend);
}

RecordingPointerBackend::RecordingPointerBackend(const QString& name, PointerSettings takes)
    : name_(name), takes_(takes), logPath_(qEnvironmentVariable("KX_POINTER_LOG")) {}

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
    return takes_.testFlag(PointerSetting::Speed);
}

bool RecordingPointerBackend::setAcceleration(const AccelerationRow& row) {
    record(QStringLiteral("acceleration %1 %2 %3").arg(row.threshold1).arg(row.threshold2).arg(row.acceleration));
    return takes_.testFlag(PointerSetting::Acceleration);
}

bool RecordingPointerBackend::setWheelLines(int lines) {
    record(QStringLiteral("wheel-lines %1").arg(lines));
    return takes_.testFlag(PointerSetting::Wheel);
}

bool RecordingPointerBackend::setWheelPage() {
    record(QStringLiteral("wheel-page"));
    return takes_.testFlag(PointerSetting::Wheel);
}

bool RecordingPointerBackend::setDoubleClickTime(int milliseconds) {
    record(QStringLiteral("double-click %1").arg(milliseconds));
    return takes_.testFlag(PointerSetting::DoubleClickTime);
}

double desktopPointerSpeed(int speed) {
    return std::clamp((speed - 10) / 10.0, -1.0, 1.0);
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
