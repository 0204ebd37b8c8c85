#pragma once
// The emulator's socket: accepts any number of clients (the programs, tests, `kxmouse-emu ctl`)
// and serves the requests of platform/emuwire.h from one poll loop, never blocking on a client.

#include <chrono>
#include <deque>
#include <vector>

#include <QString>

#include "mouse.h"

namespace emu {

class Server {
public:
    explicit Server(Mouse& mouse) : mouse_(mouse) {}
    ~Server();

    // Binds the socket (replacing a stale one; refusing one that a live emulator serves).
    bool listen(const QString& socketPath, QString& error);
    // Serves until SIGINT or SIGTERM; removes the socket on the way out.
    int run();
    // Handles messages in turn as from one client on fd, without the poll loop: how the wire's
    // fuzz target drives the server.
    void handleAll(int fd, const std::vector<QByteArray>& messages);

private:
    struct Client {
        int fd = -1;
        int openInterface = -1; // the interface this connection is a handle of
        bool watching = false;
        bool dead = false;             // closed at the end of the current round
        std::deque<QByteArray> outbox; // what the socket would not take yet
        std::size_t outboxBytes = 0;
    };

    // Takes every waiting client; when accept fails for want of descriptors or memory, the
    // listening socket rests for AcceptPause instead of being retried at once.
    void accept();
    void serve(Client& client);
    void handle(Client& client, const QByteArray& message);
    QByteArray control(const QStringList& words, bool& ok);
    // Sends at once or keeps the message for when the client reads again.
    void queue(Client& client, const QByteArray& message);
    void flush(Client& client);
    void sendInput(std::size_t interface, const QByteArray& report);
    void setPlugged(bool plugged);
    // Counts a feature report that reached the plugged mouse; true when the mouse has just been
    // unplugged by "unplug-at" before taking it.
    bool unplugsAt();

    Mouse& mouse_;
    QString socketPath_;
    int listenFd_ = -1;
    std::chrono::steady_clock::time_point acceptResumes_{}; // the listening socket rests until then
    bool acceptFailing_ = false;                            // said once per run of failures
    std::vector<Client> clients_;
    // "unplug-at K": the feature reports still to come before the one that finds the mouse gone
    // (0: not armed).
    std::size_t unplugCountdown_ = 0;
};

} // namespace emu
