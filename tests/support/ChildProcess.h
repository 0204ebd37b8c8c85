#pragma once
// A helper program that a fixture runs for the length of one test (the emulators): started
// directly (no shell), tied to the test process (it gets SIGTERM when that process dies, however
// it dies), waited for until it is ready, and ended by the destructor, with SIGTERM
// and, when it has not gone 3 s later, SIGKILL. It never restarts a program that has ended.

#include <QStringList>

class QProcess;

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

// For a program a test runs through QProcess for longer than one call: it gets SIGTERM when the
// test process dies without its destructors (a crash, or ctest's time limit), so that it neither
// runs on nor keeps ctest waiting on the output it holds. Call before start; it replaces any other
// child process modifier.
void endWithTestProcess(QProcess& process);

} // namespace kxtest
