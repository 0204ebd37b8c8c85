// The control-device replies: whatever a driver answers (the pieces of the input, one packet
// each, then the end of its side) read by a client's request of the input's own size.
#include "FuzzEnv.h"
#include "platform/ctldev.h"

#include <cstddef>
#include <cstdint>
#include <vector>

#include <sys/socket.h>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) != 0) return 0;
    // The first byte sizes the request: the answer must match it to be taken.
    std::vector<std::uint8_t> buffer(data[0] % 64, 0xA5);
    for (const QByteArray& piece : kxfuzz::pieces(std::span(data + 1, size - 1)))
        if (::send(pair[1], piece.constData(), std::size_t(piece.size()), MSG_DONTWAIT | MSG_NOSIGNAL) < 0)
            break;
    ::shutdown(pair[1], SHUT_WR);
    (void)platform::ctldev::control(pair[0], 0x222004, buffer);
    (void)platform::ctldev::control(pair[0], 0x222008, buffer); // what is left, or the end
    ::close(pair[1]);
    platform::ctldev::close(pair[0]);
    return 0;
}
