#include "platform/hiddescriptor.h"

#include <algorithm>
#include <map>
#include <memory>
#include <utility>

namespace platform::hid {

namespace {

// Bounds that keep a hostile descriptor from sizing anything large. Real descriptors stay far
// below them (the kernel caps a descriptor at 4,096 bytes).
constexpr std::size_t MaxUsagesPerField = 1024;
constexpr std::size_t MaxLocalUsages = 4096;
constexpr int MaxGlobalStack = 16;
constexpr int MaxCollectionDepth = 32;
constexpr std::uint64_t MaxReportBits = 65535ull * 8; // a report length is a 16-bit count

struct Globals {
    std::uint16_t usagePage = 0;
    std::int32_t logicalMin = 0;
    std::int32_t logicalMax = 0;
    std::uint32_t reportSize = 0;
    std::uint32_t reportCount = 0;
    std::uint8_t reportId = 0;
};

struct UsageRange {
    std::uint32_t first;
    std::uint32_t last;
};

struct Locals {
    std::vector<UsageRange> usages;
    std::size_t usageCount = 0;
    bool haveMin = false;
    std::uint32_t usageMin = 0;

    void clear() { *this = Locals{}; }
};

std::uint32_t unsignedData(const std::uint8_t* p, int size) {
    std::uint32_t v = 0;
    for (int i = 0; i < size; ++i)
        v |= std::uint32_t(p[i]) << (8 * i);
    return v;
}

std::int32_t signedData(const std::uint8_t* p, int size) {
    const std::uint32_t v = unsignedData(p, size);
    switch (size) {
    case 1:
        return std::int8_t(v);
    case 2:
        return std::int16_t(v);
    case 4:
        return std::int32_t(v);
    default:
        return 0;
    }
}

// A usage written with fewer than four bytes takes the current usage page.
std::uint32_t extendedUsage(std::uint32_t value, int size, std::uint16_t page) {
    return size == 4 ? value : (std::uint32_t(page) << 16) | (value & 0xFFFF);
}

class Parser {
public:
    explicit Parser(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    ReportDescriptor run() {
        std::size_t pos = 0;
        while (pos < bytes_.size() && result_.error.isEmpty()) {
            const std::uint8_t prefix = bytes_[pos];
            if (prefix == 0xFE) { // long item: skipped, as no HID usage defines one
                if (pos + 3 > bytes_.size()) {
                    fail("truncated long item");
                    break;
                }
                pos += 3 + bytes_[pos + 1];
                continue;
            }
            const int size = (prefix & 0x03) == 3 ? 4 : (prefix & 0x03);
            if (pos + 1 + size > bytes_.size()) {
                fail("truncated item");
                break;
            }
            item(prefix & 0xFC, bytes_.data() + pos + 1, size);
            pos += 1 + size;
        }
        if (depth_ != 0) fail("collection not closed");
        return finish();
    }

private:
    // Stops the parse at the first fault.
    void fail(const char* why) {
        if (result_.error.isEmpty()) result_.error = QString::fromLatin1(why);
    }

    ReportDescriptor finish() {
        if (current_) current_.reset(); // an unfinished collection is dropped
        for (Collection& c : result_.collections) {
            std::uint64_t longest[3] = {0, 0, 0};
            for (const ReportField& f : c.fields) {
                const auto bits = reportBits_[{int(f.kind), f.reportId}];
                longest[int(f.kind)] = std::max<std::uint64_t>(longest[int(f.kind)], (bits + 7) / 8 + 1);
                if (f.kind == ReportKind::Input) c.inputReportIds.push_back(f.reportId);
            }
            c.inputReportLength = std::uint16_t(std::min<std::uint64_t>(longest[0], 0xFFFF));
            c.outputReportLength = std::uint16_t(std::min<std::uint64_t>(longest[1], 0xFFFF));
            c.featureReportLength = std::uint16_t(std::min<std::uint64_t>(longest[2], 0xFFFF));
            std::sort(c.inputReportIds.begin(), c.inputReportIds.end());
            c.inputReportIds.erase(std::unique(c.inputReportIds.begin(), c.inputReportIds.end()),
                                   c.inputReportIds.end());
        }
        return std::move(result_);
    }

    void item(std::uint8_t tag, const std::uint8_t* data, int size) {
        const std::uint32_t u = unsignedData(data, size);
        switch (tag) {
        // Main items
        case 0x80: // Input
            mainItem(ReportKind::Input, u);
            break;
        case 0x90: // Output
            mainItem(ReportKind::Output, u);
            break;
        case 0xB0: // Feature
            mainItem(ReportKind::Feature, u);
            break;
        case 0xA0: // Collection
            if (depth_ >= MaxCollectionDepth) {
                fail("collections nested too deeply");
                return;
            }
            if (depth_ == 0) {
                current_ = std::make_unique<Collection>();
                current_->number = int(result_.collections.size()) + 1;
                const std::uint32_t first = locals_.usages.empty() ? 0 : locals_.usages.front().first;
                current_->usage = {std::uint16_t(first >> 16), std::uint16_t(first & 0xFFFF)};
            }
            ++depth_;
            locals_.clear();
            break;
        case 0xC0: // End Collection
            if (depth_ == 0) {
                fail("end of a collection that was not opened");
                return;
            }
            if (--depth_ == 0 && current_) {
                result_.collections.push_back(std::move(*current_));
                current_.reset();
            }
            locals_.clear();
            break;
        // Global items
        case 0x04:
            globals_.usagePage = std::uint16_t(u);
            break;
        case 0x14:
            globals_.logicalMin = signedData(data, size);
            break;
        case 0x24:
            globals_.logicalMax = signedData(data, size);
            break;
        case 0x74:
            globals_.reportSize = u;
            break;
        case 0x84:
            if (u == 0 || u > 0xFF) {
                fail("report id out of range");
                return;
            }
            globals_.reportId = std::uint8_t(u);
            result_.usesReportIds = true;
            break;
        case 0x94:
            globals_.reportCount = u;
            break;
        case 0xA4: // Push
            if (stack_.size() >= MaxGlobalStack) {
                fail("global item stack too deep");
                return;
            }
            stack_.push_back(globals_);
            break;
        case 0xB4: // Pop
            if (stack_.empty()) {
                fail("pop without push");
                return;
            }
            globals_ = stack_.back();
            stack_.pop_back();
            break;
        // Local items
        case 0x08:
            addUsages(extendedUsage(u, size, globals_.usagePage), extendedUsage(u, size, globals_.usagePage));
            break;
        case 0x18:
            locals_.haveMin = true;
            locals_.usageMin = extendedUsage(u, size, globals_.usagePage);
            break;
        case 0x28:
            if (locals_.haveMin) {
                const std::uint32_t last = extendedUsage(u, size, globals_.usagePage);
                if (last >= locals_.usageMin) addUsages(locals_.usageMin, last);
                locals_.haveMin = false;
            }
            break;
        default: // physical values, units, designators, strings, delimiters: not needed here
            break;
        }
    }

    void addUsages(std::uint32_t first, std::uint32_t last) {
        if (locals_.usageCount >= MaxLocalUsages) return;
        const std::uint64_t n = std::uint64_t(last) - first + 1;
        locals_.usages.push_back({first, last});
        locals_.usageCount += std::size_t(std::min<std::uint64_t>(n, MaxLocalUsages));
    }

    void mainItem(ReportKind kind, std::uint32_t flags) {
        if (!current_) { // a data item outside every collection belongs to none
            locals_.clear();
            return;
        }
        const std::uint64_t bits = std::uint64_t(globals_.reportSize) * globals_.reportCount;
        auto& total = reportBits_[{int(kind), globals_.reportId}];
        if (globals_.reportSize > 32 || total + bits > MaxReportBits) {
            fail("report too large");
            return;
        }
        ReportField f;
        f.kind = kind;
        f.reportId = globals_.reportId;
        f.bitOffset = std::uint32_t(total);
        f.bitSize = globals_.reportSize;
        f.count = globals_.reportCount;
        f.flags = flags;
        f.logicalMin = globals_.logicalMin;
        f.logicalMax = globals_.logicalMax;
        for (const UsageRange& r : locals_.usages) {
            for (std::uint64_t x = r.first; x <= r.last && f.usages.size() < MaxUsagesPerField; ++x)
                f.usages.push_back(std::uint32_t(x));
        }
        total += bits;
        current_->fields.push_back(std::move(f));
        locals_.clear();
    }

    std::span<const std::uint8_t> bytes_;
    ReportDescriptor result_;
    Globals globals_;
    std::vector<Globals> stack_;
    Locals locals_;
    int depth_ = 0;
    std::unique_ptr<Collection> current_;
    std::map<std::pair<int, int>, std::uint64_t> reportBits_;
};

// Reads an element of bitSize bits at bitOffset (after the id byte); false when it lies beyond
// the report.
bool readBits(std::span<const std::uint8_t> data, std::uint64_t bitOffset, std::uint32_t bitSize,
              std::uint32_t& out) {
    if (bitSize == 0 || bitSize > 32 || bitOffset + bitSize > std::uint64_t(data.size()) * 8) return false;
    std::uint32_t v = 0;
    for (std::uint32_t i = 0; i < bitSize; ++i) {
        const std::uint64_t b = bitOffset + i;
        if (data[b / 8] & (1u << (b % 8))) v |= 1u << i;
    }
    out = v;
    return true;
}

Usage toUsage(std::uint32_t extended) {
    return {std::uint16_t(extended >> 16), std::uint16_t(extended & 0xFFFF)};
}

std::uint32_t usageAt(const ReportField& f, std::size_t i) {
    if (f.usages.empty()) return 0;
    return i < f.usages.size() ? f.usages[i] : f.usages.back();
}

} // namespace

bool Collection::hasInputReport(std::uint8_t id) const {
    return std::binary_search(inputReportIds.begin(), inputReportIds.end(), id);
}

ReportDescriptor parseReportDescriptor(std::span<const std::uint8_t> bytes) {
    return Parser(bytes).run();
}

std::size_t maxButtonUsages(const Collection& collection) {
    std::size_t n = 0;
    for (const ReportField& f : collection.fields)
        if (f.kind == ReportKind::Input && f.isButton()) n += f.count;
    return n;
}

std::vector<Usage> buttonUsages(const Collection& collection, std::span<const std::uint8_t> report) {
    std::vector<Usage> on;
    if (report.empty()) return on;
    const std::uint8_t id = report[0];
    const auto data = report.subspan(1);
    for (const ReportField& f : collection.fields) {
        if (f.kind != ReportKind::Input || f.reportId != id || !f.isButton()) continue;
        for (std::uint32_t i = 0; i < f.count; ++i) {
            std::uint32_t v = 0;
            if (!readBits(data, std::uint64_t(f.bitOffset) + std::uint64_t(i) * f.bitSize, f.bitSize, v))
                break;
            if (f.isVariable()) {
                if (v) on.push_back(toUsage(usageAt(f, i)));
                continue;
            }
            // An array element holds the index of the usage that is on; outside the logical
            // range it holds none.
            std::int64_t value = v;
            if (f.logicalMin < 0 && f.bitSize < 32 && (v & (1u << (f.bitSize - 1))))
                value = std::int64_t(v) - (std::int64_t(1) << f.bitSize);
            if (value < f.logicalMin || value > f.logicalMax) continue;
            const std::uint64_t index = std::uint64_t(value - f.logicalMin);
            if (index >= f.usages.size()) continue;
            const std::uint32_t usage = f.usages[std::size_t(index)];
            if (usage & 0xFFFF) on.push_back(toUsage(usage));
        }
    }
    return on;
}

} // namespace platform::hid
