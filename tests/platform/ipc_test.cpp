#include "platform/ipc.h"
#include "platform/localchannel.h"

#include "support/TempEnv.h"
#include "support/Wait.h"

#include <QElapsedTimer>
#include <QFile>
#include <QMetaObject>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <mutex>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using platform::Endpoint;

struct Call {
    std::uint32_t message;
    std::int64_t wParam, lParam;
    QThread* thread;
    bool operator==(const Call&) const = default;
};

// The other program's window: an endpoint on a thread of its own, with its own event loop.
class OtherWindow {
public:
    explicit OtherWindow(const QString& windowClass, std::function<void(Endpoint&)> setUp = {}) {
        context_.moveToThread(&thread_);
        thread_.start();
        QMetaObject::invokeMethod(
            &context_,
            [&] {
                endpoint_ = new Endpoint(windowClass);
                for (std::uint32_t m : {7035u, 7036u, 7037u})
                    endpoint_->setHandler(m, [this, m](std::int64_t w, std::int64_t l) {
                        std::lock_guard lock(mutex_);
                        calls_.push_back({m, w, l, QThread::currentThread()});
                        return std::int64_t(m) * 1000 + w + l;
                    });
                QObject::connect(endpoint_, &Endpoint::raiseRequested, endpoint_, [this] {
                    std::lock_guard lock(mutex_);
                    ++raises_;
                });
                if (setUp) setUp(*endpoint_);
            },
            Qt::BlockingQueuedConnection);
    }
    ~OtherWindow() {
        QMetaObject::invokeMethod(&context_, [this] { delete endpoint_; }, Qt::BlockingQueuedConnection);
        thread_.quit();
        thread_.wait();
    }
    Endpoint& endpoint() { return *endpoint_; }
    QThread* thread() { return &thread_; }
    std::vector<Call> calls() {
        std::lock_guard lock(mutex_);
        return calls_;
    }
    int raises() {
        std::lock_guard lock(mutex_);
        return raises_;
    }

private:
    QThread thread_;
    QObject context_;
    Endpoint* endpoint_ = nullptr;
    std::mutex mutex_;
    std::vector<Call> calls_;
    int raises_ = 0;
};

class Ipc : public ::testing::Test {
protected:
    void SetUp() override { kxtest::ensureCoreApplication(); }
    kxtest::TempEnv env;
};

sockaddr_un addressOf(const QString& windowClass) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(platform::endpointPath(windowClass));
    std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));
    return address;
}

// A raw connection to a window's socket, to send what a well-behaved sender never would.
int rawConnect(const sockaddr_un& address) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
            ::close(fd);
        return -1;
    }
    return fd;
}

// True when the peer closed the connection without writing anything (a peer that closes
// before reading what was sent resets the connection).
bool closedWithoutAnswer(int fd) {
    timeval wait{3, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof(wait));
    char byte;
    const ssize_t n = ::recv(fd, &byte, 1, 0);
    return n == 0 || (n < 0 && errno == ECONNRESET);
}

TEST_F(Ipc, ASendGetsTheHandlersResultFromTheOwnersThread) {
    OtherWindow other("TKorbanixMonMain");
    ASSERT_TRUE(other.endpoint().isListening()) << other.endpoint().errorString().toStdString();
    EXPECT_TRUE(platform::findWindow("TKorbanixMonMain"));
    EXPECT_EQ(platform::sendMessage("TKorbanixMonMain", 7037, 2, 0), std::optional<std::int64_t>(7037002));
    EXPECT_EQ(platform::sendMessage("TKorbanixMonMain", 7035, 1, 4), std::optional<std::int64_t>(7035005));
    const std::vector<Call> expected = {{7037, 2, 0, other.thread()}, {7035, 1, 4, other.thread()}};
    EXPECT_EQ(other.calls(), expected) << "handled in order, on the endpoint's own thread";
}

TEST_F(Ipc, PostsAndRaisesArriveWithoutWaiting) {
    OtherWindow other("TKorbanixCfgMain");
    EXPECT_TRUE(platform::postMessage("TKorbanixCfgMain", 7036, -1, 1LL << 40));
    EXPECT_TRUE(platform::raiseWindow("TKorbanixCfgMain"));
    ASSERT_TRUE(kxtest::waitUntil([&] { return other.calls().size() == 1 && other.raises() == 1; }));
    EXPECT_EQ(other.calls().front(), (Call{7036, -1, 1LL << 40, other.thread()})) << "parameters keep all their bits";
}

