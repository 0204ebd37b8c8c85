#include "device/pubunit_tellmark_cpiunit.h"

#include <gtest/gtest.h>

namespace {

// The table is packed: its fields are compared as values (unary +), since the test macros bind
// their arguments by reference.

// Level 0 of a table with these hardware and wanted DPI, its ratios after CalcXYCpiRate.
TEST(CpiUnitRates, RatioPerAxisInPercent) {
    struct Case {
        const char* name;
        std::uint32_t hwX, hwY, wantedX, wantedY;
        std::int16_t rateX, rateY;
    };
    for (const Case& c : {
             Case{"400 on 500", 500, 500, 400, 400, 80, 80},
             Case{"800 on 750", 750, 750, 800, 800, 106, 106},
             Case{"1600 on 1500", 1500, 1500, 1600, 1600, 106, 106},
             Case{"equal", 3500, 3500, 3500, 3500, 100, 100},
             Case{"each axis on its own", 500, 1000, 400, 3500, 80, 350},
             Case{"hardware X 0", 0, 1000, 400, 400, 0, 0},
             Case{"hardware Y 0", 1000, 0, 400, 400, 0, 0},
             Case{"nothing wanted", 1000, 1000, 0, 0, 0, 0},
         }) {
        CPI_UNIT unit{};
        unit.HWCpi[0] = {1, c.hwX, c.hwY};
        unit.STCpi[0] = {1, c.wantedX, c.wantedY};
        CalcXYCpiRate(unit);
        EXPECT_EQ(+unit.XYCpiRate[0].X, c.rateX) << c.name;
        EXPECT_EQ(+unit.XYCpiRate[0].Y, c.rateY) << c.name;
    }
}

// A stored or imported profile can hold values no window of ours would make: a ratio above the
// driver's word would reach it as a negative one.
TEST(CpiUnitRates, ARatioAboveTheWordIsClampedNotWrapped) {
    struct Case {
        std::uint32_t hw, wanted;
        std::int16_t rate;
    };
    for (const Case& c : {Case{1, 400, 32767}, Case{100, 32767, 32767}, Case{100, 32768, 32767},
                          Case{1, 0xFFFFFFFFu, 32767}, Case{100, 32766, 32766}}) {
        CPI_UNIT unit{};
        unit.HWCpi[4] = {1, c.hw, c.hw};
        unit.STCpi[4] = {1, c.wanted, c.wanted};
        CalcXYCpiRate(unit);
        EXPECT_EQ(+unit.XYCpiRate[4].X, c.rate) << c.hw << " " << c.wanted;
        EXPECT_EQ(+unit.XYCpiRate[4].Y, c.rate) << c.hw << " " << c.wanted;
    }
}

TEST(CpiUnitRates, EveryLevelIsComputedAndStaleRatiosAreOverwritten) {
    CPI_UNIT unit{};
    for (int k = 0; k < CpiLevelCount; ++k) {
        unit.HWCpi[k] = {1, 1000, 1000};
        unit.STCpi[k] = {1, static_cast<std::uint32_t>(100 * (k + 1)), 1000};
        unit.XYCpiRate[k] = {-1, -1};
    }
    unit.HWCpi[9] = {0, 0, 0};
    CalcXYCpiRate(unit);
    for (int k = 0; k < 9; ++k) {
        EXPECT_EQ(+unit.XYCpiRate[k].X, 10 * (k + 1)) << k;
        EXPECT_EQ(+unit.XYCpiRate[k].Y, 100) << k;
    }
    EXPECT_EQ(+unit.XYCpiRate[9].X, 0);
    EXPECT_EQ(+unit.XYCpiRate[9].Y, 0);
}

} // namespace
