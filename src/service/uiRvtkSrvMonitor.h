#pragma once
// The service module of qvgmsrv, TQVGMRvtkSrv, and the program entry around it. The service's
// only work is to keep the USB filter driver on the listed mouse devices: one installation pass
// about 2.6 s after it starts, one 1100 ms after the last of a burst of HID device arrivals, and
// a removal pass when the service is uninstalled. "/start" and "/stop" ask the service manager
// to start or stop the installed service; "INSTALL" and "UNINSTALL" register and unregister it.
//
// It shows no window. Everything runs on the main thread's event loop; a stop request (SIGTERM
// or SIGINT, as systemd sends it) reaches the module through ServiceController.

#include <cstdint>

#include <QObject>
#include <QString>

#include "platform/service.h"

class QTimer;
class TuiSTDCommand;

// The controls a service receives.
inline constexpr std::uint32_t SERVICE_CONTROL_STOP = 1;
inline constexpr std::uint32_t SERVICE_CONTROL_SHUTDOWN = 5;

using TServiceController = void (*)(std::uint32_t CtrlCode);

class TQVGMRvtkSrv : public QObject {
public:
    // The form's values.
    static constexpr const char* ServiceName = "QVGMRvtkSrv";
    static constexpr const char* ServiceDisplayName = "QV Gaming Mouse Service";
    static constexpr int ArrivalDelayMs = 1100;

    explicit TQVGMRvtkSrv(QObject* AOwner = nullptr);
    ~TQVGMRvtkSrv() override;

    // Starts (true) or stops (false) the named service through the service manager. False with
    // the reason when the manager cannot be reached, the service is not installed or the
    // request failed.
    bool ControlService(const QString& strServiceName, bool StartStatus, QString* Reason = nullptr);

    // The service's body: handles control requests and events until it is told to stop.
    void ServiceExecute();
    void ServiceBeforeUninstall();
    void uiSTDCommand1DeviceArrialEvent(QObject* Sender);
    void TimerDeviceArrvalTimer();

    // The control callback the service framework calls with each control code.
    TServiceController GetServiceController();
    // The framework's controller of this module: a stop or shutdown ends ServiceExecute.
    void Controller(std::uint32_t CtrlCode);
    bool Terminated() const { return FTerminated; }

    // How the service is registered: its own process, started automatically, normal error
    // severity, the local system account, this program.
    platform::service::ServiceConfig ServiceSettings() const;
    // The same registration for the program at binaryPath (the packaged systemd unit is made
    // from it at build time).
    static platform::service::ServiceConfig ServiceSettingsFor(const QString& binaryPath);

    TuiSTDCommand* uiSTDCommand1 = nullptr; // owned as a child
    QTimer* TimerDeviceArrval = nullptr;    // owned as a child

private:
    bool FTerminated = false;
};

// The one service module of the running service.
extern TQVGMRvtkSrv* QVGMRvtkSrv;

// Passes every control code to the running module's controller.
void ServiceController(std::uint32_t CtrlCode);

// The program: "/start" and "/stop" (first argument, exact), the switches INSTALL, UNINSTALL and
// SILENT (after "/" or "-", any case), or else the service itself in the foreground. Returns the
// exit code.
int ServiceProgramEntry(int argc, char** argv);
