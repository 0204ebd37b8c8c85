#pragma once
// Synthetic input of the hook library: wheel turns and keys that a program injects, written as
// evdev frames to a virtual input device (which no hook grabs, so they are never caught again),
// or, when KX_HOOK_FEED names the test feed, sent there as "inject" lines. The sink is chosen at
// the first injection, and again when KX_HOOK_FEED changes. Safe to call from any thread.

#include "platform/uihook/uihook_frame.h"
#include "platform/uihook/uihook_uinput.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace uihook {

// The frames of one injection (each without its SYN_REPORT); nothing for a key the key map does
// not know or a turn of no notch.
std::optional<std::vector<RawEvent>> wheelFrame(std::int32_t delta);
std::optional<std::vector<RawEvent>> keyFrame(std::uint32_t vk, std::uint32_t flags);

class Injector {
public:
    static Injector& get();
    static void shutdown();
    ~Injector();

    void wheel(std::int32_t delta);
    void key(std::uint32_t vk, std::uint32_t flags);

private:
    Injector() = default;
    void write(std::vector<RawEvent> frame);
    void chooseSink(const std::string& feedPath);

    std::mutex m_;
    bool chosen_ = false;
    std::string chosenFeed_;
    int feed_ = -1;
    std::unique_ptr<UinputDevice> device_;
};

} // namespace uihook
