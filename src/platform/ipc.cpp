#include "platform/ipc.h"

#include "platform/filelock.h"
#include "platform/guard.h"
#include "platform/localchannel.h"

#include <QFile>
#include <QMetaObject>
#include <QPointer>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform {

namespace {

// One frame per connection, from the sender: what it asks and the message. The answer to a
// send is one reply frame; every other kind is answered by closing the connection.
enum class Kind : std::uint32_t { Send = 1, Post = 2, Raise = 3 };

constexpr std::uint32_t kFrameMagic = 0x4d57584b; // "KXWM"
constexpr std::uint32_t kReplyMagic = 0x5257584b; // "KXWR"

struct Frame {
    std::uint32_t magic;
    std::uint32_t kind;
    std::uint32_t message;
    std::uint32_t reserved; // 0
    std::int64_t wParam;
    std::int64_t lParam;
};
static_assert(sizeof(Frame) == 32);

struct Reply {
    std::uint32_t magic;
    std::uint32_t reserved; // 0
    std::int64_t result;
};
static_assert(sizeof(Reply) == 16);

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "frames are the host's little-endian image");

// Connections an endpoint keeps open at once; a peer that opens more waits for one to end.
constexpr std::size_t kMaxConnections = 32;

// Endpoints of this process, so that a message to a window of the sending thread is a call.
std::mutex localMutex;
std::map<QString, Endpoint*>& localEndpoints() {
    static std::map<QString, Endpoint*> endpoints;
    return endpoints;
}

Endpoint* localEndpoint(const QString& windowClass) {
    std::lock_guard lock(localMutex);
    const auto it = localEndpoints().find(windowClass);
    return it == localEndpoints().end() ? nullptr : it->second;
}

bool validClassName(const QString& windowClass) {
    return !windowClass.isEmpty() && !windowClass.contains(u'/') && !windowClass.contains(u'\\') &&
           windowClass != QLatin1String(".") && windowClass != QLatin1String("..");
}

bool socketAddress(const QString& path, sockaddr_un& address) {
    const QByteArray encoded = QFile::encodeName(path);
    if (encoded.isEmpty() || std::size_t(encoded.size()) >= sizeof(address.sun_path)) return false;
    std::memset(&address, 0, sizeof(address));
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, encoded.constData(), std::size_t(encoded.size()));
    return true;
}

void closeFd(int fd) {
    if (fd >= 0) ::close(fd);
}

using Clock = std::chrono::steady_clock;

int millisecondsLeft(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? int(left) : 0;
}

// Waits for one event on a descriptor until the deadline; false when it did not come.
bool waitFor(int fd, short event, Clock::time_point deadline) {
    for (;;) {
        pollfd entry{fd, event, 0};
        const int rc = ::poll(&entry, 1, millisecondsLeft(deadline));
        if (rc > 0) return true;
        if (rc == 0 || errno != EINTR) return false;
    }
}

// Connects to a window's socket, checking that this user's process listens there. -1 when
// there is no such window.
int connectTo(const QString& windowClass) {
    sockaddr_un address;
    if (!validClassName(windowClass) || !socketAddress(endpointPath(windowClass), address)) return -1;
    // Non-blocking: a window whose queue of connections is full (it hangs) refuses at once
    // rather than holding the sender past its time limit.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return -1;
    int rc;
    do {
        rc = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
    } while (rc != 0 && errno == EINTR);
    if (rc != 0 || !peerIsThisUser(fd)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool sendAll(int fd, const void* data, std::size_t size, Clock::time_point deadline) {
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::send(fd, bytes, size, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            bytes += n;
            size -= std::size_t(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!waitFor(fd, POLLOUT, deadline)) return false;
        } else {
            return false;
        }
    }
    return true;
}

bool receiveAll(int fd, void* data, std::size_t size, Clock::time_point deadline) {
    char* bytes = static_cast<char*>(data);
    while (size > 0) {
        if (!waitFor(fd, POLLIN, deadline)) return false;
        const ssize_t n = ::recv(fd, bytes, size, MSG_DONTWAIT);
        if (n > 0) {
            bytes += n;
            size -= std::size_t(n);
        } else if (n == 0) {
            return false; // closed without an answer: the message was dropped
        } else if (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK) {
            return false;
        }
    }
    return true;
}

// Hands one frame to a window without waiting for its handling.
bool deliver(const QString& windowClass, Kind kind, std::uint32_t message, std::int64_t wParam, std::int64_t lParam) {
    const int fd = connectTo(windowClass);
    if (fd < 0) return false;
    const Frame frame{kFrameMagic, std::uint32_t(kind), message, 0, wParam, lParam};
    const bool sent = sendAll(fd, &frame, sizeof(frame), Clock::now() + std::chrono::milliseconds(kSendTimeoutMs));
    ::close(fd);
    return sent;
}

} // namespace

