#include "support/FilterEmulator.h"

#include "support/TempEnv.h"

#include "platform/ctldev.h"

#include <QFile>

#include <chrono>
#include <csignal>
#include <stdexcept>
#include <thread>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace kxtest {

namespace {

using namespace std::chrono_literals;

bool exited(pid_t pid) {
    int status = 0;
    return ::waitpid(pid, &status, WNOHANG) == pid;
}

} // namespace

QString filterEmulatorProgram() {
    return QStringLiteral(KX_PROGRAM_DIR "/kxfilter-emu");
}

FilterEmulator::FilterEmulator(TempEnv& env, const QString& device)
    : log_(env.runtimeDir() + "/kxfilter-emu-" + device + ".log") {
    const QStringList args{filterEmulatorProgram(), "serve", "--device", device, "--log", log_};
    std::vector<QByteArray> native;
    for (const QString& a : args)
        native.push_back(a.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& a : native)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    if (::posix_spawn(&pid_, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        throw std::runtime_error("cannot start " + filterEmulatorProgram().toStdString());

    // Ready once its device opens.
    const QString path = QString::fromLatin1(platform::ctldev::DevicePathPrefix) + device;
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    for (;;) {
        const int handle = platform::ctldev::open(path);
        if (handle >= 0) {
            platform::ctldev::close(handle);
            break;
        }
        if (exited(pid_)) {
            pid_ = -1;
            throw std::runtime_error("kxfilter-emu ended at start");
        }
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
            pid_ = -1;
            throw std::runtime_error("kxfilter-emu did not come up");
        }
        std::this_thread::sleep_for(5ms);
    }
}

FilterEmulator::~FilterEmulator() {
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

QStringList FilterEmulator::logLines() const {
    QFile f(log_);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
}

} // namespace kxtest
