#include "platform/fs.h"
#include "profile/uiMacroClassUnit.h"
#include "support/TempEnv.h"

#include <gtest/gtest.h>

#include <QDir>

#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>

namespace {

// ------------------------------------------------------------------ fixture builders

TMACROKEY Act(uint16_t type, uint16_t state, uint8_t v1, uint8_t v2) {
    TMACROKEY a{};
    a.nKeyType = type;
    a.nKeyState = state;
    a.VALUE1 = v1;
    a.VALUE2 = v2;
    return a;
}
TMACROKEY KeyDown(uint8_t vk, uint8_t extended = 0) {
    return Act(MacroKeyTypeKey, 1, vk, extended);
}
TMACROKEY KeyUp(uint8_t vk, uint8_t extended = 0) {
    return Act(MacroKeyTypeKey, 0, vk, extended);
}
TMACROKEY MouseDown(uint8_t button) {
    return Act(MacroKeyTypeMouse, 1, button, 0);
}
TMACROKEY MouseUp(uint8_t button) {
    return Act(MacroKeyTypeMouse, 0, button, 0);
}
TMACROKEY Delay(uint16_t ms) {
    TMACROKEY a = Act(MacroKeyTypeDelay, 0, 0, 0);
    SetMacroKeyWord(a, ms);
    return a;
}

TMACROKEYINFO Macro(const QString& name, std::initializer_list<TMACROKEY> actions = {}) {
    TMACROKEYINFO m{};
    EXPECT_TRUE(WriteFixedText(m.szMacroName, name));
    for (const TMACROKEY& a : actions)
        m.MacroList[m.MacroListCount++] = a;
    return m;
}

std::unique_ptr<TMACROKEYINFOLIST> Record(std::initializer_list<TMACROKEYINFO> macros) {
    auto r = std::make_unique<TMACROKEYINFOLIST>();
    std::memset(r.get(), 0, sizeof *r);
    for (const TMACROKEYINFO& m : macros) {
        r->MacroInfos[r->nMacroInfoCount] = m;
        r->MacroInfos[r->nMacroInfoCount].nMacroIndex = r->nMacroInfoCount;
        ++r->nMacroInfoCount;
    }
    return r;
}

// Names of the macros in list order, from the list's stored entries.
std::vector<QString> Names(const TuiMacroClass& list) {
    std::vector<QString> names;
    TMACROKEYINFO m{};
    for (int i = 0; i < list.MacroListCount(); ++i) {
        EXPECT_TRUE(list.GetMacroKeyInfoAt(i, m));
        EXPECT_EQ(m.nMacroIndex, i) << "entries are numbered by position";
        names.push_back(ReadFixedText(m.szMacroName));
    }
    return names;
}

TMACROKEYINFO EntryAt(const TuiMacroClass& list, int index) {
    TMACROKEYINFO m{};
    EXPECT_TRUE(list.GetMacroKeyInfoAt(index, m));
    return m;
}

// ------------------------------------------------------------------ error check

TEST(MacroErrorCheck, PairsPressesWithReleasesPerKey) {
    const uint8_t A = 'A', B = 'B', Enter = 13;
    struct Case {
        const char* what;
        std::initializer_list<TMACROKEY> actions;
        int errors;
    } cases[] = {
        {"A down, A up", {KeyDown(A), KeyUp(A)}, 0},
        {"A down only", {KeyDown(A)}, 1},
        {"A up only", {KeyUp(A)}, 1},
        {"A down, A down, A up", {KeyDown(A), KeyDown(A), KeyUp(A)}, 1},
        {"A down, B down, A up, B up", {KeyDown(A), KeyDown(B), KeyUp(A), KeyUp(B)}, 0},
        {"Enter down, keypad Enter up", {KeyDown(Enter, 0), KeyUp(Enter, 1)}, 2},
        {"delays between", {KeyDown(A), Delay(50), Delay(10), KeyUp(A)}, 0},
        {"delays only", {Delay(10), Delay(20)}, 0},
        {"mouse down, up", {MouseDown(1), MouseUp(1)}, 0},
        {"mouse up only", {MouseUp(1)}, 1},
        {"mouse down only", {MouseDown(1)}, 0},
        {"other action down, down", {Act(MacroKeyTypeOther, 1, 7, 0), Act(MacroKeyTypeOther, 1, 7, 0)}, 1},
        {"key state 2 counts as up", {KeyDown(A), Act(MacroKeyTypeKey, 2, A, 0)}, 0},
        {"empty macro", {}, 0},
    };
    for (const auto& c : cases) {
        TuiMacroClass list(*Record({Macro("x", {KeyDown(1)}), Macro("m", c.actions)}));
        list.SetMacroListIndex(1);
        TuiActionsClass* editor = list.CurrentMacroAction();
        ASSERT_NE(editor, nullptr);
        editor->SetActionIndex(editor->ActionCount() - 1);
        const int selected = editor->ActionIndex();

        editor->CheckErrors();

        const TMACROKEYINFO m = EntryAt(list, 1);
        EXPECT_EQ(m.ErrorCount, c.errors) << c.what;
        EXPECT_EQ(m.HaveErrors, c.errors > 0 ? 1 : 0) << c.what;
        EXPECT_EQ(m.MacroListCount, int(c.actions.size())) << c.what;
        EXPECT_EQ(editor->ActionIndex(), selected) << c.what << ": the check does not move the selection";
        EXPECT_EQ(EntryAt(list, 0).HaveErrors, 0) << c.what << ": only the edited macro is marked";
    }
}

TEST(MacroErrorCheck, LaterDelayEditKeepsTheCheckedErrorState) {
    TuiMacroClass list(*Record({Macro("unbalanced", {KeyDown('A'), Delay(100)})}));
    list.SetMacroListIndex(0);
    TuiActionsClass* editor = list.CurrentMacroAction();
    editor->CheckErrors();
    ASSERT_EQ(EntryAt(list, 0).ErrorCount, 1);

    editor->SetDelayValue(1, 250);

    const TMACROKEYINFO m = EntryAt(list, 0);
    EXPECT_EQ(MacroKeyWord(m.MacroList[1]), 250);
    EXPECT_EQ(m.HaveErrors, 1) << "the delay edit must not write back the state from before the check";
    EXPECT_EQ(m.ErrorCount, 1);
}

// ------------------------------------------------------------------ delays and actions

TEST(MacroActions, TotalDelaySumsDelayActionsOnly) {
    TuiMacroClass list(
        *Record({Macro("m", {Delay(10), KeyDown(0xFF, 0xFF), Delay(250), KeyUp(0xFF, 0xFF), Delay(65535)})}));
    list.SetMacroListIndex(0);
    EXPECT_EQ(list.CurrentMacroAction()->TotalDelay(), 65795u);
    EXPECT_EQ(TuiActionsClass().TotalDelay(), 0u);
}

TEST(MacroActions, DelayValuesInAndOutOfRange) {
    TuiMacroClass list(*Record({Macro("m", {KeyDown('A'), Delay(10), KeyUp('A')})}));
    list.SetMacroListIndex(0);
    TuiActionsClass* editor = list.CurrentMacroAction();
    EXPECT_EQ(editor->GetDelayValue(1), 10);

    struct Case {
        int index, delay;
        int stored; // -1: nothing changes
    } cases[] = {
        {1, 0x1234, 0x1234}, {1, 65535, 65535}, {1, 70000, 65535}, {1, -5, 0},
        {-1, 500, -1},       {3, 500, -1},      {100, 500, -1},
    };
    for (const auto& c : cases) {
        const TMACROKEYINFO before = EntryAt(list, 0);
        editor->SetDelayValue(c.index, c.delay);
        const TMACROKEYINFO after = EntryAt(list, 0);
        if (c.stored < 0) {
            EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0) << c.index;
            EXPECT_EQ(editor->GetDelayValue(c.index), 0) << c.index;
        } else {
            EXPECT_EQ(after.MacroList[1].VALUE1, c.stored & 0xFF) << "low byte first";
            EXPECT_EQ(after.MacroList[1].VALUE2, c.stored >> 8);
            EXPECT_EQ(editor->GetDelayValue(c.index), c.stored);
        }
    }
}

