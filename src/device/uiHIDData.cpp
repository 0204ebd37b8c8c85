#include "device/uiHIDData.h"

#include "platform/errors.h"
#include "platform/fs.h"
#include "platform/hid.h"
#include "platform/inifile.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include <QLoggingCategory>

namespace {

Q_LOGGING_CATEGORY(lcHidRead, "kx.hid.read", QtWarningMsg)

// The usage lists of the button comparison hold at most this many usages.
constexpr std::size_t MaxUsageList = 100;
// The property buffer a multi-string property must fit.
constexpr std::size_t PropertyBufferSize = 32768;
// A read failure that is neither a stop nor a lost device is retried after this pause, so a
// failure that repeats cannot make the reader spin.
constexpr auto ReadRetryPause = std::chrono::milliseconds(100);

} // namespace

// The stop of one generation of readers: once set it stays set, so a reader that is not
// scheduled at the moment, or waits for the main thread, still ends when it next looks.
struct TuiHidReadStop {
    platform::hid::StopSignal signal;
    std::mutex mutex;
    std::condition_variable changed; // stop, or a dispatch done on the main thread
    bool stopped = false;

    void Stop() {
        std::lock_guard lock(mutex);
        stopped = true;
        signal.set();
        changed.notify_all();
    }
    bool IsStopped() {
        std::lock_guard lock(mutex);
        return stopped;
    }
};

// ---------------------------------------------------------------------------------------------
// TuiHidDeviceReadThread

TuiHidDeviceReadThread::TuiHidDeviceReadThread(TuiHIDData* AHIDData,
                                               std::shared_ptr<platform::hid::Backend> ABackend,
                                               const QString& ADeviceID, const QString& ADevicePath,
                                               std::shared_ptr<TuiHidReadStop> AStop)
    : FHIDData(AHIDData), FDeviceID(ADeviceID), FDevicePath(ADevicePath), FStop(std::move(AStop)) {
    std::uint32_t error = 0;
    FDeviceHandle = ABackend->open(FDevicePath, error);
    if (FDeviceHandle) {
        FCollection = FDeviceHandle->collection();
        FHasCollection = true;
        FInputReportLength = FCollection.inputReportLength;
        FOutputReportLength = FCollection.outputReportLength;
    }
    FReport.assign(std::size_t(FInputReportLength), 0);
}

TuiHidDeviceReadThread::~TuiHidDeviceReadThread() {
    // The component waits for every reader before it lets go of it; this is a last guard.
    if (FThread.joinable()) {
        if (!Finished()) FStop->Stop();
        FThread.join();
    }
}

void TuiHidDeviceReadThread::Start() {
    FThread = std::thread([this] {
        Execute();
        FFinished = true;
    });
}

void TuiHidDeviceReadThread::WaitFor() {
    if (FThread.joinable()) FThread.join();
}

void TuiHidDeviceReadThread::Execute() {
    // A device that could not be opened ends the reader at once, without an event.
    if (!FDeviceHandle) return;
    for (;;) {
        std::fill(FReport.begin(), FReport.end(), 0);
        const platform::hid::ReadResult r = FDeviceHandle->readInput(FReport, FStop->signal);
        if (r.status == platform::hid::ReadResult::Status::Stopped) break;
        if (r.status == platform::hid::ReadResult::Status::Report) {
            NumBytesRead = std::uint32_t(r.length);
            if (NumBytesRead > 0 && !Deliver()) break;
            continue;
        }
        if (r.error == ERROR_INVALID_HANDLE) break;
        if (r.error == ERROR_OPERATION_ABORTED || r.error == ERROR_DEVICE_NOT_CONNECTED) {
            if (FStop->IsStopped()) break; // ended on purpose, not lost
            qCDebug(lcHidRead) << "ERROR_DEVICE_NOT_CONNECTED++++++++++++++++";
            if (FHIDData->OnDeviceNotConnected) FHIDData->OnDeviceNotConnected(FDeviceID, FDevicePath);
            break;
        }
        std::unique_lock lock(FStop->mutex);
        if (FStop->changed.wait_for(lock, ReadRetryPause, [this] { return FStop->stopped; })) break;
    }
    FDeviceHandle.reset();
}

bool TuiHidDeviceReadThread::Deliver() {
    if (FHIDData->FastOnData) {
        Dispatch();
        return !FStop->IsStopped();
    }
    // On the main thread, while this reader waits. The call holds the reader, so the report stays
    // valid even when a handler stops the readers; a stopped reader's call delivers nothing. It is
    // posted under the lock the call takes first, which hands it the report.
    std::unique_lock lock(FStop->mutex);
    FDispatched = false;
    QMetaObject::invokeMethod(
        FHIDData,
        [self = shared_from_this()] {
            if (self->FStop->IsStopped()) return;
            self->Dispatch();
            std::lock_guard lock(self->FStop->mutex);
            self->FDispatched = true;
            self->FStop->changed.notify_all();
        },
        Qt::QueuedConnection);
    FStop->changed.wait(lock, [this] { return FDispatched || FStop->stopped; });
    FDispatched = false;
    return !FStop->stopped;
}

