// The installer of TuiSTDCommand: puts the filter driver on the listed devices or takes it off,
// through the package's installer tool or directly (driver file, kernel-driver service, filter
// list), and restarts each device it changed.
#include "driver/uiStdCmd.h"

#include "device/uiHIDData.h"
#include "driver/uiSystemInfo.h"
#include "platform/devsetup.h"
#include "platform/errors.h"
#include "platform/fs.h"
#include "platform/process.h"
#include "platform/service.h"
#include "platform/trust.h"

#include <QFileInfo>
#include <QThread>

namespace {

namespace svc = platform::service;

constexpr int RestartPauseMs = 100;

// The package folders of the program folder.
const char* const FolderX86 = "DRIVERX86";
const char* const FolderX64 = "DRIVERX64";
const char* const FolderXP64 = "XP64";

QString Describe(std::uint32_t Code, const svc::Manager& AManager) {
    const QString said = AManager.lastMessage();
    return said.isEmpty() ? QStringLiteral("error %1").arg(Code)
                          : QStringLiteral("error %1 (%2)").arg(Code).arg(said);
}

} // namespace

void TuiSTDCommand::Log(const QString& Line) {
    FInstallLog << Line;
    qInfo("%s", qPrintable(Line));
}

void TuiSTDCommand::LogFailure(const QString& Line) {
    FInstallLog << Line;
    qWarning("%s", qPrintable(Line));
}

QString TuiSTDCommand::PackageFolder(bool ForTool) const {
    const char* folder = FolderX86;
    if (IsWindows64()) folder = ForTool && DetectWindowsVersion() == WinXP64 ? FolderXP64 : FolderX64;
    return platform::joinPath(platform::programFolder(), QString::fromLatin1(folder));
}

QString TuiSTDCommand::InstalledDriverPath() const {
    return platform::joinPath(platform::devsetup::windowsFolder(),
                              QStringLiteral("System32/Drivers/") + FDriverInfo.FileName);
}

void TuiSTDCommand::HidInstallDriver(bool Install) {
    const QString pass = Install ? QStringLiteral("install pass") : QStringLiteral("removal pass");
    const bool toolWay = FDriverInfo.WHQL != 0 && (FDriverInfo.X32WHQL != 0 || IsWindows64());
    // A refused name would reach a command line, a file path or the device's filter list: the
    // pass acts on nothing at all.
    QStringList refused;
    if (!IsValidDriverName(FDriverInfo.ServiceName)) refused << QStringLiteral("ServiceName");
    if (toolWay && (!IsValidDriverName(FDriverInfo.InfFileName) ||
                    !FDriverInfo.InfFileName.endsWith(QLatin1String(".inf"), Qt::CaseInsensitive)))
        refused << QStringLiteral("InfFileName");
    if (!toolWay && !IsValidDriverName(FDriverInfo.FileName)) refused << QStringLiteral("FileName");
    if (!refused.isEmpty()) {
        LogFailure(QStringLiteral("%1: nothing done, config.ini [DEVICE] %2 refused")
                       .arg(pass, refused.join(QStringLiteral(", "))));
        return;
    }

    QString error;
    const platform::DeviceInfoSet set = platform::devsetup::presentDevices(&error);
    if (!set.valid) {
        LogFailure(QStringLiteral("%1: the devices cannot be enumerated: %2").arg(pass, error));
        return;
    }
    const std::uint32_t listProperty =
        FDriverInfo.UpperFilter == 1 ? platform::SPDRP_UPPERFILTERS : platform::SPDRP_LOWERFILTERS;

    // The direct removal takes our entry off every listed device, present or not, and then
    // deletes the service once: done per device, a second device would keep an entry naming a
    // deleted service and not start again.
    if (!Install && !toolWay) {
        RemoveFilterFromListedDevices();
        return;
    }

    int acted = 0;
    for (const platform::DeviceInfoData& device : set.devices) {
        const QStringList ids = GetDeviceRegistryPropertyList(set, device, platform::SPDRP_HARDWAREID);
        if (!HardwareIdsInConfigUsbList(ids)) continue;
        const bool present = GetDeviceRegistryPropertyList(set, device, listProperty)
                                 .contains(FDriverInfo.ServiceName, Qt::CaseInsensitive);
        const bool problem = present && IsDevNodeProblem(device);
        if (Install && (!present || problem)) {
            if (problem) {
                // A filter that is there but does not start would be installed on every pass,
                // and each install's restart brings the next pass.
                int& count = FProblemReinstalls[device.instanceId];
                if (count >= MaxProblemReinstalls) {
                    if (count++ == MaxProblemReinstalls)
                        LogFailure(QStringLiteral(
                                       "%1: %2 still reports a problem after %3 installs; left alone until "
                                       "the service starts again")
                                       .arg(pass, device.instanceId)
                                       .arg(MaxProblemReinstalls));
                    continue;
                }
                ++count;
                Log(QStringLiteral("%1: %2 carries the filter but reports a problem; installing again")
                        .arg(pass, device.instanceId));
            }
            ++acted;
            if (toolWay)
                RunDIFxCmd(true);
            else
                InstallFilterOnDevice(device);
        } else if (!Install && present) {
            ++acted;
            RunDIFxCmd(false);
        }
    }
    if (!acted) Log(QStringLiteral("%1: no listed device needs a change").arg(pass));
}