TEST(MacroActions, SetMacroKeyInfoReplacesTheWholeEntry) {
    TuiMacroClass list(*Record({Macro("old", {KeyDown('A'), KeyUp('A')}), Macro("other", {Delay(20)})}));
    list.SetMacroListIndex(0);
    TuiActionsClass* editor = list.CurrentMacroAction();
    editor->SetActionIndex(1);

    TMACROKEYINFO recorded = Macro("new", {KeyDown('B'), Delay(30), KeyUp('B')});
    recorded.nAutoAddDelay = 1;
    editor->SetMacroKeyInfo(recorded);
    TMACROKEYINFO m = EntryAt(list, 0);
    EXPECT_EQ(ReadFixedText(m.szMacroName), "new");
    EXPECT_EQ(m.MacroListCount, 3);
    EXPECT_EQ(m.nAutoAddDelay, 1);
    EXPECT_EQ(editor->ActionIndex(), 0);

    editor->SetActionIndex(2);
    editor->SetMacroKeyInfo(Macro("empty"));
    m = EntryAt(list, 0);
    EXPECT_EQ(m.MacroListCount, 0);
    EXPECT_EQ(editor->ActionCount(), 0);
    EXPECT_EQ(editor->ActionIndex(), 2) << "an empty recording leaves the selection as it was";
    EXPECT_EQ(ReadFixedText(EntryAt(list, 1).szMacroName), "other");

    editor->SetActionIndex(0);
    EXPECT_EQ(editor->ActionIndex(), 2) << "no action to select";
}

