#include "support/HookFeed.h"

#include "support/TempEnv.h"
#include "support/Wait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

#include <cstring>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace kxtest {

HookFeed::HookFeed(TempEnv& env) {
    const QString folder = env.runtimeDir() + "/hookfeed";
    QDir().mkpath(folder);
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    path_ = folder + "/feed.sock";
    listen_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray p = QFile::encodeName(path_);
    if (listen_ < 0 || static_cast<std::size_t>(p.size()) >= sizeof address.sun_path)
        throw std::runtime_error("cannot make the hook feed socket");
    std::memcpy(address.sun_path, p.constData(), static_cast<std::size_t>(p.size()));
    if (::bind(listen_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listen_, 8) != 0)
        throw std::runtime_error("cannot listen on the hook feed socket");
    ::chmod(p.constData(), 0600);
    env.setVar("KX_HOOK_FEED", p.toStdString());
    clock_.start();
}

HookFeed::~HookFeed() {
    for (auto& [kind, fd] : links_)
        ::close(fd);
    ::close(listen_);
}

void HookFeed::acceptPending(int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    do {
        for (;;) {
            const int fd = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) break;
            const std::optional<std::string> hello = readLine(fd, 2000);
            if (hello && hello->rfind("hello ", 0) == 0) {
                const std::string kind = hello->substr(6);
                if (links_.count(kind)) dropLink(kind);
                links_[kind] = fd;
            } else {
                ::close(fd);
                buffers_.erase(fd);
            }
        }
        if (timeoutMs == 0) return;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    } while (!deadline.hasExpired());
}

void HookFeed::dropLink(const std::string& kind) {
    const int fd = links_[kind];
    ::close(fd);
    buffers_.erase(fd); // a later connection may get the same number
    links_.erase(kind);
}

bool HookFeed::connected(const std::string& kind, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        acceptPending(0);
        if (links_.count(kind)) {
            // A closed connection means the hook was disabled.
            pollfd p{links_[kind], POLLIN, 0};
            char c;
            if (::poll(&p, 1, 0) == 1 && ::recv(links_[kind], &c, 1, MSG_PEEK) == 0) {
                dropLink(kind);
            } else {
                return true;
            }
        }
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
}

bool HookFeed::hungUp(const std::string& kind, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (links_.count(kind)) {
        pollfd p{links_[kind], POLLIN, 0};
        char c;
        if (::poll(&p, 1, 1) == 1 && ::recv(links_[kind], &c, 1, MSG_PEEK) == 0) {
            dropLink(kind);
            break;
        }
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

std::optional<std::string> HookFeed::readLine(int fd, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    std::string& buffer = buffers_[fd];
    for (;;) {
        if (const std::size_t end = buffer.find('\n'); end != std::string::npos) {
            std::string line = buffer.substr(0, end);
            buffer.erase(0, end + 1);
            return line;
        }
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 1) == 1) {
            char chunk[4096];
            const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
            if (n <= 0) return std::nullopt;
            buffer.append(chunk, static_cast<std::size_t>(n));
            continue;
        }
        if (deadline.hasExpired()) return std::nullopt;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}

HookFeed::Answer HookFeed::frame(const std::string& kind, std::uint32_t time, const std::string& events,
                                 bool injected, int blockMs) {
    Answer answer;
    if (!connected(kind)) return answer;
    const int fd = links_[kind];
    const std::uint32_t seq = ++seq_;
    const std::string line = "frame " + std::to_string(seq) + " " + std::to_string(time) +
                             (injected ? " injected " : " ") + events + "\n";
    if (::send(fd, line.data(), line.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(line.size()))
        return answer;
    if (blockMs > 0) QThread::msleep(static_cast<unsigned long>(blockMs));
    const std::string prefix = "verdict " + std::to_string(seq) + " ";
    while (const std::optional<std::string> reply = readLine(fd, 5000)) {
        if (reply->rfind("write ", 0) == 0) answer.writes.push_back(reply->substr(6));
        if (reply->rfind(prefix, 0) == 0) {
            answer.verdict = reply->substr(prefix.size());
            break;
        }
    }
    return answer;
}

const std::vector<HookFeed::Injection>& HookFeed::injected(std::size_t count, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    const std::string prefix = "inject ";
    for (;;) {
        acceptPending(0);
        if (links_.count("inject")) {
            while (const std::optional<std::string> line = readLine(links_["inject"], 0))
                if (line->rfind(prefix, 0) == 0) injected_.push_back({clock_.elapsed(), line->substr(prefix.size())});
        }
        if (injected_.size() >= count || deadline.hasExpired()) return injected_;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        QThread::msleep(1);
    }
}

std::optional<std::string> HookFeed::exchangeRaw(const std::string& kind, const std::string& bytes) {
    if (!connected(kind)) return std::nullopt;
    const int fd = links_[kind];
    if (::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(bytes.size()))
        return std::nullopt;
    return readLine(fd, 5000);
}

HookFeed::Answer HookFeed::key(std::uint32_t time, int code, int value) {
    return frame("keyboard", time, "1:" + std::to_string(code) + ":" + std::to_string(value));
}

} // namespace kxtest
