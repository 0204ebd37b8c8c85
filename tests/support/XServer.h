#pragma once
// A private X server for one test: Xvfb on a display no other server holds, without a window
// manager, ended with the test. For what must be read back from a real X server's state (the
// pointer control). Tests skip when Xvfb is not installed (available()).

#include "platform/pointer.h"

#include <QString>

#include <memory>

namespace kxtest {

class ChildProcess;

class XServer {
public:
    // True when Xvfb is installed.
    static bool available();
    // Starts the server and waits until it answers; throws std::runtime_error when none came up.
    XServer();
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    QString display() const { return display_; } // ":N"
    // The server's pointer control as another client reads it.
    platform::XPointerControl pointerControl() const;

private:
    QString display_;
    std::unique_ptr<ChildProcess> process_;
};

} // namespace kxtest
