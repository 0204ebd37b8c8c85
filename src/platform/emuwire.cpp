#include "platform/emuwire.h"

#include "platform/errors.h"
#include "platform/localchannel.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform::emu {

MessageWriter& MessageWriter::u8(std::uint8_t v) {
    buf_.append(char(v));
    return *this;
}

MessageWriter& MessageWriter::u16(std::uint16_t v) {
    buf_.append(char(v & 0xFF)).append(char(v >> 8));
    return *this;
}

MessageWriter& MessageWriter::u32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        buf_.append(char((v >> (8 * i)) & 0xFF));
    return *this;
}

MessageWriter& MessageWriter::bytes(std::span<const std::uint8_t> b) {
    u32(std::uint32_t(b.size()));
    buf_.append(reinterpret_cast<const char*>(b.data()), qsizetype(b.size()));
    return *this;
}

MessageWriter& MessageWriter::bytes(const QByteArray& b) {
    return bytes(std::span(reinterpret_cast<const std::uint8_t*>(b.constData()), std::size_t(b.size())));
}

MessageWriter& MessageWriter::text(const QString& s) {
    return bytes(s.toUtf8());
}

MessageReader::MessageReader(const QByteArray& message) : data_(message) {
    if (data_.isEmpty()) {
        ok_ = false;
        pos_ = 0;
        return;
    }
    type_ = MsgType(std::uint8_t(data_[0]));
}

bool MessageReader::take(qsizetype n) {
    if (!ok_ || n < 0 || data_.size() - pos_ < n) {
        ok_ = false;
        return false;
    }
    return true;
}

std::uint8_t MessageReader::u8() {
    if (!take(1)) return 0;
    return std::uint8_t(data_[pos_++]);
}

std::uint16_t MessageReader::u16() {
    const std::uint16_t lo = u8();
    return std::uint16_t(lo | (std::uint16_t(u8()) << 8));
}

std::uint32_t MessageReader::u32() {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= std::uint32_t(u8()) << (8 * i);
    return v;
}

QByteArray MessageReader::bytes() {
    const std::uint32_t n = u32();
    if (n > std::uint32_t(MaxMessageSize) || !take(qsizetype(n))) {
        ok_ = false;
        return {};
    }
    QByteArray b = data_.mid(pos_, qsizetype(n));
    pos_ += qsizetype(n);
    return b;
}

QString MessageReader::text() {
    return QString::fromUtf8(bytes());
}

int connectTo(const QString& path, std::uint32_t& error) {
    const QByteArray native = path.toLocal8Bit();
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (native.isEmpty() || std::size_t(native.size()) >= sizeof addr.sun_path) {
        error = ERROR_INVALID_PARAMETER;
        return -1;
    }
    std::memcpy(addr.sun_path, native.constData(), std::size_t(native.size()));
    const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error = windowsErrorFromErrno(errno);
        return -1;
    }
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
        const int err = errno;
        ::close(fd);
        // No emulator at that path is a mouse that is not connected.
        error =
            (err == ENOENT || err == ECONNREFUSED) ? ERROR_DEVICE_NOT_CONNECTED : windowsErrorFromErrno(err);
        return -1;
    }
    if (!peerIsThisUser(fd)) {
        // Another user's socket at that path is not this user's mouse: it would hear every
        // setting written to "the mouse".
        ::close(fd);
        error = ERROR_ACCESS_DENIED;
        return -1;
    }
    error = ERROR_SUCCESS;
    return fd;
}

bool sendMessage(int fd, const QByteArray& message, bool dontWait) {
    const int flags = MSG_NOSIGNAL | (dontWait ? MSG_DONTWAIT : 0);
    for (;;) {
        const ssize_t n = ::send(fd, message.constData(), std::size_t(message.size()), flags);
        if (n == message.size()) return true;
        if (n < 0 && errno == EINTR) continue;
        return false;
    }
}

std::optional<QByteArray> receiveMessage(int fd, int timeoutMs, std::uint32_t& error) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    QByteArray buf(MaxMessageSize, Qt::Uninitialized);
    for (;;) {
        int wait = -1;
        if (timeoutMs >= 0) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            wait = int(std::max<std::int64_t>(0, left.count()));
        }
        pollfd p{fd, POLLIN, 0};
        const int r = ::poll(&p, 1, wait);
        if (r < 0 && errno == EINTR) continue;
        if (r == 0) {
            error = ERROR_SEM_TIMEOUT;
            return std::nullopt;
        }
        const ssize_t n = ::recv(fd, buf.data(), std::size_t(buf.size()), MSG_DONTWAIT | MSG_TRUNC);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) {
            error = n == 0 ? ERROR_DEVICE_NOT_CONNECTED : windowsErrorFromErrno(errno);
            return std::nullopt;
        }
        if (n > buf.size()) {
            error = ERROR_INVALID_PARAMETER; // larger than any message of the wire
            return std::nullopt;
        }
        buf.truncate(n);
        error = ERROR_SUCCESS;
        return buf;
    }
}

std::optional<MessageReader> request(int fd, const QByteArray& message, std::uint32_t& status,
                                     const std::function<void(const QByteArray&)>& other, int timeoutMs) {
    if (!sendMessage(fd, message)) {
        status = ERROR_DEVICE_NOT_CONNECTED;
        return std::nullopt;
    }
    timeoutMs = std::max(timeoutMs, 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        auto answer = receiveMessage(fd, int(std::max<std::int64_t>(0, left.count())), status);
        if (!answer) return std::nullopt;
        MessageReader reader(*answer);
        if (reader.type() != MsgType::Reply) {
            if (other) other(*answer);
            continue;
        }
        status = reader.u32();
        if (!reader.ok()) {
            status = ERROR_GEN_FAILURE;
            return std::nullopt;
        }
        return reader;
    }
}

bool control(const QString& socketPath, const QStringList& words, QString& output) {
    std::uint32_t error = 0;
    const int fd = connectTo(socketPath, error);
    if (fd < 0) {
        output = QStringLiteral("no mouse emulator answers at %1").arg(socketPath);
        return false;
    }
    MessageWriter w(MsgType::Control);
    w.u16(std::uint16_t(words.size()));
    for (const QString& word : words)
        w.text(word);
    std::uint32_t status = 0;
    auto reader = request(fd, w.message(), status);
    QByteArray text;
    bool complete = false;
    while (reader) {
        const bool more = reader->u8() != 0;
        text += reader->bytes();
        if (!reader->ok()) break;
        if (!more) {
            complete = true;
            break;
        }
        std::uint32_t error = 0;
        const auto piece = receiveMessage(fd, ReplyTimeoutMs, error);
        if (!piece) break;
        reader.emplace(*piece);
        if (reader->type() != MsgType::Reply) break;
        reader->u32();
    }
    ::close(fd);
    if (!complete) {
        output = QStringLiteral("the mouse emulator did not answer");
        return false;
    }
    output = QString::fromUtf8(text);
    return status == ERROR_SUCCESS;
}

} // namespace platform::emu
