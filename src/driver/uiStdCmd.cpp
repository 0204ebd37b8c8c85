#include "driver/uiStdCmd.h"

#include "platform/ctldev.h"
#include "platform/errors.h"
#include "platform/fs.h"
#include "platform/inifile.h"
#include "platform/osinfo.h"
#include "platform/trust.h"

#include <QFileInfo>
#include <QtGlobal>

#include <span>

namespace {

const QString DeviceSection = QStringLiteral("DEVICE");
constexpr int MaxDriverNameLength = 64;
constexpr int UsbDeviceListMax = 101; // keys id1 .. id101
constexpr qint64 MaxConfigBytes = 4 << 20;

bool IsNameCharacter(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'_' ||
           u == u'-' || u == u'.';
}

} // namespace

bool IsValidDriverName(const QString& Name) {
    if (Name.isEmpty() || Name.size() > MaxDriverNameLength) return false;
    if (Name.front() == QLatin1Char('.') || Name.front() == QLatin1Char('-')) return false;
    for (QChar c : Name)
        if (!IsNameCharacter(c)) return false;
    return true;
}

TuiSTDCommand::TuiSTDCommand(QObject* AOwner) : QObject(AOwner) {
    ReadConfig();
    FDevicePath = QString::fromLatin1(platform::ctldev::DevicePathPrefix) + FDriverInfo.DeviceName;
    FHidOverlappedWrite = -1;
    FHIDEvent = new TuiHIDEvent(this);
    FHIDEvent->OnDeviceArrival = [this](QObject* Sender) { HIDEventDeviceArrival(Sender); };
    FHIDEvent->OnDeviceRemove = [this](QObject* Sender) { HIDEventDeviceRemove(Sender); };
}

TuiSTDCommand::~TuiSTDCommand() = default;

void TuiSTDCommand::ReadConfig() {
    // config.ini steers a root process: one that others could have written, or that lies below a
    // folder others could change, counts as missing. It is read through the descriptor that was
    // checked.
    const QString folder = platform::programFolder();
    QString distrust;
    bool missing = false;
    std::optional<QByteArray> text;
    if (const platform::TrustedFd dir = platform::openTrusted(folder, &distrust))
        text = platform::readTrustedFile(dir, folder, QStringLiteral("config.ini"), MaxConfigBytes, &distrust,
                                         &missing);
    else
        missing = !QFileInfo::exists(folder); // no program folder: no config.ini either
    if (!text && !missing) {
        FConfigProblems << QStringLiteral("config.ini is refused and its defaults apply: %1").arg(distrust);
        qWarning("%s", qPrintable(FConfigProblems.back()));
    }
    const platform::IniFile ini = text ? platform::IniFile::fromText(*text) : platform::IniFile();
    // Ids after a gap are never read.
    FUsbDeviceList = ini.readSeries(QStringLiteral("usbdevicelist"), QStringLiteral("id"), UsbDeviceListMax);

    const TDriverInfo defaults;
    FDriverInfo.InfFileName =
        ini.readString(DeviceSection, QStringLiteral("InfFileName"), defaults.InfFileName);
    FDriverInfo.FileName = ini.readString(DeviceSection, QStringLiteral("FileName"), defaults.FileName);
    FDriverInfo.ServiceName =
        ini.readString(DeviceSection, QStringLiteral("ServiceName"), defaults.ServiceName);
    FDriverInfo.DeviceName = ini.readString(DeviceSection, QStringLiteral("DeviceName"), defaults.DeviceName);
    FDriverInfo.WHQL = ini.readInteger(DeviceSection, QStringLiteral("WHQL"), defaults.WHQL);
    FDriverInfo.X32WHQL = ini.readInteger(DeviceSection, QStringLiteral("X32WHQL"), defaults.X32WHQL);
    FDriverInfo.UpperFilter =
        ini.readInteger(DeviceSection, QStringLiteral("UpperFilter"), defaults.UpperFilter);

    // These names become socket, file and service names: one that could lead elsewhere is
    // reported now and never used.
    const struct {
        const char* key;
        const QString& value;
    } names[] = {
        {"DeviceName", FDriverInfo.DeviceName},
        {"ServiceName", FDriverInfo.ServiceName},
        {"InfFileName", FDriverInfo.InfFileName},
        {"FileName", FDriverInfo.FileName},
    };
    for (const auto& name : names) {
        if (IsValidDriverName(name.value)) continue;
        FConfigProblems << QStringLiteral("config.ini [DEVICE] %1: \"%2\" is refused; a name has 1 to %3 "
                                          "letters, digits, \"_\", \"-\" or \".\" and begins with neither "
                                          "\".\" nor \"-\"")
                               .arg(QLatin1String(name.key), name.value)
                               .arg(MaxDriverNameLength);
        qWarning("%s", qPrintable(FConfigProblems.back()));
    }
    FDeviceNameValid = IsValidDriverName(FDriverInfo.DeviceName);
}

std::uint32_t TuiSTDCommand::DeviceRW(void* Buffer, std::int32_t Count, std::uint32_t IoControlCode) {
    if (Count < 0 || Count > platform::ctldev::MaxRequestBytes || (Count > 0 && !Buffer))
        return ERROR_INVALID_PARAMETER;
    if (!FDeviceNameValid) return ERROR_INVALID_NAME;
    if (FHidOverlappedWrite == -1) FHidOverlappedWrite = platform::ctldev::open(FDevicePath);
    if (FHidOverlappedWrite == -1) return ERROR_NOT_READY;

    const std::uint32_t result =
        platform::ctldev::control(FHidOverlappedWrite, IoControlCode,
                                  std::span(static_cast<std::uint8_t*>(Buffer), std::size_t(Count)));
    platform::ctldev::close(FHidOverlappedWrite);
    FHidOverlappedWrite = -1;
    return result;
}

bool TuiSTDCommand::HardwareIdsInConfigUsbList(const QStringList& strHardwareIDs) {
    for (const QString& id : strHardwareIDs)
        if (FUsbDeviceList.contains(id, Qt::CaseInsensitive)) return true;
    return false;
}

void TuiSTDCommand::HIDEventDeviceArrival(QObject* Sender) {
    Q_UNUSED(Sender);
    if (OnDeviceArrialEvent) OnDeviceArrialEvent(FHIDEvent);
}

void TuiSTDCommand::HIDEventDeviceRemove(QObject* Sender) {
    Q_UNUSED(Sender);
    if (OnDeviceRemovalEvent) OnDeviceRemovalEvent(FHIDEvent);
}

bool IsWindows64(const platform::OsFacts& Facts) {
    if (!Facts.nativeArchitecture) return false;
    if (*Facts.nativeArchitecture != platform::PROCESSOR_ARCHITECTURE_AMD64 &&
        *Facts.nativeArchitecture != platform::PROCESSOR_ARCHITECTURE_IA64)
        return false;
    // A 64-bit process runs on a 64-bit system only; a 32-bit one there runs under WOW64.
    return Facts.process64 || Facts.wow64.value_or(false);
}

bool IsWindows64() {
    return IsWindows64(platform::osFacts());
}
