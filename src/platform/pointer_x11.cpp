// The X server's own pointer control, through a connection of this backend's own (calls come
// from any thread; the toolkit's connection stays the toolkit's). Pointers that the server runs
// through the libinput driver accelerate on their own and leave that control unused: they get
// the same settings as the driver's device properties, which is what a desktop's mouse settings
// set on such a server.

#include "platform/pointer.h"

#include <xcb/xcb.h>
#include <xcb/xinput.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <numeric>
#include <vector>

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

// A reply of xcb, freed with free().
template <class T> using Reply = std::unique_ptr<T, decltype(&std::free)>;
template <class T> Reply<T> reply(T* r) {
    return Reply<T>(r, &std::free);
}

// The atom of a name the server already knows; XCB_ATOM_NONE when it does not (then no device
// carries a property of that name).
xcb_atom_t existingAtom(xcb_connection_t* connection, const char* name) {
    const auto answer = reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, std::uint16_t(std::strlen(name)), name), nullptr));
    return answer ? answer->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The libinput driver's device properties of the server's pointers.
class LibinputProperties {
public:
    explicit LibinputProperties(xcb_connection_t* connection) : connection_(connection) {
        const xcb_query_extension_reply_t* input = xcb_get_extension_data(connection, &xcb_input_id);
        if (!input || !input->present) return;
        // The server answers the input extension's version-2 requests only after this.
        if (!reply(xcb_input_xi_query_version_reply(connection, xcb_input_xi_query_version(connection, 2, 2),
                                                    nullptr)))
            return;
        speed_ = existingAtom(connection, "libinput Accel Speed");
        profile_ = existingAtom(connection, "libinput Accel Profile Enabled");
        float_ = existingAtom(connection, "FLOAT");
    }

    // Sets both on every pointer that has them (looked up anew: devices come and go). False
    // when the server refused a change.
    bool set(int speed, const AccelerationRow& row) {
        if (speed_ == XCB_ATOM_NONE && profile_ == XCB_ATOM_NONE) return true;
        bool ok = true;
        for (xcb_input_device_id_t device : slavePointers()) {
            ok = setSpeed(device, desktopPointerSpeed(speed)) && ok;
            ok = setProfile(device, row == AccelerationRow{}) && ok;
        }
        return ok;
    }

private:
    std::vector<xcb_input_device_id_t> slavePointers() const {
        std::vector<xcb_input_device_id_t> devices;
        const auto answer = reply(xcb_input_xi_query_device_reply(
            connection_, xcb_input_xi_query_device(connection_, XCB_INPUT_DEVICE_ALL), nullptr));
        if (!answer) return devices;
        for (auto it = xcb_input_xi_query_device_infos_iterator(answer.get()); it.rem;
             xcb_input_xi_device_info_next(&it))
            if (it.data->type == XCB_INPUT_DEVICE_TYPE_SLAVE_POINTER) devices.push_back(it.data->deviceid);
        return devices;
    }

    // The property's current value when the device has it in the driver's own type and format.
    Reply<xcb_input_xi_get_property_reply_t> property(xcb_input_device_id_t device, xcb_atom_t name,
                                                      xcb_atom_t type, std::uint8_t format) const {
        auto answer = reply(xcb_input_xi_get_property_reply(
            connection_, xcb_input_xi_get_property(connection_, device, 0, name, type, 0, 16), nullptr));
        if (answer && (answer->type != type || answer->format != format || answer->num_items == 0))
            answer.reset();
        return answer;
    }

    bool change(xcb_input_device_id_t device, xcb_atom_t name, xcb_atom_t type, std::uint8_t format,
                std::uint32_t count, const void* items) {
        // xcb sends (and reads) the items padded to whole 4-byte units.
        const std::size_t bytes = std::size_t(count) * format / 8;
        std::vector<std::uint8_t> padded((bytes + 3) / 4 * 4, 0);
        std::memcpy(padded.data(), items, bytes);
        const xcb_void_cookie_t cookie = xcb_input_xi_change_property_checked(
            connection_, device, XCB_PROP_MODE_REPLACE, format, name, type, count, padded.data());
        const auto error = reply(xcb_request_check(connection_, cookie));
        return !error;
    }

    // One float, libinput's speed from -1 to 1.
    bool setSpeed(xcb_input_device_id_t device, double value) {
        if (speed_ == XCB_ATOM_NONE || float_ == XCB_ATOM_NONE || !property(device, speed_, float_, 32))
            return true;
        const float speed = float(value);
        std::uint32_t item;
        static_assert(sizeof item == sizeof speed);
        std::memcpy(&item, &speed, sizeof item);
        return change(device, speed_, float_, 32, 1, &item);
    }

    // One byte per profile the driver offers, adaptive first and flat second; exactly one set.
    bool setProfile(xcb_input_device_id_t device, bool flat) {
        if (profile_ == XCB_ATOM_NONE) return true;
        const auto current = property(device, profile_, XCB_ATOM_INTEGER, 8);
        if (!current || current->num_items < 2) return true;
        std::vector<std::uint8_t> items(current->num_items, 0);
        items[flat ? 1 : 0] = 1;
        return change(device, profile_, XCB_ATOM_INTEGER, 8, std::uint32_t(items.size()), items.data());
    }

    xcb_connection_t* const connection_;
    xcb_atom_t speed_ = XCB_ATOM_NONE;
    xcb_atom_t profile_ = XCB_ATOM_NONE;
    xcb_atom_t float_ = XCB_ATOM_NONE;
};

class X11PointerBackend : public PointerBackend {
public:
    explicit X11PointerBackend(xcb_connection_t* connection)
        : connection_(connection), libinput_(connection) {}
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
        const bool libinputTook = libinput_.set(speed_, row_);
        return !refused && libinputTook && !xcb_connection_has_error(connection_);
    }

    xcb_connection_t* const connection_;
    LibinputProperties libinput_;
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