bool TuiSTDCommand::RunDIFxCmd(bool Install) {
    const QString folder = PackageFolder(true);
    const QString tool = platform::joinPath(folder, QString::fromLatin1(DIFxCmdName));
    // The tool runs as root: the package folder, every folder above it, the tool and the INF must
    // be beyond other users' reach. What runs is the file that was checked, in the folder that
    // was checked; a folder swapped after the check changes nothing.
    QString reason;
    const platform::TrustedFd folderFd = platform::openTrusted(folder, &reason);
    platform::TrustedFd toolFd, infFd;
    if (folderFd) toolFd = platform::openTrustedAt(folderFd, folder, QString::fromLatin1(DIFxCmdName), &reason);
    if (toolFd) infFd = platform::openTrustedAt(folderFd, folder, FDriverInfo.InfFileName, &reason);
    if (!infFd) {
        LogFailure(QStringLiteral("installer tool not run: %1").arg(reason));
        return false;
    }
    if (!toolFd.isFile() || !infFd.isFile()) {
        LogFailure(QStringLiteral("installer tool not run: %1 is not a file")
                       .arg(!toolFd.isFile() ? tool : platform::joinPath(folder, FDriverInfo.InfFileName)));
        return false;
    }
    // Windows XP x64's tool takes no options.
    const bool plain = IsWindows64() && DetectWindowsVersion() == WinXP64;
    QStringList args{Install ? QStringLiteral("/i") : QStringLiteral("/u"), FDriverInfo.InfFileName};
    if (!plain) {
        args << QStringLiteral("DRIVER_PACKAGE_SILENT") << QStringLiteral("DRIVER_PACKAGE_FORCE");
        if (!Install) args << QStringLiteral("DRIVER_PACKAGE_DELETE_FILES");
    }
    const platform::ProgramRun run =
        platform::runProgramAt(toolFd.get(), tool, args, folderFd.get(), FToolTimeLimitMs);
    const QString line =
        QStringLiteral("installer tool %1 %2 in %3: %4")
            .arg(tool, args.join(QLatin1Char(' ')), folder,
                 run.timedOut ? QStringLiteral("killed after %1 ms").arg(FToolTimeLimitMs) : run.describe());
    if (!run.succeeded()) {
        const QString said = QString::fromUtf8(run.output).trimmed();
        LogFailure(said.isEmpty() ? line : line + QStringLiteral(": ") + said);
        return false;
    }
    Log(line);
    return true;
}

// Whether the service of ServiceName may be made or changed into our driver: it is absent, or a
// kernel-driver service whose file is our installed driver. A foreign service is never touched.
bool TuiSTDCommand::ServiceIsOursOrAbsent(const QString& ADriverPath) {
    const auto manager = svc::managerFor(svc::SERVICE_KERNEL_DRIVER);
    if (const std::uint32_t e = manager->connect()) {
        LogFailure(QStringLiteral("service manager not accessible: %1").arg(Describe(e, *manager)));
        return false;
    }
    svc::ServiceConfig config;
    svc::ServiceStatus status;
    const std::uint32_t e = manager->query(FDriverInfo.ServiceName, config, status);
    if (e == ERROR_SERVICE_DOES_NOT_EXIST) return true;
    if (e) {
        LogFailure(QStringLiteral("service %1 cannot be read: %2")
                       .arg(FDriverInfo.ServiceName, Describe(e, *manager)));
        return false;
    }
    if (config.type != svc::SERVICE_KERNEL_DRIVER || config.binaryPath != ADriverPath) {
        LogFailure(QStringLiteral(
                       "service %1 is not our driver (type %2, file \"%3\"); it is left alone and no device "
                       "is touched")
                       .arg(FDriverInfo.ServiceName)
                       .arg(config.type)
                       .arg(config.binaryPath));
        return false;
    }
    return true;
}

