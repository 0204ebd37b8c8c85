#include "device/pubunit_tellmark_commands.h"

#include "device/uiHIDData.h"
#include "platform/errors.h"
#include "support/EmulatedMouse.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QByteArray>

#include <sys/wait.h>
#include <unistd.h>

#include <vector>

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

constexpr int F = CommandHeaderFill;

// A report as the emulator logs it: the leading bytes, zero-filled to the report's length.
std::string report(const char* kind, std::vector<int> head, std::size_t length) {
    QByteArray bytes(static_cast<qsizetype>(length), '\0');
    for (std::size_t i = 0; i < head.size(); ++i)
        bytes[static_cast<qsizetype>(i)] = static_cast<char>(head[i]);
    return std::string(kind) + " " + std::to_string(head.at(0)) + " " + bytes.toHex().toStdString();
}

QByteArray pattern(int length, int seed) {
    QByteArray b(length, '\0');
    for (int i = 0; i < length; ++i)
        b[i] = static_cast<char>(seed + 7 * i);
    return b;
}

std::span<const std::uint8_t> bytesOf(const QByteArray& b) {
    return {reinterpret_cast<const std::uint8_t*>(b.constData()), static_cast<std::size_t>(b.size())};
}

TEST(ReportFraming, ReportChosenBySize) {
    struct Case {
        std::size_t size;
        std::uint8_t id;
        std::size_t length;
    };
    for (const Case& c : {Case{0, 2, 16}, Case{8, 2, 16}, Case{9, 2, 16}, Case{14, 2, 16}, Case{16, 2, 16},
                          Case{17, 3, 64}, Case{40, 3, 64}, Case{64, 3, 64}, Case{65, 4, 1024},
                          Case{73, 4, 1024}, Case{392, 4, 1024}, Case{1024, 4, 1024}, Case{1025, 5, 2048},
                          Case{2048, 5, 2048}, Case{2049, 6, 4096}, Case{4096, 6, 4096}, Case{4097, 2, 16}}) {
        EXPECT_EQ(ReportIdForSize(c.size), c.id) << c.size;
        EXPECT_EQ(ReportLengthForId(ReportIdForSize(c.size)), c.length) << c.size;
    }
    for (const std::uint8_t id : {0, 1, 2, 7, 255})
        EXPECT_EQ(ReportLengthForId(id), 16u) << int(id);
}

TEST(ReportFraming, PayloadLengthFromTheOp) {
    struct Case {
        TCommandHeader header;
        std::size_t length;
    };
    for (const Case& c : {
             Case{{DeviceOpWriteBlock, 0x90, 0x00, 0x41, 0x00, 0, 0, 0}, 65},
             Case{{DeviceOpReadBlock, 0x48, 0x09, 0x20, 0x00, 0, 0, 0}, 32},
             Case{{DeviceOpWriteBlock | 0x80, 0x90, 0x00, 0x00, 0x08, 0, 0, 0}, 2048}, // bit 7 does not count
             Case{{0x00, 0x11, 0x05, 0x41, 0x00, 0, 0, 0}, 5},                         // op 0: byte 2
             Case{{0x80, 0x11, 0x05, 0x41, 0x00, 0, 0, 0}, 5},
             Case{{DeviceOpParameter, 1, 2, 0x41, 0x00, 0, 0, 0}, 0},
             Case{{DeviceOpLedPreview, 1, 2, 0x41, 0x00, 0, 0, 0}, 0},
             Case{{5, 1, 2, 0x41, 0x00, 0, 0, 0}, 0},
             Case{{DeviceOpSession | 0x80, 1, 2, 0x41, 0x00, 0, 0, 0}, 0},
             Case{{0x7F, 1, 2, 0x41, 0x00, 0, 0, 0}, 0},
         })
        EXPECT_EQ(CommandPayloadLength(c.header), c.length) << int(c.header[0]);
}

TEST(ReportFraming, HeaderPacksInPlaceAndBack) {
    TCommandHeader h{DeviceOpWriteBlock, 0x40, 0x00, 0x01, 0x00, 0xA5, 0xA6, 0xA7};
    PackReportHeader(2, h, h);
    EXPECT_THAT(h, ElementsAre(2, DeviceOpWriteBlock, 0x40, 0x00, 0x01, 0x00, 0xA5, 0xA6));
    UnpackReportHeader(h, h);
    EXPECT_THAT(h, ElementsAre(DeviceOpWriteBlock, 0x40, 0x00, 0x01, 0x00, 0xA5, 0xA6, 0));

    const TCommandHeader wire{3, 9, 8, 7, 6, 5, 4, 3};
    TCommandHeader out{};
    out.fill(0xEE);
    UnpackReportHeader(wire, out);
    EXPECT_THAT(out, ElementsAre(9, 8, 7, 6, 5, 4, 3, 0));
    EXPECT_THAT(wire, ElementsAre(3, 9, 8, 7, 6, 5, 4, 3));
}

