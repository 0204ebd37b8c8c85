#pragma once
// The test feed: when KX_HOOK_FEED names a Unix socket, each enabled hook connects to it (the
// socket must belong to this user: its owner and the listening peer are checked) and takes
// input frames from it along the same hand-over path as evdev. One line each way:
//
//   library → feed   "hello keyboard" | "hello mouse"       once, after connecting
//   feed → library   "frame SEQ TIME [injected] T:C:V ..."   evdev events of one frame
//   library → feed   "write T:C:V ..."                       mouse: what goes on to uinput
//                    "verdict SEQ LETTERS"                    P (passed) or B (swallowed) per
//                                                            hook event, "-" for none,
//                                                            "timeout" when the loop did not
//                                                            answer in time
//                    "error TEXT"                            a line that was not understood
//
// Synthetic input (uihook_inject) has a connection of its own, which only writes:
//
//   library → feed   "hello inject"                          once, after connecting
//                    "inject [T:C:V ...]"                    one injected frame, as it would go
//                                                            to uinput

#include "platform/uihook/uihook_frame.h"
#include "platform/uihook/uihook_handover.h"
#include "platform/uihook/uihook_uinput.h"

#include <memory>
#include <string>
#include <string_view>
#include <thread>

class QObject;

namespace uihook {

inline constexpr std::size_t kFeedLineLimit = 4096;
inline constexpr std::size_t kFeedFrameLimit = 64; // events in one frame

// A connection to the feed socket at path, checked to belong to this user; -1 (and the reason)
// otherwise.
int connectFeed(const std::string& path, std::string* error);
// One line to the feed (the line break is added); a broken connection loses it.
void sendFeedLine(int fd, const std::string& line);

class FeedLink : private FrameSink {
public:
    static std::unique_ptr<FeedLink> open(const std::string& path, HookKind kind, QObject* dispatcher,
                                          std::uint64_t generation, std::string* error);
    ~FeedLink() override;

private:
    FeedLink(int fd, int stop, HookKind kind, QObject* dispatcher, std::uint64_t generation);
    void run();
    void handleLine(std::string_view line);
    void send(const std::string& line);
    void writeFrame(const std::vector<RawEvent>& frame) override;

    int fd_;
    int stop_;
    HookKind kind_;
    HandOver handOver_;
    std::thread thread_;
};

} // namespace uihook
