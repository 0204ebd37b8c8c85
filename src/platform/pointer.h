#pragma once
// The desktop's pointer settings: pointer speed, acceleration, wheel scrolling and the
// double-click time. A backend sets them where the desktop lets a program reach them:
// "gnome" (GIO settings, schema org.gnome.desktop.peripherals.mouse) when XDG_CURRENT_DESKTOP
// names GNOME and the schema is installed; otherwise "recording", which sets nothing and keeps
// every call (one line per call, also appended to the file $KX_POINTER_LOG when that is set).
// KX_POINTER_BACKEND=gnome|recording forces a backend. Calls may come from any thread.
// Nothing here shows anything; no call throws.

#include <QString>
#include <QStringList>

#include <memory>
#include <mutex>

namespace platform {

// The pointer speed range of the settings (10 is the middle).
inline constexpr int kMinPointerSpeed = 1;
inline constexpr int kMaxPointerSpeed = 20;

// Mouse acceleration as two movement thresholds and a level (0 0 0: none).
struct AccelerationRow {
    int threshold1 = 0;
    int threshold2 = 0;
    int acceleration = 0;
    bool operator==(const AccelerationRow&) const = default;
};

// Each call returns true when the desktop took the setting, false when it was not applied
// (the desktop has no such setting, or refused it).
class PointerBackend {
public:
    virtual ~PointerBackend() = default;
    virtual QString name() const = 0;
    virtual bool setSpeed(int speed) = 0; // 1..20, clamped
    virtual bool setAcceleration(const AccelerationRow& row) = 0;
    virtual bool setWheelLines(int lines) = 0;
    virtual bool setWheelPage() = 0; // one screen per wheel notch
    virtual bool setDoubleClickTime(int milliseconds) = 0;
};

// Makes a backend by name ("gnome", "recording"); null for an unknown name or a GNOME backend
// without its schema.
std::unique_ptr<PointerBackend> makePointerBackend(const QString& name);
// The GNOME backend; null when the schema is not installed.
std::unique_ptr<PointerBackend> makeGnomePointerBackend();
bool gnomePointerSchemaInstalled();

// Which backend a process gets: the forced one ("gnome" only when its schema is installed),
// else "gnome" when the desktop list (XDG_CURRENT_DESKTOP, colon-separated) names GNOME and the
// schema is installed, else "recording".
QString pointerBackendNameFor(const QString& currentDesktop, const QString& forced, bool gnomeSchemaInstalled);

// The process's backend, chosen on first use as described above.
PointerBackend& pointerBackend();
// Tests: replaces the process's backend (null: choose again on next use).
void setPointerBackend(std::unique_ptr<PointerBackend> backend);

// The calls the recording backend has seen, in order, such as "speed 10",
// "acceleration 7 0 1", "wheel-lines 3", "wheel-page", "double-click 800". Each is also
// appended as a line to the file $KX_POINTER_LOG named when the backend was made.
class RecordingPointerBackend : public PointerBackend {
public:
    RecordingPointerBackend();
    QString name() const override { return QStringLiteral("recording"); }
    bool setSpeed(int speed) override;
    bool setAcceleration(const AccelerationRow& row) override;
    bool setWheelLines(int lines) override;
    bool setWheelPage() override;
    bool setDoubleClickTime(int milliseconds) override;
    QStringList calls() const;

private:
    void record(const QString& call);
    mutable std::mutex mutex_;
    QStringList calls_;
    QString logPath_;
};

// The settings through the process's backend.
bool setPointerSpeed(int speed); // clamped to 1..20
bool setPointerAcceleration(const AccelerationRow& row);
bool setWheelScrollLines(int lines);
bool setWheelScrollPage();
// Also sets this program's own double-click interval at once (when it has a GUI application).
bool setDoubleClickTime(int milliseconds);

} // namespace platform
