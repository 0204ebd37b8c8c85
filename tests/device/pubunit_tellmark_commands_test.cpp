#include "device/pubunit_tellmark_commands.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using ::testing::ElementsAre;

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

} // namespace