TEST(DeviceCommands, WritesGoOutInTheSmallestReport) {
    kxtest::EmulatedMouse mouse;
    const std::uint8_t one[] = {1};
    EXPECT_EQ(WriteDeviceBlock(*mouse.hid, one, 0x0040), 0u);
    const QByteArray block = pattern(65, 3);
    EXPECT_EQ(WriteDeviceBlock(*mouse.hid, bytesOf(block), 0x0090), 0u);
    EXPECT_EQ(WriteDeviceBlock(*mouse.hid, {}, 0x0100), 0u); // nothing to send

    std::vector<int> blockReport = {4, 2, 0x90, 0x00, 0x41, 0x00, F, F};
    for (char c : block)
        blockReport.push_back(static_cast<std::uint8_t>(c));
    EXPECT_THAT(mouse.reportLines(), ElementsAre(report("set", {2, 2, 0x40, 0x00, 0x01, 0x00, F, F, 1}, 16),
                                                 report("set", blockReport, 1024)));
    EXPECT_EQ(mouse.emu.dump(0x0040, 1), QByteArray(1, 1));
    EXPECT_EQ(mouse.emu.dump(0x0090, 65), block);
}

TEST(DeviceCommands, ShortCommands) {
    kxtest::EmulatedMouse mouse;
    EXPECT_EQ(SendSessionCommand(*mouse.hid, 1, 0), 0u);
    const std::uint8_t params[2] = {1, 3};
    EXPECT_EQ(SendOp1Command(*mouse.hid, params), 0u);
    const std::uint8_t led[6] = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66};
    EXPECT_EQ(SendLedPreviewCommand(*mouse.hid, led), 0u);
    EXPECT_THAT(mouse.reportLines(),
                ElementsAre(report("set", {2, 6, 1, 0}, 16), report("set", {2, 1, 1, 3}, 16),
                            report("set", {2, 4, 0x11, 0x22, 0x33, 0x44, 0x55, 0}, 16)));
}

TEST(DeviceCommands, ReadSetsTheRequestThenGetsTheAnswer) {
    kxtest::EmulatedMouse mouse;
    const QByteArray stored = pattern(32, 40);
    ASSERT_EQ(WriteDeviceBlock(*mouse.hid, bytesOf(stored), 0x0948), 0u);
    mouse.emu.clear();

    std::array<std::uint8_t, 32> data{};
    EXPECT_EQ(ReadDeviceBlock(*mouse.hid, data, 0x0948), 0u);
    EXPECT_THAT(data, ElementsAreArray(bytesOf(stored)));
    const std::vector<std::string> lines = mouse.reportLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], report("set", {2, 3, 0x48, 0x09, 0x20, 0x00, F, F}, 16));
    EXPECT_EQ(lines[1].substr(0, 6), "get 3 ");
    EXPECT_EQ(QByteArray::fromHex(QByteArray::fromStdString(lines[1].substr(6))).mid(8, 32), stored);
}

TEST(DeviceCommands, QueryLeavesTheAnswerInTheRequest) {
    kxtest::EmulatedMouse mouse;
    const QByteArray stored = pattern(5, 1);
    ASSERT_EQ(WriteDeviceBlock(*mouse.hid, bytesOf(stored), 0x0200), 0u);
    TDeviceRequest request = MakeDeviceRequest({DeviceOpReadBlock, 0x00, 0x02, 5, 0, F, F, F});
    EXPECT_EQ(request[0] | request[1] << 8, DeviceCommandTag);
    ASSERT_EQ(QueryDeviceCommand(*mouse.hid, request), 0u);
    // The answer's header in command order (its report id dropped), then the payload.
    EXPECT_THAT(std::span(request).subspan(3, 8), ElementsAre(DeviceOpReadBlock, 0x00, 0x02, 5, 0, F, F, 0));
    EXPECT_THAT(std::span(request).subspan(11, 5), ElementsAreArray(bytesOf(stored)));
}

TEST(DeviceCommands, OpWithBitSevenIsSizedWithoutIt) {
    kxtest::EmulatedMouse mouse;
    TDeviceRequest request = MakeDeviceRequest({DeviceOpWriteBlock | 0x80, 0x00, 0x03, 32, 0, F, F, F});
    EXPECT_EQ(SendDeviceCommand(*mouse.hid, request), 0u);
    const auto reports = mouse.emu.reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].id, 3);
    EXPECT_EQ(reports[0].bytes.size(), 64);
    // The request keeps the header in wire order.
    EXPECT_THAT(std::span(request).subspan(3, 8),
                ElementsAre(3, DeviceOpWriteBlock | 0x80, 0x00, 0x03, 32, 0, F, F));
}

