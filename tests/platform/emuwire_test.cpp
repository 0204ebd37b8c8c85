// The emulator wire's request: the reply it waits for, and the messages that come meanwhile.

#include "platform/emuwire.h"
#include "platform/errors.h"

#include "support/OtherUser.h"
#include "support/TempEnv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using platform::emu::MessageWriter;
using platform::emu::MsgType;

// The reply's time limit runs from the request, not from the last message that came, so that a
// steady stream of input reports cannot keep a request waiting for as long as the stream lasts.
TEST(EmuWireRequest, OneDeadlinePerRequestWhateverElseArrives) {
    int fds[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, fds), 0);

    // The other end never replies; it sends an input report every 10 ms until the request has
    // ended or, at the latest, for 3 s.
    std::atomic<bool> requestEnded{false};
    std::atomic<bool> streamRanOut{false};
    std::thread mouse([&] {
        const QByteArray input = MessageWriter(MsgType::Input).bytes(QByteArray("\x08\x01", 2)).message();
        const auto limit = std::chrono::steady_clock::now() + 3s;
        while (!requestEnded) {
            if (std::chrono::steady_clock::now() > limit) {
                streamRanOut = true;
                return;
            }
            platform::emu::sendMessage(fds[1], input, true);
            std::this_thread::sleep_for(10ms);
        }
    });

    int others = 0;
    std::uint32_t status = 0;
    const auto reply = platform::emu::request(
        fds[0], MessageWriter(MsgType::List).message(), status, [&](const QByteArray&) { ++others; }, 300);
    requestEnded = true;
    mouse.join();
    ::close(fds[0]);
    ::close(fds[1]);

    EXPECT_FALSE(reply.has_value());
    EXPECT_EQ(status, ERROR_SEM_TIMEOUT);
    EXPECT_GT(others, 0);       // the input reports were handed on meanwhile
    EXPECT_FALSE(streamRanOut); // the request gave up while they still came
}

// The emulator client connects only to a socket of its own user, not to whatever socket the path
// names: another user's socket there would hear everything written to "the mouse". The other
// user's server tells through a pipe whether any connection brought it a byte.
TEST(EmuWirePeer, ASocketOfAnotherUserHearsNothing) {
    if (!kxtest::OtherUser::available()) GTEST_SKIP() << kxtest::OtherUser::whyUnavailable();
    kxtest::TempEnv env;
    const QString folder = env.path("other");
    QDir().mkpath(folder);
    ::chmod(QFile::encodeName(env.root()).constData(), 0755);
    kxtest::OtherUser::give(folder);
    const QString path = folder + "/mouse.sock";
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(path);
    std::memcpy(address.sun_path, native.constData(), std::size_t(native.size()));

    int ready[2], heard[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(heard), 0);
    {
        kxtest::OtherUser::Acting server([&] {
            const int listener = ::socket(AF_UNIX, SOCK_SEQPACKET, 0);
            if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
                ::chmod(address.sun_path, 0666) != 0 || ::listen(listener, 4) != 0)
                return;
            [[maybe_unused]] ssize_t n = ::write(ready[1], "r", 1);
            for (;;) {
                const int fd = ::accept(listener, nullptr, nullptr);
                char buffer[256];
                if (fd >= 0 && ::recv(fd, buffer, sizeof buffer, 0) > 0) n = ::write(heard[1], "h", 1);
                ::close(fd);
            }
        });
        ::close(ready[1]); // the server's copy is the only writer left
        char byte = 0;
        ASSERT_EQ(::read(ready[0], &byte, 1), 1) << "the other user's server listens";

        std::uint32_t error = 0;
        const int fd = platform::emu::connectTo(path, error);
        EXPECT_EQ(fd, -1);
        EXPECT_EQ(error, ERROR_ACCESS_DENIED);
        if (fd >= 0) ::close(fd);
        QString output;
        EXPECT_FALSE(platform::emu::control(path, {"unplug"}, output));
    }
    ::close(ready[0]);
    ::close(heard[1]);
    char byte = 0;
    EXPECT_EQ(::read(heard[0], &byte, 1), 0) << "the other user's socket heard a request";
    ::close(heard[0]);
}

} // namespace
