#include "platform/localchannel.h"

#include <algorithm>

#include <sys/socket.h>
#include <unistd.h>

namespace platform {

std::optional<unsigned> peerUid(int fd) {
    ucred peer{};
    socklen_t size = sizeof peer;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || size != sizeof peer) return std::nullopt;
    return unsigned(peer.uid);
}

bool peerIsThisUser(int fd) {
    return peerUid(fd) == unsigned(::geteuid());
}

void SilentConnections::add(int fd) {
    remove(fd); // a descriptor number freed and given out again starts afresh
    waiting_.push_back({fd, Clock::now() + limit_});
}

void SilentConnections::remove(int fd) {
    std::erase_if(waiting_, [fd](const Waiting& w) { return w.fd == fd; });
}

std::vector<int> SilentConnections::descriptors() const {
    std::vector<int> fds;
    fds.reserve(waiting_.size());
    for (const Waiting& w : waiting_)
        fds.push_back(w.fd);
    return fds;
}

std::vector<int> SilentConnections::takeExpired() {
    const Clock::time_point now = Clock::now();
    std::vector<int> expired;
    std::erase_if(waiting_, [&](const Waiting& w) {
        if (w.deadline > now) return false;
        expired.push_back(w.fd);
        return true;
    });
    return expired;
}

std::optional<int> SilentConnections::msUntilNext() const {
    if (waiting_.empty()) return std::nullopt;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(waiting_.front().deadline - Clock::now());
    return int(std::max<std::int64_t>(0, left.count()));
}

} // namespace platform
