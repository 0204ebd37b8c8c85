#pragma once
// Messages between the windows of the suite's programs, for one user. Each window that others
// talk to owns an Endpoint named after its window class: a Unix socket "<class>.sock" in the
// user's private ipc folder (ipcFolder(), mode 0700). Other programs find the window by that
// name, send it a numbered message with two parameters and wait for the handler's result
// (sendMessage), post one without waiting (postMessage), or ask it to come to the front
// (raiseWindow). Messages are handled on the thread that owns the endpoint, in its event loop.
// A peer of another user, a malformed frame, a connection that sends no whole frame within
// SilenceLimitMs and a message number the endpoint has no handler for are dropped. SingleInstance keeps a second copy of a program from running.
// Nothing here shows anything; no call throws.

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class QSocketNotifier;
class QTimer;

namespace platform {

class SilentConnections;

// The folder of the sockets and instance locks: runtimeFolder()/kxsuite, made with mode 0700
// (and set to it when it is ours with wider rights). Empty when there is none that is private
// to this user.
QString ipcFolder();

// The socket path of a window class.
QString endpointPath(const QString& windowClass);

// How long sendMessage waits for an answer.
inline constexpr int kSendTimeoutMs = 1000;

using MessageHandler = std::function<std::int64_t(std::int64_t wParam, std::int64_t lParam)>;

class Endpoint : public QObject {
    Q_OBJECT
public:
    // Listens on endpointPath(windowClass). A socket file that nobody answers on any more is
    // replaced; a live endpoint of the same name elsewhere is left alone (isListening() false).
    explicit Endpoint(const QString& windowClass, QObject* parent = nullptr);
    ~Endpoint() override;

    QString windowClass() const { return windowClass_; }
    bool isListening() const { return listenFd_ >= 0; }
    // Why the endpoint does not listen (empty when it does).
    QString errorString() const { return error_; }

    // The handler of one message number; its result answers a send (a post's is dropped).
    // Numbers without a handler are dropped, and so is a send whose handler throws (the
    // exception is logged).
    void setHandler(std::uint32_t message, MessageHandler handler);

    // Runs the handler of a message here and now, as a message from this thread is handled.
    // No value when the endpoint has no handler for the number.
    std::optional<std::int64_t> handle(std::uint32_t message, std::int64_t wParam, std::int64_t lParam);

    // Tests only: accept peers of this uid instead of the process's own.
    void setPeerUidForTesting(unsigned uid) { peerUid_ = uid; }

signals:
    // Another program asked this window to come to the front (raiseWindow).
    void raiseRequested();

private:
    struct Connection;
    void acceptPending();
    void readFrom(int fd);
    void closeConnection(int fd);
    void dropSilentLater();
    void dropSilent();

    QString windowClass_;
    QString path_;
    QString error_;
    int listenFd_ = -1;
    unsigned peerUid_;
    unsigned long socketInode_ = 0;
    QSocketNotifier* acceptNotifier_ = nullptr;
    std::map<int, std::unique_ptr<Connection>> connections_;
    std::map<std::uint32_t, MessageHandler> handlers_;
    std::unique_ptr<SilentConnections> silent_; // accepted, whole frame not yet heard
    QTimer* silenceTimer_;
};

// True when a window of that class listens (a live endpoint of this user answers).
bool findWindow(const QString& windowClass);

// Sends a message and waits for the handler's result, at most timeoutMs, without running the
// caller's event loop. No value when there is no such window or it takes no more connections
// (at once), when the message was dropped, or when no answer came in time. A window of this
// thread is called directly.
std::optional<std::int64_t> sendMessage(const QString& windowClass, std::uint32_t message,
                                        std::int64_t wParam = 0, std::int64_t lParam = 0,
                                        int timeoutMs = kSendTimeoutMs);

// Hands a message to the window without waiting for it to be handled. False when there is no
// such window or the message could not be handed over.
bool postMessage(const QString& windowClass, std::uint32_t message, std::int64_t wParam = 0,
                 std::int64_t lParam = 0);

// Asks the window to come to the front. False when there is no such window.
bool raiseWindow(const QString& windowClass);

// One copy of a program per user: a non-blocking exclusive flock on "<name>.lock" in
// ipcFolder(), held for the object's life and released by the system when the process ends.
class SingleInstance {
public:
    explicit SingleInstance(const QString& name);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // False when another process holds the lock (or the lock file cannot be made).
    bool acquired() const { return fd_ >= 0; }
    // True when there was no lock to take: the user has no private runtime folder (ipcFolder()
    // is empty), so neither the lock nor the windows' sockets can be made. Not another copy.
    bool noPrivateFolder() const { return noFolder_; }

private:
    int fd_ = -1;
    bool noFolder_ = false;
};

// What a program says on standard error when it cannot run for want of a private runtime folder.
QString noPrivateFolderText();

} // namespace platform