bool TuiSTDCommand::InstallFilterOnDevice(const platform::DeviceInfoData& ADevice) {
    const QString folder = PackageFolder(false);
    const QString source = platform::joinPath(folder, FDriverInfo.FileName);
    const QString target = InstalledDriverPath();
    // The driver file is read through the descriptor that was checked, in a package folder
    // beyond other users' reach.
    QString reason;
    std::optional<QByteArray> bytes;
    if (const platform::TrustedFd folderFd = platform::openTrusted(folder, &reason))
        bytes = platform::readTrustedFile(folderFd, folder, FDriverInfo.FileName, qint64(64) << 20, &reason);
    if (!bytes) {
        LogFailure(QStringLiteral("%1 not installed: the driver file %2 could not be copied to %3: %4")
                       .arg(ADevice.instanceId, source, target, reason));
        return false;
    }
    if (!ServiceIsOursOrAbsent(target)) return false;

    // The driver file is replaced in one step: a failed copy leaves the installed one as it was.
    // Root writes it into a checked folder and never through a link.
    const QString driversFolder = QFileInfo(target).absolutePath();
    const platform::TrustedFd drivers = platform::openTrustedFolder(driversFolder, 0755, &reason);
    if (!drivers || !platform::replaceFileAt(drivers.get(), FDriverInfo.FileName, *bytes, &reason)) {
        LogFailure(QStringLiteral("%1 not installed: the driver file %2 could not be copied to %3: %4")
                       .arg(ADevice.instanceId, source, target, reason));
        return false;
    }
    if (!SetupDriverService(true, FDriverInfo.ServiceName, target)) return false;

    // Our entry joins the filters already there, which keep their order.
    const std::uint32_t property =
        FDriverInfo.UpperFilter == 1 ? platform::SPDRP_UPPERFILTERS : platform::SPDRP_LOWERFILTERS;
    bool written = true;
    const auto tree = platform::devsetup::nodes(&reason);
    QStringList filters;
    if (tree) {
        for (const auto& n : *tree)
            if (n.id == ADevice.instanceId)
                filters = property == platform::SPDRP_UPPERFILTERS ? n.upperFilters : n.lowerFilters;
    }
    if (!tree) written = false;
    if (written && !filters.contains(FDriverInfo.ServiceName, Qt::CaseInsensitive)) {
        filters << FDriverInfo.ServiceName;
        written = platform::devsetup::setFilters(ADevice.instanceId, property, filters, &reason);
    }
    if (written)
        Log(QStringLiteral("%1: filter %2 installed").arg(ADevice.instanceId, FDriverInfo.ServiceName));
    else
        LogFailure(
            QStringLiteral("%1: the filter list could not be written: %2").arg(ADevice.instanceId, reason));
    RestartDevice(ADevice); // also after a failed write, so the device runs again either way
    return written;
}

bool TuiSTDCommand::RemoveFilterFromListedDevices() {
    const QString pass = QStringLiteral("removal pass");
    const QString target = InstalledDriverPath();
    if (!ServiceIsOursOrAbsent(target)) return false;
    QString error;
    const auto tree = platform::devsetup::nodes(&error);
    if (!tree) {
        LogFailure(QStringLiteral("%1: the devices cannot be enumerated: %2").arg(pass, error));
        return false;
    }
    const bool upper = FDriverInfo.UpperFilter == 1;
    bool ok = true;
    int acted = 0;
    for (const platform::devsetup::Node& n : *tree) {
        if (!HardwareIdsInConfigUsbList(n.hardwareIds)) continue;
        if (!(upper ? n.upperFilters : n.lowerFilters).contains(FDriverInfo.ServiceName, Qt::CaseInsensitive))
            continue;
        ++acted;
        platform::DeviceInfoData device;
        device.instanceId = n.id;
        device.interfacePath = n.interfacePath; // empty for a device that is not present
        if (!RemoveFilterFromDevice(device)) ok = false;
    }
    if (!acted) Log(QStringLiteral("%1: no listed device carries the filter").arg(pass));
    // The driver file stays where it is.
    if (!SetupDriverService(false, FDriverInfo.ServiceName, target)) ok = false;
    return ok;
}

bool TuiSTDCommand::RemoveFilterFromDevice(const platform::DeviceInfoData& ADevice) {
    const bool upper = FDriverInfo.UpperFilter == 1;
    QString error;
    const auto tree = platform::devsetup::nodes(&error);
    QStringList filters;
    bool found = false;
    for (const auto& n : tree.value_or(std::vector<platform::devsetup::Node>{})) {
        if (n.id != ADevice.instanceId) continue;
        filters = upper ? n.upperFilters : n.lowerFilters;
        found = true;
    }
    // Only our entry goes; another driver's filters stay where they are, in their order.
    filters.removeIf(
        [&](const QString& f) { return f.compare(FDriverInfo.ServiceName, Qt::CaseInsensitive) == 0; });
    const bool written = found && platform::devsetup::setFilters(ADevice.instanceId,
                                                                 upper ? platform::SPDRP_UPPERFILTERS
                                                                       : platform::SPDRP_LOWERFILTERS,
                                                                 filters, &error);
    if (written)
        Log(QStringLiteral("%1: filter %2 removed%3")
                .arg(ADevice.instanceId, FDriverInfo.ServiceName,
                     ADevice.interfacePath.isEmpty() ? QStringLiteral(" (device not present)") : QString()));
    else
        LogFailure(
            QStringLiteral("%1: the filter list could not be written: %2").arg(ADevice.instanceId, error));
    if (!ADevice.interfacePath.isEmpty()) RestartDevice(ADevice);
    return written;
}