TEST(MacroActions, CorruptActionCountIsClampedToTheRecord) {
    TMACROKEYINFO tooMany = Macro("many");
    for (auto& a : tooMany.MacroList)
        a = Delay(1);
    tooMany.MacroListCount = 5000;
    TMACROKEYINFO negative = Macro("negative");
    negative.MacroListCount = -3;

    TuiMacroClass list(*Record({tooMany, negative}));
    list.SetMacroListIndex(0);
    EXPECT_EQ(list.CurrentMacroAction()->ActionCount(), MacroActionCapacity);
    EXPECT_EQ(list.CurrentMacroAction()->TotalDelay(), 128u);
    list.CurrentMacroAction()->SetDelayValue(127, 9);
    EXPECT_EQ(EntryAt(list, 0).MacroListCount, MacroActionCapacity);

    list.SetMacroListIndex(1);
    EXPECT_EQ(list.CurrentMacroAction()->ActionCount(), 0);
    EXPECT_EQ(list.CurrentMacroAction()->ActionIndex(), -1);
}

// ------------------------------------------------------------------ the list

TEST(MacroList, BuildsFromRecordAndCopiesBack) {
    auto empty = Record({});
    TuiMacroClass none(*empty);
    EXPECT_TRUE(none.IsEmpty());
    EXPECT_EQ(none.MacroListIndex(), -1);
    TMACROKEYINFO untouched = Macro("keep");
    EXPECT_FALSE(none.CurrentMacroKeyInfo(untouched));
    EXPECT_EQ(ReadFixedText(untouched.szMacroName), "keep");

    TuiMacroClass three(*Record({Macro("a"), Macro("b"), Macro("c")}));
    EXPECT_EQ(three.MacroListIndex(), 0);
    EXPECT_EQ(three.CurrentMacroAction(), nullptr) << "no editor until a macro is selected";
    three.SetMacroListIndex(3);
    EXPECT_EQ(three.CurrentMacroAction(), nullptr) << "an index out of range changes nothing";
    three.SetMacroListIndex(2);
    ASSERT_NE(three.CurrentMacroAction(), nullptr);
    EXPECT_EQ(three.CurrentMacroAction()->MacroIndex(), 2);

    // Two macros copied into a record that held five: slots 2 to 4 keep what they held.
    TuiMacroClass two(*Record({Macro("x"), Macro("y")}));
    auto target = Record({Macro("1"), Macro("2"), Macro("3"), Macro("4"), Macro("5")});
    two.GetMacroKeyInfoList(*target);
    EXPECT_EQ(target->nMacroInfoCount, 2);
    EXPECT_EQ(ReadFixedText(target->MacroInfos[1].szMacroName), "y");
    EXPECT_EQ(ReadFixedText(target->MacroInfos[2].szMacroName), "3");
    EXPECT_EQ(ReadFixedText(target->MacroInfos[4].szMacroName), "5");
}

