// The emulator backend of the HID bus: every call is a request to kxmouse-emu over its socket;
// an open interface is a connection of its own.

#include "platform/emuwire.h"
#include "platform/errors.h"
#include "platform/hid.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <deque>

#include <poll.h>
#include <unistd.h>

namespace platform::hid {

namespace {

using emu::MessageReader;
using emu::MessageWriter;
using emu::MsgType;

// Input reports that arrive while a feature request waits for its reply are kept for the next
// read, up to the depth of a kernel HID node's queue; older ones are dropped.
constexpr std::size_t MaxQueuedReports = 64;

class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

std::optional<Collection> collectionOf(const QByteArray& descriptor, std::uint8_t index) {
    auto parsed = parseReportDescriptor(std::span(
        reinterpret_cast<const std::uint8_t*>(descriptor.constData()), std::size_t(descriptor.size())));
    if (index >= parsed.collections.size()) return std::nullopt;
    return std::move(parsed.collections[index]);
}

class EmulatorDevice final : public Device {
public:
    EmulatorDevice(int fd, Collection collection) : fd_(fd), collection_(std::move(collection)) {}

    const Collection& collection() const override { return collection_; }
    int handle() const override { return fd_.get(); }

    std::uint32_t setFeature(std::span<const std::uint8_t> report) override {
        std::uint32_t status = 0;
        // Without a reply, status holds why.
        emu::request(fd_.get(), MessageWriter(MsgType::SetFeature).bytes(report).message(), status,
                     [this](const QByteArray& m) { keepInput(m); });
        return status;
    }

    std::uint32_t getFeature(std::span<std::uint8_t> report) override {
        if (report.empty()) return ERROR_INVALID_PARAMETER;
        std::uint32_t status = 0;
        auto reply = emu::request(
            fd_.get(),
            MessageWriter(MsgType::GetFeature).u8(report[0]).u32(std::uint32_t(report.size())).message(),
            status, [this](const QByteArray& m) { keepInput(m); });
        if (!reply || status != ERROR_SUCCESS) return status;
        const QByteArray answer = reply->bytes();
        if (!reply->ok()) return ERROR_GEN_FAILURE;
        const std::size_t n = std::min(report.size(), std::size_t(answer.size()));
        std::copy_n(reinterpret_cast<const std::uint8_t*>(answer.constData()), n, report.begin());
        std::fill(report.begin() + n, report.end(), 0);
        return ERROR_SUCCESS;
    }

    ReadResult readInput(std::span<std::uint8_t> buffer, const StopSignal& stop) override {
        for (;;) {
            if (stop.isSet()) return {ReadResult::Status::Stopped, 0, 0};
            if (!queued_.empty()) {
                const QByteArray report = std::move(queued_.front());
                queued_.pop_front();
                return deliver(report, buffer);
            }
            std::array<pollfd, 2> p{{{stop.fd(), POLLIN, 0}, {fd_.get(), POLLIN, 0}}};
            if (::poll(p.data(), p.size(), -1) < 0) {
                if (errno == EINTR) continue;
                return {ReadResult::Status::Failed, 0, windowsErrorFromErrno(errno)};
            }
            if (p[0].revents) return {ReadResult::Status::Stopped, 0, 0};
            std::uint32_t error = 0;
            auto message = emu::receiveMessage(fd_.get(), 0, error);
            if (!message) {
                if (error == ERROR_SEM_TIMEOUT) continue;
                return {ReadResult::Status::Failed, 0, error};
            }
            keepInput(*message);
        }
    }

private:
    void keepInput(const QByteArray& message) {
        MessageReader reader(message);
        if (reader.type() != MsgType::Input) return;
        QByteArray report = reader.bytes();
        if (!reader.ok() || report.isEmpty()) return;
        if (queued_.size() == MaxQueuedReports) queued_.pop_front();
        queued_.push_back(std::move(report));
    }

    ReadResult deliver(const QByteArray& report, std::span<std::uint8_t> buffer) const {
        const std::size_t size = std::size_t(report.size());
        const std::size_t length =
            std::min<std::size_t>(buffer.size(), std::max<std::size_t>(size, collection_.inputReportLength));
        const std::size_t copied = std::min(length, size);
        std::copy_n(reinterpret_cast<const std::uint8_t*>(report.constData()), copied, buffer.begin());
        std::fill(buffer.begin() + copied, buffer.begin() + length, 0);
        return {ReadResult::Status::Report, length, 0};
    }

    Fd fd_;
    Collection collection_;
    std::deque<QByteArray> queued_;
};

class EmulatorBackend final : public Backend {
public:
    explicit EmulatorBackend(QString socketPath) : socketPath_(std::move(socketPath)) {}

    std::optional<std::vector<InterfaceInfo>> enumerate() override {
        std::vector<InterfaceInfo> result;
        std::uint32_t error = 0;
        Fd fd(emu::connectTo(socketPath_, error));
        if (fd.get() < 0) return result; // no emulator: no mouse
        std::uint32_t status = 0;
        auto reply = emu::request(fd.get(), MessageWriter(MsgType::List).message(), status);
        if (!reply || status != ERROR_SUCCESS) return result;
        return readEmulatorInterfaces(*reply);
    }

    std::unique_ptr<Device> open(const QString& path, std::uint32_t& error) override {
        const int fd = emu::connectTo(socketPath_, error);
        if (fd < 0) {
            error = ERROR_FILE_NOT_FOUND;
            return nullptr;
        }
        auto device = [&]() -> std::unique_ptr<Device> {
            auto reply = emu::request(fd, MessageWriter(MsgType::Open).text(path).message(), error);
            if (!reply || error != ERROR_SUCCESS) return nullptr;
            const QByteArray descriptor = reply->bytes();
            auto collection = collectionOf(descriptor, reply->u8());
            if (!reply->ok() || !collection) {
                error = ERROR_GEN_FAILURE;
                return nullptr;
            }
            return std::make_unique<EmulatorDevice>(fd, std::move(*collection));
        }();
        if (!device) ::close(fd);
        return device;
    }

private:
    QString socketPath_;
};

} // namespace

std::vector<InterfaceInfo> readEmulatorInterfaces(emu::MessageReader& reply) {
    std::vector<InterfaceInfo> result;
    const std::uint16_t count = reply.u16();
    for (std::uint16_t i = 0; i < count && reply.ok(); ++i) {
        InterfaceInfo info;
        info.path = reply.text();
        info.instanceId = reply.text();
        info.vendorId = reply.u16();
        info.productId = reply.u16();
        const std::uint16_t ids = reply.u16();
        for (std::uint16_t k = 0; k < ids && reply.ok(); ++k)
            info.hardwareIds << reply.text();
        const QByteArray descriptor = reply.bytes();
        const std::uint8_t index = reply.u8();
        auto collection = collectionOf(descriptor, index);
        if (!reply.ok()) break;
        if (!collection) continue;
        info.collection = std::move(*collection);
        result.push_back(std::move(info));
    }
    return result;
}

std::shared_ptr<Backend> makeEmulatorBackend(const QString& socketPath) {
    return std::make_shared<EmulatorBackend>(socketPath);
}

} // namespace platform::hid
