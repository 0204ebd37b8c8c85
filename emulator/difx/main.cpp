// DIFxCmd stands in for the driver-package installer tool:
//
//   DIFxCmd /i INF [DRIVER_PACKAGE_SILENT] [DRIVER_PACKAGE_FORCE]
//   DIFxCmd /u INF [DRIVER_PACKAGE_SILENT] [DRIVER_PACKAGE_FORCE] [DRIVER_PACKAGE_DELETE_FILES]
//
// It reads INF from its working folder (our own package: service name, driver file, filter list,
// hardware ids). /i copies the driver file into the simulated Windows folder, creates or changes
// the kernel-driver service, adds the filter to every device node with a matching hardware id
// and restarts the present ones; /u takes the filter off those nodes, restarts the present ones,
// deletes the service and, with DRIVER_PACKAGE_DELETE_FILES, the driver file. It exits 0 on
// success, 1 when the work failed and 2 for a wrong command line, saying why on stderr.
//
// With KX_DIFXCMD_LOG set it appends "start<TAB>pid<TAB>working folder<TAB>arg..." when it
// begins and "end<TAB>pid<TAB>exit code" when it ends; KX_DIFXCMD_DELAY_MS makes it wait first
// (tests see runs overlap, or end one by the time limit).
//
// It is installed and the service runs it as root: the log is never opened through a symbolic
// link, and as root a log path below a folder others could change is ignored and the log is
// appended through the descriptor of its checked folder; the package files are read through
// descriptors of the checked working folder, and the driver file is written into and removed
// from a checked folder, never through a link.

#include "platform/devsetup.h"
#include "platform/fs.h"
#include "platform/inifile.h"
#include "platform/service.h"
#include "platform/trust.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

namespace svc = platform::service;

// As root the log is appended through the descriptor of its folder, checked from "/" down, so
// that no name is looked up again after the check; the file itself must pass the check too.
void logLine(const QStringList& fields) {
    const QString path = platform::trustedSwitch("KX_DIFXCMD_LOG");
    if (path.isEmpty()) return;
    const QByteArray line = (fields.join(QLatin1Char('\t')) + QLatin1Char('\n')).toUtf8();
    QString error;
    bool written = false;
    if (::geteuid() != 0) {
        written = platform::appendToFileAt(AT_FDCWD, path, line, &error);
    } else {
        const QFileInfo log(path);
        if (const platform::TrustedFd folder = platform::openTrusted(log.path(), &error))
            written = platform::appendToFileAt(folder.get(), log.fileName(), line, &error);
    }
    if (!written) std::fprintf(stderr, "DIFxCmd: no log: %s\n", qPrintable(error));
}

int finish(int code, const QString& why = {}) {
    if (!why.isEmpty()) std::fprintf(stderr, "DIFxCmd: %s\n", qPrintable(why));
    logLine({QStringLiteral("end"), QString::number(::getpid()), QString::number(code)});
    return code;
}

bool plainName(const QString& name) {
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
           name != QLatin1String(".") && name != QLatin1String("..");
}

struct Package {
    QString serviceName, displayName, driverFile;
    bool upper = false;
    QStringList hardwareIds;
};

bool matches(const QStringList& nodeIds, const QStringList& packageIds) {
    for (const QString& id : nodeIds)
        if (packageIds.contains(id, Qt::CaseInsensitive)) return true;
    return false;
}

bool restart(const QString& id, QString& error) {
    if (!platform::devsetup::setEnabled(id, false, &error)) return false;
    QThread::msleep(100);
    return platform::devsetup::setEnabled(id, true, &error);
}

} // namespace