bool TuiSTDCommand::RestartDevice(const platform::DeviceInfoData& ADevice) {
    const bool off = SetDeviceEnabled(ADevice, false);
    QThread::msleep(RestartPauseMs);
    const bool on = SetDeviceEnabled(ADevice, true);
    return off && on;
}

bool TuiSTDCommand::SetupDriverService(bool Install, const QString& AServiceName,
                                       const QString& ADriverPath) {
    const auto manager = svc::managerFor(svc::SERVICE_KERNEL_DRIVER);
    if (const std::uint32_t e = manager->connect()) {
        LogFailure(QStringLiteral("service manager not accessible: %1").arg(Describe(e, *manager)));
        return false;
    }
    return Install ? CreateOrChangeDriverService(AServiceName, ADriverPath)
                   : DeleteDriverService(AServiceName);
}

bool TuiSTDCommand::CreateOrChangeDriverService(const QString& AServiceName, const QString& ADriverPath) {
    const auto manager = svc::managerFor(svc::SERVICE_KERNEL_DRIVER);
    svc::ServiceConfig config;
    config.name = AServiceName;
    config.type = svc::SERVICE_KERNEL_DRIVER;
    config.startType = svc::SERVICE_DEMAND_START;
    config.errorControl = svc::SERVICE_ERROR_NORMAL;
    config.binaryPath = ADriverPath;
    svc::ServiceConfig existing;
    svc::ServiceStatus status;
    if (manager->query(AServiceName, existing, status) == ERROR_SUCCESS) {
        // Everything else of the service stays as it is.
        config.loadOrderGroup = existing.loadOrderGroup;
        config.dependencies = existing.dependencies;
        config.account = existing.account;
        config.displayName = AServiceName + QStringLiteral("_DisplayChange");
        const std::uint32_t e = manager->change(config);
        if (e)
            LogFailure(QStringLiteral("service %1 could not be changed: %2")
                           .arg(AServiceName, Describe(e, *manager)));
        else
            Log(QStringLiteral("service %1 changed").arg(AServiceName));
        return e == ERROR_SUCCESS;
    }
    config.displayName = AServiceName + QStringLiteral("_Display");
    const std::uint32_t e = manager->create(config);
    if (e == ERROR_SUCCESS || e == ERROR_SERVICE_EXISTS) {
        Log(QStringLiteral("service %1 %2")
                .arg(AServiceName, e ? QStringLiteral("exists") : QStringLiteral("created")));
        return true;
    }
    LogFailure(
        QStringLiteral("service %1 could not be created: %2").arg(AServiceName, Describe(e, *manager)));
    return false;
}

bool TuiSTDCommand::DeleteDriverService(const QString& AServiceName) {
    const auto manager = svc::managerFor(svc::SERVICE_KERNEL_DRIVER);
    const std::uint32_t e = manager->remove(AServiceName);
    if (e == ERROR_SERVICE_DOES_NOT_EXIST) {
        Log(QStringLiteral("service %1 was not there").arg(AServiceName));
        return true;
    }
    if (e)
        LogFailure(
            QStringLiteral("service %1 could not be deleted: %2").arg(AServiceName, Describe(e, *manager)));
    else
        Log(QStringLiteral("service %1 deleted").arg(AServiceName));
    return e == ERROR_SUCCESS;
}

bool TuiSTDCommand::SetDeviceEnabled(const platform::DeviceInfoData& ADevice, bool AEnable) {
    QString error;
    if (platform::devsetup::setEnabled(ADevice.instanceId, AEnable, &error)) return true;
    LogFailure(QStringLiteral("%1 could not be %2: %3")
                   .arg(ADevice.instanceId, AEnable ? QStringLiteral("enabled") : QStringLiteral("disabled"),
                        error));
    return false;
}

bool IsDevNodeProblem(const platform::DeviceInfoData& ADevice) {
    const auto status = platform::devsetup::nodeStatus(ADevice.instanceId);
    return status && (status->status & platform::devsetup::DN_HAS_PROBLEM);
}