TEST_F(Ipc, NoWindowAnswersAtOnce) {
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(platform::findWindow("TKorbanixMonMain"));
    EXPECT_EQ(platform::sendMessage("TKorbanixMonMain", 7035), std::nullopt);
    EXPECT_FALSE(platform::postMessage("TKorbanixMonMain", 7035));
    EXPECT_FALSE(platform::raiseWindow("TKorbanixMonMain"));
    EXPECT_LT(clock.elapsed(), 500) << "a missing window is not waited for";
}

TEST_F(Ipc, ASilentPeerFreesTheSenderAfterASecondWithoutRunningItsEventLoop) {
    // Something listens under the window's name but never answers.
    OtherWindow other("Silent", [](Endpoint& e) {
        e.setHandler(1, [](std::int64_t, std::int64_t) -> std::int64_t {
            QThread::msleep(2500);
            return 1;
        });
    });
    bool ranMeanwhile = false;
    // The timer goes with the test: it must not fire into a later test's event loop.
    QObject context;
    QTimer::singleShot(0, &context, [&] { ranMeanwhile = true; });
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(platform::sendMessage("Silent", 1), std::nullopt);
    const qint64 waited = clock.elapsed();
    EXPECT_GE(waited, platform::kSendTimeoutMs - 50);
    EXPECT_LT(waited, platform::kSendTimeoutMs + 1000);
    EXPECT_FALSE(ranMeanwhile) << "the sender's event loop did not run while it waited";
}

// A connection is not kept for ever waiting for its frame, or a process that opened 32 and stayed
// silent would make the window unreachable. Silent connections, and one that sent only part of
// its frame, are dropped after the limit; the window is reachable again.
TEST_F(Ipc, ConnectionsThatSendNoWholeFrameAreDroppedAfterTheLimit) {
    OtherWindow other("Busy");
    const sockaddr_un address = addressOf("Busy");
    std::vector<int> silent;
    for (int i = 0; i < 32; ++i) {
        silent.push_back(rawConnect(address));
        ASSERT_GE(silent.back(), 0);
    }
    const std::uint32_t half[4] = {0x4d57584b, 1, 7035, 0};
    ASSERT_EQ(::send(silent[0], half, sizeof(half), MSG_NOSIGNAL), ssize_t(sizeof(half)));
    EXPECT_EQ(platform::sendMessage("Busy", 7035, 1, 2), std::nullopt) << "every connection is taken";

    ASSERT_TRUE(kxtest::waitUntil([] { return platform::sendMessage("Busy", 7035, 1, 2).has_value(); },
                                  platform::SilenceLimitMs + 3000));
    EXPECT_EQ(platform::sendMessage("Busy", 7035, 1, 2), std::optional<std::int64_t>(7035003));
    for (int fd : silent) {
        EXPECT_TRUE(closedWithoutAnswer(fd));
        ::close(fd);
    }
    EXPECT_EQ(other.calls().size(), 2u) << "the half frame was never handled";
}

