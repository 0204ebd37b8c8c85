#pragma once
// A private X server for one test: Xvfb on a display no other server holds, without a window
// manager, ended with the test. For what must be read back from a real X server's state (the
// pointer control). Tests skip when Xvfb is not installed (available()).

#include "platform/pointer.h"

#include <QSize>
#include <QString>

#include <cstdint>
#include <memory>
#include <ostream>
#include <vector>

namespace platform {
// For the failure messages of tests.
void PrintTo(const XPointerControl& control, std::ostream* out);
} // namespace platform

namespace kxtest {

class ChildProcess;

class XServer {
public:
    // True when Xvfb is installed.
    static bool available();
    // Starts the server with a screen of that size and waits until it answers; throws
    // std::runtime_error when none came up.
    explicit XServer(QSize screen = {640, 480});
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    QString display() const { return display_; } // ":N"
    // The server's pointer control as another client reads it.
    platform::XPointerControl pointerControl() const;

    // The libinput driver's acceleration properties of one pointer device.
    struct Libinput {
        float speed = 0;
        std::vector<std::uint8_t> profiles; // adaptive, flat[, custom]: 1 for the one in use
        bool operator==(const Libinput&) const = default;
    };
    // Gives every pointer device of the server those properties (the speed and the profiles as
    // given), as a server whose pointers run that driver has them.
    void addLibinputProperties(const Libinput& initial);
    // Their values on every pointer device that has them.
    std::vector<Libinput> libinputProperties() const;

private:
    QString display_;
    std::unique_ptr<ChildProcess> process_;
};

void PrintTo(const XServer::Libinput& values, std::ostream* out);

} // namespace kxtest
