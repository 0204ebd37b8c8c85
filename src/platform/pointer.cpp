#include "platform/pointer.h"

#include <QCoreApplication>

namespace platform {

// First cut: the recording backend only.

std::unique_ptr<PointerBackend> makePointerBackend(const QString& name) {
    if (name == QLatin1String("recording")) return std::make_unique<RecordingPointerBackend>();
    return nullptr;
}

namespace {
std::mutex backendMutex;
std::unique_ptr<PointerBackend> theBackend;
} // namespace

PointerBackend& pointerBackend() {
    std::lock_guard lock(backendMutex);
    if (!theBackend) theBackend = makePointerBackend(QStringLiteral("recording"));
    return *theBackend;
}

void setPointerBackend(std::unique_ptr<PointerBackend> backend) {
    std::lock_guard lock(backendMutex);
    theBackend = std::move(backend);
}

void RecordingPointerBackend::record(const QString& call) {
    std::lock_guard lock(mutex_);
    calls_.append(call);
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
    return pointerBackend().setSpeed(speed);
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
    return pointerBackend().setDoubleClickTime(milliseconds);
}

} // namespace platform
