#include "service/uiRvtkSrvMonitor.h"

#include "driver/uiStdCmd.h"
#include "platform/errors.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>

TQVGMRvtkSrv* QVGMRvtkSrv = nullptr;

TQVGMRvtkSrv::TQVGMRvtkSrv(QObject* AOwner) : QObject(AOwner) {
    setObjectName(QLatin1String(ServiceName));
    uiSTDCommand1 = new TuiSTDCommand(this);
    uiSTDCommand1->OnDeviceArrialEvent = [this](QObject* Sender) { uiSTDCommand1DeviceArrialEvent(Sender); };
    TimerDeviceArrval = new QTimer(this);
    TimerDeviceArrval->setInterval(ArrivalDelayMs);
    QObject::connect(TimerDeviceArrval, &QTimer::timeout, this, [this] { TimerDeviceArrvalTimer(); });
}

TQVGMRvtkSrv::~TQVGMRvtkSrv() {
    if (QVGMRvtkSrv == this) QVGMRvtkSrv = nullptr;
}

bool TQVGMRvtkSrv::ControlService(const QString& strServiceName, bool StartStatus, QString* Reason) {
    const auto manager = platform::service::managerFor(platform::service::SERVICE_WIN32_OWN_PROCESS);
    auto fail = [&](std::uint32_t code) {
        if (Reason) {
            const QString said = manager->lastMessage();
            *Reason = code == ERROR_ACCESS_DENIED
                          ? QStringLiteral("access denied (the service manager needs root)")
                      : code == ERROR_SERVICE_DOES_NOT_EXIST
                          ? QStringLiteral("the service %1 is not installed").arg(strServiceName)
                          : QStringLiteral("error %1").arg(code);
            if (!said.isEmpty()) *Reason += QStringLiteral(": ") + said;
        }
        return false;
    };
    if (const std::uint32_t e = manager->connect()) return fail(e);
    platform::service::ServiceConfig config;
    platform::service::ServiceStatus status;
    if (const std::uint32_t e = manager->query(strServiceName, config, status)) return fail(e);
    const std::uint32_t e = StartStatus ? manager->start(strServiceName) : manager->stop(strServiceName);
    return e ? fail(e) : true;
}

void TQVGMRvtkSrv::ServiceExecute() {
    // Control requests arrive as events of this loop (ServiceController); the timers and the
    // arrival notices too. A pass blocks the loop; what arrives meanwhile is handled after it.
    QEventLoop loop;
    while (!FTerminated)
        loop.processEvents(QEventLoop::WaitForMoreEvents);
}

void TQVGMRvtkSrv::ServiceBeforeUninstall() {
    uiSTDCommand1->HidInstallDriver(false);
}

void TQVGMRvtkSrv::uiSTDCommand1DeviceArrialEvent(QObject* Sender) {
    Q_UNUSED(Sender);
    TimerDeviceArrval->stop();
    TimerDeviceArrval->start();
}

void TQVGMRvtkSrv::TimerDeviceArrvalTimer() {
    TimerDeviceArrval->stop();
    uiSTDCommand1->HidInstallDriver(true);
}

TServiceController TQVGMRvtkSrv::GetServiceController() {
    return &ServiceController;
}

void TQVGMRvtkSrv::Controller(std::uint32_t CtrlCode) {
    if (CtrlCode == SERVICE_CONTROL_STOP || CtrlCode == SERVICE_CONTROL_SHUTDOWN) FTerminated = true;
}

platform::service::ServiceConfig TQVGMRvtkSrv::ServiceSettings() const {
    return ServiceSettingsFor(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget());
}

platform::service::ServiceConfig TQVGMRvtkSrv::ServiceSettingsFor(const QString& binaryPath) {
    platform::service::ServiceConfig c;
    c.name = QLatin1String(ServiceName);
    c.displayName = QLatin1String(ServiceDisplayName);
    c.type = platform::service::SERVICE_WIN32_OWN_PROCESS;
    c.startType = platform::service::SERVICE_AUTO_START;
    c.errorControl = platform::service::SERVICE_ERROR_NORMAL;
    c.binaryPath = binaryPath;
    return c;
}

void ServiceController(std::uint32_t CtrlCode) {
    if (QVGMRvtkSrv) QVGMRvtkSrv->Controller(CtrlCode);
}