QString ipcFolder() {
    const QString runtime = runtimeFolder();
    if (runtime.isEmpty()) return {};
    const QString folder = runtime + QStringLiteral("/kxsuite");
    const QByteArray path = QFile::encodeName(folder);
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST) return {};
    // Only a real folder of this user, open to nobody else, may hold the sockets and locks.
    struct stat info{};
    if (::lstat(path.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid()) return {};
    if ((info.st_mode & 077) != 0 && ::chmod(path.constData(), 0700) != 0) return {};
    return folder;
}

QString endpointPath(const QString& windowClass) {
    const QString folder = ipcFolder();
    if (folder.isEmpty() || !validClassName(windowClass)) return {};
    return folder + u'/' + windowClass + QStringLiteral(".sock");
}

struct Endpoint::Connection {
    int fd = -1;
    QSocketNotifier* notifier = nullptr;
    QByteArray received;
};

Endpoint::Endpoint(const QString& windowClass, QObject* parent)
    : QObject(parent), windowClass_(windowClass), peerUid_(::geteuid()),
      silent_(std::make_unique<SilentConnections>()), silenceTimer_(new QTimer(this)) {
    silenceTimer_->setSingleShot(true);
    connect(silenceTimer_, &QTimer::timeout, this, &Endpoint::dropSilent);
    path_ = endpointPath(windowClass);
    sockaddr_un address;
    if (path_.isEmpty() || !socketAddress(path_, address)) {
        error_ = QStringLiteral("no private runtime folder for the socket of %1").arg(windowClass);
        return;
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        error_ = QString::fromLocal8Bit(std::strerror(errno));
        return;
    }
    int rc = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
    if (rc != 0 && errno == EADDRINUSE) {
        // A socket file is there. A live window answers on it and keeps it; one that nobody
        // answers on is what an ended program left behind, and is replaced.
        const int probe = connectTo(windowClass);
        if (probe >= 0) {
            ::close(probe);
            ::close(fd);
            error_ = QStringLiteral("another window of class %1 is listening").arg(windowClass);
            return;
        }
        ::unlink(address.sun_path);
        rc = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
    }
    if (rc != 0 || ::listen(fd, 16) != 0) {
        error_ = QString::fromLocal8Bit(std::strerror(errno));
        ::close(fd);
        return;
    }
    listenFd_ = fd;
    ::chmod(address.sun_path, 0600); // the folder keeps others out already; the socket says so too
    struct stat info{};
    if (::stat(address.sun_path, &info) == 0) socketInode_ = info.st_ino;
    acceptNotifier_ = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(acceptNotifier_, &QSocketNotifier::activated, this, &Endpoint::acceptPending);
    std::lock_guard lock(localMutex);
    localEndpoints()[windowClass_] = this;
}

Endpoint::~Endpoint() {
    {
        std::lock_guard lock(localMutex);
        const auto it = localEndpoints().find(windowClass_);
        if (it != localEndpoints().end() && it->second == this) localEndpoints().erase(it);
    }
    for (auto& [fd, connection] : connections_)
        closeFd(fd);
    connections_.clear();
    if (listenFd_ < 0) return;
    ::close(listenFd_);
    // Remove the socket file only while it is still the one this endpoint made.
    const QByteArray path = QFile::encodeName(path_);
    struct stat info{};
    if (::stat(path.constData(), &info) == 0 && info.st_ino == socketInode_) ::unlink(path.constData());
}

void Endpoint::setHandler(std::uint32_t message, MessageHandler handler) {
    handlers_[message] = std::move(handler);
}

std::optional<std::int64_t> Endpoint::handle(std::uint32_t message, std::int64_t wParam, std::int64_t lParam) {
    const auto it = handlers_.find(message);
    if (it == handlers_.end() || !it->second) return std::nullopt;
    const MessageHandler handler = it->second; // the handler may replace itself
    // A handler that throws answers nothing; the endpoint goes on serving.
    std::optional<std::int64_t> result;
    runGuarded("window message handler", [&] { result = handler(wParam, lParam); });
    return result;
}

void Endpoint::acceptPending() {
    for (;;) {
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            return; // EAGAIN: none waiting; anything else: try again at the next notice
        }
        if (peerUid(fd) != peerUid_ || connections_.size() >= kMaxConnections) {
            ::close(fd); // another user's program is not heard
            continue;
        }
        auto connection = std::make_unique<Connection>();
        connection->fd = fd;
        connection->notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
        connect(connection->notifier, &QSocketNotifier::activated, this, [this, fd] { readFrom(fd); });
        connections_[fd] = std::move(connection);
        silent_->add(fd);
        dropSilentLater();
    }
}

// A peer that holds a connection open without sending its whole frame would keep a slot for
// ever: after the limit the connection is dropped, as the control devices drop theirs.
void Endpoint::dropSilentLater() {
    const std::optional<int> next = silent_->msUntilNext();
    if (!next) return silenceTimer_->stop();
    silenceTimer_->start(*next + 1);
}