TEST_F(Ipc, AnotherUsersMessagesAreRefused) {
    Endpoint endpoint("TKorbanixCfgMain");
    ASSERT_TRUE(endpoint.isListening());
    int handled = 0;
    endpoint.setHandler(7036, [&](std::int64_t, std::int64_t) { return ++handled; });

    // The same check seen from this user: an endpoint that takes only another uid hears nothing
    // of ours, and our send learns at once that it was dropped.
    endpoint.setPeerUidForTesting(::getuid() + 1);
    bool sent = false;
    std::optional<std::int64_t> answer;
    OtherWindow sender("Unused");
    QMetaObject::invokeMethod(&sender.endpoint(), [&] {
        answer = platform::sendMessage("TKorbanixCfgMain", 7036);
        sent = true;
    });
    ASSERT_TRUE(kxtest::waitUntil([&] { return sent; }));
    EXPECT_EQ(answer, std::nullopt);
    EXPECT_TRUE(platform::postMessage("TKorbanixCfgMain", 7036)) << "handed over, then dropped";
    kxtest::runEventsFor(100);
    EXPECT_EQ(handled, 0);
    endpoint.setPeerUidForTesting(::getuid());

    if (::getuid() != 0) GTEST_SKIP() << "a process of another user needs root to make";
    // A real process of another user, let through the folders for this test only (finding the
    // path makes the folder private again, so it is found first).
    const sockaddr_un address = addressOf("TKorbanixCfgMain");
    const QString folders[] = {env.root(), env.runtimeDir(), platform::ipcFolder()};
    for (const QString& folder : folders)
        ::chmod(QFile::encodeName(folder).constData(), 0711);
    ::chmod(address.sun_path, 0666);
    const pid_t child = ::fork();
    if (child == 0) {
        // Only async-signal-safe calls from here on.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
        const int fd = rawConnect(address);
        if (fd < 0) ::_exit(2);
        const std::uint32_t frame[8] = {0x4d57584b, 1, 7036, 0, 0, 0, 0, 0};
        if (::send(fd, frame, sizeof(frame), MSG_NOSIGNAL) != ssize_t(sizeof(frame))) ::_exit(4);
        ::_exit(closedWithoutAnswer(fd) ? 0 : 1);
    }
    ASSERT_GT(child, 0);
    int status = -1;
    ASSERT_TRUE(kxtest::waitUntil([&] { return ::waitpid(child, &status, WNOHANG) == child; }));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "0: closed unanswered, 1: answered, 2: no connection";
    EXPECT_EQ(handled, 0);
    EXPECT_EQ(platform::sendMessage("TKorbanixCfgMain", 7036), std::optional<std::int64_t>(1))
        << "this user's messages still are heard";
}

TEST_F(Ipc, BadFramesAndUnknownNumbersAreDropped) {
    OtherWindow other("TKorbanixMonMain");
    struct Bad {
        const char* name;
        std::vector<std::uint32_t> words;
    };
    const std::vector<Bad> bad = {
        {"wrong magic", {0x12345678, 1, 7035, 0, 0, 0, 0, 0}},
        {"unknown kind", {0x4d57584b, 9, 7035, 0, 0, 0, 0, 0}},
        {"reserved bits set", {0x4d57584b, 1, 7035, 7, 0, 0, 0, 0}},
        {"cut short", {0x4d57584b, 1, 7035}},
    };
    for (const Bad& b : bad) {
        const int fd = rawConnect(addressOf("TKorbanixMonMain"));
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::send(fd, b.words.data(), b.words.size() * 4, MSG_NOSIGNAL), ssize_t(b.words.size() * 4));
        if (b.words.size() < 8) ::shutdown(fd, SHUT_WR);
        EXPECT_TRUE(closedWithoutAnswer(fd)) << b.name;
        ::close(fd);
    }
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(platform::sendMessage("TKorbanixMonMain", 9999), std::nullopt) << "no handler for that number";
    EXPECT_LT(clock.elapsed(), 500) << "a dropped send is known at once";
    EXPECT_TRUE(other.calls().empty());
    EXPECT_EQ(platform::sendMessage("TKorbanixMonMain", 7035), std::optional<std::int64_t>(7035000))
        << "the endpoint still serves";
}

TEST_F(Ipc, AStaleSocketIsNoWindowAndIsReplaced) {
    {
        // A program that ended without removing its socket.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray path = QFile::encodeName(platform::endpointPath("TKorbanixMonMain"));
        std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
        ::close(fd);
        ASSERT_TRUE(QFile::exists(platform::endpointPath("TKorbanixMonMain")));
    }
    EXPECT_FALSE(platform::findWindow("TKorbanixMonMain"));
    EXPECT_EQ(platform::sendMessage("TKorbanixMonMain", 7035), std::nullopt);
    EXPECT_FALSE(platform::postMessage("TKorbanixMonMain", 7035));

    OtherWindow other("TKorbanixMonMain");
    EXPECT_TRUE(other.endpoint().isListening());
    EXPECT_EQ(platform::sendMessage("TKorbanixMonMain", 7035), std::optional<std::int64_t>(7035000));
}

TEST_F(Ipc, ALiveWindowKeepsItsNameAndItsSocketOutlivesNoOne) {
    auto first = std::make_unique<OtherWindow>("TKorbanixMonMain");
    {
        Endpoint second("TKorbanixMonMain");
        EXPECT_FALSE(second.isListening());
        EXPECT_FALSE(second.errorString().isEmpty());
    }
    EXPECT_EQ(platform::sendMessage("TKorbanixMonMain", 7035), std::optional<std::int64_t>(7035000))
        << "the second endpoint took nothing from the first";
    first.reset();
    EXPECT_FALSE(QFile::exists(platform::endpointPath("TKorbanixMonMain")));
}