void TuiHidDeviceReadThread::Dispatch() {
    if (FHIDData->OnData)
        FHIDData->OnData(FDeviceID, FDevicePath, FReport[0], FReport.data() + 1,
                         std::uint16_t(NumBytesRead - 1));
    // A handler of OnData may have stopped the readers; a stop is final, even for this report.
    if (FStop->IsStopped()) return;
    if (FHIDData->OnParsedData)
        FHIDData->OnParsedData(FDeviceID, FDevicePath, FReport[0], GetButtonUsageChange());
}

std::uint32_t TuiHidDeviceReadThread::GetButtonUsageChange() {
    if (!FHasCollection) return 0;
    return ButtonUsageChange(FCollection, FReport, FPreviousUsages);
}

std::uint32_t ButtonUsageChange(const platform::hid::Collection& ACollection,
                                std::span<const std::uint8_t> AReport,
                                std::vector<std::uint16_t>& APrevious) {
    const std::size_t n = std::min(platform::hid::maxButtonUsages(ACollection), MaxUsageList);
    if (n == 0) return 0;
    // A report that carries no buttons says nothing about them: no change, and the previous
    // list stays for the next report that does.
    const std::uint8_t id = AReport.empty() ? 0 : AReport[0];
    const bool carriesButtons =
        std::any_of(ACollection.fields.begin(), ACollection.fields.end(), [id](const auto& f) {
            return f.kind == platform::hid::ReportKind::Input && f.reportId == id && f.isButton();
        });
    if (!carriesButtons) return 0;
    std::vector<std::uint16_t> current;
    for (const platform::hid::Usage& u : platform::hid::buttonUsages(ACollection, AReport)) {
        if (current.size() == n) break;
        if (u.usage != 0) current.push_back(u.usage); // 0 ends a usage list
    }
    auto missingFrom = [](const std::vector<std::uint16_t>& from, const std::vector<std::uint16_t>& in) {
        std::vector<std::uint16_t> out;
        for (std::uint16_t u : from)
            if (std::find(in.begin(), in.end(), u) == in.end()) out.push_back(u);
        return out;
    };
    const auto released = missingFrom(APrevious, current);
    const auto pressed = missingFrom(current, APrevious);
    APrevious = std::move(current);
    if (!released.empty()) return released.front();
    if (!pressed.empty()) return std::uint32_t(pressed.front()) << 16;
    return 0;
}

// ---------------------------------------------------------------------------------------------
// TuiHIDData

TuiHIDData::TuiHIDData(QObject* AOwner) : QObject(AOwner), FReadStop(std::make_shared<TuiHidReadStop>()) {
    const platform::IniFile ini(platform::joinPath(platform::programFolder(), QStringLiteral("config.ini")));
    FHidDeviceList = ini.readSeries(QStringLiteral("IncludeHIDDeviceList"), QStringLiteral("id"), 101);
}

TuiHIDData::~TuiHIDData() {
    HidStopRead();
}

bool TuiHIDData::Qualifies(const QStringList& AHardwareIds) const {
    if (FHidDeviceList.isEmpty()) return true;
    for (const QString& wanted : FHidDeviceList)
        if (AHardwareIds.contains(wanted, Qt::CaseInsensitive)) return true;
    return false;
}

void TuiHIDData::ForEachMatchingInterface(
    USAGE_AND_PAGE AUsageAndPage,
    const std::function<bool(platform::hid::Device&, const QString&, const QStringList&)>& Act,
    std::shared_ptr<platform::hid::Backend>* ABackend, QString* ADenied) {
    auto backend = platform::hid::currentBackend();
    if (ABackend) *ABackend = backend;
    const auto interfaces = backend->enumerate();
    if (!interfaces) return;
    const platform::DeviceInfoSet set = platform::hid::deviceInfoSet(*interfaces);
    for (std::size_t i = 0; i < interfaces->size(); ++i) {
        const QStringList ids =
            GetDeviceRegistryPropertyList(set, set.devices[i], platform::SPDRP_HARDWAREID);
        if (!Qualifies(ids)) continue;
        const QString& path = (*interfaces)[i].path;
        // The walk already knows each collection's usage: an interface that cannot match is not
        // opened just to find that out again.
        const platform::hid::Usage listed = (*interfaces)[i].collection.usage;
        if (listed.page != AUsageAndPage.UsagePage || listed.usage != AUsageAndPage.Usage) continue;
        std::uint32_t error = 0;
        const auto device = backend->open(path, error);
        if (!device) {
            if (error == ERROR_ACCESS_DENIED && ADenied) *ADenied = path;
            continue;
        }
        const platform::hid::Usage usage = device->collection().usage;
        if (usage.page != AUsageAndPage.UsagePage || usage.usage != AUsageAndPage.Usage) continue;
        if (!Act(*device, path, ids)) return;
    }
}