TEST(MacroList, CorruptMacroCountIsClampedAndTheListFitsOneRecord) {
    auto full = Record({});
    for (int i = 0; i < MacroListCapacity; ++i)
        full->MacroInfos[i] = Macro(QString("m%1").arg(i));
    full->nMacroInfoCount = 60000;

    TuiMacroClass list(*full);
    EXPECT_EQ(list.MacroListCount(), MacroListCapacity);
    EXPECT_TRUE(list.IsFull());
    EXPECT_FALSE(list.CreateNewMacro("one more"));

    // Appending more never grows the list past one record.
    list.SetMacroKeyInfoList(*full);
    EXPECT_EQ(list.MacroListCount(), MacroListCapacity);
    auto back = Record({});
    list.GetMacroKeyInfoList(*back);
    EXPECT_EQ(back->nMacroInfoCount, MacroListCapacity);
    EXPECT_EQ(ReadFixedText(back->MacroInfos[20].szMacroName), "m20");
}

TEST(MacroList, LookUpIsExactAndCaseSensitiveFirstMatchWins) {
    TuiMacroClass list(*Record({Macro("Fire"), Macro("dup"), Macro("dup"), Macro(QString(50, 'n'))}));
    EXPECT_EQ(list.IndexOfMacroName("Fire"), 0);
    EXPECT_EQ(list.IndexOfMacroName("fire"), -1);
    EXPECT_FALSE(list.MacroExists("FIRE"));
    EXPECT_FALSE(list.MacroExists("Fir"));
    EXPECT_FALSE(list.MacroExists(""));
    EXPECT_EQ(list.IndexOfMacroName("dup"), 1);
    EXPECT_EQ(list.IndexOfMacroName(QString(50, 'n')), 3) << "a 50-unit name has no terminator";

    list.DeleteMacro(QString("dup"));
    EXPECT_EQ(Names(list), (std::vector<QString>{"Fire", "dup", QString(50, 'n')}));
    list.DeleteMacro(QString("DUP"));
    EXPECT_EQ(list.MacroListCount(), 3) << "no match, no change";
}

