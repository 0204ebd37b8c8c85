#pragma once
// The one exception barrier around every event handler: an exception that a handler lets out is
// logged and goes no further, so the event loop and the component that raised the event keep
// running.

#include <exception>
#include <utility>

namespace platform {

void reportHandlerException(const char* where, const char* what) noexcept;

template <class Fn> void runGuarded(const char* where, Fn&& fn) noexcept {
    try {
        std::forward<Fn>(fn)();
    } catch (const std::exception& e) {
        reportHandlerException(where, e.what());
    } catch (...) {
        reportHandlerException(where, nullptr);
    }
}

} // namespace platform
