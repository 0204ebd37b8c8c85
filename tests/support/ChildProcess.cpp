#include "support/ChildProcess.h"

#include <QByteArray>
#include <QFileInfo>

#include <chrono>
#include <csignal>
#include <stdexcept>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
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

} // namespace

ChildProcess::ChildProcess(const QStringList& args, const std::function<bool()>& ready, bool quietStdout) {
    std::vector<QByteArray> native;
    for (const QString& a : args)
        native.push_back(a.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& a : native)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    if (quietStdout) ::posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    const int spawned = ::posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        pid_ = -1;
        throw std::runtime_error("cannot start " + args.value(0).toStdString());
    }

    const std::string name = QFileInfo(args.value(0)).fileName().toStdString();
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

} // namespace kxtest
