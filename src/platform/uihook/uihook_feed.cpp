#include "platform/uihook/uihook_feed.h"

#include "platform/localchannel.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace uihook {

namespace {

std::optional<std::uint32_t> parseNumber(std::string_view text) {
    std::uint32_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::vector<std::string_view> words(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && line[i] == ' ')
            ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ')
            ++i;
        if (i > start) out.push_back(line.substr(start, i - start));
    }
    return out;
}

} // namespace

int connectFeed(const std::string& path, std::string* error) {
    sockaddr_un address{};
    if (path.size() >= sizeof address.sun_path) {
        *error = "socket path too long";
        return -1;
    }
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode) || st.st_uid != ::getuid()) {
        *error = "not a socket of this user";
        return -1;
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        *error = std::strerror(errno);
        return -1;
    }
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size());
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        *error = std::strerror(errno);
        ::close(fd);
        return -1;
    }
    if (!platform::peerIsThisUser(fd)) {
        *error = "the feed is served by another user";
        ::close(fd);
        return -1;
    }
    return fd;
}

void sendFeedLine(int fd, const std::string& line) {
    const std::string out = line + '\n';
    const char* p = out.data();
    std::size_t left = out.size();
    while (left > 0) {
        const ssize_t n = ::send(fd, p, left, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        p += n;
        left -= static_cast<std::size_t>(n);
    }
}

std::unique_ptr<FeedLink> FeedLink::open(const std::string& path, HookKind kind, QObject* dispatcher,
                                         std::uint64_t generation, std::string* error) {
    const int fd = connectFeed(path, error);
    if (fd < 0) return nullptr;
    const int stop = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    std::unique_ptr<FeedLink> link(new FeedLink(fd, stop, kind, dispatcher, generation));
    link->send(kind == HookKind::Keyboard ? "hello keyboard" : "hello mouse");
    link->thread_ = std::thread([l = link.get()] { l->run(); });
    return link;
}

FeedLink::FeedLink(int fd, int stop, HookKind kind, QObject* dispatcher, std::uint64_t generation)
    : fd_(fd), stop_(stop), kind_(kind), handOver_(kind, dispatcher, generation) {}

FeedLink::~FeedLink() {
    handOver_.cancel();
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(stop_, &one, sizeof one);
    if (thread_.joinable()) thread_.join();
    ::close(fd_);
    ::close(stop_);
}

void FeedLink::run() {
    std::string buffer;
    char chunk[4096];
    for (;;) {
        pollfd fds[2] = {{fd_, POLLIN, 0}, {stop_, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (fds[1].revents) return;
        const ssize_t n = ::read(fd_, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        buffer.append(chunk, static_cast<std::size_t>(n));
        std::size_t start = 0;
        for (std::size_t end; (end = buffer.find('\n', start)) != std::string::npos; start = end + 1)
            handleLine(std::string_view(buffer).substr(start, end - start));
        buffer.erase(0, start);
        if (buffer.size() > kFeedLineLimit) {
            send("error line too long");
            ::shutdown(fd_, SHUT_RDWR); // a peer that does not speak the protocol gets nothing more
            return;
        }
    }
}

void FeedLink::handleLine(std::string_view line) {
    const std::vector<std::string_view> w = words(line);
    if (w.empty()) return;
    const auto seq = w.size() >= 3 && w[0] == "frame" ? parseNumber(w[1]) : std::nullopt;
    const auto time = seq ? parseNumber(w[2]) : std::nullopt;
    if (!time) {
        send("error expected: frame SEQ TIME [injected] T:C:V ...");
        return;
    }
    Frame frame;
    frame.time = *time;
    std::size_t i = 3;
    if (i < w.size() && w[i] == "injected") {
        frame.injected = true;
        ++i;
    }
    for (; i < w.size(); ++i) {
        const std::optional<RawEvent> e = parseEvent(w[i]);
        if (!e || frame.events.size() == kFeedFrameLimit) {
            send("error bad event in frame " + std::to_string(*seq));
            return;
        }
        frame.events.push_back(*e);
    }

    const std::optional<Verdict> verdict = handOver_.pass(frame);
    if (kind_ == HookKind::Mouse) passFrame(frame, verdict, *this);
    std::string letters;
    if (!verdict)
        letters = "timeout";
    else
        for (bool b : verdict->blocked)
            letters += b ? 'B' : 'P';
    if (letters.empty()) letters = "-";
    send("verdict " + std::to_string(*seq) + " " + letters);
}

void FeedLink::writeFrame(const std::vector<RawEvent>& frame) {
    send("write " + formatEvents(frame));
}

void FeedLink::send(const std::string& line) {
    sendFeedLine(fd_, line);
}

} // namespace uihook
