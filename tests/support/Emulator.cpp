#include "support/Emulator.h"

#include "support/TempEnv.h"

#include "platform/emuwire.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <stdexcept>
#include <thread>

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

QString emulatorProgram() {
    return QStringLiteral(KX_PROGRAM_DIR "/kxmouse-emu");
}

Emulator::Emulator(TempEnv& env) : Emulator(env, Options{}) {}

Emulator::Emulator(TempEnv& env, const Options& options) : socket_(env.runtimeDir() + "/kxmouse-emu.sock") {
    QStringList args{emulatorProgram(), "serve",        "--socket",
                     socket_,           "--interfaces", QString::number(options.interfaces)};
    for (const QString& id : options.hardwareIds)
        args << "--hardware-id" << id;
    if (options.maxFeature) args << "--max-feature" << QString::number(options.maxFeature);

    std::vector<QByteArray> native;
    for (const QString& a : args)
        native.push_back(a.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& a : native)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    // Its "listening on" line would only clutter the output of tests and benchmarks; what it
    // says on stderr (errors, plug and unplug) still shows.
    posix_spawn_file_actions_t quiet;
    ::posix_spawn_file_actions_init(&quiet);
    ::posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    const int spawned = ::posix_spawn(&pid_, argv[0], &quiet, nullptr, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&quiet);
    if (spawned != 0) throw std::runtime_error("cannot start " + emulatorProgram().toStdString());

    // Ready once it answers on its socket.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    for (;;) {
        QString output;
        if (platform::emu::control(socket_, {"reports"}, output)) break;
        if (exited(pid_)) {
            pid_ = -1;
            throw std::runtime_error("kxmouse-emu ended at start");
        }
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
            pid_ = -1;
            throw std::runtime_error("kxmouse-emu did not come up");
        }
        std::this_thread::sleep_for(5ms);
    }
    env.setVar("KX_MOUSE_EMULATOR", socket_.toStdString());
}

Emulator::~Emulator() {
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

QString Emulator::ctl(const QStringList& words) {
    QString output;
    if (!platform::emu::control(socket_, words, output))
        throw std::runtime_error(("kxmouse-emu ctl " + words.join(' ') + ": " + output).toStdString());
    return output;
}

std::vector<Emulator::Report> Emulator::reports() {
    std::vector<Report> result;
    for (const QString& line : ctl({"reports"}).split('\n', Qt::SkipEmptyParts)) {
        const QStringList f = line.split(' ');
        if (f.size() != 4 || line.startsWith('#'))
            throw std::runtime_error("unexpected report line: " + line.toStdString());
        Report r;
        r.set = f[0] == "set";
        r.id = f[1].toInt();
        r.bytes = QByteArray::fromHex(f[3].toLatin1());
        if (r.bytes.size() != f[2].toInt())
            throw std::runtime_error("report length mismatch: " + line.toStdString());
        result.push_back(r);
    }
    return result;
}

void Emulator::clear() {
    ctl({"clear"});
}

QByteArray Emulator::dump(int address, int length) {
    return QByteArray::fromHex(
        ctl({"dump", QString::number(address), QString::number(length)}).trimmed().toLatin1());
}

void Emulator::input(int id, const QByteArray& data) {
    ctl({"input", QString::number(id), QString::fromLatin1(data.toHex())});
}

void Emulator::unplug() {
    ctl({"unplug"});
}

void Emulator::unplugAt(int k) {
    ctl({"unplug-at", QString::number(k)});
}

void Emulator::plug() {
    ctl({"plug"});
}

} // namespace kxtest
