#pragma once
// The wire of the mouse emulator (kxmouse-emu): one SOCK_SEQPACKET Unix socket, one message per
// packet. A message is a type byte and fields: u8/u16/u32 little-endian, byte strings and UTF-8
// texts with a u32 length. Both ends check every length against what arrived.
//
// Client → emulator, each answered by one Reply (u32 Windows error code first):
//   List                      → Reply(status, u16 n, n × interface)
//                               interface = text path, text instance id, u16 vendor id,
//                               u16 product id, u16 k, k × text hardware id, bytes report
//                               descriptor, u8 collection index in that descriptor
//   Open(text path)           → Reply(status, bytes descriptor, u8 collection index)
//                               the connection is then a handle of that interface: it receives
//                               Input(bytes report) for each input report of the collection
//   SetFeature(bytes report)  → Reply(status)
//   GetFeature(u8 id, u32 n)  → Reply(status, bytes report)
//   Watch                     → Reply(status); then Arrival(text path) and Removal(text path)
//                               for each interface as the mouse is plugged and unplugged
//   Control(u16 n, n × text)  → Reply(status, u8 more, text) …: the output comes in pieces, each
//                               a Reply; more is 1 on every piece but the last
// An unplug closes every interface handle. A message larger than MaxMessageSize is refused.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace platform::emu {

enum class MsgType : std::uint8_t {
    List = 'L',
    Open = 'O',
    SetFeature = 'S',
    GetFeature = 'G',
    Watch = 'W',
    Control = 'C',
    Reply = 'R',
    Input = 'I',
    Arrival = 'A',
    Removal = 'D',
};

// Large enough for the longest report (65,536 bytes) with its framing.
inline constexpr int MaxMessageSize = 70 * 1024;
// The size of one piece of a control command's output.
inline constexpr int ControlPieceSize = 32 * 1024;
// How long a client waits for a reply before it gives up on the emulator.
inline constexpr int ReplyTimeoutMs = 5000;

class MessageWriter {
public:
    explicit MessageWriter(MsgType type) { buf_.append(char(type)); }
    MessageWriter& u8(std::uint8_t v);
    MessageWriter& u16(std::uint16_t v);
    MessageWriter& u32(std::uint32_t v);
    MessageWriter& bytes(std::span<const std::uint8_t> b);
    MessageWriter& bytes(const QByteArray& b);
    MessageWriter& text(const QString& s);
    const QByteArray& message() const { return buf_; }

private:
    QByteArray buf_;
};

// Reads the fields of one message. A read past the end gives zeros and makes ok() false, so a
// handler reads every field and checks once.
class MessageReader {
public:
    explicit MessageReader(const QByteArray& message);
    std::optional<MsgType> type() const { return type_; }
    std::uint8_t u8();
    std::uint16_t u16();
    std::uint32_t u32();
    QByteArray bytes();
    QString text();
    bool ok() const { return ok_; }
    bool atEnd() const { return pos_ == data_.size(); }

private:
    bool take(qsizetype n);
    QByteArray data_;
    qsizetype pos_ = 1;
    std::optional<MsgType> type_;
    bool ok_ = true;
};

// Connects a SOCK_SEQPACKET socket to path; -1 with a Windows error code on failure. A socket
// served by another user is refused (ERROR_ACCESS_DENIED) before anything is sent.
int connectTo(const QString& path, std::uint32_t& error);
// Sends one message without blocking for long and without SIGPIPE; false when it could not go.
bool sendMessage(int fd, const QByteArray& message, bool dontWait = false);
// Waits up to timeoutMs (-1: no limit) for one message. nullopt on end, error or timeout, with
// the Windows error code (ERROR_DEVICE_NOT_CONNECTED when the peer closed).
std::optional<QByteArray> receiveMessage(int fd, int timeoutMs, std::uint32_t& error);
// Sends a request and waits up to timeoutMs in all for its Reply, handing every other message that
// arrives meanwhile to other (they do not extend the wait). nullopt with error set when no reply
// came; otherwise a reader placed after the status, with the status in status.
std::optional<MessageReader> request(int fd, const QByteArray& message, std::uint32_t& status,
                                     const std::function<void(const QByteArray&)>& other = {},
                                     int timeoutMs = ReplyTimeoutMs);

// One control command (the words of `kxmouse-emu ctl`): true with the output on success, false
// with the error text.
bool control(const QString& socketPath, const QStringList& words, QString& output);

} // namespace platform::emu