TEST(MacroList, DeleteMovesTheSelectionAndTheEditorWithIt) {
    struct Case {
        const char* what;
        int selected, deleted;
        int index; // selection after
        std::vector<QString> names;
        const char* editorOn; // name the editor edits after, or null for none
    } cases[] = {
        {"the selected last of three", 2, 2, 1, {"a", "b"}, "b"},
        {"the selected middle one", 1, 1, 1, {"a", "c"}, "c"},
        {"one before the selected", 1, 0, 1, {"b", "c"}, "c"},
        {"one after the selected", 0, 2, 0, {"a", "b"}, "a"},
        {"out of range", 1, 3, 1, {"a", "b", "c"}, "b"},
    };
    for (const auto& c : cases) {
        TuiMacroClass list(
            *Record({Macro("a", {Delay(10)}), Macro("b", {Delay(20)}), Macro("c", {Delay(30)})}));
        list.SetMacroListIndex(c.selected);
        list.DeleteMacro(c.deleted);
        EXPECT_EQ(list.MacroListIndex(), c.index) << c.what;
        EXPECT_EQ(Names(list), c.names) << c.what;

        // The editor edits the macro now selected; an edit lands there and nowhere else.
        TuiActionsClass* editor = list.CurrentMacroAction();
        ASSERT_NE(editor, nullptr) << c.what;
        EXPECT_EQ(ReadFixedText(editor->GetMacroKeyInfo().szMacroName), c.editorOn) << c.what;
        const int before = MacroKeyWord(EntryAt(list, c.index).MacroList[0]);
        editor->SetDelayValue(0, 999);
        editor->CheckErrors();
        for (int i = 0; i < list.MacroListCount(); ++i) {
            const TMACROKEYINFO m = EntryAt(list, i);
            EXPECT_EQ(ReadFixedText(m.szMacroName), c.names[i]) << c.what << ": no macro is written over";
            if (i == c.index)
                EXPECT_EQ(MacroKeyWord(m.MacroList[0]), 999) << c.what;
            else
                EXPECT_NE(MacroKeyWord(m.MacroList[0]), 999) << c.what;
        }
        EXPECT_NE(before, 999);
    }

    TuiMacroClass only(*Record({Macro("only", {Delay(10)})}));
    only.SetMacroListIndex(0);
    only.DeleteMacro(0);
    EXPECT_TRUE(only.IsEmpty());
    EXPECT_EQ(only.MacroListIndex(), -1);
    EXPECT_EQ(only.CurrentMacroAction(), nullptr) << "the editor goes with the last macro";
}

TEST(MacroList, CreateNewMacroSelectsItAndRefusesWhenFull) {
    TuiMacroClass list(*Record({Macro("first", {KeyDown('A')})}));
    list.SetMacroListIndex(0);

    const QString longName = QString(60, 'L');
    ASSERT_TRUE(list.CreateNewMacro(longName));
    EXPECT_EQ(list.MacroListIndex(), 1);
    TMACROKEYINFO m{};
    ASSERT_TRUE(list.CurrentMacroKeyInfo(m));
    EXPECT_EQ(ReadFixedText(m.szMacroName), QString(50, 'L')) << "cut to 50 units";
    EXPECT_EQ(m.nMacroIndex, 1);
    EXPECT_EQ(m.Version, 0u);
    EXPECT_EQ(m.MacroListCount, 0);

    // The editor now edits the new macro: the check marks it, not the first one.
    ASSERT_NE(list.CurrentMacroAction(), nullptr);
    EXPECT_EQ(list.CurrentMacroAction()->MacroIndex(), 1);
    list.CurrentMacroAction()->SetMacroKeyInfo(Macro("rec", {KeyUp('Z')}));
    list.CurrentMacroAction()->CheckErrors();
    EXPECT_EQ(EntryAt(list, 1).ErrorCount, 1);
    EXPECT_EQ(EntryAt(list, 0).ErrorCount, 0);
    EXPECT_EQ(EntryAt(list, 0).MacroListCount, 1);

    EXPECT_TRUE(list.CreateNewMacro("first")) << "duplicates are the caller's affair";
    while (!list.IsFull())
        ASSERT_TRUE(list.CreateNewMacro(QString("m%1").arg(list.MacroListCount())));
    EXPECT_EQ(list.MacroListCount(), MacroListUsable);
    EXPECT_FALSE(list.CreateNewMacro("21st"));
    EXPECT_EQ(list.MacroListCount(), MacroListUsable);
    EXPECT_EQ(list.MacroListIndex(), MacroListUsable - 1);
    EXPECT_FALSE(list.MacroExists("21st"));
}

