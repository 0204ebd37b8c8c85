#include "device/pubunit_tellmark_encoders.h"
#include "device/pubunit_tellmark_functions.h"
#include "device/uiKeyCode.h"
#include "support/DeviceProfiles.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using Bytes = std::vector<std::uint8_t>;

Bytes buttonEntry(const TButtonBlock& block, int button) {
    const auto at = block.begin() + 1 + 4 * button;
    return Bytes(at, at + 4);
}

Bytes bytesAt(const TMacroImage& image, std::size_t at, std::size_t n) {
    return Bytes(image.begin() + static_cast<std::ptrdiff_t>(at),
                 image.begin() + static_cast<std::ptrdiff_t>(at + n));
}

std::int32_t slotLength(const TMacroImage& image, std::size_t slot) {
    const std::size_t at = MacroImageLengthsAt + 4 * slot;
    return static_cast<std::int32_t>(image[at] | image[at + 1] << 8 | image[at + 2] << 16 |
                                     image[at + 3] << 24);
}

Bytes encodeAction(std::uint16_t type, std::uint16_t state, std::uint8_t v1, std::uint8_t v2) {
    std::array<std::uint8_t, 3> out{0xEE, 0xEE, 0xEE};
    EncodeMacroAction(type, state, v1, out, v2);
    return Bytes(out.begin(), out.end());
}

TEST(ButtonBlock, FactoryDefaultPreparedForTheMouse) {
    auto p = kxtest::newFactoryProfile();
    kxtest::prepareForDevice(*p);
    TButtonBlock block{};
    block.fill(0xEE);
    EncodeButtonBlock(*p, block);

    Bytes expected = {8, 1, 0, 0, 0, 2, 0, 0, 0,    3, 0, 0, 0,    4, 0, 0, 0,
                      5, 0, 0, 0, 9, 0, 0, 0, 0x0A, 0, 0, 0, 0x0D, 0, 0, 0};
    expected.resize(ButtonBlockSize, 0);
    EXPECT_THAT(block, ElementsAreArray(expected));
}