int main(int argc, char** argv) {
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    logLine(QStringList{QStringLiteral("start"), QString::number(::getpid()), QDir::currentPath()} + args);
    if (const int delay = qEnvironmentVariableIntValue("KX_DIFXCMD_DELAY_MS"); delay > 0)
        QThread::msleep(delay);

    const QStringList flags{QStringLiteral("DRIVER_PACKAGE_SILENT"), QStringLiteral("DRIVER_PACKAGE_FORCE"),
                            QStringLiteral("DRIVER_PACKAGE_DELETE_FILES")};
    if (args.size() < 2 || (args[0] != QLatin1String("/i") && args[0] != QLatin1String("/u")))
        return finish(2, QStringLiteral("usage: DIFxCmd /i|/u INF [DRIVER_PACKAGE_...]..."));
    const bool install = args[0] == QLatin1String("/i");
    for (const QString& a : args.mid(2))
        if (!flags.contains(a) || (install && a == flags[2]))
            return finish(2, QStringLiteral("unknown option \"%1\"").arg(a));
    const bool deleteFiles = args.mid(2).contains(flags[2]);
    if (!plainName(args[1]))
        return finish(2, QStringLiteral("\"%1\" is not a file of this folder").arg(args[1]));

    const QString here = QDir::currentPath();
    const QString infPath = QDir::current().filePath(args[1]);
    QString error;
    bool missing = false;
    const platform::TrustedFd folder = platform::openTrusted(here, &error);
    if (!folder) return finish(1, QStringLiteral("the package folder is refused: %1").arg(error));
    const auto infText = platform::readTrustedFile(folder, here, args[1], qint64(1) << 20, &error, &missing);
    if (missing) return finish(1, QStringLiteral("%1 not found").arg(infPath));
    if (!infText) return finish(1, error);
    const platform::IniFile inf = platform::IniFile::fromText(*infText);
    Package p;
    p.serviceName = inf.readString(QStringLiteral("KX.Filter"), QStringLiteral("ServiceName"));
    p.displayName = inf.readString(QStringLiteral("KX.Filter"), QStringLiteral("DisplayName"), p.serviceName);
    p.driverFile = inf.readString(QStringLiteral("KX.Filter"), QStringLiteral("DriverFile"));
    p.upper = inf.readString(QStringLiteral("KX.Filter"), QStringLiteral("FilterList"))
                  .compare(QLatin1String("UpperFilters"), Qt::CaseInsensitive) == 0;
    p.hardwareIds = inf.readSeries(QStringLiteral("KX.HardwareIds"), QStringLiteral("id"), 100);
    if (!svc::isValidServiceName(p.serviceName) || !plainName(p.driverFile) || p.hardwareIds.isEmpty())
        return finish(1, QStringLiteral("%1 is not a filter driver package").arg(infPath));

    const QString driversFolder =
        platform::joinPath(platform::devsetup::windowsFolder(), QStringLiteral("System32/Drivers"));
    const QString target = platform::joinPath(driversFolder, p.driverFile);
    const auto manager = svc::makeSimulatedManager(svc::stateFolder());
    if (const std::uint32_t e = manager->connect())
        return finish(1, QStringLiteral("service manager: error %1").arg(e));

    if (install) {
        const auto bytes = platform::readTrustedFile(folder, here, p.driverFile, qint64(64) << 20, &error);
        platform::TrustedFd drivers;
        if (bytes) drivers = platform::openTrustedFolder(driversFolder, 0755, &error);
        if (!drivers || !platform::replaceFileAt(drivers.get(), p.driverFile, *bytes, &error))
            return finish(1, QStringLiteral("the driver file cannot be installed: %1").arg(error));
        svc::ServiceConfig config;
        config.name = p.serviceName;
        config.displayName = p.displayName;
        config.type = svc::SERVICE_KERNEL_DRIVER;
        config.startType = svc::SERVICE_DEMAND_START;
        config.binaryPath = target;
        std::uint32_t e = manager->create(config);
        if (e == 1073) e = manager->change(config);
        if (e)
            return finish(1, QStringLiteral("service %1: error %2 %3")
                                 .arg(p.serviceName)
                                 .arg(e)
                                 .arg(manager->lastMessage()));
    }

    const auto tree = platform::devsetup::nodes(&error);
    if (!tree) return finish(1, error);
    for (const platform::devsetup::Node& n : *tree) {
        if (!matches(n.hardwareIds, p.hardwareIds)) continue;
        QStringList filters = p.upper ? n.upperFilters : n.lowerFilters;
        const bool has = filters.contains(p.serviceName, Qt::CaseInsensitive);
        if (install == has) continue;
        if (install)
            filters << p.serviceName;
        else
            filters.removeIf(
                [&](const QString& f) { return f.compare(p.serviceName, Qt::CaseInsensitive) == 0; });
        if (!platform::devsetup::setFilters(
                n.id, p.upper ? platform::SPDRP_UPPERFILTERS : platform::SPDRP_LOWERFILTERS, filters, &error))
            return finish(1, error);
        if (n.present && !restart(n.id, error)) return finish(1, error);
    }

    if (!install) {
        const std::uint32_t e = manager->remove(p.serviceName);
        if (e && e != 1060)
            return finish(1, QStringLiteral("service %1: error %2").arg(p.serviceName).arg(e));
        // Through the checked folder; a link in the driver file's place goes, never what it names.
        if (deleteFiles) {
            if (const platform::TrustedFd drivers = platform::openTrusted(driversFolder, &error))
                ::unlinkat(drivers.get(), QFile::encodeName(p.driverFile).constData(), 0);
        }
    }
    return finish(0);
}
