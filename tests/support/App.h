#pragma once
// A Qt core application for tests that run the event loop without windows.

namespace kxtest {

// Creates the process's QCoreApplication on first use; does nothing when an application (of
// any kind) already exists.
void ensureCoreApplication();

} // namespace kxtest
