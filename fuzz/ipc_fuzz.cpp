// The ipc messages between the programs: what a peer sends on its connection to a window's
// endpoint, read by the endpoint through its event loop until it has closed the connection.
// Pieces of the input arrive one by one, so frames split across reads are reached too.
#include "FuzzEnv.h"
#include "platform/ipc.h"

#include <QCoreApplication>

#include <cstddef>
#include <cstdint>
#include <stdexcept>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

platform::Endpoint& endpoint() {
    static platform::Endpoint* e = [] {
        kxfuzz::usePrivateFolders();
        static int argc = 1;
        static char name[] = "fuzz";
        static char* argv[] = {name, nullptr};
        static QCoreApplication app(argc, argv);
        auto* made = new platform::Endpoint(QStringLiteral("KXFuzzWindow"));
        made->setHandler(0x0400, [](std::int64_t w, std::int64_t l) { return w ^ l; });
        made->setHandler(0x8001, [](std::int64_t w, std::int64_t) -> std::int64_t {
            if (w & 1) throw std::runtime_error("refused");
            return 0;
        });
        return made;
    }();
    return *e;
}

int connectToEndpoint() {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = platform::endpointPath(QStringLiteral("KXFuzzWindow")).toLocal8Bit();
    std::copy_n(path.constData(), std::min<std::size_t>(path.size(), sizeof address.sun_path - 1),
                address.sun_path);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Runs the endpoint's event loop until it has closed fd (or a generous bound of rounds passed).
void waitForClose(int fd) {
    char buffer[64];
    for (int round = 0; round < 10000; ++round) {
        QCoreApplication::processEvents();
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, round < 10 ? 0 : 1) > 0) {
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
            if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) return;
        }
    }
    std::abort(); // the endpoint kept a connection it had nothing more to read from: a hang
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::Endpoint& e = endpoint();
    if (!e.isListening()) std::abort();
    const int fd = connectToEndpoint();
    if (fd < 0) std::abort();
    for (const QByteArray& piece : kxfuzz::pieces(std::span(data, size))) {
        if (::send(fd, piece.constData(), std::size_t(piece.size()), MSG_NOSIGNAL) < 0) break;
        QCoreApplication::processEvents();
    }
    ::shutdown(fd, SHUT_WR);
    waitForClose(fd);
    ::close(fd);
    return 0;
}
