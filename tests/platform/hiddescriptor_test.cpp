#include "platform/hiddescriptor.h"

#include <gtest/gtest.h>

#include <vector>

using namespace platform::hid;

namespace {

using Bytes = std::vector<std::uint8_t>;

ReportDescriptor parse(const Bytes& b) {
    return parseReportDescriptor(b);
}

// A plain three-button mouse without report ids.
const Bytes PlainMouse = {0x05, 0x01, 0x09, 0x02, 0xA1, 0x01, 0x09, 0x01, 0xA1, 0x00, 0x05, 0x09, 0x19,
                          0x01, 0x29, 0x03, 0x15, 0x00, 0x25, 0x01, 0x95, 0x03, 0x75, 0x01, 0x81, 0x02,
                          0x95, 0x01, 0x75, 0x05, 0x81, 0x01, 0x05, 0x01, 0x09, 0x30, 0x09, 0x31, 0x09,
                          0x38, 0x15, 0x81, 0x25, 0x7F, 0x75, 0x08, 0x95, 0x03, 0x81, 0x06, 0xC0, 0xC0};

// A gaming mouse: pointer (report 1: 8 buttons, 16-bit X/Y, wheel), consumer control (report 3,
// a 16-bit array) and the vendor collection 0xFFA0/1 (features 2 and 4, inputs 7 and 8, output 9).
const Bytes GamingMouse = {
    // pointer
    0x05, 0x01, 0x09, 0x02, 0xA1, 0x01, 0x85, 0x01, 0x09, 0x01, 0xA1, 0x00, 0x05, 0x09, 0x19, 0x01, 0x29,
    0x08, 0x15, 0x00, 0x25, 0x01, 0x95, 0x08, 0x75, 0x01, 0x81, 0x02, 0x05, 0x01, 0x16, 0x01, 0x80, 0x26,
    0xFF, 0x7F, 0x75, 0x10, 0x95, 0x02, 0x09, 0x30, 0x09, 0x31, 0x81, 0x06, 0x15, 0x81, 0x25, 0x7F, 0x75,
    0x08, 0x95, 0x01, 0x09, 0x38, 0x81, 0x06, 0xC0, 0xC0,
    // consumer control
    0x05, 0x0C, 0x09, 0x01, 0xA1, 0x01, 0x85, 0x03, 0x15, 0x00, 0x26, 0xFF, 0x03, 0x19, 0x00, 0x2A, 0xFF,
    0x03, 0x75, 0x10, 0x95, 0x01, 0x81, 0x00, 0xC0,
    // vendor
    0x06, 0xA0, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x15, 0x00, 0x26, 0xFF, 0x00, 0x75, 0x08, 0x85, 0x02, 0x09,
    0x01, 0x95, 0x0F, 0xB1, 0x02, 0x85, 0x04, 0x09, 0x01, 0x96, 0xFF, 0x03, 0xB1, 0x02, 0x85, 0x07, 0x09,
    0x01, 0x95, 0x07, 0x81, 0x02, 0x85, 0x08, 0x09, 0x01, 0x95, 0x07, 0x81, 0x02, 0x85, 0x09, 0x09, 0x01,
    0x95, 0x1F, 0x91, 0x02, 0xC0};

TEST(HidDescriptor, PlainMouseIsOneCollectionWithoutReportIds) {
    const auto d = parse(PlainMouse);
    EXPECT_TRUE(d.error.isEmpty()) << d.error.toStdString();
    EXPECT_FALSE(d.usesReportIds);
    ASSERT_EQ(d.collections.size(), 1u);
    const Collection& c = d.collections[0];
    EXPECT_EQ(c.number, 1);
    EXPECT_EQ(c.usage, (Usage{0x01, 0x02}));
    EXPECT_EQ(c.inputReportLength, 5); // id byte + 3 button bits, 5 padding bits, X, Y, wheel
    EXPECT_EQ(c.outputReportLength, 0);
    EXPECT_EQ(c.featureReportLength, 0);
    EXPECT_EQ(c.inputReportIds, std::vector<std::uint8_t>{0});
    EXPECT_EQ(maxButtonUsages(c), 3u);
}

TEST(HidDescriptor, GamingMouseGivesEachTopLevelCollectionItsOwnReports) {
    const auto d = parse(GamingMouse);
    EXPECT_TRUE(d.error.isEmpty()) << d.error.toStdString();
    EXPECT_TRUE(d.usesReportIds);
    ASSERT_EQ(d.collections.size(), 3u);

    struct Expected {
        Usage usage;
        int input, output, feature;
        std::vector<std::uint8_t> inputIds;
        std::size_t buttons;
    };
    const Expected expected[] = {
        {{0x01, 0x02}, 7, 0, 0, {1}, 8},
        {{0x0C, 0x01}, 3, 0, 0, {3}, 1},
        {{0xFFA0, 0x01}, 8, 32, 1024, {7, 8}, 0}, // 8-bit values are not buttons
    };
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const Collection& c = d.collections[i];
        EXPECT_EQ(c.number, int(i) + 1);
        EXPECT_EQ(c.usage, expected[i].usage);
        EXPECT_EQ(c.inputReportLength, expected[i].input);
        EXPECT_EQ(c.outputReportLength, expected[i].output);
        EXPECT_EQ(c.featureReportLength, expected[i].feature);
        EXPECT_EQ(c.inputReportIds, expected[i].inputIds);
        EXPECT_EQ(maxButtonUsages(c), expected[i].buttons);
    }
}

