#pragma once
// Where the frames that pass a grabbed pointer go on: one virtual input device of ours
// (uinput), created at the first mouse hook that grabs. It carries pointer motion, buttons,
// wheels and keyboard keys, so injected turns and keys use the same writer. Virtual devices
// are never grabbed, so what we write never comes back to the hook.

#include "platform/uihook/uihook_frame.h"
#include "platform/uihook/uihook_handover.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace uihook {

class FrameSink {
public:
    virtual ~FrameSink() = default;
    // One frame, closed by its SYN_REPORT. Safe to call from any thread.
    virtual void writeFrame(const std::vector<RawEvent>& frame) = 0;
};

class UinputDevice : public FrameSink {
public:
    // nullptr (and the reason) when /dev/uinput cannot be opened or the device not made.
    static std::unique_ptr<UinputDevice> create(std::string* error, const char* node = "/dev/uinput");
    ~UinputDevice() override;
    void writeFrame(const std::vector<RawEvent>& frame) override;

private:
    explicit UinputDevice(int fd) : fd_(fd) {}
    int fd_;
    std::mutex m_;
};

// What a reader does with a frame once its verdict is known (nullopt: none came, the frame
// passes whole): writes the events that were not swallowed, or nothing when none is left.
void passFrame(const Frame& frame, const std::optional<Verdict>& verdict, FrameSink& sink);

} // namespace uihook
