#include "support/RunScript.h"

#include "support/ChildProcess.h"
#include "support/TempEnv.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace kxtest {

namespace {

void writeProgram(const QString& path, const QByteArray& script) {
    writeFile(path, "#!/bin/bash\n" + script);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

std::string readProcFile(pid_t pid, const char* name) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/" + name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

QStringList nulSeparated(const std::string& text) {
    return QString::fromLocal8Bit(QByteArray::fromStdString(text)).split(QChar(0), Qt::SkipEmptyParts);
}

QString captured(const QString& text, const QString& pattern) {
    const auto m = QRegularExpression(pattern, QRegularExpression::MultilineOption).match(text);
    return m.hasMatch() ? m.captured(1) : QString();
}

} // namespace

RunScript::RunScript(TempEnv& env) : tree_(env.path("tree")), journal_(env.path("cmake-calls")) {
    const QString stands = env.path("stand-ins");
    QDir().mkpath(tree_ + "/scripts");
    QDir().mkpath(stands);
    if (!QFile::link(QStringLiteral(KX_SOURCE_DIR "/scripts/run.sh"), tree_ + "/scripts/run.sh"))
        throw std::runtime_error("cannot link scripts/run.sh");
    writeProgram(tree_ + "/scripts/install-deps.sh", "exit 0\n");
    // Configuring makes build/default, here this build; building is left to the test's build.
    writeProgram(stands + "/cmake", QStringLiteral("echo \"cmake $*\" >>'%1'\n"
                                                   "if [ \"$1\" = --preset ]; then\n"
                                                   "  mkdir -p build && ln -sfn '%2' build/default\n"
                                                   "fi\n")
                                        .arg(journal_, QStringLiteral(KX_BINARY_DIR))
                                        .toUtf8());
    environment_ = QProcessEnvironment::systemEnvironment();
    environment_.insert("PATH", stands + ":" + environment_.value("PATH"));
    environment_.remove("DISPLAY");
    environment_.remove("WAYLAND_DISPLAY");
    environment_.insert("QT_QPA_PLATFORM", "offscreen");
    environment_.insert("KX_HOOK_NO_EVDEV", "1");
    // The configuration program applies no pointer setting to this machine's desktop.
    environment_.insert("KX_POINTER_BACKEND", "recording");
    process_.setProcessChannelMode(QProcess::MergedChannels);
    endWithTestProcess(process_);
}

RunScript::~RunScript() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.terminate();
    if (!process_.waitForFinished(10000)) {
        process_.kill();
        process_.waitForFinished(3000);
    }
}

void RunScript::configure() {
    QDir().mkpath(tree_ + "/build");
    if (!QFile::link(QStringLiteral(KX_BINARY_DIR), tree_ + "/build/default"))
        throw std::runtime_error("cannot link build/default");
}

void RunScript::start() {
    output_.clear();
    process_.setProcessEnvironment(environment_);
    process_.start(QStringLiteral("/bin/bash"), {tree_ + "/scripts/run.sh"});
    if (!process_.waitForStarted(5000)) throw std::runtime_error("cannot start scripts/run.sh");
}

void RunScript::readOutput() {
    output_ += QString::fromUtf8(process_.readAll());
}

bool RunScript::waitForOutput(const QString& text, int timeoutMs) {
    for (QDeadlineTimer deadline(timeoutMs);;) {
        readOutput();
        if (output_.contains(text)) return true;
        if (deadline.hasExpired() || process_.state() == QProcess::NotRunning) return false;
        process_.waitForReadyRead(int(std::clamp<qint64>(deadline.remainingTime(), 1, 100)));
    }
}

bool RunScript::waitForEnd(int timeoutMs) {
    const bool ended = process_.state() == QProcess::NotRunning || process_.waitForFinished(timeoutMs);
    readOutput();
    return ended;
}

QString RunScript::socket() const {
    return captured(output_, QStringLiteral(R"(ctl --socket (\S+) unplug$)"));
}

QString RunScript::runFolder() const {
    return captured(output_, QStringLiteral(R"(^The run's files .*: (\S+), removed when the run ends$)"));
}

QStringList RunScript::cmakeCalls() const {
    QFile f(journal_);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
}

QMap<pid_t, QString> RunScript::processesOfTheRun() const {
    QMap<pid_t, QString> found;
    const QString socketVariable = QStringLiteral("KX_MOUSE_EMULATOR=") + socket();
    const std::filesystem::path programs =
        std::filesystem::canonical(std::filesystem::path(KX_PROGRAM_DIR));
    for (const QString& entry : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const pid_t pid = pid_t(entry.toInt(&number));
        if (!number) continue;
        std::error_code error;
        const std::filesystem::path exe = std::filesystem::read_symlink("/proc/" + entry.toStdString() + "/exe", error);
        if (error || exe.parent_path() != programs) continue;
        if (nulSeparated(readProcFile(pid, "environ")).contains(socketVariable))
            found.insert(pid, QString::fromStdString(exe.filename().string()));
    }
    return found;
}

QString environmentOf(pid_t pid, const QString& name) {
    for (const QString& entry : nulSeparated(readProcFile(pid, "environ")))
        if (entry.startsWith(name + "=")) return entry.mid(name.size() + 1);
    return {};
}

QStringList commandLineOf(pid_t pid) {
    return nulSeparated(readProcFile(pid, "cmdline"));
}

} // namespace kxtest
