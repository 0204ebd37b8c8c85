#include "platform/ctldev.h"

#include "platform/errors.h"
#include "platform/filelock.h"
#include "platform/fs.h"
#include "platform/localchannel.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform::ctldev {
namespace {

constexpr std::size_t HeaderBytes = 8; // code or status, then count
// Connections served at once; more are turned away.
constexpr std::size_t MaxClients = 64;

std::int64_t nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

int msLeft(std::int64_t deadline) {
    return int(std::max<std::int64_t>(0, deadline - nowMs()));
}

void putU32(std::uint8_t* at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        at[i] = std::uint8_t(v >> (8 * i));
}

std::uint32_t getU32(const std::uint8_t* at) {
    return std::uint32_t(at[0]) | std::uint32_t(at[1]) << 8 | std::uint32_t(at[2]) << 16 |
           std::uint32_t(at[3]) << 24;
}

bool fillAddress(const QString& path, sockaddr_un& addr) {
    const QByteArray native = QFile::encodeName(path);
    addr = {};
    addr.sun_family = AF_UNIX;
    if (native.isEmpty() || std::size_t(native.size()) >= sizeof addr.sun_path) return false;
    std::memcpy(addr.sun_path, native.constData(), std::size_t(native.size()));
    return true;
}

// Waits for events on fd until the deadline; false on time-out or error.
bool waitFor(int fd, short events, std::int64_t deadline) {
    for (;;) {
        pollfd p{fd, events, 0};
        const int r = ::poll(&p, 1, msLeft(deadline));
        if (r < 0 && errno == EINTR) continue;
        return r > 0;
    }
}

// The folder, made private to this user: created 0700, or an existing one of ours set to 0700.
bool makeFolder(const QString& path, QString& error) {
    const QByteArray native = QFile::encodeName(path);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) {
        error = QStringLiteral("cannot make %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    struct stat st {};
    if (::lstat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) {
        error = QStringLiteral("%1 is not a folder of this user").arg(path);
        return false;
    }
    if ((st.st_mode & 07777) != 0700 && ::chmod(native.constData(), 0700) != 0) {
        error = QStringLiteral("cannot make %1 private").arg(path);
        return false;
    }
    return true;
}

} // namespace

QString folder() {
    const QString runtime = runtimeFolder();
    return runtime.isEmpty() ? QString() : joinPath(runtime, QStringLiteral("kx-ctldev"));
}

QString socketPath(const QString& deviceName) {
    if (deviceName.isEmpty() || deviceName == QLatin1String(".") || deviceName == QLatin1String("..") ||
        deviceName.contains(QLatin1Char('/')) || deviceName.contains(QChar(0)))
        return {};
    const QString base = folder();
    if (base.isEmpty()) return {};
    const QString path = base + QLatin1Char('/') + deviceName;
    sockaddr_un addr;
    return fillAddress(path, addr) ? path : QString();
}

int open(const QString& devicePath) {
    const QString prefix = QString::fromLatin1(DevicePathPrefix);
    if (!devicePath.startsWith(prefix)) return -1;
    sockaddr_un addr;
    if (!fillAddress(socketPath(devicePath.mid(prefix.size())), addr)) return -1;

    const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return -1;
    const std::int64_t deadline = nowMs() + TimeLimitMs;
    for (;;) {
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0) break;
        // A full backlog: the driver is busy; try again until the time is up.
        if ((errno == EAGAIN || errno == EINTR) && nowMs() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            continue;
        }
        ::close(fd);
        return -1;
    }
    if (!peerIsThisUser(fd)) { // a socket of another user is not our driver
        ::close(fd);
        return -1;
    }
    return fd;
}

std::uint32_t control(int handle, std::uint32_t code, std::span<std::uint8_t> buffer) {
    if (buffer.size() > std::size_t(MaxRequestBytes)) return ERROR_INVALID_PARAMETER;
    if (handle < 0) return ERROR_INVALID_HANDLE;
    const std::int64_t deadline = nowMs() + TimeLimitMs;

    std::vector<std::uint8_t> message(HeaderBytes + buffer.size());
    putU32(message.data(), code);
    putU32(message.data() + 4, std::uint32_t(buffer.size()));
    std::copy(buffer.begin(), buffer.end(), message.begin() + HeaderBytes);
    for (;;) {
        const ssize_t n = ::send(handle, message.data(), message.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n == ssize_t(message.size())) break;
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && waitFor(handle, POLLOUT, deadline))
            continue;
        return ERROR_SEM_TIMEOUT; // the driver took no request
    }

    // One byte more than a right answer holds, so that a longer one shows.
    std::vector<std::uint8_t> answer(HeaderBytes + buffer.size() + 1);
    for (;;) {
        if (!waitFor(handle, POLLIN, deadline)) return ERROR_SEM_TIMEOUT;
        const ssize_t n = ::recv(handle, answer.data(), answer.size(), MSG_DONTWAIT);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) return ERROR_SEM_TIMEOUT; // the driver went without answering
        if (std::size_t(n) < HeaderBytes || getU32(answer.data() + 4) != buffer.size() ||
            std::size_t(n) != HeaderBytes + buffer.size())
            return ERROR_GEN_FAILURE;
        const std::uint32_t status = getU32(answer.data());
        if (status == ERROR_SUCCESS)
            std::copy(answer.begin() + HeaderBytes, answer.begin() + n, buffer.begin());
        return status;
    }
}

