#include "support/ChildProcess.h"

#include <QByteArray>
#include <QFileInfo>
#include <QProcess>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <stdexcept>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace kxtest {

namespace {

using namespace std::chrono_literals;

bool exited(pid_t pid) {
    int status = 0;
    return ::waitpid(pid, &status, WNOHANG) == pid;
}

// Starts argv[0] so that it ends with the test process, however that ends: a test that crashes
// or is killed at its time limit must not leave an emulator behind holding ctest's output pipe.
// Only async-signal-safe calls run between fork and exec (the test process has threads). An exec
// failure comes back through a close-on-exec pipe, so that it is told from a program ending at start.
pid_t spawnTiedToThisProcess(std::vector<char*>& argv, bool quietStdout) {
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) return -1;
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(report[0]);
        // The signal is tied to the thread that forks: fixtures are made on the test's own thread.
        if (::prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || ::getppid() != parent) ::_exit(127);
        if (quietStdout) {
            const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
            if (null < 0 || ::dup2(null, STDOUT_FILENO) < 0) ::_exit(127);
        }
        ::execve(argv[0], argv.data(), environ);
        const int error = errno;
        [[maybe_unused]] const ssize_t n = ::write(report[1], &error, sizeof error);
        ::_exit(127);
    }
    ::close(report[1]);
    if (pid < 0) {
        ::close(report[0]);
        return -1;
    }
    int error = 0;
    ssize_t n;
    do
        n = ::read(report[0], &error, sizeof error);
    while (n < 0 && errno == EINTR);
    ::close(report[0]);
    if (n > 0) {
        ::waitpid(pid, nullptr, 0);
        return -1;
    }
    return pid;
}

} // namespace

ChildProcess::ChildProcess(const QStringList& args, const std::function<bool()>& ready, bool quietStdout) {
    std::vector<QByteArray> native;
    for (const QString& a : args)
        native.push_back(a.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& a : native)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string name = QFileInfo(args.value(0)).fileName().toStdString();
    pid_ = spawnTiedToThisProcess(argv, quietStdout);
    if (pid_ < 0) throw std::runtime_error("cannot start " + args.value(0).toStdString());
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!ready()) {
        if (exited(pid_)) {
            pid_ = -1;
            throw std::runtime_error(name + " ended at start");
        }
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
            pid_ = -1;
            throw std::runtime_error(name + " did not come up");
        }
        std::this_thread::sleep_for(5ms);
    }
}

ChildProcess::~ChildProcess() {
    if (pid_ < 0) return;
    ::kill(pid_, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + 3s;
    while (!exited(pid_)) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
            break;
        }
        std::this_thread::sleep_for(2ms);
    }
}

void endWithTestProcess(QProcess& process) {
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
}

} // namespace kxtest
