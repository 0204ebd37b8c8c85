#pragma once
// The desktop's pointer settings: pointer speed, acceleration, wheel scrolling and the
// double-click time. A backend sets them where the desktop lets a program reach them:
// - "gnome" (GIO settings, schema org.gnome.desktop.peripherals.mouse) when XDG_CURRENT_DESKTOP
//   names GNOME and the schema is installed;
// - "x11" (the X server's own pointer control: acceleration and threshold) on any other X11
//   session, when this program draws on that X server;
// - otherwise "none", which sets nothing: it takes no setting and keeps every call.
// "recording" is the test stand-in for a desktop that takes everything: it also keeps every call
// (one line per call, also appended to the file $KX_POINTER_LOG when that is set).
// KX_POINTER_BACKEND=gnome|x11|recording|none forces a backend. Each backend says which
// settings it takes, so that the program can tell the user about the others. Calls may come
// from any thread. Nothing here shows anything; no call throws.

#include <QFlags>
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

// The settings a desktop may take; "wheel" is the wheel lines and the one-page scroll alike.
enum class PointerSetting : unsigned {
    Speed = 1,
    Acceleration = 2,
    Wheel = 4,
    DoubleClickTime = 8,
};
Q_DECLARE_FLAGS(PointerSettings, PointerSetting)
Q_DECLARE_OPERATORS_FOR_FLAGS(PointerSettings)
inline constexpr PointerSettings kAllPointerSettings{PointerSetting::Speed, PointerSetting::Acceleration,
                                                     PointerSetting::Wheel, PointerSetting::DoubleClickTime};

// Each call returns true when the desktop took the setting, false when it was not applied
// (the desktop has no such setting, or refused it).
class PointerBackend {
public:
    virtual ~PointerBackend() = default;
    virtual QString name() const = 0;
    // The settings this desktop has a place for; calls for the others return false (or, for the
    // recording stand-ins, are only kept).
    virtual PointerSettings takes() const = 0;
    virtual bool setSpeed(int speed) = 0; // 1..20, clamped
    virtual bool setAcceleration(const AccelerationRow& row) = 0;
    virtual bool setWheelLines(int lines) = 0;
    virtual bool setWheelPage() = 0; // one screen per wheel notch
    virtual bool setDoubleClickTime(int milliseconds) = 0;
};

// Makes a backend by name ("gnome", "x11", "recording", "none"); null for an unknown name, a
// GNOME backend without its schema or an X11 backend without an X server at $DISPLAY.
std::unique_ptr<PointerBackend> makePointerBackend(const QString& name);
// The GNOME backend; null when the schema is not installed.
std::unique_ptr<PointerBackend> makeGnomePointerBackend();
bool gnomePointerSchemaInstalled();
// The X11 backend on the X server named by display (empty: $DISPLAY); null when no X server
// answers there.
std::unique_ptr<PointerBackend> makeX11PointerBackend(const QString& display = QString());

// The pointer speed on the scale GNOME and the libinput driver share: -1 (slowest) through 0
// (the default) to 1, for the suite's 1 through 10 (the middle) to 20.
double desktopPointerSpeed(int speed);

// The X server's pointer control: movement beyond threshold pixels at once is multiplied by
// numerator / denominator. It has no separate speed.
struct XPointerControl {
    int numerator = 1;
    int denominator = 1;
    int threshold = 0;
    bool operator==(const XPointerControl&) const = default;
};
// The X server's pointer control for a pointer speed (1..20, clamped; 10 moves as the mouse
// does) and an acceleration row: the speed scales the factor, each acceleration level doubles
// it beyond the row's first threshold (the X server has only one); no acceleration scales all
// movement. The fraction is in lowest terms.
XPointerControl xPointerControlFor(int speed, const AccelerationRow& row);

// What the choice of a backend looks at, each from the environment variable named.
struct PointerSession {
    QString currentDesktop; // XDG_CURRENT_DESKTOP, a colon-separated list
    QString sessionType;    // XDG_SESSION_TYPE
    QString display;        // DISPLAY
    QString waylandDisplay; // WAYLAND_DISPLAY
    QString guiPlatform;    // the window system this program draws through ("xcb", "offscreen", ...)
    QString forced;         // KX_POINTER_BACKEND
    bool gnomeSchemaInstalled = false;
};
// This process's session (the GNOME schema looked for only where it could be used).
PointerSession currentPointerSession();

// Which backend a session gets: the forced one ("gnome" only when its schema is installed, an
// unknown name "recording"); else "gnome" when the desktop list names GNOME and the schema is
// installed; else "x11" on an X11 session (a display, no Wayland) that this program draws on
// (a program drawing offscreen or elsewhere leaves that X server alone; under Wayland the X
// server serves only X programs, not the desktop's pointer); else "none".
QString pointerBackendNameFor(const PointerSession& session);

// The process's backend, chosen on first use as described above.
PointerBackend& pointerBackend();
// Tests: replaces the process's backend (null: choose again on next use).
void setPointerBackend(std::unique_ptr<PointerBackend> backend);

// The calls the recording backend has seen, in order, such as "speed 10",
// "acceleration 7 0 1", "wheel-lines 3", "wheel-page", "double-click 800". Each is also
// appended as a line to the file $KX_POINTER_LOG named when the backend was made. It stands for
// a desktop that takes the given settings ("none": one that takes nothing); a call returns true
// for those settings only.
class RecordingPointerBackend : public PointerBackend {
public:
    explicit RecordingPointerBackend(const QString& name = QStringLiteral("recording"),
                                     PointerSettings takes = kAllPointerSettings);
    QString name() const override { return name_; }
    PointerSettings takes() const override { return takes_; }
    bool setSpeed(int speed) override;
    bool setAcceleration(const AccelerationRow& row) override;
    bool setWheelLines(int lines) override;
    bool setWheelPage() override;
    bool setDoubleClickTime(int milliseconds) override;
    QStringList calls() const;

private:
    void record(const QString& call);
    const QString name_;
    const PointerSettings takes_;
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