TEST(MacroList, LoopValueReachesTheEntryAndSurvivesLaterEdits) {
    TuiMacroClass list(*Record({Macro("a", {Delay(10)}), Macro("b", {Delay(10)})}));
    list.SetMacroListIndex(1);
    list.SetMacroLoopValue(1, 5);
    list.CurrentMacroAction()->SetDelayValue(0, 40);
    EXPECT_EQ(EntryAt(list, 1).nLoopCount, 5);
    EXPECT_EQ(EntryAt(list, 0).nLoopCount, 0);
    list.SetMacroLoopValue(1, 70000);
    EXPECT_EQ(EntryAt(list, 1).nLoopCount, 65535);
    list.SetMacroLoopValue(7, 3); // no such macro
    EXPECT_EQ(Names(list), (std::vector<QString>{"a", "b"}));
}

// ------------------------------------------------------------------ macro files

TEST(MacroFiles, EveryMacroIsWrittenToItsFile) {
    kxtest::TempEnv env;
    auto record = Record({Macro("Fire", {KeyDown('A'), Delay(10), KeyUp('A')}), Macro("empty")});
    record->MacroInfos[0].Version = MacroFileVersion;
    const QString folder = env.path("macros");

    QString error;
    ASSERT_TRUE(TuiMacroClass::SaveMacroKeyInfoListToMacroFiles(*record, env.path("macros\\"), &error))
        << error.toStdString();
    EXPECT_TRUE(error.isEmpty());
    for (int i = 0; i < 2; ++i) {
        const QString name = ReadFixedText(record->MacroInfos[i].szMacroName);
        const auto bytes = platform::readWholeFile(folder + "/" + name + ".macro");
        ASSERT_TRUE(bytes) << name.toStdString();
        ASSERT_EQ(bytes->size(), qsizetype(sizeof(TMACROKEYINFO)));
        EXPECT_EQ(std::memcmp(bytes->constData(), &record->MacroInfos[i], sizeof(TMACROKEYINFO)), 0);
    }
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 2);

    // A changed macro replaces its file.
    record->MacroInfos[1].nLoopCount = 9;
    ASSERT_TRUE(TuiMacroClass::SaveMacroKeyInfoListToMacroFiles(*record, folder));
    const auto bytes = platform::readWholeFile(folder + "/empty.macro");
    ASSERT_TRUE(bytes);
    EXPECT_EQ(reinterpret_cast<const TMACROKEYINFO*>(bytes->constData())->nLoopCount, 9);
}

TEST(MacroFiles, UnsafeNamesWriteNothingAndTheOthersAreStillWritten) {
    kxtest::TempEnv env;
    const QString folder = env.path("profile/macros");
    ASSERT_TRUE(QDir().mkpath(folder));
    auto record = Record({Macro("../escape"), Macro("good"), Macro("a\\b"), Macro("..")});

    QString error;
    EXPECT_FALSE(TuiMacroClass::SaveMacroKeyInfoListToMacroFiles(*record, folder, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{"good.macro"});
    EXPECT_EQ(QDir(env.path("profile")).entryList(QDir::Files), QStringList{})
        << "nothing outside the folder";

    // An empty list writes nothing, not even the folder; a corrupt count reads no further
    // than the record.
    auto empty = Record({});
    EXPECT_TRUE(TuiMacroClass::SaveMacroKeyInfoListToMacroFiles(*empty, env.path("never")));
    EXPECT_FALSE(platform::folderExists(env.path("never")));
    auto corrupt = Record({Macro("only")});
    corrupt->nMacroInfoCount = 65535;
    EXPECT_FALSE(TuiMacroClass::SaveMacroKeyInfoListToMacroFiles(*corrupt, env.path("c")))
        << "zeroed slots have no name";
    EXPECT_TRUE(platform::fileExists(env.path("c/only.macro")));
}

} // namespace
