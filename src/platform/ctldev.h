#pragma once
// The filter driver's control device. A driver names its device; the programs open it by the
// path "\\.\" + name and send it synchronous control requests, one buffer serving as input and
// output. Here a device is a SOCK_SEQPACKET Unix socket named after the device in one folder of
// the user's own, $XDG_RUNTIME_DIR/kx-ctldev (0700, sockets 0600), and both ends check that the
// peer runs as the same user.
//
// One request per connection, as the driver command component opens, requests and closes:
//   request  u32 control code, u32 count, count bytes
//   answer   u32 status (a Windows error code, 0 for success), u32 count, count bytes
// little-endian; the answer carries as many bytes as the request did.
//
// Every client call gives up after TimeLimitMs, so a hung driver never holds its caller (the
// monitor's main thread) for long. The server side serves a handler: the filter-driver stand-in
// and the tests' in-process fakes use it.

#include <cstdint>
#include <functional>
#include <span>
#include <thread>
#include <vector>

#include <QByteArray>
#include <QString>

namespace platform {
class SilentConnections;
}

namespace platform::ctldev {

// How long one client call (an open, a request) may take.
inline constexpr int TimeLimitMs = 250;
// The largest request a device takes.
inline constexpr std::int32_t MaxRequestBytes = 64 * 1024;
// What a control-device path begins with; the device name follows.
inline constexpr char DevicePathPrefix[] = "\\\\.\\";

// The folder of the control devices; empty when the user has no runtime folder.
QString folder();
// The socket of a device name; empty when the name cannot name one socket in the folder (empty,
// "." or "..", a "/" or a zero character, or too long for a socket address).
QString socketPath(const QString& deviceName);

// Opens the device at devicePath ("\\.\" + name). The handle, or -1 when there is no such device,
// it does not accept within TimeLimitMs, or it runs as another user.
int open(const QString& devicePath);
// One request on an open device. On status 0 the answer's bytes replace the buffer's; on any
// other status, or when the answer is malformed (ERROR_GEN_FAILURE) or does not come within
// TimeLimitMs (ERROR_SEM_TIMEOUT), the buffer is untouched. A buffer larger than
// MaxRequestBytes is refused (ERROR_INVALID_PARAMETER) before anything is sent.
std::uint32_t control(int handle, std::uint32_t code, std::span<std::uint8_t> buffer);
void close(int handle);

class Server {
public:
    // Handles one request: the control code and the request's bytes, which the handler may change
    // (they go back as the answer's bytes, kept to the request's count). Returns the status.
    using Handler = std::function<std::uint32_t(std::uint32_t code, QByteArray& bytes)>;

    explicit Server(Handler handler);
    ~Server(); // stops serving and removes the socket
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Makes the folder if needed and binds the device's socket (replacing a stale one, refusing
    // one that a live server holds).
    bool listen(const QString& deviceName, QString& error);
    // Serves until stopFd becomes readable (an eventfd or a signalfd). A client that goes away
    // mid-request, or sends nothing, never keeps the next one waiting.
    void serve(int stopFd);
    // Serves on a thread of its own until stop() (in-process fakes).
    void start();
    void stop();

private:
    void accept(SilentConnections& clients);
    void answer(int fd);

    Handler handler_;
    int listenFd_ = -1;
    QString socketPath_;
    int stopFd_ = -1;
    std::thread thread_;
};

} // namespace platform::ctldev
