// Recording in the macro manager: keys fed through the hook library, turned into the macro
// when Stop is pressed, with the live preview meanwhile.

#include "macrofrm_fixture.h"

namespace {

using namespace macrotest;

struct RecordCase {
    const char* name;
    bool autoDelay;
    bool customDelay;
    int fixedDelay;
    std::vector<MacroManagerTest::Key> keys;
    std::vector<std::string> actions; // stored in the macro
    QStringList preview;              // rows while recording
};

class MacroRecordingTable : public MacroManagerTest, public ::testing::WithParamInterface<RecordCase> {};

TEST_P(MacroRecordingTable, StoresTheRecordingUnderTheDelayOptions) {
    const RecordCase& c = GetParam();
    setList({macroNamed("Jump", {}, 1)});
    QStringList preview;
    TMACROKEYINFO stored{};
    run([&](TFrmMacro& w) {
        if (c.customDelay) {
            kxtest::click(w.BtnCustomDelay);
            ASSERT_TRUE(w.NumBoxDelay->isEnabled());
            w.NumBoxDelay->setValue(c.fixedDelay);
        }
        if (!c.autoDelay) kxtest::click(w.BtnAutoDelay);
        ASSERT_EQ(w.BtnAutoDelay->isPressed(), c.autoDelay);
        startRecording(w);
        play(c.keys);
        preview = rowTexts(w.ListBoxMacroKey);
        EXPECT_EQ(w.lableTotalActions->text(), QString::number(preview.size())) << "while recording";
        kxtest::click(w.BtnMacroStop);
        stored = selectedMacro(w);
        EXPECT_EQ(w.lableTotalActions->text(), QString::number(actionsOf(stored).size())) << "the macro stored";
    });
    EXPECT_EQ(actionsOf(stored), c.actions);
    EXPECT_EQ(stored.nAutoAddDelay, c.autoDelay ? 1 : 0);
    EXPECT_EQ(preview, c.preview);
}

INSTANTIATE_TEST_SUITE_P(
    Table, MacroRecordingTable,
    ::testing::Values(
        RecordCase{"DelaysOn",
                   true,
                   false,
                   0,
                   {{1000, KEY_A, 1}, {1300, KEY_A, 0}},
                   {"+65", "300", "-65"},
                   {"ListItemKeyDown:A", "ListItemDelay:300", "ListItemKeyUp:A"}},
        RecordCase{"FixedDelayOf50",
                   true,
                   true,
                   50,
                   {{1000, KEY_A, 1}, {1300, KEY_A, 0}},
                   {"+65", "50", "-65"},
                   {"ListItemKeyDown:A", "ListItemDelay:50", "ListItemKeyUp:A"}},
        RecordCase{"DelaysOff",
                   false,
                   false,
                   0,
                   {{1000, KEY_A, 1}, {1300, KEY_A, 0}},
                   {"+65", "-65"},
                   {"ListItemKeyDown:A", "ListItemKeyUp:A"}},
        RecordCase{"GapOf4msIsStoredAs10",
                   true,
                   false,
                   0,
                   {{1000, KEY_A, 1}, {1004, KEY_A, 0}},
                   {"+65", "10", "-65"},
                   {"ListItemKeyDown:A", "ListItemDelay:4", "ListItemKeyUp:A"}},
        RecordCase{"GapOf12sIsStoredThoughThePreviewShowsNoRow",
                   true,
                   false,
                   0,
                   {{1000, KEY_A, 1}, {13000, KEY_A, 0}},
                   {"+65", "12000", "-65"},
                   {"ListItemKeyDown:A", "ListItemKeyUp:A"}},
        // The literal rule compares state * 32 + extended * 8 + code: 32 + 65 == 0 + 97.
        RecordCase{"PressOf65AndReleaseOf97AreBothKept",
                   false,
                   false,
                   0,
                   {{1000, KEY_A, 1}, {1100, KEY_KP1, 0}},
                   {"+65", "-97"},
                   {"ListItemKeyDown:A", "ListItemKeyUp:NUMPAD 1"}},
        // 32 + 8 + 45 (Insert, extended) == 32 + 53 (the key 5).
        RecordCase{"ExtendedKeyAndPlainKeyEightHigherAreBothKept",
                   false,
                   false,
                   0,
                   {{1000, KEY_INSERT, 1}, {1100, KEY_5, 1}, {1200, KEY_5, 0}, {1300, KEY_INSERT, 0}},
                   {"+45e", "+53", "-53", "-45e"},
                   {"ListItemKeyDown:INS", "ListItemKeyDown:5", "ListItemKeyUp:5", "ListItemKeyUp:INS"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MacroManagerTest, RecordingKeepsAtMost127ActionsAndShowsReachedMaxFromThe128thEvent) {
    setList({macroNamed("Spam")});
    TMACROKEYINFO stored{};
    run([&](TFrmMacro& w) {
        ASSERT_FALSE(w.BtnAutoDelay->isPressed()) << "a macro made without delays selects delays off";
        startRecording(w);
        std::uint32_t t = 1000;
        for (int i = 0; i < 127; ++i)
            play({{t += 20, KEY_B, 1 - i % 2}});
        EXPECT_EQ(w.ListBoxMacroKey->count(), 127);
        EXPECT_TRUE(w.LayoutActionsFull->isHidden());
        for (int i = 127; i < 130; ++i) {
            play({{t += 20, KEY_B, 1 - i % 2}});
            EXPECT_FALSE(w.LayoutActionsFull->isHidden()) << "event " << i + 1;
        }
        EXPECT_EQ(w.ListBoxMacroKey->count(), 127);
        EXPECT_EQ(w.lableTotalActions->text(), "127");
        kxtest::click(w.BtnMacroStop);
        EXPECT_TRUE(w.LayoutActionsFull->isHidden());
        stored = selectedMacro(w);
    });
    ASSERT_EQ(stored.MacroListCount, 127);
    EXPECT_EQ(actionText(stored.MacroList[126]), "+66");
    EXPECT_EQ(stored.MacroList[127].nKeyType, 0) << "the slot after the last action stays empty";
}

TEST_F(MacroManagerTest, AnUnpairedPressShowsTheErrorImageAPairedRecordingClearsIt) {
    setList({macroNamed("First"), macroNamed("Second")});
    index = 1;
    run([&](TFrmMacro& w) {
        ASSERT_EQ(w.ListBoxMacroList->selectedIndex(), 1);
        record(w, {{1000, KEY_A, 1}, {1100, KEY_B, 1}, {1200, KEY_B, 0}});
        EXPECT_TRUE(w.ListBoxMacroList->row(1)->isPictureVisible("ErrorIcon"));
        EXPECT_FALSE(w.ListBoxMacroList->row(0)->isPictureVisible("ErrorIcon"));
        EXPECT_EQ(selectedMacro(w).HaveErrors, 1);
        record(w, {{5000, KEY_A, 1}, {5100, KEY_A, 0}});
        EXPECT_FALSE(w.ListBoxMacroList->row(1)->isPictureVisible("ErrorIcon"));
        w.BtnOK->click();
    });
    EXPECT_EQ(list.MacroInfos[1].HaveErrors, 0);
}

TEST_F(MacroManagerTest, LoopOnShowsOneAndStoresOneOffStoresZero) {
    setList({macroNamed("Loop")});
    run([&](TFrmMacro& w) {
        ASSERT_FALSE(w.BoxMacroLoop->isEnabled());
        kxtest::click(w.BtnMacroLoop);
        EXPECT_TRUE(w.BoxMacroLoop->isEnabled());
        EXPECT_EQ(w.BoxMacroLoop->value(), 1);
        EXPECT_EQ(selectedMacro(w).nLoopCount, 1);
        record(w, {{1000, KEY_A, 1}, {1100, KEY_A, 0}});
        EXPECT_EQ(selectedMacro(w).nLoopCount, 1) << "the recording keeps the loop";
        kxtest::click(w.BtnMacroLoop);
        EXPECT_EQ(selectedMacro(w).nLoopCount, 0);
        EXPECT_EQ(w.BoxMacroLoop->value(), 0);
        w.BtnOK->click();
    });
    EXPECT_EQ(list.MacroInfos[0].nLoopCount, 0);
}

TEST_F(MacroManagerTest, WhileRecordingOnlyStopOkAndCancelAreEnabled) {
    setList({macroNamed("A"), macroNamed("B")});
    run([&](TFrmMacro& w) {
        startRecording(w);
        for (QWidget* c : std::initializer_list<QWidget*>{
                 w.BtnClose, w.BtnMin, w.BtnMacroStart, w.BtnAutoDelay, w.BtnCustomDelay, w.BtnMacroLoop,
                 w.BSBTNNEWMACRO, w.BSBTNDELETEMACRO, w.ListBoxMacroKey, w.ListBoxMacroList})
            EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();
        for (QWidget* c : std::initializer_list<QWidget*>{w.BtnMacroStop, w.BtnOK, w.BtnCANCEL})
            EXPECT_TRUE(c->isEnabled()) << c->objectName().toStdString();
        EXPECT_TRUE(w.BtnMacroStop->isPressed());
        kxtest::click(w.BtnMacroStop);
        EXPECT_TRUE(w.BtnMacroStart->isEnabled());
        EXPECT_FALSE(w.BtnMacroStop->isEnabled());
        EXPECT_FALSE(w.BtnMacroStart->isPressed());
        EXPECT_TRUE(feed.hungUp("keyboard")) << "Stop removes the hook";
    });
}

// The options disabled for a recording still paint as pressed when in force, so the delay
// option in force does not look off while it records.
TEST_F(MacroManagerTest, OptionsInForceStillLookPressedWhileARecordingDisablesThem) {
    TMACROKEYINFO withDelays = macroNamed("Timed");
    withDelays.nAutoAddDelay = 1;
    setList({withDelays});
    run([&](TFrmMacro& w) {
        ASSERT_TRUE(w.BtnAutoDelay->isPressed());
        startRecording(w);
        ASSERT_FALSE(w.BtnAutoDelay->isEnabled());
        EXPECT_EQ(w.BtnAutoDelay->visualState(), skin::ButtonState::DisabledPressed);
        EXPECT_EQ(w.BtnCustomDelay->visualState(), skin::ButtonState::Disabled);
        EXPECT_NE(w.BtnAutoDelay->grab().toImage(), w.BtnCustomDelay->grab().toImage());
        kxtest::click(w.BtnMacroStop);
    });
}

TEST_F(MacroManagerTest, KeysTypedIntoTheManagerAreRecorded) {
    setList({macroNamed("Typed")}); // recorded without delays: the option is up
    TMACROKEYINFO stored{};
    run([&](TFrmMacro& w) {
        startRecording(w);
        kxtest::tapKey(w, Qt::Key_Q);
        kxtest::tapKey(w, Qt::Key_Down);
        EXPECT_EQ(rowTexts(w.ListBoxMacroKey),
                  QStringList({"ListItemKeyDown:Q", "ListItemKeyUp:Q", "ListItemKeyDown:DOWN ARROW",
                               "ListItemKeyUp:DOWN ARROW"}));
        kxtest::click(w.BtnMacroStop);
        stored = selectedMacro(w);
    });
    EXPECT_EQ(actionsOf(stored), (std::vector<std::string>{"+81", "-81", "+40e", "-40e"}));
}

TEST_F(MacroManagerTest, StartWithoutAMacroOnlyPutsTheButtonBackUp) {
    setList({});
    run([&](TFrmMacro& w) {
        kxtest::click(w.BtnMacroStart);
        EXPECT_FALSE(TFrmMacro::Recording());
        EXPECT_FALSE(w.BtnMacroStart->isPressed());
        EXPECT_FALSE(w.BtnMacroStop->isEnabled());
    });
}

TEST_F(MacroManagerTest, OkWhileRecordingStopsFirstAndKeepsTheRecording) {
    setList({macroNamed("Dash", {}, 1)});
    EXPECT_EQ(run([&](TFrmMacro& w) {
                  startRecording(w);
                  play({{1000, KEY_D, 1}, {1250, KEY_D, 0}});
                  w.BtnOK->click();
                  EXPECT_FALSE(TFrmMacro::Recording());
              }),
              1);
    EXPECT_EQ(actionsOf(list.MacroInfos[0]), (std::vector<std::string>{"+68", "250", "-68"}));
}

TEST_F(MacroManagerTest, CancelWhileRecordingAnsweredNoStaysOpenStoppedYesDiscards) {
    setList({macroNamed("Dash", {keyAction(1, 0x41), keyAction(0, 0x41)})});
    answers = {2, 1};
    EXPECT_EQ(run([&](TFrmMacro& w) {
                  startRecording(w);
                  play({{1000, KEY_D, 1}, {1250, KEY_D, 0}});
                  w.BtnCANCEL->click();
                  EXPECT_FALSE(TFrmMacro::Recording());
                  EXPECT_EQ(w.result(), 0) << "answered 2: the window stays open";
                  EXPECT_EQ(actionsOf(selectedMacro(w)), (std::vector<std::string>{"+68", "-68"}));
                  w.BtnCANCEL->click();
                  EXPECT_EQ(w.result(), 2);
              }),
              2);
    EXPECT_EQ(messages, QStringList(2, "Do you want to leave macro manager without saving?"));
    EXPECT_EQ(actionsOf(list.MacroInfos[0]), (std::vector<std::string>{"+65", "-65"})) << "the caller's list";
    EXPECT_FALSE(QDir(folder).exists()) << "Cancel writes no file";
}

} // namespace
