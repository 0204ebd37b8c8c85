// The control-device channel: a server serving a handler in-process, the client calls with their
// time limit, and what neither end lets through.

#include "platform/ctldev.h"

#include "platform/errors.h"

#include "support/TempEnv.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <QFile>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace platform;
using namespace std::chrono_literals;

QString pathOf(const QString& name) {
    return QString::fromLatin1(ctldev::DevicePathPrefix) + name;
}

// One request through a fresh connection, as the driver command component makes it.
std::uint32_t request(const QString& name, std::uint32_t code, std::vector<std::uint8_t>& buffer) {
    const int handle = ctldev::open(pathOf(name));
    if (handle < 0) return ERROR_NOT_READY;
    const std::uint32_t status = ctldev::control(handle, code, buffer);
    ctldev::close(handle);
    return status;
}

mode_t modeOf(const QString& path) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return 0;
    return st.st_mode & 07777;
}

// A listener on a device's socket that answers with whatever raw bytes the test gives it.
class RawDriver {
public:
    RawDriver(const QString& name, std::vector<std::uint8_t> answer) : answer_(std::move(answer)) {
        ::mkdir(QFile::encodeName(ctldev::folder()).constData(), 0700);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        const QByteArray path = QFile::encodeName(ctldev::socketPath(name));
        std::memcpy(addr.sun_path, path.constData(), std::size_t(path.size()));
        fd_ = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd_, 4) != 0)
            throw std::runtime_error("cannot listen");
        thread_ = std::thread([this] {
            const int client = ::accept(fd_, nullptr, nullptr);
            if (client < 0) return;
            std::vector<std::uint8_t> request(70000);
            if (::recv(client, request.data(), request.size(), 0) > 0)
                ::send(client, answer_.data(), answer_.size(), MSG_NOSIGNAL);
            ::close(client);
        });
    }
    ~RawDriver() {
        ::shutdown(fd_, SHUT_RDWR);
        thread_.join();
        ::close(fd_);
    }

private:
    std::vector<std::uint8_t> answer_;
    int fd_ = -1;
    std::thread thread_;
};

std::vector<std::uint8_t> rawAnswer(std::uint32_t status, std::uint32_t count, std::size_t bytes) {
    std::vector<std::uint8_t> a(8 + bytes, 0xEE);
    for (int i = 0; i < 4; ++i) {
        a[std::size_t(i)] = std::uint8_t(status >> (8 * i));
        a[std::size_t(4 + i)] = std::uint8_t(count >> (8 * i));
    }
    return a;
}

class CtlDevTest : public ::testing::Test {
protected:
    kxtest::TempEnv env;
};

TEST_F(CtlDevTest, FolderAndSocketArePrivateAndAStaleSocketIsReplaced) {
    // A folder left too open is closed up; a socket nobody serves any more is replaced.
    ASSERT_EQ(::mkdir(QFile::encodeName(ctldev::folder()).constData(), 0755), 0);
    { RawDriver stale("drv", {}); }
    ctldev::Server server([](std::uint32_t, QByteArray&) { return ERROR_SUCCESS; });
    QString error;
    ASSERT_TRUE(server.listen("drv", error)) << error.toStdString();
    EXPECT_EQ(ctldev::folder(), env.runtimeDir() + "/kx-ctldev");
    EXPECT_EQ(modeOf(ctldev::folder()), 0700u);
    EXPECT_EQ(modeOf(ctldev::socketPath("drv")), 0600u);

    // A second server for a live device is refused.
    server.start();
    ctldev::Server second([](std::uint32_t, QByteArray&) { return ERROR_SUCCESS; });
    EXPECT_FALSE(second.listen("drv", error));
    EXPECT_TRUE(error.contains("another driver")) << error.toStdString();
    std::vector<std::uint8_t> buffer(1);
    EXPECT_EQ(request("drv", 1, buffer), ERROR_SUCCESS);
}