TEST_F(Ipc, AWindowOfTheSendingThreadIsCalledDirectly) {
    Endpoint own("TKorbanixCfgMain");
    own.setHandler(7038, [](std::int64_t w, std::int64_t) { return w * 2; });
    EXPECT_EQ(platform::sendMessage("TKorbanixCfgMain", 7038, 21), std::optional<std::int64_t>(42));
    int raised = 0;
    QObject::connect(&own, &Endpoint::raiseRequested, [&] { ++raised; });
    EXPECT_TRUE(platform::raiseWindow("TKorbanixCfgMain"));
    ASSERT_TRUE(kxtest::waitUntil([&] { return raised == 1; }));
}

TEST_F(Ipc, TheFolderIsPrivate) {
    const QString folder = platform::ipcFolder();
    ASSERT_FALSE(folder.isEmpty());
    ::chmod(QFile::encodeName(folder).constData(), 0755);
    ASSERT_EQ(platform::ipcFolder(), folder);
    struct stat info{};
    ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    Endpoint endpoint("TKorbanixCfgMain");
    ASSERT_EQ(::stat(QFile::encodeName(platform::endpointPath("TKorbanixCfgMain")).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_TRUE(platform::endpointPath("../x").isEmpty());
    EXPECT_TRUE(platform::endpointPath("").isEmpty());
}

TEST_F(Ipc, SingleInstanceFailsWhileHeldAndSucceedsOnceTheHolderIsKilled) {
    {
        platform::SingleInstance first("TKorbanixCfgMain");
        EXPECT_TRUE(first.acquired());
        platform::SingleInstance second("TKorbanixCfgMain");
        EXPECT_FALSE(second.acquired());
        EXPECT_TRUE(platform::SingleInstance("TKorbanixMonMain").acquired()) << "another name is another lock";
    }
    // Another process holds it, and is killed: the system lets go of its lock.
    const QByteArray path = QFile::encodeName(platform::ipcFolder() + "/TKorbanixCfgMain.lock");
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t holder = ::fork();
    if (holder == 0) {
        // Only async-signal-safe calls from here on.
        const int fd = ::open(path.constData(), O_RDWR | O_CREAT, 0600);
        if (fd < 0 || ::flock(fd, LOCK_EX) != 0) ::_exit(1);
        (void)!::write(ready[1], "x", 1);
        for (;;)
            ::pause();
    }
    ASSERT_GT(holder, 0);
    ::close(ready[1]);
    char byte;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
    EXPECT_FALSE(platform::SingleInstance("TKorbanixCfgMain").acquired());
    ::kill(holder, SIGKILL);
    int status;
    ASSERT_EQ(::waitpid(holder, &status, 0), holder);
    EXPECT_TRUE(platform::SingleInstance("TKorbanixCfgMain").acquired());
}

} // namespace

namespace {

TEST_F(Ipc, AThrowingHandlerAnswersNothingAndTheEndpointGoesOn) {
    OtherWindow other("TKorbanixMonMain", [](Endpoint& e) {
        e.setHandler(7038, [](std::int64_t, std::int64_t) -> std::int64_t { throw std::runtime_error("broken"); });
    });
    EXPECT_EQ(platform::sendMessage("TKorbanixMonMain", 7038), std::nullopt);
    EXPECT_EQ(platform::sendMessage("TKorbanixMonMain", 7035), std::optional<std::int64_t>(7035000));
}

} // namespace

namespace {

TEST_F(Ipc, AHungWindowWithAFullQueueDoesNotHoldTheSender) {
    // Something listens under the window's name and never accepts; its queue fills up.
    const sockaddr_un address = addressOf("TKorbanixMonMain");
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    ASSERT_EQ(::listen(listener, 1), 0);
    std::vector<int> queued;
    for (int i = 0; i < 16; ++i) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
            ::close(fd);
            break;
        }
        queued.push_back(fd);
    }
    ASSERT_LT(queued.size(), 16u) << "the queue never filled";
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(platform::sendMessage("TKorbanixMonMain", 7035), std::nullopt);
    EXPECT_LT(clock.elapsed(), 500);
    for (int fd : queued)
        ::close(fd);
    ::close(listener);
}

} // namespace
