#pragma once
// The emulated mouse: its HID interfaces, its memory and the firmware side of its command
// protocol, what its own mode key changes before it reports it, and the log of every feature
// report it saw. No I/O here; the server drives it.

#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "platform/hiddescriptor.h"

namespace emu {

struct MouseOptions {
    int vendorInterfaces = 1;            // interfaces with the vendor collection 0xFFA0/1
    QStringList hardwareIds;             // of every vendor interface; empty: made from the USB ids
    std::size_t maxFeatureLength = 4096; // the vendor collection's largest feature report
    // A line on standard error for each parameter command, light preview and write bracket the
    // mouse takes; off, only plugs, unplugs and errors are said.
    bool commandLines = true;
};

struct Interface {
    QString path;
    QStringList hardwareIds;
    QByteArray descriptor; // the report descriptor holding this interface's collection (index 0)
    platform::hid::Collection collection;
    bool vendor = false;
};

class Mouse {
public:
    static constexpr std::uint16_t VendorId = 0x4B58;
    static constexpr std::uint16_t ProductId = 0x0001;
    static constexpr std::uint16_t Revision = 0x0100;
    static constexpr std::size_t MemorySize = 0x10000; // every 16-bit address
    static constexpr const char* InstanceId = "kxmouse-emu";

    explicit Mouse(const MouseOptions& options);

    const std::vector<Interface>& interfaces() const { return interfaces_; }
    bool plugged() const { return plugged_; }
    void setPlugged(bool plugged) { plugged_ = plugged; }
    std::optional<std::size_t> interfaceByPath(const QString& path) const;

    // A feature report set on interface i (id byte first): 0 or the Windows error code.
    std::uint32_t setFeature(std::size_t i, std::span<const std::uint8_t> report);
    // A feature report got from interface i: 0 and the whole report in out, or the error code.
    std::uint32_t getFeature(std::size_t i, std::uint8_t id, std::size_t length, QByteArray& out);

    // The input report (id byte first, zero-filled to the collection's length) that interfaces
    // with that input id send for "input ID HEX"; nullopt with why when it cannot be sent.
    std::optional<QByteArray> inputReport(std::uint8_t id, const QByteArray& data, QString& why) const;
    // What the mouse did itself before it sends that input report: report 8 with the data 01 00
    // or 01 01 tells of a switch to mode 1 or 2 by its own mode key, so its active-mode byte
    // (0x0040) takes 0 or 1 first, as a read of it then answers.
    void reportedInput(std::uint8_t id, const QByteArray& data);

    QByteArray memory(std::size_t address, std::size_t length) const;
    QString reportsText() const; // one "set|get <id> <length> <hex>" line per report
    void clearReports();

private:
    struct PendingRead {
        QByteArray header; // the seven header bytes the answer repeats
        std::size_t address;
        std::size_t length;
    };
    void keep(bool set, std::span<const std::uint8_t> report);
    std::uint32_t runCommand(std::size_t i, std::span<const std::uint8_t> report);
    bool offersFeature(const Interface& i, std::uint8_t id) const;
    bool blockInRange(std::span<const std::uint8_t> report, std::size_t& address, std::size_t& length) const;

    std::vector<Interface> interfaces_;
    std::vector<std::uint8_t> memory_ = std::vector<std::uint8_t>(MemorySize, 0);
    bool plugged_ = true;
    // Per interface: a read is answered on the interface that was asked, so a device link that
    // sets and gets on every vendor interface in turn gets the answer from each.
    std::vector<std::optional<PendingRead>> pendingRead_;

    // The state the other ops leave in the mouse.
    std::uint8_t lastParameters_[2] = {0, 0};
    std::uint8_t ledPreview_[5] = {0, 0, 0, 0, 0};
    bool writeOpen_ = false;
    std::size_t maxFeatureLength_;
    bool commandLines_;

    struct Seen {
        bool set;
        QByteArray report;
    };
    std::deque<Seen> seen_; // the oldest leave from the front, one at a time, once the log is full
    std::size_t seenBytes_ = 0;
    std::size_t droppedReports_ = 0;
};

} // namespace emu