TEST_F(CtlDevTest, NamesThatCannotNameOneSocketInTheFolder) {
    for (const char* name : {"", ".", "..", "a/b", "../x", "/abs"})
        EXPECT_TRUE(ctldev::socketPath(QString::fromLatin1(name)).isEmpty()) << name;
    EXPECT_TRUE(ctldev::socketPath(QString(200, 'a')).isEmpty()) << "too long for a socket address";
    EXPECT_EQ(ctldev::socketPath("usbrvtk00001"), env.runtimeDir() + "/kx-ctldev/usbrvtk00001");
    EXPECT_EQ(ctldev::open("usbrvtk00001"), -1) << "a path without the device prefix";
}

TEST_F(CtlDevTest, TheHandlersBytesComeBackAndItsStatusPassesThrough) {
    std::atomic<std::uint32_t> nextStatus{ERROR_SUCCESS};
    std::uint32_t seenCode = 0;
    QByteArray seenBytes;
    ctldev::Server server([&](std::uint32_t code, QByteArray& bytes) {
        seenCode = code;
        seenBytes = bytes;
        for (char& c : bytes)
            c = char(~c);
        bytes.append("longer than asked"); // kept to the request's count
        return nextStatus.load();
    });
    QString error;
    ASSERT_TRUE(server.listen("drv", error));
    server.start();

    std::vector<std::uint8_t> buffer{0x01, 0x02, 0xF0};
    EXPECT_EQ(request("drv", 0x80008004, buffer), ERROR_SUCCESS);
    EXPECT_EQ(seenCode, 0x80008004u);
    EXPECT_EQ(seenBytes.toHex(), "0102f0");
    EXPECT_EQ(buffer, (std::vector<std::uint8_t>{0xFE, 0xFD, 0x0F}));

    nextStatus = ERROR_ACCESS_DENIED;
    buffer = {0x01, 0x02, 0xF0};
    EXPECT_EQ(request("drv", 7, buffer), ERROR_ACCESS_DENIED);
    EXPECT_EQ(buffer, (std::vector<std::uint8_t>{0x01, 0x02, 0xF0})) << "a failed request leaves the buffer";

    std::vector<std::uint8_t> empty;
    nextStatus = ERROR_SUCCESS;
    EXPECT_EQ(request("drv", 9, empty), ERROR_SUCCESS) << "a request without bytes";

    std::vector<std::uint8_t> largest(std::size_t(ctldev::MaxRequestBytes), 0x11);
    EXPECT_EQ(request("drv", 9, largest), ERROR_SUCCESS);
    EXPECT_EQ(largest.front(), 0xEE);
    std::vector<std::uint8_t> tooLarge(std::size_t(ctldev::MaxRequestBytes) + 1);
    EXPECT_EQ(request("drv", 9, tooLarge), ERROR_INVALID_PARAMETER);

    // A throwing handler fails its request, not the server.
    ctldev::Server throwing(
        [](std::uint32_t, QByteArray&) -> std::uint32_t { throw std::runtime_error("x"); });
    ASSERT_TRUE(throwing.listen("thrower", error));
    throwing.start();
    buffer = {5};
    EXPECT_EQ(request("thrower", 1, buffer), ERROR_GEN_FAILURE);
    EXPECT_EQ(request("drv", 1, buffer), ERROR_SUCCESS);
}

TEST_F(CtlDevTest, NoDeviceGivesNoHandleAndAHangingOneTimesOut) {
    EXPECT_EQ(ctldev::open(pathOf("absent")), -1);

    std::atomic<bool> handlerDone{false};
    ctldev::Server hanging([&](std::uint32_t, QByteArray&) {
        std::this_thread::sleep_for(1500ms);
        handlerDone = true;
        return ERROR_SUCCESS;
    });
    QString error;
    ASSERT_TRUE(hanging.listen("hung", error));
    hanging.start();
    std::vector<std::uint8_t> buffer{1, 2};
    EXPECT_EQ(request("hung", 1, buffer), ERROR_SEM_TIMEOUT);
    EXPECT_FALSE(handlerDone) << "the call gave up while the driver still hung";
    EXPECT_EQ(buffer, (std::vector<std::uint8_t>{1, 2}));
}

