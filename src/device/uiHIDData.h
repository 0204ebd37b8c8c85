#pragma once
// The device link: finds the mouse's vendor HID collection among the HID interfaces present,
// sets and gets its feature reports, runs one input-report reader per matching interface and
// tells whether the collection is there.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <thread>
#include <vector>

#include <QObject>
#include <QString>
#include <QStringList>

#include "platform/devinfo.h"
#include "platform/hiddescriptor.h"

namespace platform::hid {
class Backend;
class Device;
} // namespace platform::hid

// A HID collection selector: usage page and usage of a top-level collection.
struct USAGE_AND_PAGE {
    std::uint16_t Usage;
    std::uint16_t UsagePage;
};
static_assert(sizeof(USAGE_AND_PAGE) == 4);

// The mouse's vendor collection (usage page 0xFFA0, usage 1). The data module sets it when it is
// created; every device call of the programs passes it.
inline USAGE_AND_PAGE HidUsageAndPage{};

// One report: its id byte, directly followed by up to 65,535 data bytes, and the report's length
// with the id byte included. The id and the data are contiguous, so &ReportID is the report.
struct THidReallyData {
    std::uint8_t ReportID;
    std::uint8_t DATAReally[65535];
    std::uint32_t DATASIZE;
};
static_assert(offsetof(THidReallyData, DATAReally) == 1);
static_assert(offsetof(THidReallyData, DATASIZE) == 65536);

// A request to the device link.
struct THIDDataParam {
    USAGE_AND_PAGE UsageAndPage;
    QString DeviceID; // not used by the operations of the device link
    THidReallyData Data;
    // The set operation stores the handle it used here; it is closed by the time the call returns.
    std::uint32_t DeviceHandle;
};

// The events of the device link.
using TuiHIDDataReceived = std::function<void(const QString& ADeviceID, const QString& ADevicePath,
                                              std::uint8_t ReportID, const void* Data, std::uint16_t Size)>;
using TuiHIDParsedDataReceived = std::function<void(const QString& ADeviceID, const QString& ADevicePath,
                                                    std::uint8_t ReportID, std::uint32_t ButtonData)>;
using TuiHIDDeviceNotConnected = std::function<void(const QString& ADeviceID, const QString& ADevicePath)>;

class TuiHIDData;
struct TuiHidReadStop;

// The reader of one interface's input reports. It sleeps until a report arrives, hands it to its
// component's events and reads on, until its component stops it or the device goes away.
class TuiHidDeviceReadThread : public std::enable_shared_from_this<TuiHidDeviceReadThread> {
public:
    // Opens the interface at once, so that every report from the moment of construction on is read.
    TuiHidDeviceReadThread(TuiHIDData* AHIDData, std::shared_ptr<platform::hid::Backend> ABackend,
                           const QString& ADeviceID, const QString& ADevicePath,
                           std::shared_ptr<TuiHidReadStop> AStop);
    ~TuiHidDeviceReadThread();
    TuiHidDeviceReadThread(const TuiHidDeviceReadThread&) = delete;
    TuiHidDeviceReadThread& operator=(const TuiHidDeviceReadThread&) = delete;

    void Start();
    // Waits until the reader's thread has ended.
    void WaitFor();
    bool Finished() const { return FFinished.load(); }

    // The change of pressed button usages since this reader's previous report: the first released
    // usage in the low 16 bits, else the first pressed one in the high 16 bits, else 0.
    std::uint32_t GetButtonUsageChange();

private:
    friend class TuiHIDData;
    void Execute();
    // Hands the report in FReport to the events; false when the reader was stopped meanwhile.
    bool Deliver();
    void Dispatch();

    TuiHIDData* FHIDData;
    QString FDeviceID;   // the device's first hardware id
    QString FDevicePath; // the interface
    std::unique_ptr<platform::hid::Device> FDeviceHandle;
    int FInputReportLength = 0;
    int FOutputReportLength = 0;
    platform::hid::Collection FCollection; // what the interface's report descriptor says
    bool FHasCollection = false;
    std::uint32_t NumBytesRead = 0;
    std::vector<std::uint8_t> FReport;
    std::vector<std::uint16_t> FPreviousUsages; // of this reader's previous report
    std::shared_ptr<TuiHidReadStop> FStop;
    bool FDispatched = false; // guarded by FStop's mutex
    std::thread FThread;
    std::atomic<bool> FFinished{false};
};