void close(int handle) {
    if (handle >= 0) ::close(handle);
}

// ---------------------------------------------------------------------------------------------
// Server

Server::Server(Handler handler) : handler_(std::move(handler)) {}

Server::~Server() {
    stop();
    if (listenFd_ >= 0) ::close(listenFd_);
    if (!socketPath_.isEmpty()) ::unlink(QFile::encodeName(socketPath_).constData());
}

bool Server::listen(const QString& deviceName, QString& error) {
    const QString path = socketPath(deviceName);
    if (path.isEmpty()) {
        error = QStringLiteral("\"%1\" cannot name a control device here").arg(deviceName);
        return false;
    }
    if (!makeFolder(folder(), error)) return false;
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(native.constData(), &st) == 0) {
        if (!S_ISSOCK(st.st_mode)) {
            error = QStringLiteral("%1 exists and is not a socket").arg(path);
            return false;
        }
        const int probe = open(QString::fromLatin1(DevicePathPrefix) + deviceName);
        if (probe >= 0) {
            ::close(probe);
            error = QStringLiteral("another driver serves %1").arg(path);
            return false;
        }
        ::unlink(native.constData()); // stale: its server has gone
    }
    sockaddr_un addr;
    fillAddress(path, addr);
    listenFd_ = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (listenFd_ < 0 || ::bind(listenFd_, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 ||
        ::chmod(native.constData(), 0600) != 0 || ::listen(listenFd_, 64) != 0) {
        error =
            QStringLiteral("cannot listen on %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    socketPath_ = path;
    return true;
}

void Server::serve(int stopFd) {
    SilentConnections clients; // one request per connection: each is waited on until it comes
    std::vector<pollfd> fds;
    for (;;) {
        fds.clear();
        fds.push_back({stopFd, POLLIN, 0});
        fds.push_back({listenFd_, POLLIN, 0});
        const std::vector<int> waiting = clients.descriptors();
        for (int fd : waiting)
            fds.push_back({fd, POLLIN, 0});
        const std::optional<int> next = clients.msUntilNext();
        const int r = ::poll(fds.data(), fds.size(), next ? *next + 1 : -1);
        if (r < 0 && errno != EINTR) break;
        if (fds[0].revents) break;

        for (std::size_t i = 0; i < waiting.size(); ++i) {
            const short events = fds[i + 2].revents;
            if (!(events & (POLLIN | POLLHUP | POLLERR))) continue;
            if (events & POLLIN) answer(waiting[i]);
            clients.remove(waiting[i]);
            ::close(waiting[i]); // answered or gone
        }
        for (int fd : clients.takeExpired())
            ::close(fd); // silent too long
        if (fds[1].revents) accept(clients);
    }
    for (int fd : clients.descriptors())
        ::close(fd);
}

void Server::accept(SilentConnections& clients) {
    for (;;) {
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) return;
        if (!peerIsThisUser(fd) || clients.size() >= MaxClients) {
            ::close(fd);
            continue;
        }
        clients.add(fd);
    }
}

void Server::answer(int fd) {
    static thread_local std::vector<std::uint8_t> buf(HeaderBytes + std::size_t(MaxRequestBytes) + 1);
    ssize_t n;
    do {
        n = ::recv(fd, buf.data(), buf.size(), MSG_DONTWAIT);
    } while (n < 0 && errno == EINTR);
    if (n < 0) return;

    std::uint32_t status = ERROR_INVALID_PARAMETER;
    std::uint32_t count = 0;
    QByteArray bytes;
    if (std::size_t(n) >= HeaderBytes && getU32(buf.data() + 4) == std::size_t(n) - HeaderBytes) {
        count = getU32(buf.data() + 4);
        bytes = QByteArray(reinterpret_cast<const char*>(buf.data()) + HeaderBytes, qsizetype(count));
        try {
            status = handler_(getU32(buf.data()), bytes);
        } catch (...) {
            status = ERROR_GEN_FAILURE; // a failing handler fails its request, not the server
        }
        bytes.resize(qsizetype(count), '\0');
    }
    std::vector<std::uint8_t> out(HeaderBytes + count);
    putU32(out.data(), status);
    putU32(out.data() + 4, count);
    std::memcpy(out.data() + HeaderBytes, bytes.constData(), count);
    // A client that has gone (or stopped reading) simply misses its answer.
    ::send(fd, out.data(), out.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
}

void Server::start() {
    if (thread_.joinable()) return;
    stopFd_ = ::eventfd(0, EFD_CLOEXEC);
    thread_ = std::thread([this] { serve(stopFd_); });
}

void Server::stop() {
    if (!thread_.joinable()) return;
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(stopFd_, &one, sizeof one);
    thread_.join();
    ::close(stopFd_);
    stopFd_ = -1;
}

} // namespace platform::ctldev
