#pragma once
// The emulator's socket: accepts any number of clients (the programs, tests, `kxmouse-emu ctl`)
// and serves the requests of platform/emuwire.h from one poll loop, never blocking on a client.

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

private:
    struct Client {
        int fd = -1;
        int openInterface = -1; // the interface this connection is a handle of
        bool watching = false;
    };

    void accept();
    // False when the client is to be dropped.
    bool serve(Client& client);
    QByteArray handle(Client& client, const QByteArray& message);
    QByteArray control(const QStringList& words, bool& ok);
    void sendInput(std::size_t interface, const QByteArray& report);
    void setPlugged(bool plugged);
    void drop(std::size_t index);

    Mouse& mouse_;
    QString socketPath_;
    int listenFd_ = -1;
    std::vector<Client> clients_;
    std::vector<int> closing_; // handles an unplug ended, closed after the request that did it
};

} // namespace emu
