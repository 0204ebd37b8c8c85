#pragma once
// What every end of the suite's local channels (Unix sockets between processes of one user: the
// window messages, the control devices, the hook feed, the mouse emulator) shares: the check of
// who runs at the other end, and the limit on how long a server keeps a connection that has not
// yet sent a whole request. A client sends nothing to a socket another user serves, a server
// hears no other user, and a peer that connects and stays silent never keeps others out.
// Nothing here blocks or throws.

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

namespace platform {

// The user id of the process at the other end of a connected Unix socket; nullopt when the
// system does not say.
std::optional<unsigned> peerUid(int fd);
// True when that process runs as this process's effective user.
bool peerIsThisUser(int fd);

// How long a server waits for a connection's whole request before it drops the connection.
inline constexpr int SilenceLimitMs = 2000;

// The connections a server has accepted and still waits to hear a whole request from, each with
// the moment its time is up. One serving loop owns it (it is not shared between threads).
class SilentConnections {
public:
    using Clock = std::chrono::steady_clock;

    explicit SilentConnections(int limitMs = SilenceLimitMs) : limit_(limitMs) {}

    // A connection accepted now; its time is up limitMs from now.
    void add(int fd);
    // The connection sent its whole request, or is gone.
    void remove(int fd);
    bool empty() const { return waiting_.empty(); }
    std::size_t size() const { return waiting_.size(); }
    // The descriptors waited on, oldest first.
    std::vector<int> descriptors() const;

    // Takes out and returns the connections whose time is up; the caller closes them.
    std::vector<int> takeExpired();
    // Milliseconds until the next connection's time is up (0 when one is up already); nullopt
    // when no connection is waited on.
    std::optional<int> msUntilNext() const;

private:
    struct Waiting {
        int fd;
        Clock::time_point deadline;
    };
    std::chrono::milliseconds limit_;
    std::vector<Waiting> waiting_; // in the order accepted, so the first is due first
};

} // namespace platform
