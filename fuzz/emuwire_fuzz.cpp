// kxmouse-emu's wire, both ends. The first byte's low bit chooses the end:
//   0: the client — the pieces arrive as the emulator's messages to a List request (inputs and
//      notices before the reply, the reply, more after), and the reply is read as the device
//      link reads the interface list;
//   1: the emulator — the pieces are one client's requests to a fresh emulated mouse, and its
//      answers are read back through the message reader.
#include "FuzzEnv.h"
#include "mouse.h"
#include "platform/emuwire.h"
#include "platform/hid.h"
#include "server.h"

#include <cstddef>
#include <cstdint>

#include <sys/socket.h>
#include <unistd.h>

namespace {

using platform::emu::MessageReader;
using platform::emu::MessageWriter;
using platform::emu::MsgType;

// Reads every field a message of its type can hold, as a client would.
void readAsClient(const QByteArray& message) {
    MessageReader in(message);
    switch (in.type().value_or(MsgType::List)) {
    case MsgType::Input:
        (void)in.bytes();
        break;
    case MsgType::Arrival:
    case MsgType::Removal:
        (void)in.text();
        break;
    case MsgType::Reply:
        (void)in.u32();
        (void)in.u8();
        (void)in.bytes();
        break;
    default:
        break;
    }
    (void)in.ok();
    (void)in.atEnd();
}

void client(const std::vector<QByteArray>& messages) {
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) != 0) return;
    for (const QByteArray& m : messages)
        if (::send(pair[1], m.constData(), std::size_t(m.size()), MSG_DONTWAIT | MSG_NOSIGNAL) < 0) break;
    ::shutdown(pair[1], SHUT_WR);
    std::uint32_t status = 0;
    auto reply =
        platform::emu::request(pair[0], MessageWriter(MsgType::List).message(), status, readAsClient, 0);
    if (reply) (void)platform::hid::readEmulatorInterfaces(*reply);
    std::uint32_t error = 0;
    while (auto m = platform::emu::receiveMessage(pair[0], 0, error))
        readAsClient(*m);
    ::close(pair[0]);
    ::close(pair[1]);
}

void emulator(const std::vector<QByteArray>& messages) {
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) != 0) return;
    emu::Mouse mouse(emu::MouseOptions{});
    emu::Server server(mouse);
    server.handleAll(pair[0], messages);
    ::shutdown(pair[0], SHUT_WR);
    std::uint32_t error = 0;
    while (auto m = platform::emu::receiveMessage(pair[1], 0, error))
        readAsClient(*m);
    ::close(pair[0]);
    ::close(pair[1]);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const auto messages = kxfuzz::pieces(std::span(data + 1, size - 1));
    if (data[0] & 1)
        emulator(messages);
    else
        client(messages);
    return 0;
}
