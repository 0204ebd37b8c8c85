#include "device/pubunit_tellmark_functions.h"

#include <gtest/gtest.h>

#include <set>

namespace {

const TFUNCTIONCODEINFO* rowOfMenuCode(std::int32_t menuCode) {
    for (const TFUNCTIONCODEINFO& row : FunctionCodeTable)
        if (row.MenuCode == menuCode) return &row;
    return nullptr;
}

TEST(FunctionCodeTable, RowsAreNumberedAndMenuCodesUnique) {
    std::set<std::int32_t> menuCodes;
    for (int i = 0; i < FunctionCodeCount; ++i) {
        EXPECT_EQ(FunctionCodeTable[static_cast<std::size_t>(i)].Index, i);
        EXPECT_TRUE(menuCodes.insert(FunctionCodeTable[static_cast<std::size_t>(i)].MenuCode).second) << i;
    }
}

TEST(FunctionCodeTable, MenuCodesMapToRowsAndDeviceCodes) {
    struct Case {
        std::int32_t menu;
        int row;
        std::int32_t hw;
    };
    for (const Case& c : {Case{1, 0, 1}, Case{2, 1, 2}, Case{3, 2, 3},
                          // forward and backward cross over between the columns
                          Case{4, 3, 5}, Case{5, 4, 4}, Case{6, 5, 16}, Case{7, 6, 15}, Case{801, 7, 15},
                          Case{808, 14, 15}, Case{901, 15, 15}, Case{906, 20, 15}, Case{1001, 21, 14},
                          Case{1003, 23, 14}, Case{1007, 27, 14}, Case{11, 28, 17}, Case{12, 29, 8},
                          Case{13, 30, 9}, Case{14, 31, 10}, Case{15, 32, 18}, Case{16, 33, 14}}) {
        const TFUNCTIONCODEINFO* row = rowOfMenuCode(c.menu);
        ASSERT_NE(row, nullptr) << c.menu;
        EXPECT_EQ(row->Index, c.row) << c.menu;
        EXPECT_EQ(row->HWCode, c.hw) << c.menu;
    }
    EXPECT_EQ(rowOfMenuCode(8), nullptr) << "a group item is no function";
    EXPECT_EQ(rowOfMenuCode(809), nullptr);
}

} // namespace
