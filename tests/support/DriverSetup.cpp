#include "support/DriverSetup.h"

#include "support/TempEnv.h"

#include "platform/fs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace kxtest {

namespace {

constexpr QFile::Permissions Folder = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                      QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
constexpr QFile::Permissions Plain =
    QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;

void copyInto(const QString& from, const QString& to) {
    QFile::remove(to);
    if (!QFile::copy(from, to)) throw std::runtime_error("cannot copy " + from.toStdString());
    QFile::setPermissions(to, QFileInfo(from).isExecutable()
                                  ? Plain | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther
                                  : Plain);
}

} // namespace

DriverSetup::DriverSetup(TempEnv& env) : env_(env) {
    program_ = env.path("program");
    toolLog_ = env.path("difxcmd.log");
    QDir().mkpath(program_);
    QFile::setPermissions(program_, Folder);
    const QString built = QStringLiteral(KX_PROGRAM_DIR);
    for (const char* folder : {"DRIVERX86", "DRIVERX64", "XP64"}) {
        const QString to = program_ + "/" + folder;
        QDir().mkpath(to);
        QFile::setPermissions(to, Folder);
        for (const char* file : {"DIFxCmd", "usbrvtk00001.inf", "usbrvtk00001.sys"})
            copyInto(built + "/" + folder + "/" + file, to + "/" + file);
    }
    platform::setProgramFolder(program_);
    env.setVar("KX_PROGRAM_DIR", program_.toStdString()); // for the programs a test starts
    env.setVar("KX_DEVSETUP_DIR", env.path("devsetup").toStdString());
    env.setVar("KX_SERVICE_STATE_DIR", env.path("services").toStdString());
    env.setVar("KX_WINDOWS_DIR", env.path("windows").toStdString());
    env.setVar("KX_DIFXCMD_LOG", toolLog_.toStdString());
    env.setVar("KX_DIFXCMD_DELAY_MS", std::nullopt);
}

DriverSetup::~DriverSetup() {
    platform::setProgramFolder({});
}

QString DriverSetup::installedDriver(const QString& fileName) const {
    return env_.path("windows/System32/Drivers/" + fileName);
}

void DriverSetup::writeConfig(const QByteArray& text) {
    writeFile(program_ + "/config.ini", text);
    QFile::setPermissions(program_ + "/config.ini", Plain);
}

std::vector<platform::devsetup::Node> DriverSetup::nodes() const {
    QString error;
    const auto tree = platform::devsetup::nodes(&error);
    if (!tree) throw std::runtime_error(error.toStdString());
    return *tree;
}

std::vector<platform::devsetup::Node> DriverSetup::vendorNodes() const {
    std::vector<platform::devsetup::Node> out;
    for (const auto& n : nodes())
        if (n.hardwareIds.contains(QString::fromLatin1(VendorCollectionId), Qt::CaseInsensitive))
            out.push_back(n);
    return out;
}

std::vector<DriverSetup::ToolRun> DriverSetup::toolRuns() const {
    std::vector<ToolRun> runs;
    QFile f(toolLog_);
    if (!f.open(QIODevice::ReadOnly)) return runs;
    for (const QByteArray& raw : f.readAll().split('\n')) {
        const QStringList w = QString::fromUtf8(raw).split('\t');
        if (w.size() >= 3 && w[0] == "start") {
            for (ToolRun& r : runs)
                if (!r.ended) r.overlapped = true;
            runs.push_back({w[1], w[2], w.mid(3)});
        } else if (w.size() == 3 && w[0] == "end") {
            for (ToolRun& r : runs)
                if (r.pid == w[1]) {
                    r.ended = true;
                    r.exitCode = w[2].toInt();
                }
        }
    }
    return runs;
}

QStringList DriverSetup::journal() const {
    QFile f(env_.path("services/journal.log"));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
}

void DriverSetup::addKernelService(const QString& name, const QString& binaryPath) {
    platform::service::ServiceConfig c;
    c.name = name;
    c.displayName = name;
    c.type = platform::service::SERVICE_KERNEL_DRIVER;
    c.binaryPath = binaryPath;
    const auto m = platform::service::makeSimulatedManager(platform::service::stateFolder());
    if (m->create(c) != 0) throw std::runtime_error("cannot create service " + name.toStdString());
}

std::optional<platform::service::ServiceConfig> DriverSetup::service(const QString& name) const {
    const auto m = platform::service::makeSimulatedManager(platform::service::stateFolder());
    platform::service::ServiceConfig c;
    platform::service::ServiceStatus s;
    if (m->query(name, c, s) != 0) return std::nullopt;
    return c;
}

} // namespace kxtest
