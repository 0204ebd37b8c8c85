#include "support/Suite.h"
#include "support/ChildProcess.h"

#include "support/Wait.h"

#include "platform/fs.h"
#include "platform/ipc.h"
#include "skin/SkinProbe.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <stdexcept>

namespace kxtest {

namespace {

const QString kBuilt = QStringLiteral(KX_PROGRAM_DIR);
const QString kDriverName = QStringLiteral("usbrvtk00001");

void copyTree(const QString& from, const QString& to) {
    const QFileInfo info(from);
    if (info.isDir()) {
        QDir().mkpath(to);
        for (const QString& name : QDir(from).entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
            copyTree(from + "/" + name, to + "/" + name);
        return;
    }
    QFile::remove(to);
    if (!QFile::copy(from, to)) throw std::runtime_error("cannot copy " + from.toStdString());
}

} // namespace

// ----- SuiteProgram ------------------------------------------------------------------------------

SuiteProgram::SuiteProgram(QString program, QString logPath)
    : program_(std::move(program)), logPath_(std::move(logPath)) {
    process_.setProcessChannelMode(QProcess::MergedChannels);
    process_.setStandardOutputFile(logPath_, QIODevice::Append);
    endWithTestProcess(process_);
}

SuiteProgram::~SuiteProgram() {
    terminate();
}

void SuiteProgram::start(const QStringList& arguments) {
    process_.start(program_, arguments);
    if (!process_.waitForStarted(5000)) throw std::runtime_error("cannot start " + program_.toStdString());
    pid_ = process_.processId();
}

bool SuiteProgram::waitForEnd(int timeoutMs) {
    return waitUntil([&] { return !running(); }, timeoutMs);
}

void SuiteProgram::terminate() {
    if (!running()) return;
    ::kill(pid_t(pid_), SIGTERM);
    if (process_.waitForFinished(5000)) return;
    ::kill(pid_t(pid_), SIGKILL);
    process_.waitForFinished(3000);
}

QString SuiteProgram::log() const {
    const auto text = platform::readWholeFile(logPath_);
    return text ? QString::fromUtf8(*text) : QString();
}

bool WindowSnapshot::hasWindow(const QString& objectName) const {
    for (const QString& w : windows)
        if (w.section(' ', 0, 0) == objectName) return true;
    return false;
}

// ----- Suite -------------------------------------------------------------------------------------

Suite::Suite()
    : setup(env), emu(env), filter(env, kDriverName), service(kBuilt + "/qvgmsrv", env.path("qvgmsrv.log")),
      kxmon(kBuilt + "/kxmon", env.path("kxmon.log")), kxcfg(kBuilt + "/kxcfg", env.path("kxcfg.log")) {
    env.setVar("QT_QPA_PLATFORM", "offscreen");
    env.setVar("KX_HOOK_NO_EVDEV", "1");
    env.setVar("KX_POINTER_BACKEND", "recording");
    env.setVar("KX_POINTER_LOG", env.path("pointer.log").toStdString());
    env.setVar("KX_TEST_PROBE", "1");
    // The program folder as installed: the build's files beside the driver packages, and the
    // configuration program where the monitor starts it from.
    const QString folder = setup.programFolder();
    for (const char* name : {"ui.local", "uiHook.so", "images", "help"})
        copyTree(kBuilt + "/" + name, folder + "/" + name);
    const auto config = platform::readWholeFile(kBuilt + "/config.ini");
    if (!config) throw std::runtime_error("no config.ini in the build");
    setup.writeConfig(*config);
    for (const char* name : {"kxcfg", "kxmon"})
        QFile::link(kBuilt + "/" + name, folder + "/" + name);
}

Suite::~Suite() {
    kxcfg.terminate();
    kxmon.terminate();
    service.terminate();
    // The configuration programs the monitor started.
    for (const QString& name : {QStringLiteral("kxcfg"), QStringLiteral("kxmon"), QStringLiteral("qvgmsrv")})
        for (qint64 pid : runningPrograms(name))
            ::kill(pid_t(pid), SIGKILL);
}

void Suite::startService() {
    QProcess install;
    install.start(kBuilt + "/qvgmsrv", {"-install", "-silent"});
    if (!install.waitForFinished(10000) || install.exitCode() != 0)
        throw std::runtime_error("qvgmsrv -install failed: " + install.readAllStandardError().toStdString());
    service.start();
    // The pass restarts the mouse (out and in again), and the arrival brings one more pass: the
    // scene goes on once the filtered mouse has stayed present for longer than that.
    const auto filtered = [&] {
        const auto nodes = setup.vendorNodes();
        for (const auto& node : nodes)
            if (!node.lowerFilters.contains(kDriverName) || !node.present) return false;
        return !nodes.empty();
    };
    QElapsedTimer steady;
    const bool settled = waitUntil(
        [&] {
            if (!filtered()) {
                steady.invalidate();
                return false;
            }
            if (!steady.isValid()) steady.start();
            return steady.elapsed() >= 2500;
        },
        20000);
    if (!settled) throw std::runtime_error("the service never put the filter on the mouse");
}

bool Suite::stopService() {
    QProcess stop;
    stop.start(kBuilt + "/qvgmsrv", {"/stop"});
    return stop.waitForFinished(15000) && stop.exitCode() == 0;
}

std::optional<WindowSnapshot> Suite::snapshot(const QString& windowClass) const {
    const auto lines = platform::sendMessage(windowClass, skin::ProbeSnapshot, 0, 0, 3000);
    if (!lines || *lines < 0) return std::nullopt;
    const auto text = platform::readWholeFile(skin::probePath(windowClass));
    if (!text) return std::nullopt;
    WindowSnapshot shot;
    for (const QString& line : QString::fromUtf8(*text).split('\n', Qt::SkipEmptyParts)) {
        if (line.startsWith(QLatin1String("window ")))
            shot.windows << line.mid(7);
        else
            shot.controls.insert(line.trimmed().section(' ', 0, 0), line.trimmed().section(' ', 1));
    }
    return shot;
}

bool Suite::click(const QString& windowClass, const QString& objectName) const {
    return platform::sendMessage(windowClass, skin::ProbeClick, skin::probeNameHash(objectName), 0, 3000)
               .value_or(0) == 1;
}

std::vector<qint64> Suite::runningPrograms(const QString& name) const {
    const QByteArray marker = "KX_MOUSE_EMULATOR=" + emu.socketPath().toUtf8();
    const QString program = QFileInfo(kBuilt + "/" + name).canonicalFilePath();
    std::vector<qint64> pids;
    for (const QString& entry : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool isPid = false;
        const qint64 pid = entry.toLongLong(&isPid);
        if (!isPid) continue;
        if (QFileInfo("/proc/" + entry + "/exe").canonicalFilePath() != program) continue;
        QFile environ("/proc/" + entry + "/environ");
        if (!environ.open(QIODevice::ReadOnly)) continue;
        // A process that has ended but is not reaped yet is no longer running.
        const auto stat = platform::readWholeFile("/proc/" + entry + "/stat");
        if (stat && stat->mid(stat->lastIndexOf(')') + 2, 1) == "Z") continue;
        if (environ.readAll().split('\0').contains(marker)) pids.push_back(pid);
    }
    return pids;
}

QMap<QString, QByteArray> Suite::stores() const {
    QMap<QString, QByteArray> files;
    for (const QString& folder : {env.configHome() + "/kxsuite", env.home() + "/Documents"}) {
        QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            files.insert(path.mid(env.root().size() + 1),
                         platform::readWholeFile(path).value_or("<unreadable>"));
        }
    }
    return files;
}

} // namespace kxtest
