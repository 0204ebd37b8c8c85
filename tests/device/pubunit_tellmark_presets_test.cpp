#include "device/pubunit_tellmark_functions.h"
#include "device/pubunit_tellmark_presets.h"
#include "device/uiKeyCode.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

bool sameBytes(const auto& a, const auto& b) {
    static_assert(sizeof a == sizeof b);
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(KeyPresets, BasicAndAdvancedCombinations) {
    struct Case {
        bool basic;
        int entry;
        std::uint16_t modifier, key;
    };
    for (const Case& c :
         {Case{true, 0, MOD_CONTROL, 0x58}, Case{true, 3, MOD_CONTROL, 0x41},
          Case{true, 7, MOD_CONTROL, 0x53}, Case{true, 8, 0, 0}, Case{true, 49, 0, 0},
          Case{false, 0, MOD_ALT, 0x09}, Case{false, 1, MOD_ALT, 0x73}, Case{false, 2, MOD_WIN, 0x45},
          Case{false, 5, MOD_WIN, 0x4C}, Case{false, 6, 0, 0}}) {
        TCOMBOKEYINFO out;
        std::memset(&out, 0xAB, sizeof out);
        (c.basic ? GetBasicComboKey : GetAdvancedComboKey)(c.entry, out);
        EXPECT_TRUE(sameBytes(out, MakeComboKeyInfo(c.modifier, c.key, 0, 0, 0)))
            << c.basic << " " << c.entry;
    }
}

TEST(KeyPresets, MediaKeysCarryConsumerUsages) {
    struct Case {
        int entry;
        std::uint16_t usage;
    };
    for (const Case& c : {Case{0, 0xCD}, Case{1, 0xB7}, Case{2, 0xB6}, Case{3, 0xB5}, Case{4, 0xE9},
                          Case{5, 0xEA}, Case{6, 0xE2}, Case{7, 0x183}, Case{8, 0}}) {
        THID_CODE_INFO out;
        std::memset(&out, 0xAB, sizeof out);
        GetMediaKeyHidCode(c.entry, out);
        EXPECT_EQ(out.nKeyValue1, c.usage) << c.entry;
        EXPECT_EQ(out.nKeyValue2, 0) << c.entry;
        EXPECT_EQ(out.nModifier, 0) << c.entry;
    }
    // Every media menu item has an entry, and its row sends device code 14.
    for (const TFUNCTIONCODEINFO& row : FunctionCodeTable)
        if (row.MenuCode >= MenuCodeFirstMediaKey && row.MenuCode < MenuCodeFirstMediaKey + 7) {
            THID_CODE_INFO out{};
            GetMediaKeyHidCode(row.MenuCode - MenuCodeFirstMediaKey, out);
            EXPECT_NE(out.nKeyValue1, 0) << row.MenuCode;
            EXPECT_EQ(row.HWCode, HWCodeMedia);
        }
}

TEST(KeyPresets, EntriesOutsideTheTablesLeaveTheRecordAlone) {
    for (int entry : {-1, -50, PresetTableSize, 1000}) {
        TCOMBOKEYINFO combo;
        std::memset(&combo, 0xAB, sizeof combo);
        const TCOMBOKEYINFO comboBefore = combo;
        GetBasicComboKey(entry, combo);
        GetAdvancedComboKey(entry, combo);
        EXPECT_TRUE(sameBytes(combo, comboBefore)) << entry;

        THID_CODE_INFO hid;
        std::memset(&hid, 0xAB, sizeof hid);
        const THID_CODE_INFO hidBefore = hid;
        GetMediaKeyHidCode(entry, hid);
        EXPECT_TRUE(sameBytes(hid, hidBefore)) << entry;
    }
}

TEST(KeyPresets, MakeRecords) {
    const TCOMBOKEYINFO combo = MakeComboKeyInfo(MOD_SHIFT | MOD_CONTROL, 0x41, 225, 0x0D, 1);
    EXPECT_EQ(combo.nModifier, 6);
    EXPECT_EQ(combo.nKeyValue1, 0x41);
    EXPECT_EQ(combo.nKey1Extended, 225);
    EXPECT_EQ(combo.nKeyValue2, 0x0D);
    EXPECT_EQ(combo.nKey2Extended, 1);

    const THID_CODE_INFO hid = MakeHidCodeInfo(MOD_CONTROL, 0x41, 0, 0x0D, 1);
    EXPECT_EQ(hid.nModifier, MOD_CONTROL) << "the Windows bits, not the HID modifier byte";
    EXPECT_EQ(hid.nKeyValue1, 0x04);
    EXPECT_EQ(hid.nKeyValue2, 0x58);
    const THID_CODE_INFO none = MakeHidCodeInfo(0, 0x10, 0, 0xFFFF, 0);
    EXPECT_EQ(none.nKeyValue1, 0) << "generic Shift has no usage";
    EXPECT_EQ(none.nKeyValue2, 0) << "out of range";
}

} // namespace