TEST_F(CtlDevTest, AnAnswerOfAnotherCountIsAFailureAndLeavesTheBuffer) {
    const struct {
        const char* name;
        std::vector<std::uint8_t> answer;
    } cases[] = {
        {"fewer bytes", rawAnswer(0, 2, 2)},
        {"more bytes", rawAnswer(0, 4, 4)},
        {"count says 3, bytes 4", rawAnswer(0, 3, 4)},
        {"header cut short", {0, 0, 0}},
    };
    for (const auto& c : cases) {
        RawDriver driver("raw", c.answer);
        std::vector<std::uint8_t> buffer{1, 2, 3};
        EXPECT_EQ(request("raw", 1, buffer), ERROR_GEN_FAILURE) << c.name;
        EXPECT_EQ(buffer, (std::vector<std::uint8_t>{1, 2, 3})) << c.name;
        ::unlink(QFile::encodeName(ctldev::socketPath("raw")).constData());
    }
}

TEST_F(CtlDevTest, ClientsThatVanishOrIdleNeverStopTheNext) {
    std::atomic<int> handled{0};
    ctldev::Server server([&](std::uint32_t, QByteArray&) {
        ++handled;
        return ERROR_SUCCESS;
    });
    QString error;
    ASSERT_TRUE(server.listen("drv", error));
    server.start();

    const int idle = ctldev::open(pathOf("drv")); // connects and never asks
    ASSERT_GE(idle, 0);
    const int gone = ctldev::open(pathOf("drv")); // connects and goes
    ctldev::close(gone);
    const int unread = ctldev::open(pathOf("drv")); // asks and goes before the answer
    const std::uint8_t raw[9] = {1, 0, 0, 0, 1, 0, 0, 0, 42};
    ASSERT_EQ(::send(unread, raw, sizeof raw, MSG_NOSIGNAL), ssize_t(sizeof raw));
    ctldev::close(unread);
    const int malformed = ctldev::open(pathOf("drv")); // count and bytes disagree
    ASSERT_EQ(::send(malformed, raw, 8, MSG_NOSIGNAL), 8);

    std::vector<std::uint8_t> buffer{7};
    EXPECT_EQ(request("drv", 1, buffer), ERROR_SUCCESS);
    ASSERT_TRUE(kxtest::waitUntil([&] { return handled == 2; }, 2000));
    std::uint8_t answer[16];
    EXPECT_EQ(::recv(malformed, answer, sizeof answer, 0), 8);
    EXPECT_EQ(answer[0], ERROR_INVALID_PARAMETER) << "a malformed request is refused, not handled";
    ctldev::close(malformed);
    ctldev::close(idle);
}

TEST_F(CtlDevTest, AnotherUsersConnectionIsRefused) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs to run a client as another user";
    std::atomic<int> handled{0};
    ctldev::Server server([&](std::uint32_t, QByteArray&) {
        ++handled;
        return ERROR_SUCCESS;
    });
    QString error;
    ASSERT_TRUE(server.listen("drv", error));
    server.start();
    // Open the way for the other user, so that only the peer check stands between.
    ::chmod(QFile::encodeName(env.root()).constData(), 0755);
    ::chmod(QFile::encodeName(env.runtimeDir()).constData(), 0755);
    ::chmod(QFile::encodeName(ctldev::folder()).constData(), 0755);
    ::chmod(QFile::encodeName(ctldev::socketPath("drv")).constData(), 0666);

    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(ctldev::socketPath("drv"));
    std::memcpy(addr.sun_path, path.constData(), std::size_t(path.size()));
    const std::uint8_t raw[9] = {1, 0, 0, 0, 1, 0, 0, 0, 42};
    const pid_t child = ::fork();
    if (child == 0) {
        // Exit 0: connected, asked and got no answer; 1: answered; 2: could not even connect.
        if (::setresgid(65534, 65534, 65534) != 0 || ::setresuid(65534, 65534, 65534) != 0) ::_exit(3);
        const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET, 0);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) ::_exit(2);
        ::send(fd, raw, sizeof raw, MSG_NOSIGNAL);
        std::uint8_t answer[16];
        ::_exit(::recv(fd, answer, sizeof answer, 0) > 0 ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(handled, 0);
}

} // namespace