void Endpoint::dropSilent() {
    for (int fd : silent_->takeExpired())
        closeConnection(fd);
    dropSilentLater();
}

void Endpoint::closeConnection(int fd) {
    const auto it = connections_.find(fd);
    if (it == connections_.end()) return;
    delete it->second->notifier;
    ::close(fd);
    connections_.erase(it);
    silent_->remove(fd);
}

void Endpoint::readFrom(int fd) {
    const auto it = connections_.find(fd);
    if (it == connections_.end()) return;
    Connection& connection = *it->second;
    char buffer[sizeof(Frame)];
    const ssize_t wanted = ssize_t(sizeof(Frame)) - connection.received.size();
    const ssize_t n = ::recv(fd, buffer, std::size_t(wanted), 0);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return;
    if (n <= 0) return closeConnection(fd); // ended before a whole frame
    connection.received.append(buffer, n);
    if (connection.received.size() < qsizetype(sizeof(Frame))) return;
    silent_->remove(fd); // heard: what follows takes the handler's time, not the peer's

    Frame frame;
    std::memcpy(&frame, connection.received.constData(), sizeof(frame));
    const bool wellFormed = frame.magic == kFrameMagic && frame.reserved == 0 &&
                            (frame.kind == std::uint32_t(Kind::Send) || frame.kind == std::uint32_t(Kind::Post) ||
                             frame.kind == std::uint32_t(Kind::Raise));
    if (!wellFormed || frame.kind != std::uint32_t(Kind::Send)) {
        // A post or a raise is answered by closing; a malformed frame is dropped the same way.
        closeConnection(fd);
        if (!wellFormed) return;
        if (frame.kind == std::uint32_t(Kind::Raise))
            emit raiseRequested();
        else
            handle(frame.message, frame.wParam, frame.lParam);
        return;
    }
    // A send: the sender waits on this connection for the result. Nothing more is read from
    // it while the handler runs (it may run an event loop of its own).
    connection.notifier->setEnabled(false);
    QPointer<Endpoint> alive(this);
    const std::optional<std::int64_t> result = handle(frame.message, frame.wParam, frame.lParam);
    if (!alive) return; // the endpoint went during its handler; its destructor closed the connection
    if (result) {
        const Reply reply{kReplyMagic, 0, *result};
        // 16 bytes into a fresh connection's empty buffer; a sender that already gave up
        // makes this fail harmlessly.
        (void)::send(fd, &reply, sizeof(reply), MSG_NOSIGNAL | MSG_DONTWAIT);
    }
    closeConnection(fd);
}

bool findWindow(const QString& windowClass) {
    const int fd = connectTo(windowClass);
    closeFd(fd);
    return fd >= 0;
}

std::optional<std::int64_t> sendMessage(const QString& windowClass, std::uint32_t message, std::int64_t wParam,
                                        std::int64_t lParam, int timeoutMs) {
    if (Endpoint* local = localEndpoint(windowClass); local && local->thread() == QThread::currentThread())
        return local->handle(message, wParam, lParam);
    const int fd = connectTo(windowClass);
    if (fd < 0) return std::nullopt;
    const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(0, timeoutMs));
    const Frame frame{kFrameMagic, std::uint32_t(Kind::Send), message, 0, wParam, lParam};
    Reply reply{};
    const bool answered = sendAll(fd, &frame, sizeof(frame), deadline) &&
                          receiveAll(fd, &reply, sizeof(reply), deadline) && reply.magic == kReplyMagic;
    ::close(fd);
    if (!answered) return std::nullopt;
    return reply.result;
}

bool postMessage(const QString& windowClass, std::uint32_t message, std::int64_t wParam, std::int64_t lParam) {
    return deliver(windowClass, Kind::Post, message, wParam, lParam);
}

bool raiseWindow(const QString& windowClass) {
    return deliver(windowClass, Kind::Raise, 0, 0, 0);
}

SingleInstance::SingleInstance(const QString& name) {
    const QString folder = ipcFolder();
    noFolder_ = folder.isEmpty();
    if (folder.isEmpty() || !validClassName(name)) return;
    const QByteArray path = QFile::encodeName(folder + u'/' + name + QStringLiteral(".lock"));
    fd_ = openLocked(path, false);
}

QString noPrivateFolderText() {
    const QString session = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QString why =
        session.startsWith(u'/')
            ? QStringLiteral("%1/kxsuite cannot be made there as a folder of this user's own").arg(session)
            : QStringLiteral("XDG_RUNTIME_DIR names no absolute path, and the fallback runtime folder in the temporary "
                             "folder is not this user's own");
    return QStringLiteral("no private runtime folder: %1. The program does not run; log in to a session that "
                          "sets XDG_RUNTIME_DIR, or set it to a folder of your own with mode 0700.")
        .arg(why);
}

SingleInstance::~SingleInstance() {
    closeFd(fd_); // closing the only descriptor releases the lock
}

} // namespace platform