bool TuiHIDData::IsDeviceExist(const THIDDataParam& AParam, QString* AInaccessibleNode) {
    bool found = false;
    QString denied;
    ForEachMatchingInterface(
        AParam.UsageAndPage,
        [&](platform::hid::Device&, const QString&, const QStringList&) {
            found = true;
            return false;
        },
        nullptr, &denied);
    if (AInaccessibleNode) *AInaccessibleNode = found ? QString() : platform::hid::nodeOfInterface(denied);
    return found;
}

namespace {

bool ValidReportSize(const THidReallyData& AData) {
    return AData.DATASIZE >= 1 && AData.DATASIZE <= sizeof AData.DATAReally + 1;
}

} // namespace

std::uint32_t TuiHIDData::HidFindAndSetFeatureReport(THIDDataParam& AParam) {
    if (!ValidReportSize(AParam.Data)) return ERROR_INVALID_PARAMETER;
    std::uint32_t result = ERROR_NOT_FOUND;
    const std::size_t size = AParam.Data.DATASIZE;
    ForEachMatchingInterface(
        AParam.UsageAndPage, [&](platform::hid::Device& device, const QString&, const QStringList&) {
            if (device.collection().featureReportLength < size) return true;
            AParam.DeviceHandle = std::uint32_t(device.handle());
            result = device.setFeature(std::span<const std::uint8_t>(&AParam.Data.ReportID, size));
            return true;
        });
    return result;
}

std::uint32_t TuiHIDData::HidFindAndGetFeatureReport(THIDDataParam& AParam) {
    if (!ValidReportSize(AParam.Data)) return ERROR_INVALID_PARAMETER;
    std::uint32_t result = ERROR_NOT_FOUND;
    const std::size_t size = AParam.Data.DATASIZE;
    std::vector<std::uint8_t> buffer(size);
    ForEachMatchingInterface(AParam.UsageAndPage,
                             [&](platform::hid::Device& device, const QString&, const QStringList&) {
                                 if (device.collection().featureReportLength < size) return true;
                                 std::fill(buffer.begin(), buffer.end(), 0);
                                 buffer[0] = AParam.Data.ReportID;
                                 result = device.getFeature(buffer);
                                 if (result == ERROR_SUCCESS)
                                     std::copy(buffer.begin(), buffer.end(), &AParam.Data.ReportID);
                                 return true;
                             });
    return result;
}

void TuiHIDData::HidFindAndReadDevice(USAGE_AND_PAGE UsageAndPage, const QString& HIDID) {
    Q_UNUSED(HIDID)
    ReapFinishedReaders();
    std::shared_ptr<platform::hid::Backend> backend;
    std::vector<std::shared_ptr<TuiHidDeviceReadThread>> started;
    ForEachMatchingInterface(
        UsageAndPage,
        [&](platform::hid::Device&, const QString& path, const QStringList& ids) {
            started.push_back(
                std::make_shared<TuiHidDeviceReadThread>(this, backend, ids.value(0), path, FReadStop));
            return true;
        },
        &backend);
    for (auto& reader : started) {
        reader->Start();
        FReaders.push_back(std::move(reader));
    }
}

void TuiHIDData::HidStopRead() {
    // Later readers get a stop of their own; this one stays set for every reader started so far.
    const auto stop = std::exchange(FReadStop, std::make_shared<TuiHidReadStop>());
    stop->Stop();
    for (const auto& reader : FReaders)
        reader->WaitFor();
    FReaders.clear();
}

void TuiHIDData::ReapFinishedReaders() {
    std::erase_if(FReaders, [](const std::shared_ptr<TuiHidDeviceReadThread>& reader) {
        if (!reader->Finished()) return false;
        reader->WaitFor();
        return true;
    });
}

QStringList GetDeviceRegistryPropertyList(const platform::DeviceInfoSet& ADeviceInfoSet,
                                          const platform::DeviceInfoData& ADeviceInfoData,
                                          std::uint32_t AProperty) {
    if (!ADeviceInfoSet.valid) return {};
    const auto it = ADeviceInfoData.multiStringProperties.find(AProperty);
    if (it == ADeviceInfoData.multiStringProperties.end()) return {};
    if (platform::multiStringByteSize(it->second) > PropertyBufferSize) return {};
    QStringList strings;
    for (const QString& s : it->second) {
        if (s.isEmpty()) break; // an empty string ends a multi-string
        strings << s;
    }
    return strings;
}
