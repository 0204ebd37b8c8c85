#include "server.h"

#include "cmdline.h"
#include "stopsignals.h"

#include "platform/emuwire.h"
#include "platform/errors.h"
#include "platform/localchannel.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace emu {

namespace {

using platform::emu::MessageReader;
using platform::emu::MessageWriter;
using platform::emu::MsgType;

QByteArray reply(std::uint32_t status) {
    return MessageWriter(MsgType::Reply).u32(status).message();
}

// A client that lets this much output pile up unread is dropped.
constexpr std::size_t MaxOutboxBytes = std::size_t(256) << 20;

// How long the listening socket rests after accept failed for want of descriptors or memory.
constexpr auto AcceptPause = std::chrono::milliseconds(100);

} // namespace

Server::~Server() {
    for (const Client& c : clients_)
        ::close(c.fd);
    if (listenFd_ >= 0) ::close(listenFd_);
}

bool Server::listen(const QString& socketPath, QString& error) {
    const QByteArray native = socketPath.toLocal8Bit();
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (native.isEmpty() || std::size_t(native.size()) >= sizeof addr.sun_path) {
        error = QStringLiteral("socket path too long (at most %1 bytes): %2")
                    .arg(sizeof addr.sun_path - 1)
                    .arg(socketPath);
        return false;
    }
    std::memcpy(addr.sun_path, native.constData(), std::size_t(native.size()));

    struct stat st {};
    if (::lstat(native.constData(), &st) == 0) {
        if (!S_ISSOCK(st.st_mode)) {
            error = QStringLiteral("%1 exists and is not a socket").arg(socketPath);
            return false;
        }
        std::uint32_t ignored = 0;
        const int probe = platform::emu::connectTo(socketPath, ignored);
        if (probe >= 0 || ignored == ERROR_ACCESS_DENIED) {
            if (probe >= 0) ::close(probe);
            error = QStringLiteral("another emulator serves %1").arg(socketPath);
            return false;
        }
        ::unlink(native.constData()); // stale: its emulator has gone
    }

    listenFd_ = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    const mode_t oldMask = ::umask(0077); // only this user may talk to the mouse
    const bool bound =
        listenFd_ >= 0 && ::bind(listenFd_, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0;
    ::umask(oldMask);
    if (!bound || ::listen(listenFd_, 64) != 0) {
        error = QStringLiteral("cannot listen on %1: %2")
                    .arg(socketPath, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    socketPath_ = socketPath;
    return true;
}

int Server::run() {
    const int signalFd = stopSignalFd();

    bool running = true;
    std::vector<pollfd> fds;
    while (running) {
        // A resting listening socket is not watched; the poll wakes when its rest ends.
        int timeout = -1;
        const auto now = std::chrono::steady_clock::now();
        const bool resting = now < acceptResumes_;
        if (resting)
            timeout = int(std::chrono::ceil<std::chrono::milliseconds>(acceptResumes_ - now).count());
        fds.clear();
        fds.push_back({signalFd, POLLIN, 0});
        fds.push_back({listenFd_, short(resting ? 0 : POLLIN), 0});
        for (const Client& c : clients_)
            fds.push_back({c.fd, short(POLLIN | (c.outbox.empty() ? 0 : POLLOUT)), 0});
        const int ready = ::poll(fds.data(), fds.size(), timeout);
        if (ready < 0) {
            if (errno == EINTR) continue;
            std::perror("kxmouse-emu: poll");
            break;
        }
        if (fds[0].revents) running = false;

        const std::size_t served = fds.size() - 2;
        for (std::size_t i = 0; i < served; ++i) {
            const short events = fds[i + 2].revents;
            if (events & POLLOUT) flush(clients_[i]);
            if (events & (POLLIN | POLLHUP | POLLERR)) serve(clients_[i]);
        }
        std::erase_if(clients_, [](const Client& c) {
            if (c.dead) ::close(c.fd);
            return c.dead;
        });
        if (fds[1].revents || (resting && std::chrono::steady_clock::now() >= acceptResumes_)) accept();
    }
    if (signalFd >= 0) ::close(signalFd);
    ::unlink(socketPath_.toLocal8Bit().constData());
    return 0;
}

void Server::accept() {
    for (;;) {
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                acceptFailing_ = false;
                return;
            }
            // Out of descriptors or memory: the client waits in the backlog until some are free.
            if (!acceptFailing_)
                std::fprintf(stderr, "kxmouse-emu: cannot take a new client (%s); trying again shortly\n",
                             std::strerror(errno));
            acceptFailing_ = true;
            acceptResumes_ = std::chrono::steady_clock::now() + AcceptPause;
            return;
        }
        acceptFailing_ = false;
        if (!platform::peerIsThisUser(fd)) {
            ::close(fd); // another user's program does not get at this user's mouse
            continue;
        }
        Client client;
        client.fd = fd;
        clients_.push_back(std::move(client));
    }
}

void Server::serve(Client& client) {
    if (client.dead) return;
    static QByteArray buf(platform::emu::MaxMessageSize, Qt::Uninitialized);
    const ssize_t n = ::recv(client.fd, buf.data(), std::size_t(buf.size()), MSG_DONTWAIT | MSG_TRUNC);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;
    if (n <= 0) {
        client.dead = true;
        return;
    }
    if (n > buf.size()) {
        queue(client, reply(ERROR_INVALID_PARAMETER)); // larger than any request
        return;
    }
    handle(client, QByteArray(buf.constData(), n));
}

void Server::handleAll(int fd, const std::vector<QByteArray>& messages) {
    Client client;
    client.fd = fd;
    for (const QByteArray& m : messages)
        handle(client, m);
}

void Server::queue(Client& client, const QByteArray& message) {
    if (client.dead) return;
    if (client.outbox.empty()) {
        if (platform::emu::sendMessage(client.fd, message, true)) return;
        if (errno != EAGAIN && errno != EWOULDBLOCK) {
            client.dead = true;
            return;
        }
    }
    client.outbox.push_back(message);
    client.outboxBytes += std::size_t(message.size());
    if (client.outboxBytes > MaxOutboxBytes) client.dead = true; // it has stopped reading
}

void Server::flush(Client& client) {
    while (!client.dead && !client.outbox.empty()) {
        if (!platform::emu::sendMessage(client.fd, client.outbox.front(), true)) {
            if (errno != EAGAIN && errno != EWOULDBLOCK) client.dead = true;
            return;
        }
        client.outboxBytes -= std::size_t(client.outbox.front().size());
        client.outbox.pop_front();
    }
}

void Server::handle(Client& client, const QByteArray& message) {
    MessageReader in(message);
    switch (in.type().value_or(MsgType::Reply)) {
    case MsgType::List: {
        MessageWriter out(MsgType::Reply);
        out.u32(ERROR_SUCCESS);
        const auto& all = mouse_.interfaces();
        out.u16(mouse_.plugged() ? std::uint16_t(all.size()) : 0);
        if (mouse_.plugged()) {
            for (const Interface& i : all) {
                out.text(i.path)
                    .text(QLatin1String(Mouse::InstanceId))
                    .u16(Mouse::VendorId)
                    .u16(Mouse::ProductId);
                out.u16(std::uint16_t(i.hardwareIds.size()));
                for (const QString& id : i.hardwareIds)
                    out.text(id);
                out.bytes(i.descriptor).u8(0);
            }
        }
        return queue(client, out.message());
    }
    case MsgType::Open: {
        const QString path = in.text();
        if (!in.ok() || client.openInterface >= 0) return queue(client, reply(ERROR_INVALID_PARAMETER));
        if (!mouse_.plugged()) return queue(client, reply(ERROR_DEVICE_NOT_CONNECTED));
        const auto index = mouse_.interfaceByPath(path);
        if (!index) return queue(client, reply(ERROR_FILE_NOT_FOUND));
        client.openInterface = int(*index);
        return queue(client, MessageWriter(MsgType::Reply)
                                 .u32(ERROR_SUCCESS)
                                 .bytes(mouse_.interfaces()[*index].descriptor)
                                 .u8(0)
                                 .message());
    }
    case MsgType::SetFeature: {
        const QByteArray report = in.bytes();
        if (!in.ok()) return queue(client, reply(ERROR_INVALID_PARAMETER));
        if (client.openInterface < 0) return queue(client, reply(ERROR_INVALID_HANDLE));
        if (unplugsAt()) return; // the handle has ended: its owner sees the end, not an answer
        return queue(client, reply(mouse_.setFeature(
                                 std::size_t(client.openInterface),
                                 std::span(reinterpret_cast<const std::uint8_t*>(report.constData()),
                                           std::size_t(report.size())))));
    }
    case MsgType::GetFeature: {
        const std::uint8_t id = in.u8();
        const std::uint32_t length = in.u32();
        if (!in.ok() || length == 0 || length > 65536) return queue(client, reply(ERROR_INVALID_PARAMETER));
        if (client.openInterface < 0) return queue(client, reply(ERROR_INVALID_HANDLE));
        if (unplugsAt()) return;
        QByteArray report;
        const std::uint32_t status = mouse_.getFeature(std::size_t(client.openInterface), id, length, report);
        return queue(client, MessageWriter(MsgType::Reply).u32(status).bytes(report).message());
    }
    case MsgType::Watch:
        client.watching = true;
        return queue(client, reply(ERROR_SUCCESS));
    case MsgType::Control: {
        const std::uint16_t count = in.u16();
        QStringList words;
        for (std::uint16_t i = 0; i < count && in.ok(); ++i)
            words << in.text();
        if (!in.ok()) return queue(client, reply(ERROR_INVALID_PARAMETER));
        bool ok = false;
        const QByteArray text = control(words, ok);
        const std::uint32_t status = ok ? ERROR_SUCCESS : ERROR_INVALID_PARAMETER;
        qsizetype at = 0;
        do {
            const QByteArray piece = text.mid(at, platform::emu::ControlPieceSize);
            at += piece.size();
            queue(client,
                  MessageWriter(MsgType::Reply).u32(status).u8(at < text.size()).bytes(piece).message());
        } while (at < text.size());
        return;
    }
    default:
        return queue(client, reply(ERROR_NOT_SUPPORTED));
    }
}

QByteArray Server::control(const QStringList& words, bool& ok) {
    ok = false;
    QString error;
    const ControlCommand* found = findControlCommand(words, error);
    if (!found) return error.toUtf8();
    const QLatin1String command(found->name);
    if (command == QLatin1String("reports")) {
        ok = true;
        return mouse_.reportsText().toUtf8();
    }
    if (command == QLatin1String("clear")) {
        mouse_.clearReports();
        ok = true;
        return {};
    }
    if (command == QLatin1String("dump")) {
        const auto address = parseNumber(QStringLiteral("ADDR"), words[1], 0, Mouse::MemorySize - 1, error);
        const auto length = address
                                ? parseNumber(QStringLiteral("LEN"), words[2], 0, Mouse::MemorySize, error)
                                : std::nullopt;
        if (!address || !length)
            return QStringLiteral("dump: %1; the memory has %2 bytes")
                .arg(error)
                .arg(Mouse::MemorySize)
                .toUtf8();
        if (*length > Mouse::MemorySize - *address)
            return QStringLiteral(
                       "dump: %1 bytes from %2 run past the end of the memory (%3 bytes, 0 to 0xFFFF)")
                .arg(words[2], words[1])
                .arg(Mouse::MemorySize)
                .toUtf8();
        ok = true;
        return mouse_.memory(*address, *length).toHex() + '\n';
    }
    if (command == QLatin1String("input")) {
        const auto id = parseNumber(QStringLiteral("ID"), words[1], 1, 255, error);
        const auto data = id ? parseHex(QStringLiteral("HEX"), words.value(2), error) : std::nullopt;
        if (!id || !data) return QStringLiteral("input: %1").arg(error).toUtf8();
        if (!mouse_.plugged()) return "the mouse is unplugged";
        QString why;
        const auto report = mouse_.inputReport(std::uint8_t(*id), *data, why);
        if (!report) return why.toUtf8();
        mouse_.reportedInput(std::uint8_t(*id), *data);
        for (std::size_t i = 0; i < mouse_.interfaces().size(); ++i)
            if (mouse_.interfaces()[i].collection.hasInputReport(std::uint8_t(*id))) sendInput(i, *report);
        ok = true;
        return {};
    }
    if (command == QLatin1String("unplug-at")) {
        const auto k = parseNumber(QStringLiteral("K"), words[1], 1, 1000000, error);
        if (!k) return QStringLiteral("unplug-at: %1").arg(error).toUtf8();
        if (!mouse_.plugged()) return "the mouse is unplugged";
        unplugCountdown_ = *k;
        ok = true;
        return {};
    }
    // plug or unplug
    unplugCountdown_ = 0;
    setPlugged(command == QLatin1String("plug"));
    ok = true;
    return {};
}

void Server::sendInput(std::size_t interface, const QByteArray& report) {
    const QByteArray message = MessageWriter(MsgType::Input).bytes(report).message();
    for (Client& c : clients_) {
        // A handle that is behind with its reading loses the report, as a full HID queue does.
        if (c.openInterface == int(interface) && !c.dead && c.outbox.empty())
            platform::emu::sendMessage(c.fd, message, true);
    }
}

bool Server::unplugsAt() {
    if (unplugCountdown_ == 0 || --unplugCountdown_ != 0) return false;
    setPlugged(false);
    return true;
}

void Server::setPlugged(bool plugged) {
    if (mouse_.plugged() == plugged) return;
    mouse_.setPlugged(plugged);
    std::fprintf(stderr, "kxmouse-emu: %s\n", plugged ? "plugged" : "unplugged");
    for (Client& c : clients_) {
        if (!plugged && c.openInterface >= 0) {
            // The device is gone: its handles end, and their owners see the end at once.
            ::shutdown(c.fd, SHUT_RDWR);
            c.openInterface = -1;
            c.dead = true;
        }
    }
    for (Client& c : clients_) {
        if (!c.watching) continue;
        for (const Interface& i : mouse_.interfaces())
            queue(c, MessageWriter(plugged ? MsgType::Arrival : MsgType::Removal).text(i.path).message());
    }
}

} // namespace emu
