#include "device/pubunit_tellmark_dpi.h"

#include <gtest/gtest.h>

namespace {

TEST(CpiSteps, NearestStepAndIndex) {
    struct Case {
        std::uint32_t value;
        std::uint32_t step;
        int index;
    };
    for (const Case& c :
         {Case{0, 250, 0}, Case{100, 250, 0}, Case{250, 250, 0}, Case{375, 250, 0}, Case{376, 500, 1},
          Case{400, 500, 1}, Case{800, 750, 2}, Case{1375, 1250, 4}, Case{1376, 1500, 5}, Case{1600, 1500, 5},
          Case{1625, 1500, 5}, Case{1626, 1750, 6}, Case{3375, 3250, 12}, Case{3376, 3500, 13},
          Case{3500, 3500, 13}, Case{3600, 3500, 13}, Case{0xFFFFFFFFu, 3500, 13}}) {
        EXPECT_EQ(NearestCpiStep(c.value), c.step) << c.value;
        EXPECT_EQ(NearestCpiStepIndex(c.value), c.index) << c.value;
    }
}

TEST(CpiSteps, LevelStepIndexUsesTheLargerAxis) {
    EXPECT_EQ(CpiLevelStepIndex(0, 800), 0);
    EXPECT_EQ(CpiLevelStepIndex(800, 0), 0);
    EXPECT_EQ(CpiLevelStepIndex(400, 1600), 5);
    EXPECT_EQ(CpiLevelStepIndex(1600, 400), 5);
    EXPECT_EQ(CpiLevelStepIndex(3500, 3500), 13);
    EXPECT_EQ(PickNearerStep(1000, 1250, 1125), 1000u);
    EXPECT_EQ(PickNearerStep(1000, 1250, 1126), 1250u);
    EXPECT_EQ(MaxOfTwo(7, 3), 7u);
}

} // namespace
