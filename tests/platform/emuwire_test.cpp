// The emulator wire's request: the reply it waits for, and the messages that come meanwhile.

#include "platform/emuwire.h"
#include "platform/errors.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <sys/socket.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using platform::emu::MessageWriter;
using platform::emu::MsgType;

// Mended: the reply's time limit used to start again with every other message, so a steady
// stream of input reports kept a request waiting for as long as the stream lasted.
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

} // namespace
