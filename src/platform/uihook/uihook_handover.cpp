#include "platform/uihook/uihook_handover.h"

#include "platform/uihook/uihook_hub.h"

namespace uihook {

HandOver::HandOver(HookKind kind, QObject* dispatcher, std::uint64_t generation)
    : kind_(kind), dispatcher_(dispatcher), generation_(generation) {}

std::optional<Verdict> HandOver::pass(Frame frame, std::chrono::milliseconds timeout) {
    auto pending = std::make_shared<Pending>();
    pending->frame = std::move(frame);
    {
        std::lock_guard lock(m_);
        if (cancelled_) return std::nullopt;
        current_ = pending;
    }
    QMetaObject::invokeMethod(
        dispatcher_,
        [pending, kind = kind_, generation = generation_] { Hub::get().deliver(kind, generation, *pending); },
        Qt::QueuedConnection);

    std::unique_lock lock(pending->m);
    pending->cv.wait_for(lock, timeout, [&] { return pending->done || pending->abandoned; });
    std::optional<Verdict> result;
    if (pending->done)
        result = std::move(pending->verdict);
    else
        pending->abandoned = true;
    lock.unlock();

    std::lock_guard guard(m_);
    current_.reset();
    return result;
}

void HandOver::cancel() {
    std::lock_guard lock(m_);
    cancelled_ = true;
    if (current_) {
        std::lock_guard pendingLock(current_->m);
        current_->abandoned = true;
        current_->cv.notify_all();
    }
}

} // namespace uihook
