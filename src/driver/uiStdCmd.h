#pragma once
// TuiSTDCommand is how the programs deal with the USB filter driver: it reads the driver
// settings and the devices that get the filter from config.ini, sends control requests to the
// driver's control device (DeviceRW), installs or removes the filter (HidInstallDriver), and
// relays the arrival and removal of HID devices from an arrival component of its own. The
// service uses its arrival events and the installer; the monitor uses DeviceRW only.
//
// It shows nothing and starts no thread. config.ini is read once, at creation; a name there that
// could lead out of the driver's folders is refused and reported, and then never used. Since the
// service runs as root, config.ini and the driver package steer it only when they and every folder
// above them pass platform::isTrustedPath, and what was checked is what is used: the tool runs
// through its checked descriptor, config.ini and the driver file are read through descriptors of
// the checked folder, and the driver copy is written into a checked folder. The installer logs
// what each pass did and why it refused or failed (stderr, which is the journal of the service).

#include <cstdint>

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUuid>

#include "device/uiHIDEvent.h"

namespace platform {
struct DeviceInfoData;
struct OsFacts;
} // namespace platform

#include <QHash>

// The driver settings, section [DEVICE] of config.ini; each key as its field is named.
struct TDriverInfo {
    QString InfFileName = QStringLiteral("usbrvtk00001.inf"); // the package the installer tool takes
    QString FileName = QStringLiteral("usbrvtk00001.sys");    // the driver file a direct install copies
    QString ServiceName = QStringLiteral("usbrvtk00001");     // the driver's service and filter name
    QString DeviceName = QStringLiteral("usbrvtk00001");      // the driver's control device
    int WHQL = 0;                                             // non-zero: install through the installer tool
    int X32WHQL = 0;     // non-zero: the installer tool on 32-bit systems too
    int UpperFilter = 0; // 1: the upper-filter list; any other value: the lower one
};

// Whether a [DEVICE] name may be used: 1 to 64 ASCII letters, digits, "_", "-" and ".", not
// beginning with "." or "-". The names become socket, file and service names.
bool IsValidDriverName(const QString& Name);

class TuiSTDCommand : public QObject {
public:
    explicit TuiSTDCommand(QObject* AOwner = nullptr);
    ~TuiSTDCommand() override;

    // One synchronous control request to the driver; Buffer holds Count bytes in and gets the
    // driver's bytes back on success. 0, or a Windows error code: ERROR_NOT_READY when the
    // control device cannot be opened (buffer untouched), ERROR_INVALID_NAME when config.ini's
    // DeviceName was refused, ERROR_INVALID_PARAMETER for a count below 0 or above 64 KiB,
    // ERROR_SEM_TIMEOUT when the driver does not answer in time. Opens and closes the device on
    // every call, so a driver installed or removed between two calls is seen by the second.
    std::uint32_t DeviceRW(void* Buffer, std::int32_t Count, std::uint32_t IoControlCode);

    // Installs (true) or removes (false) the filter on every present listed device: through the
    // installer tool "DIFxCmd" of the package folder, or directly (driver file, kernel-driver
    // service, the device's filter list). Each listed device is restarted after its change.
    void HidInstallDriver(bool Install);

    // What the installer did and refused, one line per step, since creation.
    const QStringList& InstallLog() const { return FInstallLog; }
    // How long one run of the installer tool may take before it is killed (60 s).
    void SetToolTimeLimitMs(int Ms) { FToolTimeLimitMs = Ms; }
    // How often a device whose filter is present but whose node reports a problem is installed
    // again within the life of this component, before the installer gives up on it.
    static constexpr int MaxProblemReinstalls = 3;

    // True when one of the given hardware ids is listed in [usbdevicelist] (whole id, any case).
    bool HardwareIdsInConfigUsbList(const QStringList& strHardwareIDs);

    TNotifyEvent OnDeviceArrialEvent;  // a HID device arrived; once about 1.5 s after creation
    TNotifyEvent OnDeviceRemovalEvent; // a HID device went away

    // The HID device setup class, whose devices the installer walks.
    static constexpr QUuid FUSBGuid{0x745A17A0, 0x74D3, 0x11D0, 0xB6, 0xFE, 0x00,
                                    0xA0,       0xC9,   0x0F,   0x57, 0xDA};

    const TDriverInfo& DriverInfo() const { return FDriverInfo; }
    const QStringList& UsbDeviceList() const { return FUsbDeviceList; }
    const QString& DevicePath() const { return FDevicePath; }
    // The open control-device handle while a request runs, -1 otherwise.
    int HidOverlappedWrite() const { return FHidOverlappedWrite; }
    // What creation refused in config.ini, one text per name, each naming its key.
    const QStringList& ConfigProblems() const { return FConfigProblems; }

private:
    void ReadConfig();
    // The installer's steps (uiStdCmd_install.cpp).
    bool RunDIFxCmd(bool Install);
    bool InstallFilterOnDevice(const platform::DeviceInfoData& ADevice);
    bool RemoveFilterFromDevice(const platform::DeviceInfoData& ADevice);
    bool RemoveFilterFromListedDevices();
    bool SetupDriverService(bool Install, const QString& AServiceName, const QString& ADriverPath);
    bool CreateOrChangeDriverService(const QString& AServiceName, const QString& ADriverPath);
    bool DeleteDriverService(const QString& AServiceName);
    bool SetDeviceEnabled(const platform::DeviceInfoData& ADevice, bool AEnable);
    bool ServiceIsOursOrAbsent(const QString& ADriverPath);
    bool RestartDevice(const platform::DeviceInfoData& ADevice);
    QString PackageFolder(bool ForTool) const;
    QString InstalledDriverPath() const;
    void Log(const QString& Line);
    void LogFailure(const QString& Line);

    void HIDEventDeviceArrival(QObject* Sender);
    void HIDEventDeviceRemove(QObject* Sender);

    TDriverInfo FDriverInfo;
    QStringList FUsbDeviceList;
    QString FDevicePath;
    int FHidOverlappedWrite = -1;
    bool FDeviceNameValid = false;
    QStringList FConfigProblems;
    TuiHIDEvent* FHIDEvent = nullptr; // owned as a child
    QStringList FInstallLog;
    int FToolTimeLimitMs = 60000;
    QHash<QString, int> FProblemReinstalls; // device -> installs over a present filter with a problem
};

// Whether this is a 64-bit system that can take the 64-bit driver: a native architecture of
// AMD64 or IA64, with a 64-bit process or a 32-bit one under WOW64.
bool IsWindows64();
bool IsWindows64(const platform::OsFacts& Facts);

// Whether the device's node reports a problem (DN_HAS_PROBLEM); false when its status cannot be
// read. The installer installs such devices again.
bool IsDevNodeProblem(const platform::DeviceInfoData& ADevice);

// The installer tool's file name in each package folder.
inline constexpr const char* DIFxCmdName = "DIFxCmd";
