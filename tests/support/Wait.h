#pragma once
// The Qt event loop in tests: an application object, and running events until something holds.

#include <functional>

namespace kxtest {

// Makes a QCoreApplication for a test program that has none, so events and queued calls run.
// (A GUI test makes its QApplication first; then this does nothing.)
void ensureCoreApplication();

// True as soon as done() is true; false when timeoutMs passed first. Posted events and queued
// calls of this thread run meanwhile.
bool waitUntil(const std::function<bool()>& done, int timeoutMs = 5000);
// Runs the event loop for ms milliseconds (to show that something does NOT happen).
void runEventsFor(int ms);

} // namespace kxtest
