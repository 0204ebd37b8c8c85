// The conversion on hand-made recordings: what the hook cannot be made to record through its
// feed (exact repeats, unknown steps) and what the record keeps of the macro before.

#include "config/macrofrm_convert.h"

#include "macrofrm_fixture.h"

namespace {

using namespace macrotest;

struct Step {
    int type; // 0 delay, 1 key, other: unknown
    int state;
    int value;
    int extended;
};

TMacroKeyList recording(const std::vector<Step>& steps) {
    TMacroKeyList list;
    for (const Step& s : steps) {
        auto object = std::make_unique<TMacroKeyObject>();
        object->FMacroKey.nKeyType = static_cast<uint16_t>(s.type);
        object->FMacroKey.nKeyState = static_cast<uint16_t>(s.state);
        object->FMacroKey.nKeyValue = static_cast<uint16_t>(s.value);
        object->FMacroKey.nKeyValueExtended = static_cast<uint16_t>(s.extended);
        list.AddObject(QString(), std::move(object));
    }
    return list;
}

TEST(ConvertMacroRecording, DropsOnlyExactRepeatsAndUnknownSteps) {
    const TMacroKeyList recorded = recording({{1, 1, 0x41, 0},
                                              {1, 1, 0x41, 0}, // the same press again: dropped
                                              {9, 1, 0x42, 0}, // unknown step: dropped
                                              {0, 0, 0, 0},    // a gap of 0 ms becomes 10
                                              {1, 1, 0x41, 1}, // extended: another key
                                              {1, 0, 0x41, 0}});
    TMacroRecordOptions options;
    const TMACROKEYINFO macro = ConvertMacroRecording(recorded, options, TMACROKEYINFO{});
    EXPECT_EQ(actionsOf(macro), (std::vector<std::string>{"+65", "10", "+65e", "-65"}));
    EXPECT_EQ(macro.nAutoAddDelay, 1);
}

TEST(ConvertMacroRecording, KeepsNameIndexAndVersionAndClearsTheSlotsOfBefore) {
    TMACROKEYINFO before = macroNamed("Old", std::vector<TMACROKEY>(40, keyAction(1, 0x43)), 1);
    before.nMacroIndex = 3;
    before.nLoopCount = 9;
    TMacroRecordOptions options;
    options.AutoDelay = false;
    options.Loop = false;
    options.LoopCount = 5;
    const TMACROKEYINFO macro =
        ConvertMacroRecording(recording({{1, 1, 0x44, 0}, {0, 0, 300, 0}, {1, 0, 0x44, 0}}), options, before);
    EXPECT_EQ(actionsOf(macro), (std::vector<std::string>{"+68", "-68"}));
    EXPECT_EQ(nameOf(macro), "Old");
    EXPECT_EQ(macro.nMacroIndex, 3);
    EXPECT_EQ(macro.Version, MacroFileVersion);
    EXPECT_EQ(macro.nLoopCount, 0) << "loop off";
    EXPECT_EQ(macro.nAutoAddDelay, 0);
    for (int i = 2; i < MacroActionCapacity; ++i)
        ASSERT_EQ(macro.MacroList[i].nKeyType, 0) << "slot " << i;

    options.Loop = true;
    EXPECT_EQ(ConvertMacroRecording(recording({}), options, before).nLoopCount, 5);
}

} // namespace
