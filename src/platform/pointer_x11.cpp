// The X server's own pointer control, through a connection of this backend's own (calls come
// from any thread; the toolkit's connection stays the toolkit's).

#include "platform/pointer.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <numeric>

namespace platform {

XPointerControl xPointerControlFor(int speed, const AccelerationRow& row) {
    // 10 is the middle of the range: the pointer moves as the mouse does.
    constexpr int kUnitSpeed = 10;
    const int level = std::clamp(row.acceleration, 0, 2);
    XPointerControl control;
    control.numerator = std::clamp(speed, kMinPointerSpeed, kMaxPointerSpeed) << level;
    control.denominator = kUnitSpeed;
    // Without acceleration every movement is scaled, which is what a plain speed means.
    control.threshold = level == 0 ? 0 : std::max(row.threshold1, 0);
    const int divisor = std::gcd(control.numerator, control.denominator);
    control.numerator /= divisor;
    control.denominator /= divisor;
    return control;
}

namespace {

class X11PointerBackend : public PointerBackend {
public:
    explicit X11PointerBackend(xcb_connection_t* connection) : connection_(connection) {}
    ~X11PointerBackend() override { xcb_disconnect(connection_); }

    QString name() const override { return QStringLiteral("x11"); }
    PointerSettings takes() const override { return {PointerSetting::Speed, PointerSetting::Acceleration}; }

    // The server holds one control for both: each call sends it with the other's last value.
    bool setSpeed(int speed) override {
        std::lock_guard lock(mutex_);
        speed_ = speed;
        return send();
    }
    bool setAcceleration(const AccelerationRow& row) override {
        std::lock_guard lock(mutex_);
        row_ = row;
        return send();
    }

    // The X server has no wheel lines and no double-click time: each program keeps its own.
    bool setWheelLines(int) override { return false; }
    bool setWheelPage() override { return false; }
    bool setDoubleClickTime(int) override { return false; }

private:
    bool send() {
        const XPointerControl control = xPointerControlFor(speed_, row_);
        const xcb_void_cookie_t cookie = xcb_change_pointer_control_checked(
            connection_, std::int16_t(control.numerator), std::int16_t(control.denominator),
            std::int16_t(control.threshold), 1, 1);
        // Waits for the server's answer, so a refusal (or a lost server) is reported.
        xcb_generic_error_t* error = xcb_request_check(connection_, cookie);
        const bool refused = error != nullptr;
        std::free(error);
        return !refused && !xcb_connection_has_error(connection_);
    }

    xcb_connection_t* const connection_;
    std::mutex mutex_;
    int speed_ = 10;
    AccelerationRow row_;
};

} // namespace

std::unique_ptr<PointerBackend> makeX11PointerBackend(const QString& display) {
    const QByteArray name = display.toLocal8Bit();
    xcb_connection_t* connection = xcb_connect(display.isEmpty() ? nullptr : name.constData(), nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return nullptr;
    }
    return std::make_unique<X11PointerBackend>(connection);
}

} // namespace platform
