#pragma once
// A helper program that a fixture runs for the length of one test (the emulators): started
// directly (no shell), waited for until it is ready, and ended by the destructor, with SIGTERM
// and, when it has not gone 3 s later, SIGKILL. It never restarts a program that has ended.

#include <QStringList>

#include <functional>

#include <sys/types.h>

namespace kxtest {

class ChildProcess {
public:
    // Runs args[0] with args and waits up to 10 s until ready() is true. quietStdout sends the
    // program's standard output to /dev/null (its standard error still shows). Throws
    // std::runtime_error when it cannot start, ends first, or is not ready in time.
    ChildProcess(const QStringList& args, const std::function<bool()>& ready, bool quietStdout = false);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
};

} // namespace kxtest