TEST(HidDescriptor, ButtonUsagesReadsBitsAndArrays) {
    const auto plain = parse(PlainMouse).collections.at(0);
    const std::uint8_t leftAndMiddle[] = {0x00, 0x05, 0x10, 0xF0, 0x01};
    EXPECT_EQ(buttonUsages(plain, leftAndMiddle), (std::vector<Usage>{{0x09, 1}, {0x09, 3}}));

    const auto gaming = parse(GamingMouse);
    const std::uint8_t button8[] = {0x01, 0x80, 0, 0, 0, 0, 0};
    EXPECT_EQ(buttonUsages(gaming.collections[0], button8), (std::vector<Usage>{{0x09, 8}}));
    const std::uint8_t otherReport[] = {0x02, 0xFF, 0, 0, 0, 0, 0};
    EXPECT_TRUE(buttonUsages(gaming.collections[0], otherReport).empty());

    const std::uint8_t volumeUp[] = {0x03, 0xE9, 0x00};
    EXPECT_EQ(buttonUsages(gaming.collections[1], volumeUp), (std::vector<Usage>{{0x0C, 0xE9}}));
    const std::uint8_t nothing[] = {0x03, 0x00, 0x00}; // usage 0: no control
    EXPECT_TRUE(buttonUsages(gaming.collections[1], nothing).empty());
    const std::uint8_t outOfRange[] = {0x03, 0x00, 0x04}; // 0x400 > logical maximum
    EXPECT_TRUE(buttonUsages(gaming.collections[1], outOfRange).empty());

    const std::uint8_t shortReport[] = {0x01}; // bits beyond the report are not read
    EXPECT_TRUE(buttonUsages(gaming.collections[0], shortReport).empty());
}

TEST(HidDescriptor, MalformedDescriptorsAreRefusedWithoutHarm) {
    const Bytes collectionStart = {0x06, 0xA0, 0xFF, 0x09, 0x01, 0xA1, 0x01};
    auto inCollection = [&](Bytes middle) {
        Bytes b = collectionStart;
        b.insert(b.end(), middle.begin(), middle.end());
        b.push_back(0xC0);
        return b;
    };
    struct Case {
        const char* name;
        Bytes bytes;
    };
    Bytes deep;
    for (int i = 0; i < 40; ++i)
        deep.insert(deep.end(), {0xA1, 0x00});
    const Case cases[] = {
        {"truncated item", {0x05}},
        {"truncated four-byte item", {0x07, 0x01, 0x00}},
        {"truncated long item", {0xFE, 0x05}},
        {"end without collection", {0xC0}},
        {"collection not closed", collectionStart},
        {"report id 0", inCollection({0x85, 0x00})},
        {"pop without push", inCollection({0xB4})},
        {"report count in the billions",
         inCollection({0x75, 0x20, 0x97, 0xFF, 0xFF, 0xFF, 0xFF, 0x81, 0x02})},
        {"element wider than 32 bits", inCollection({0x75, 0x40, 0x95, 0x01, 0x81, 0x02})},
        {"collections nested too deeply", deep},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto d = parse(c.bytes);
        EXPECT_FALSE(d.error.isEmpty());
        EXPECT_TRUE(d.collections.empty());
    }

    // A usage range of four billion usages is bounded, not expanded.
    const auto wide = parse(
        inCollection({0x1B, 0, 0, 0, 0, 0x2B, 0xFF, 0xFF, 0xFF, 0xFF, 0x75, 0x01, 0x95, 0x08, 0x81, 0x02}));
    ASSERT_EQ(wide.collections.size(), 1u);
    EXPECT_LE(wide.collections[0].fields.at(0).usages.size(), 1024u);

    // What completed before a fault is kept.
    Bytes tail = PlainMouse;
    tail.push_back(0xC0);
    const auto partial = parse(tail);
    EXPECT_FALSE(partial.error.isEmpty());
    ASSERT_EQ(partial.collections.size(), 1u);
    EXPECT_EQ(partial.collections[0].inputReportLength, 5);
}

} // namespace