// The device-link component. One per program, created and used on the main thread.
//
// Every operation walks the HID interfaces present: an interface qualifies when the filter list
// ([IncludeHIDDeviceList] of config.ini, read once at construction) is empty or names one of its
// hardware ids (whole ids, without regard to case); it matches when its collection has the
// request's usage page and usage. Every matching interface is acted on, each opened anew.
//
// Events: OnData and OnParsedData come on the component's thread (the main thread) through its
// Qt event loop while the reader waits, unless FastOnData is set, when they come on the reader's
// thread. OnDeviceNotConnected always comes on the reader's thread; its handler must not wait
// for the main thread (post the work there instead), because HidStopRead and the destructor wait
// for every reader to end. Call the operations on the component's own thread; assign the events
// before the first HidFindAndReadDevice.
class TuiHIDData : public QObject {
    Q_OBJECT
public:
    explicit TuiHIDData(QObject* AOwner = nullptr);
    ~TuiHIDData() override;

    // True when a qualifying interface has the request's collection. When false and such an
    // interface is there but this user may not open it, AInaccessibleNode (if given) receives its
    // device node, so the user can be told what to give access to.
    bool IsDeviceExist(const THIDDataParam& AParam, QString* AInaccessibleNode = nullptr);
    // Sets the report in AParam.Data (its first DATASIZE bytes, id byte first) on every matching
    // interface whose largest feature report holds DATASIZE bytes. The result is that of the last
    // interface written: 0 or its error; ERROR_NOT_FOUND when none was written.
    std::uint32_t HidFindAndSetFeatureReport(THIDDataParam& AParam);
    // Gets feature report AParam.Data.ReportID (DATASIZE bytes) from every such interface into
    // AParam.Data; the result as for the set.
    std::uint32_t HidFindAndGetFeatureReport(THIDDataParam& AParam);
    // Starts one reader for every qualifying interface whose collection matches. HIDID does not
    // narrow the choice.
    void HidFindAndReadDevice(USAGE_AND_PAGE UsageAndPage, const QString& HIDID);
    // Ends every reader this component started; none of them delivers anything afterwards.
    void HidStopRead();

    TuiHIDDataReceived OnData;
    TuiHIDParsedDataReceived OnParsedData;
    TuiHIDDeviceNotConnected OnDeviceNotConnected;
    bool FastOnData = false;

    const QStringList& HidDeviceList() const { return FHidDeviceList; }

private:
    friend class TuiHidDeviceReadThread;
    // Calls Act(device, interface path, hardware ids) for each matching interface until it
    // returns false. ADenied, if given, receives the path of a matching interface that could not
    // be opened for want of rights.
    void ForEachMatchingInterface(
        USAGE_AND_PAGE AUsageAndPage,
        const std::function<bool(platform::hid::Device&, const QString&, const QStringList&)>& Act,
        std::shared_ptr<platform::hid::Backend>* ABackend = nullptr, QString* ADenied = nullptr);
    bool Qualifies(const QStringList& AHardwareIds) const;
    void ReapFinishedReaders();

    QStringList FHidDeviceList;
    std::shared_ptr<TuiHidReadStop> FReadStop; // shared by the readers started since the last stop
    std::vector<std::shared_ptr<TuiHidDeviceReadThread>> FReaders;
};

// What GetButtonUsageChange tells of one input report (report id byte first) of a collection
// after the usages of the previous one, which APrevious holds and takes over from the report when
// the report carries buttons. The report comes from the device: any length and content is taken.
std::uint32_t ButtonUsageChange(const platform::hid::Collection& ACollection,
                                std::span<const std::uint8_t> AReport, std::vector<std::uint16_t>& APrevious);

// The strings of a multi-string device property (SPDRP_HARDWAREID, the filter lists, ...); empty
// when the device has no such property or it does not fit the 32,768-byte property buffer.
QStringList GetDeviceRegistryPropertyList(const platform::DeviceInfoSet& ADeviceInfoSet,
                                          const platform::DeviceInfoData& ADeviceInfoData,
                                          std::uint32_t AProperty);
