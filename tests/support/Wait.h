#pragma once
// Runs the Qt event loop of the calling thread until a condition holds or the time is up.

#include <functional>

namespace kxtest {

// True as soon as done() is true; false when timeoutMs passed first. Posted events and queued
// calls of this thread run meanwhile.
bool waitUntil(const std::function<bool()>& done, int timeoutMs = 5000);
// Runs the event loop for ms milliseconds (to show that something does NOT happen).
void runEventsFor(int ms);

} // namespace kxtest