TEST(ButtonBlock, ParametersByFunctionCode) {
    struct Case {
        const char* what;
        void (*set)(TBUTTONFUNCINFO&);
        Bytes entry;
    };
    const Case cases[] = {
        {"wheel code", [](TBUTTONFUNCINFO& b) { b.HWFuncCode = 11, b.ParamValue = 7; }, {11, 7, 0, 0}},
        {"fixed entry", [](TBUTTONFUNCINFO& b) { b.HWFuncCode = 13, b.ParamValue = 7; }, {13, 0, 0, 0}},
        {"media",
         [](TBUTTONFUNCINFO& b) {
             b.HWFuncCode = 14, b.MediaKey.nKeyValue1 = 0xCD, b.MediaKey.nKeyValue2 = 0x12;
         },
         {14, 0, 0xCD, 0x12}},
        {"combination Ctrl+Shift+A, right arrow",
         [](TBUTTONFUNCINFO& b) {
             b.HWFuncCode = 15;
             b.ComboKey = TCOMBOKEYINFO{'A', 0, 0x27, 1, MOD_CONTROL | MOD_SHIFT};
         },
         {15, 0x03, 0x04, 0x4F}},
        {"single key Enter",
         [](TBUTTONFUNCINFO& b) {
             b.HWFuncCode = 16, b.SingleKey = TSINGLEKEYINFO{0x0D, 0};
         },
         {16, 0, 0x28, 0}},
        {"rapid fire",
         [](TBUTTONFUNCINFO& b) {
             b.HWFuncCode = 18, b.FireKey = TFIREKEYINFO{5, 300};
         },
         {18, 5, 0x2C, 0x01}},
        {"colour",
         [](TBUTTONFUNCINFO& b) {
             b.HWFuncCode = 19;
             b.HWColor[0] = 1, b.HWColor[1] = 2, b.HWColor[2] = 3;
         },
         {19, 1, 2, 3}},
        {"DPI switch carries nothing",
         [](TBUTTONFUNCINFO& b) {
             b.HWFuncCode = 8, b.SingleKey = TSINGLEKEYINFO{0x0D, 0};
         },
         {8, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        auto p = kxtest::newProfile();
        p->ConfigInfo.ButtonCount = 2;
        c.set(p->ConfigInfo.ButtonFuncInfo[1]);
        TButtonBlock block{};
        EncodeButtonBlock(*p, block);
        EXPECT_EQ(buttonEntry(block, 1), c.entry) << c.what;
        EXPECT_EQ(block[0], 2) << c.what;
    }
}

TEST(ButtonBlock, ValuesThatDoNotFitOneByteAreSentAsNothing) {
    // The mail key's usage lies on the Consumer page (0x18A): cut to a byte it would be 0x8A,
    // another key altogether.
    auto p = kxtest::newProfile();
    p->ConfigInfo.ButtonCount = 3;
    TBUTTONFUNCINFO* b = p->ConfigInfo.ButtonFuncInfo;
    b[0].HWFuncCode = HWCodeSingleKey;
    b[0].SingleKey = TSINGLEKEYINFO{0xB4, 1};
    b[1].HWFuncCode = HWCodeComboKey;
    b[1].ComboKey = TCOMBOKEYINFO{0xB4, 1, 'A', 0, MOD_ALT};
    b[2].HWFuncCode = HWCodeRapidFire;
    b[2].FireKey = TFIREKEYINFO{300, 10};
    TButtonBlock block{};
    EncodeButtonBlock(*p, block);
    EXPECT_EQ(buttonEntry(block, 0), (Bytes{16, 0, 0, 0}));
    EXPECT_EQ(buttonEntry(block, 1), (Bytes{15, 0x04, 0, 0x04}));
    EXPECT_EQ(buttonEntry(block, 2), (Bytes{18, 0, 10, 0}));
}

TEST(ButtonBlock, ButtonCountIsClampedToTheButtonRecords) {
    for (const int stored : {20, 0x7FFFFFFF}) {
        auto p = kxtest::newProfile();
        p->ConfigInfo.ButtonCount = stored;
        for (auto& b : p->ConfigInfo.ButtonFuncInfo)
            b.HWFuncCode = HWCodeLeftClick;
        TButtonBlock block{};
        EncodeButtonBlock(*p, block);
        EXPECT_EQ(block[0], 15) << stored;
        EXPECT_EQ(buttonEntry(block, 14), (Bytes{1, 0, 0, 0})) << stored;
        EXPECT_THAT(Bytes(block.begin() + 61, block.end()), ElementsAre(0, 0, 0, 0)) << stored;
    }
    auto p = kxtest::newProfile();
    p->ConfigInfo.ButtonCount = -4;
    p->ConfigInfo.ButtonFuncInfo[0].HWFuncCode = HWCodeLeftClick;
    TButtonBlock block{};
    block.fill(0xEE);
    EncodeButtonBlock(*p, block);
    EXPECT_THAT(block, ::testing::Each(0));
}

// Every stored field that the encoders narrow to a byte, given a value wider than that byte:
// a field with a range is clamped into it, any other field is sent as 0. Cut to its low bits each
// of these values would reach the mouse as another value (CurrentCPIIndex 257 as level 1,
// function code 0x111 as a macro, a macro action of type 0x104 as a key).
Bytes encodedButton1(const TMOUSEPROFILEINFO& p) {
    TButtonBlock block{};
    EncodeButtonBlock(p, block);
    return buttonEntry(block, 1);
}

Bytes encodedButtonCount(const TMOUSEPROFILEINFO& p) {
    TButtonBlock block{};
    EncodeButtonBlock(p, block);
    return {block[0]};
}

Bytes encodedConfigHeadAndLevel0(const TMOUSEPROFILEINFO& p) {
    TConfigBlock block{};
    EncodeConfigBlock(p, block);
    return Bytes(block.begin(), block.begin() + 5);
}

Bytes encodedFirstMacroAction(const TMOUSEPROFILEINFO& p) {
    TMacroImage image{};
    EncodeMacroImage(p, image);
    return bytesAt(image, 0, 3);
}

Bytes encodedWheelByte(const TMOUSEPROFILEINFO& p) {
    return {MakeWheelByte(p.ConfigInfo.HWVWheelValue, p.ConfigInfo.WheelLedOnOff)};
}

TEST(NarrowedFields, WideStoredValuesAreNotCutIntoOtherValues) {
    struct Case {
        const char* field;
        void (*set)(TMOUSEPROFILEINFO&);
        Bytes (*encode)(const TMOUSEPROFILEINFO&);
        Bytes expected;
    };
    const Case cases[] = {
        {"ButtonCount 0x10F",
         [](TMOUSEPROFILEINFO& p) { p.ConfigInfo.ButtonCount = 0x10F; },
         encodedButtonCount,
         {15}},
        {"ButtonCount -1",
         [](TMOUSEPROFILEINFO& p) { p.ConfigInfo.ButtonCount = -1; },
         encodedButtonCount,
         {0}},
        {"HWFuncCode 0x111",
         [](TMOUSEPROFILEINFO& p) { p.ConfigInfo.ButtonFuncInfo[1].HWFuncCode = 0x111; },
         encodedButton1,
         {0, 0, 0, 0}},
        {"HWFuncCode -1",
         [](TMOUSEPROFILEINFO& p) { p.ConfigInfo.ButtonFuncInfo[1].HWFuncCode = -1; },
         encodedButton1,
         {0, 0, 0, 0}},
        {"HWFuncCode 0x110 with a single key",
         [](TMOUSEPROFILEINFO& p) {
             p.ConfigInfo.ButtonFuncInfo[1].HWFuncCode = 0x110;
             p.ConfigInfo.ButtonFuncInfo[1].SingleKey = TSINGLEKEYINFO{0x0D, 0};
         },
         encodedButton1,
         {0, 0, 0, 0}},
        {"wheel ParamValue 0x107",
         [](TMOUSEPROFILEINFO& p) {
             p.ConfigInfo.ButtonFuncInfo[1].HWFuncCode = HWCodeWheelUp;
             p.ConfigInfo.ButtonFuncInfo[1].ParamValue = 0x107;
         },
         encodedButton1,
         {11, 0, 0, 0}},
        {"MediaKey 0x1CD, 0x112",
         [](TMOUSEPROFILEINFO& p) {
             p.ConfigInfo.ButtonFuncInfo[1].HWFuncCode = HWCodeMedia;
             p.ConfigInfo.ButtonFuncInfo[1].MediaKey = THID_CODE_INFO{0x1CD, 0x112, 0};
         },
         encodedButton1,
         {14, 0, 0, 0}},
        {"ComboKey nModifier 0x101",
         [](TMOUSEPROFILEINFO& p) {
             p.ConfigInfo.ButtonFuncInfo[1].HWFuncCode = HWCodeComboKey;
             p.ConfigInfo.ButtonFuncInfo[1].ComboKey = TCOMBOKEYINFO{'A', 0, 'B', 0, 0x101};
         },
         encodedButton1,
         {15, 0, 0x04, 0x05}},
        {"ComboKey key with a Consumer usage",
         [](TMOUSEPROFILEINFO& p) {
             p.ConfigInfo.ButtonFuncInfo[1].HWFuncCode = HWCodeComboKey;
             p.ConfigInfo.ButtonFuncInfo[1].ComboKey = TCOMBOKEYINFO{'A', 0, 0xB4, 1, MOD_SHIFT};
         },
         encodedButton1,
         {15, 0x02, 0x04, 0}},
        {"SingleKey virtual key 0x141",
         [](TMOUSEPROFILEINFO& p) {
             p.ConfigInfo.ButtonFuncInfo[1].HWFuncCode = HWCodeSingleKey;
             p.ConfigInfo.ButtonFuncInfo[1].SingleKey = TSINGLEKEYINFO{0x141, 0};
         },
         encodedButton1,
         {16, 0, 0, 0}},
        {"FireKey nLoopCount 0x105",
         [](TMOUSEPROFILEINFO& p) {
             p.ConfigInfo.ButtonFuncInfo[1].HWFuncCode = HWCodeRapidFire;
             p.ConfigInfo.ButtonFuncInfo[1].FireKey = TFIREKEYINFO{0x105, 0x0203};
         },
         encodedButton1,
         {18, 0, 0x03, 0x02}},
        {"CPILevel 0x103",
         [](TMOUSEPROFILEINFO& p) { p.ConfigInfo.CPILevel = 0x103; },
         encodedConfigHeadAndLevel0,
         {10, 1, 1, 3, 3}},
        {"CurrentCPIIndex 257",
         [](TMOUSEPROFILEINFO& p) { p.ConfigInfo.CurrentCPIIndex = 257; },
         encodedConfigHeadAndLevel0,
         {4, 9, 1, 3, 3}},
        {"CurrentCPIIndex -1",
         [](TMOUSEPROFILEINFO& p) { p.ConfigInfo.CurrentCPIIndex = -1; },
         encodedConfigHeadAndLevel0,
         {4, 0, 1, 3, 3}},
        {"CPIState Enabled 0x100",
         [](TMOUSEPROFILEINFO& p) { p.ConfigInfo.CPIState[0].Enabled = 0x100; },
         encodedConfigHeadAndLevel0,
         {4, 1, 1, 3, 3}},
        {"macro action type 0x104",
         [](TMOUSEPROFILEINFO& p) { p.MacroKeyInfoList.MacroInfos[0].MacroList[0].nKeyType = 0x104; },
         encodedFirstMacroAction,
         {0x80, 'A', 0}},
        {"macro action type 0x106 (not a delay)",
         [](TMOUSEPROFILEINFO& p) {
             TMACROKEY& key = p.MacroKeyInfoList.MacroInfos[0].MacroList[0];
             key = TMACROKEY{0x106, 0, {}};
             SetMacroKeyWord(key, 1000);
         },
         encodedFirstMacroAction,
         {0, 0xE8, 0x03}},
        {"macro key with a Consumer usage",
         [](TMOUSEPROFILEINFO& p) {
             TMACROKEY& key = p.MacroKeyInfoList.MacroInfos[0].MacroList[0];
             key.nKeyValue = 0xB4, key.nKeyExtended = 1;
         },
         encodedFirstMacroAction,
         {0x84, 0, 1}},
        {"HWVWheelValue -1",
         [](TMOUSEPROFILEINFO& p) { p.ConfigInfo.HWVWheelValue = -1; },
         encodedWheelByte,
         {0x80}},
        {"HWVWheelValue -128",
         [](TMOUSEPROFILEINFO& p) { p.ConfigInfo.HWVWheelValue = -128; },
         encodedWheelByte,
         {0x80}},
    };
    for (const Case& c : cases) {
        // A plain profile around the field: two left-click buttons, a macro of one key press on
        // button 0 (down A, up A), level 0 enabled at 800 DPI, four levels with level 1 current, the light
        // on.
        auto p = kxtest::newProfile();
        p->ConfigInfo.ButtonCount = 2;
        p->ConfigInfo.ButtonFuncInfo[1].HWFuncCode = HWCodeLeftClick;
        kxtest::assignMacro(*p, 0, kxtest::makeMacro(3, 2));
        p->ConfigInfo.CPIState[0] = TCPISTATE{800, 800, 1};
        p->ConfigInfo.CPILevel = 4;
        p->ConfigInfo.CurrentCPIIndex = 1;
        p->ConfigInfo.WheelLedOnOff = 1;
        c.set(*p);
        EXPECT_EQ(c.encode(*p), c.expected) << c.field;
    }
}

TEST(MacroEncoding, LoopingMacroOfTenActions) {
    auto p = kxtest::newProfile();
    p->ConfigInfo.ButtonCount = 8;
    kxtest::assignMacro(*p, 2, kxtest::makeMacro(4, 10, 3));
    TButtonBlock block{};
    EncodeButtonBlock(*p, block);
    EXPECT_EQ(buttonEntry(block, 2), (Bytes{17, 0, 33, 0}));

    TMacroImage image{};
    EncodeMacroImage(*p, image);
    EXPECT_EQ(slotLength(image, 0), 33);
    EXPECT_EQ(bytesAt(image, 0, 6), (Bytes{0x84, 0x04, 0, 0x04, 0x04, 0})); // down A, up A
    EXPECT_EQ(bytesAt(image, 30, 3), (Bytes{7, 3, 0}));
    EXPECT_THAT(bytesAt(image, 33, MacroImageLengthsAt - 33), ::testing::Each(0));
    for (std::size_t k = 1; k < MacroSlotCount; ++k)
        EXPECT_EQ(slotLength(image, k), 0);
}

TEST(MacroEncoding, Actions) {
    struct Case {
        std::uint16_t type, state;
        std::uint8_t v1, v2;
        Bytes out;
    };
    const Case cases[] = {
        {6, 0, 0xE8, 0x03, {6, 100, 0}},     // 1,000 ms
        {6, 0, 15, 0, {6, 2, 0}},            // halves go to the even neighbour
        {6, 0, 25, 0, {6, 2, 0}},            //
        {6, 0, 35, 0, {6, 4, 0}},            //
        {6, 0, 16, 0, {6, 2, 0}},            //
        {6, 0, 0xFF, 0xFF, {6, 0x9A, 0x19}}, // 65,535 ms -> 6,554
        {4, 1, 0x04, 0, {0x84, 0x04, 0}},    // key down
        {4, 0, 0x04, 0, {0x04, 0x04, 0}},    // key up
        {1, 1, 0x02, 0x07, {0x81, 0x02, 0x07}},
        {4, 2, 0x04, 0, {0, 0, 0}}, // no such state
        {4, 257, 0x04, 0, {0, 0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(encodeAction(c.type, c.state, c.v1, c.v2), c.out)
            << c.type << "/" << c.state << "/" << int(c.v1);
}

TEST(MacroEncoding, KeyActionsCarryTheKeysHidUsage) {
    auto p = kxtest::newProfile();
    p->ConfigInfo.ButtonCount = 1;
    TMACROKEYINFO m = kxtest::makeMacro(0, 4);
    m.MacroList[2].nKeyValue = 0xB4; // mail key down: a Consumer usage, no keyboard encoding
    m.MacroList[2].nKeyExtended = 1;
    m.MacroList[3] = TMACROKEY{MacroKeyTypeDelay, 0, {}};
    SetMacroKeyWord(m.MacroList[3], 1000);
    kxtest::assignMacro(*p, 0, m);
    TMacroImage image{};
    EncodeMacroImage(*p, image);
    // The second value byte of a key action is its extended flag.
    EXPECT_EQ(bytesAt(image, 0, 12), (Bytes{0x84, 0x04, 0, 0x04, 0x04, 0, 0x84, 0, 1, 6, 100, 0}));
}

TEST(MacroEncoding, SlotsFollowTheFirstButtonOfEachMacro) {
    auto p = kxtest::newProfile();
    p->ConfigInfo.ButtonCount = 8;
    kxtest::assignMacro(*p, 0, kxtest::makeMacro(9, 0)); // listed, but named by no button
    p->ConfigInfo.ButtonFuncInfo[0] = TBUTTONFUNCINFO{};
    p->ConfigInfo.ButtonFuncInfo[0].HWFuncCode = HWCodeLeftClick;
    kxtest::assignMacro(*p, 1, kxtest::makeMacro(7, 2));
    kxtest::assignMacro(*p, 3, kxtest::makeMacro(3, 4));
    kxtest::assignMacro(*p, 4, kxtest::makeMacro(7, 2));
    kxtest::assignMacro(*p, 6, kxtest::makeMacro(5, 6, 1));

    TButtonBlock block{};
    EncodeButtonBlock(*p, block);
    EXPECT_EQ(buttonEntry(block, 1), (Bytes{17, 0, 6, 0}));
    EXPECT_EQ(buttonEntry(block, 3), (Bytes{17, 1, 12, 0}));
    EXPECT_EQ(buttonEntry(block, 4), (Bytes{17, 0, 6, 0}));
    EXPECT_EQ(buttonEntry(block, 6), (Bytes{17, 2, 21, 0}));

    TMacroImage image{};
    EncodeMacroImage(*p, image);
    EXPECT_EQ(slotLength(image, 0), 6);
    EXPECT_EQ(slotLength(image, 1), 12);
    EXPECT_EQ(slotLength(image, 2), 21);
    EXPECT_EQ(slotLength(image, 3), 0);
    EXPECT_EQ(bytesAt(image, 2 * MacroSlotSize + 18, 3), (Bytes{7, 1, 0}));
    EXPECT_THAT(bytesAt(image, 3 * MacroSlotSize, 2 * MacroSlotSize), ::testing::Each(0));
}

// With more than ten buttons the button block and the macro image must agree on the slots: a
// macro on button 11 is in the image, in the slot its button names.
TEST(MacroEncoding, SlotsOfButtonBlockAndImageAgreeBeyondButtonTen) {
    auto p = kxtest::newProfile();
    p->ConfigInfo.ButtonCount = 12;
    for (int i = 0; i < 12; ++i)
        p->ConfigInfo.ButtonFuncInfo[i].HWFuncCode = HWCodeLeftClick;
    kxtest::assignMacro(*p, 11, kxtest::makeMacro(4, 2));
    kxtest::assignMacro(*p, 3, kxtest::makeMacro(8, 4));

    TButtonBlock block{};
    EncodeButtonBlock(*p, block);
    EXPECT_EQ(buttonEntry(block, 3), (Bytes{17, 0, 12, 0}));
    EXPECT_EQ(buttonEntry(block, 11), (Bytes{17, 1, 6, 0}));

    TMacroImage image{};
    EncodeMacroImage(*p, image);
    EXPECT_EQ(slotLength(image, 0), 12);
    EXPECT_EQ(slotLength(image, 1), 6);
    EXPECT_EQ(bytesAt(image, MacroSlotSize, 6), (Bytes{0x84, 0x04, 0, 0x04, 0x04, 0}));
}

// The mouse has five macro slots a mode. A sixth and seventh distinct macro get no slot: their
// buttons are sent as Disable, the image stays within its five slots and the other buttons keep
// their functions.
TEST(MacroEncoding, MacrosBeyondTheFiveSlots) {
    auto p = kxtest::newProfile();
    p->ConfigInfo.ButtonCount = 8;
    for (int i = 0; i < 7; ++i)
        kxtest::assignMacro(*p, i, kxtest::makeMacro(static_cast<std::uint16_t>(10 + i), 2, 0));
    p->ConfigInfo.ButtonFuncInfo[7].HWFuncCode = 13;

    TButtonBlock block{};
    EncodeButtonBlock(*p, block);
    EXPECT_EQ(block[0], 8);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(buttonEntry(block, i), (Bytes{17, static_cast<std::uint8_t>(i), 6, 0})) << i;
    EXPECT_EQ(buttonEntry(block, 5), (Bytes{14, 0, 0, 0}));
    EXPECT_EQ(buttonEntry(block, 6), (Bytes{14, 0, 0, 0}));
    EXPECT_EQ(buttonEntry(block, 7), (Bytes{13, 0, 0, 0}));

    TMacroImage image{};
    EncodeMacroImage(*p, image);
    for (std::size_t k = 0; k < MacroSlotCount; ++k) {
        EXPECT_EQ(slotLength(image, k), 6) << k;
        EXPECT_EQ(bytesAt(image, k * MacroSlotSize, 6), (Bytes{0x84, 0x04, 0, 0x04, 0x04, 0})) << k;
    }
}

// A full macro that loops: the slot holds 127 actions and the loop action, and the next slot is
// untouched. Stored counts beyond the action array are clamped.
TEST(MacroEncoding, ActionCountsAreClampedToTheSlot) {
    auto p = kxtest::newProfile();
    p->ConfigInfo.ButtonCount = 8;
    kxtest::assignMacro(*p, 0, kxtest::makeMacro(1, 128, 2));
    kxtest::assignMacro(*p, 1, kxtest::makeMacro(2, 2));
    TMACROKEYINFO huge = kxtest::makeMacro(3, 128);
    huge.MacroListCount = 100000;
    kxtest::assignMacro(*p, 2, huge);
    TMACROKEYINFO negative = kxtest::makeMacro(4, 2);
    negative.MacroListCount = -7;
    kxtest::assignMacro(*p, 3, negative);

    EXPECT_EQ(MacroDeviceActionCount(p->ConfigInfo.ButtonFuncInfo[0].MacroInfo), 128);
    EXPECT_EQ(MacroDeviceActionCount(huge), 128);
    EXPECT_EQ(MacroDeviceActionCount(negative), 0);

    TButtonBlock block{};
    EncodeButtonBlock(*p, block);
    EXPECT_EQ(buttonEntry(block, 0), (Bytes{17, 0, 0x80, 0x01}));
    EXPECT_EQ(buttonEntry(block, 2), (Bytes{17, 2, 0x80, 0x01}));
    EXPECT_EQ(buttonEntry(block, 3), (Bytes{17, 3, 0, 0}));

    TMacroImage image{};
    EncodeMacroImage(*p, image);
    EXPECT_EQ(slotLength(image, 0), 384);
    EXPECT_EQ(bytesAt(image, 378, 6), (Bytes{0x84, 0x0F, 0, 7, 2, 0})); // action 127 (down L), loop
    EXPECT_EQ(bytesAt(image, MacroSlotSize, 6), (Bytes{0x84, 0x04, 0, 0x04, 0x04, 0}));
    EXPECT_EQ(slotLength(image, 1), 6);
    EXPECT_EQ(slotLength(image, 2), 384);
    EXPECT_EQ(slotLength(image, 3), 0);
}

TEST(MacroEncoding, MacroListCountIsClamped) {
    auto p = kxtest::newProfile();
    p->ConfigInfo.ButtonCount = 1;
    kxtest::assignMacro(*p, 0, kxtest::makeMacro(5, 2));
    p->MacroKeyInfoList.nMacroInfoCount = 0xFFFF;
    TMacroImage image{};
    EncodeMacroImage(*p, image);
    EXPECT_EQ(slotLength(image, 0), 6);
}

TEST(ConfigBlock, LevelsAndStepNumbers) {
    auto p = kxtest::newFactoryProfile();
    p->ConfigInfo.CPIState[4] = TCPISTATE{400, 1600, 1};
    p->ConfigInfo.CPIState[5] = TCPISTATE{800, 800, 0}; // disabled: no steps
    p->ConfigInfo.CPIState[9] = TCPISTATE{0, 3500, 1};  // an axis not set: the first step
    p->ConfigInfo.CPIState[10] = TCPISTATE{3500, 3500, 1};
    p->ConfigInfo.HWCPIState[0] = TCPISTATE{3500, 3500, 1}; // the hardware values are not sent
    TConfigBlock block{};
    block.fill(0xEE);
    EncodeConfigBlock(*p, block);
    EXPECT_THAT(block, ElementsAre(4, 1,                                 //
                                   1, 2, 2, 1, 3, 3, 1, 6, 6, 1, 14, 14, // 400, 800, 1600, 3500
                                   1, 6, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1));
}

TEST(SharedBytes, ReportRateWheelAndLight) {
    auto p = kxtest::newProfile();
    const std::pair<std::uint16_t, std::uint8_t> rates[] = {{125, 8}, {250, 4}, {500, 2}, {1000, 1}, {0, 8}};
    for (const auto& [rate, code] : rates) {
        p->ConfigInfo.ReportRate = rate;
        EXPECT_EQ(GetReportRateCode(*p), code) << rate;
    }
    EXPECT_EQ(MakeReportRateByte(8, 1), 0x18);
    EXPECT_EQ(MakeWheelByte(1, 1), 0x81);
    // Values wider than their bits are brought into range, not cut: a wheel value of 0x85 is the
    // largest the wheel byte holds, a report-rate code of 0x18 is no code.
    EXPECT_EQ(MakeWheelByte(0x85, 0), 0x7F);
    EXPECT_EQ(MakeReportRateByte(0x18, 1), 0x10);

    const TLEDCONFIG led{255, 0, 0, 3, 2, 7};
    TLedBlock out{};
    MakeDeviceLedConfig(255 - led.R, 255 - led.G, 255 - led.B, out, led);
    EXPECT_THAT(out, ElementsAre(255, 255, 0, 3, 2, 7));
}

TEST(ProfileHelpers, SwapAndListIndex) {
    auto p = kxtest::newProfile();
    p->ConfigInfo.ButtonFuncInfo[3].HWFuncCode = 5;
    p->ConfigInfo.ButtonFuncInfo[4].HWFuncCode = 4;
    p->ConfigInfo.ButtonFuncInfo[4].MacroInfo.MacroListCount = 9;
    SwapButtonFuncInfo(*p, 3, 4);
    EXPECT_EQ(p->ConfigInfo.ButtonFuncInfo[3].HWFuncCode, 4);
    EXPECT_EQ(p->ConfigInfo.ButtonFuncInfo[3].MacroInfo.MacroListCount, 9);
    EXPECT_EQ(p->ConfigInfo.ButtonFuncInfo[4].HWFuncCode, 5);
    SwapButtonFuncInfo(*p, 3, 15); // outside the records: nothing changes
    SwapButtonFuncInfo(*p, -1, 3);
    EXPECT_EQ(p->ConfigInfo.ButtonFuncInfo[3].HWFuncCode, 4);

    const int list[] = {7, 3, 9};
    EXPECT_EQ(ListIndexOrZero(list, 9), 2);
    EXPECT_EQ(ListIndexOrZero(list, 3), 1);
    EXPECT_EQ(ListIndexOrZero(list, 4), 0);
    EXPECT_EQ(ListIndexOrZero({}, 7), 0);
}

} // namespace
