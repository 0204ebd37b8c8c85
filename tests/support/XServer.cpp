#include "support/XServer.h"

#include "support/ChildProcess.h"

#include <QFileInfo>
#include <QStandardPaths>

#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include <unistd.h>
#include <xcb/xcb.h>
#include <xcb/xinput.h>

namespace platform {

void PrintTo(const XPointerControl& control, std::ostream* out) {
    *out << control.numerator << "/" << control.denominator << " beyond " << control.threshold;
}

} // namespace platform

namespace kxtest {

void PrintTo(const XServer::Libinput& values, std::ostream* out) {
    *out << "speed " << values.speed << ", profiles";
    for (std::uint8_t p : values.profiles)
        *out << " " << int(p);
}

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

// A client of the server that speaks the input extension's version 2.
class Client {
public:
    explicit Client(const QString& display) : c(xcb_connect(display.toLocal8Bit().constData(), nullptr)) {
        if (xcb_connection_has_error(c)) throw std::runtime_error("the X server does not answer");
        std::free(xcb_input_xi_query_version_reply(c, xcb_input_xi_query_version(c, 2, 2), nullptr));
    }
    ~Client() { xcb_disconnect(c); }
    xcb_atom_t atom(const char* name) const {
        xcb_intern_atom_reply_t* r =
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(r);
        return a;
    }
    std::vector<xcb_input_device_id_t> pointers() const {
        std::vector<xcb_input_device_id_t> ids;
        auto* r =
            xcb_input_xi_query_device_reply(c, xcb_input_xi_query_device(c, XCB_INPUT_DEVICE_ALL), nullptr);
        if (!r) return ids;
        for (auto it = xcb_input_xi_query_device_infos_iterator(r); it.rem;
             xcb_input_xi_device_info_next(&it))
            if (it.data->type == XCB_INPUT_DEVICE_TYPE_SLAVE_POINTER) ids.push_back(it.data->deviceid);
        std::free(r);
        return ids;
    }
    void change(xcb_input_device_id_t device, xcb_atom_t name, xcb_atom_t type, std::uint8_t format,
                std::uint32_t count, const void* items) const {
        // xcb sends (and reads) the items padded to whole 4-byte units.
        QByteArray padded(static_cast<const char*>(items), qsizetype(count * format / 8));
        padded.append((4 - padded.size() % 4) % 4, '\0');
        xcb_generic_error_t* error =
            xcb_request_check(c, xcb_input_xi_change_property_checked(c, device, XCB_PROP_MODE_REPLACE,
                                                                      format, name, type, count, padded.constData()));
        std::free(error);
        if (error) throw std::runtime_error("the X server refused a device property");
    }
    // The raw items of a property, empty when the device lacks it.
    QByteArray get(xcb_input_device_id_t device, xcb_atom_t name) const {
        auto* r = xcb_input_xi_get_property_reply(
            c, xcb_input_xi_get_property(c, device, 0, name, XCB_GET_PROPERTY_TYPE_ANY, 0, 16), nullptr);
        QByteArray items;
        if (r && r->num_items > 0)
            items = QByteArray(static_cast<const char*>(xcb_input_xi_get_property_items(r)),
                               qsizetype(r->num_items * (r->format / 8)));
        std::free(r);
        return items;
    }
    xcb_connection_t* const c;
};

} // namespace

bool XServer::available() {
    return !xvfbPath().isEmpty();
}

XServer::XServer(QSize screen) {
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
                QStringList{xvfb, display, "-screen", "0",
                            QStringLiteral("%1x%2x24").arg(screen.width()).arg(screen.height()), "-nolisten",
                            "tcp", "-noreset"},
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

void XServer::addLibinputProperties(const Libinput& initial) {
    const Client client(display_);
    const xcb_atom_t speed = client.atom("libinput Accel Speed");
    const xcb_atom_t profiles = client.atom("libinput Accel Profile Enabled");
    const xcb_atom_t floatType = client.atom("FLOAT");
    std::uint32_t item;
    std::memcpy(&item, &initial.speed, sizeof item);
    for (xcb_input_device_id_t device : client.pointers()) {
        client.change(device, speed, floatType, 32, 1, &item);
        client.change(device, profiles, XCB_ATOM_INTEGER, 8, std::uint32_t(initial.profiles.size()),
                      initial.profiles.data());
    }
}

std::vector<XServer::Libinput> XServer::libinputProperties() const {
    const Client client(display_);
    const xcb_atom_t speed = client.atom("libinput Accel Speed");
    const xcb_atom_t profiles = client.atom("libinput Accel Profile Enabled");
    std::vector<Libinput> found;
    for (xcb_input_device_id_t device : client.pointers()) {
        const QByteArray s = client.get(device, speed);
        const QByteArray p = client.get(device, profiles);
        if (s.size() != sizeof(float)) continue;
        Libinput values;
        std::memcpy(&values.speed, s.constData(), sizeof values.speed);
        values.profiles.assign(p.begin(), p.end());
        found.push_back(values);
    }
    return found;
}

} // namespace kxtest