// Writes beyond the payload area and reads whose answer would not fit the request are refused
// before anything is sent, and leave the caller's buffers as they were.
TEST(DeviceCommands, PayloadLimitsAreEnforced) {
    kxtest::EmulatedMouse mouse;
    const QByteArray big = pattern(2049, 9);
    EXPECT_EQ(WriteDeviceBlock(*mouse.hid, bytesOf(big), 0x2000), ERROR_INVALID_PARAMETER);

    std::vector<std::uint8_t> readBuffer(2041, 0xEE);
    EXPECT_EQ(ReadDeviceBlock(*mouse.hid, readBuffer, 0x2000), ERROR_INVALID_PARAMETER);
    EXPECT_THAT(readBuffer, ::testing::Each(0xEE));

    // A hand-made header announcing more payload than the request holds.
    TDeviceRequest request = MakeDeviceRequest({DeviceOpWriteBlock, 0x00, 0x20, 0xB8, 0x0B, F, F, F}); // 3000
    const TDeviceRequest before = request;
    EXPECT_EQ(SendDeviceCommand(*mouse.hid, request), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(request, before);
    TDeviceRequest query = MakeDeviceRequest({DeviceOpReadBlock, 0x00, 0x20, 0xF9, 0x07, F, F, F}); // 2041
    EXPECT_EQ(QueryDeviceCommand(*mouse.hid, query), ERROR_INVALID_PARAMETER);
    EXPECT_THAT(mouse.emu.reports(), IsEmpty());
    EXPECT_EQ(mouse.emu.dump(0x2000, 16), QByteArray(16, '\0'));

    // The largest of each still works.
    const QByteArray most = pattern(2048, 5);
    EXPECT_EQ(WriteDeviceBlock(*mouse.hid, bytesOf(most), 0x2000), 0u);
    std::vector<std::uint8_t> back(2040, 0);
    EXPECT_EQ(ReadDeviceBlock(*mouse.hid, back, 0x2008), 0u);
    EXPECT_THAT(back, ElementsAreArray(bytesOf(most.mid(8))));
    const auto reports = mouse.emu.reports();
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[0].id, 6);
    EXPECT_EQ(reports[2].id, 5);
}

// The device link sets and gets each report on every vendor interface of the mouse in turn: a
// mouse with two of them must answer the read on both, not hand the second an empty answer.
TEST(DeviceCommands, ReadOverTwoVendorInterfacesGetsTheAnswer) {
    kxtest::EmulatedMouse mouse(kxtest::Emulator::Options(2));
    const QByteArray stored = pattern(32, 40);
    ASSERT_EQ(WriteDeviceBlock(*mouse.hid, bytesOf(stored), 0x0948), 0u);
    ASSERT_EQ(mouse.emu.dump(0x0948, 32), stored);

    std::array<std::uint8_t, 32> data{};
    EXPECT_EQ(ReadDeviceBlock(*mouse.hid, data, 0x0948), 0u);
    EXPECT_THAT(data, ElementsAreArray(bytesOf(stored)));
}

TEST(DeviceCommands, FailuresAreReturnedAndReadsTouchNothing) {
    kxtest::EmulatedMouse mouse;
    mouse.emu.unplug();
    const std::uint8_t one[] = {1};
    EXPECT_NE(WriteDeviceBlock(*mouse.hid, one, 0x0040), 0u);
    EXPECT_NE(SendSessionCommand(*mouse.hid, 0, 0), 0u);
    std::array<std::uint8_t, 4> data{9, 9, 9, 9};
    EXPECT_NE(ReadDeviceBlock(*mouse.hid, data, 0x0040), 0u);
    EXPECT_THAT(data, ElementsAre(9, 9, 9, 9));
}

// The monitor and the configuration program read and write the one mouse at the same time. A
// read is a request report and an answer report; another program's read request between them
// would hand this read the other's answer. The device lock keeps each exchange whole.
TEST(DeviceCommands, ReadsOfTwoProcessesDoNotMix) {
    kxtest::EmulatedMouse mouse;
    const QByteArray mine = pattern(32, 1);
    const QByteArray theirs = pattern(32, 100);
    ASSERT_EQ(WriteDeviceBlock(*mouse.hid, bytesOf(mine), 0x1000), 0u);
    ASSERT_EQ(WriteDeviceBlock(*mouse.hid, bytesOf(theirs), 0x3000), 0u);

    int stop[2];
    ASSERT_EQ(::pipe(stop), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The other program: writes and reads of its own until told to stop.
        ::close(stop[1]);
        TuiHIDData hid;
        int wrong = 0;
        const std::uint8_t value[] = {0x42};
        for (int i = 0; i < 100000; ++i) {
            struct timeval now {};
            fd_set fds;
            FD_ZERO(&fds);
            FD_SET(stop[0], &fds);
            if (::select(stop[0] + 1, &fds, nullptr, nullptr, &now) > 0) break;
            WriteDeviceBlock(hid, value, static_cast<std::uint16_t>(0x4000 + i % 64));
            std::array<std::uint8_t, 32> data{};
            if (ReadDeviceBlock(hid, data, 0x3000) != 0 || !std::ranges::equal(data, bytesOf(theirs)))
                ++wrong;
        }
        ::_exit(wrong == 0 ? 0 : 1);
    }
    ::close(stop[0]);
    int wrong = 0;
    for (int i = 0; i < 300; ++i) {
        std::array<std::uint8_t, 32> data{};
        if (ReadDeviceBlock(*mouse.hid, data, 0x1000) != 0 || !std::ranges::equal(data, bytesOf(mine)))
            ++wrong;
    }
    ::close(stop[1]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_EQ(wrong, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other process read another's answer";
}

} // namespace
