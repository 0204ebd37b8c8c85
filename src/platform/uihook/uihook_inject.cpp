#include "platform/uihook/uihook_inject.h"

#include "platform/keymap.h"
#include "platform/uihook/uihook_feed.h"

#include <QtGlobal>

#include <linux/input-event-codes.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace uihook {

namespace {

Injector* theInjector = nullptr;

} // namespace

std::optional<std::vector<RawEvent>> wheelFrame(std::int32_t delta) {
    if (delta == 0) return std::nullopt;
    std::vector<RawEvent> frame;
    // Whole notches for readers of the classic wheel, the exact turn for high-resolution ones.
    if (const std::int32_t notches = delta / static_cast<std::int32_t>(WHEEL_DELTA); notches != 0)
        frame.push_back({EV_REL, REL_WHEEL, notches});
    frame.push_back({EV_REL, REL_WHEEL_HI_RES, delta});
    return frame;
}

std::optional<std::vector<RawEvent>> keyFrame(std::uint32_t vk, std::uint32_t flags) {
    if (vk > 254) return std::nullopt;
    const platform::keymap::VirtualKey key{
        static_cast<std::uint8_t>(vk), static_cast<std::uint8_t>((flags & KEYEVENTF_EXTENDEDKEY) ? 1 : 0)};
    const std::optional<int> code = platform::keymap::toEvdev(key);
    if (!code) return std::nullopt;
    return std::vector<RawEvent>{
        {EV_KEY, static_cast<std::uint16_t>(*code), (flags & KEYEVENTF_KEYUP) ? 0 : 1}};
}

Injector& Injector::get() {
    if (!theInjector) theInjector = new Injector;
    return *theInjector;
}

void Injector::shutdown() {
    delete theInjector;
    theInjector = nullptr;
}

Injector::~Injector() {
    if (feed_ >= 0) ::close(feed_);
}

void Injector::wheel(std::int32_t delta) {
    if (auto frame = wheelFrame(delta)) write(std::move(*frame));
}

void Injector::key(std::uint32_t vk, std::uint32_t flags) {
    if (auto frame = keyFrame(vk, flags)) write(std::move(*frame));
}

void Injector::chooseSink(const std::string& feedPath) {
    if (feed_ >= 0) ::close(feed_);
    feed_ = -1;
    chosen_ = true;
    chosenFeed_ = feedPath;
    std::string why;
    if (const char* feed = feedPath.c_str(); *feed) {
        feed_ = connectFeed(feed, &why);
        if (feed_ >= 0)
            sendFeedLine(feed_, "hello inject");
        else
            qWarning("uiHook: injected input does not reach the test feed %s: %s", feed, why.c_str());
        return;
    }
    // Tests keep away from the machine's real input, injected or not.
    if (std::getenv("KX_HOOK_NO_EVDEV")) return;
    device_ = UinputDevice::create(&why);
    if (!device_) qInfo("uiHook: injected input is dropped (%s)", why.c_str());
}

void Injector::write(std::vector<RawEvent> frame) {
    std::lock_guard lock(m_);
    // A test may name another feed later in the same process.
    const char* feed = std::getenv("KX_HOOK_FEED");
    const std::string feedPath = feed ? feed : "";
    if (!chosen_ || feedPath != chosenFeed_) chooseSink(feedPath);
    frame.push_back({EV_SYN, SYN_REPORT, 0});
    if (feed_ >= 0)
        sendFeedLine(feed_, "inject " + formatEvents(frame));
    else if (device_)
        device_->writeFrame(frame);
}

} // namespace uihook
