// The function boxes of the configuration window: the menus and their codes, what each choice
// stores in the current profile, the left/right pairing, the macro limit and the macro
// manager, the captions and hints, with the dialogs answered by script.

#include "support/ConfigWindow.h"
#include "support/KeyCapture.h"
#include "support/Screenshot.h"
#include "support/UserInput.h"
#include "support/Wait.h"

#include "config/SingleKeyfrm.h"
#include "config/combofrm.h"
#include "config/dialogmessage.h"
#include "config/fireset.h"
#include "config/macrofrm.h"
#include "config/uiLanguage.h"
#include "config/uiMenuEx.h"
#include "device/pubunit_tellmark_functions.h"
#include "device/pubunit_tellmark_presets.h"
#include "device/pubunit_tellmark_text.h"
#include "profile/DMUnit.h"
#include "skin/SkinButton.h"
#include "skin/SkinComboBox.h"
#include "skin/SkinLabel.h"
#include "skin/SkinListBox.h"
#include "skin/PopupHost.h"
#include "skin/SkinWindow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QPainter>

#include <cstring>
#include <functional>
#include <memory>

namespace {

using kxtest::ConfigWindow;

constexpr int kVkA = 0x41, kVkB = 0x42, kVkF5 = 0x74;
constexpr int kModCtrl = 2, kModShift = 4;

TMOUSECONFIGINFO& config() {
    return DM->FCurrentProfileInfo.ConfigInfo;
}

// The current profile as its stream holds it (what a switch or Apply would see).
std::unique_ptr<TMOUSEPROFILEINFO> stored() {
    auto profile = std::make_unique<TMOUSEPROFILEINFO>();
    DM->ReadProfileInfo(*profile, DM->FProfileIndex);
    return profile;
}

bool sameBytes(const TBUTTONFUNCINFO& a, const TBUTTONFUNCINFO& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

int rowOf(int code) {
    for (const TFUNCTIONCODEINFO& r : FunctionCodeTable)
        if (r.MenuCode == code) return r.Index;
    return -1;
}

TMACROKEYINFO macroNamed(const QString& name) {
    TMACROKEYINFO m{};
    WriteFixedTextCut(m.szMacroName, name);
    m.Version = MacroFileVersion;
    return m;
}

// The current profile gets these macros (stored in its stream too).
void setMacros(const QStringList& names) {
    TMACROKEYINFOLIST& list = DM->FCurrentProfileInfo.MacroKeyInfoList;
    list = {};
    for (int i = 0; i < names.size(); ++i) {
        list.MacroInfos[i] = macroNamed(names[i]);
        list.MacroInfos[i].nMacroIndex = std::uint16_t(i);
    }
    list.nMacroInfoCount = std::uint16_t(names.size());
    DM->SaveBackToCurrentProfileInfo();
}

// The dialogs the window opens, answered by script: the key and fire dialogs take the record
// set here and close with the answer; message windows are recorded and answered OK.
struct Dialogs {
    Dialogs()
        : script([this](skin::FramelessWindow& window) {
              ++opened;
              if (auto* m = dynamic_cast<TFrmMessageDialog*>(&window)) {
                  messages << m->LabelTitle->text() + "|" + m->LabelText->text();
                  m->BTNOK->click();
              } else if (auto* s = dynamic_cast<TFrmSingleKey*>(&window)) {
                  s->FSingleKey = singleKey;
                  s->done(answer);
              } else if (auto* c = dynamic_cast<TFrmCombo*>(&window)) {
                  c->FComboKey = comboKey;
                  c->done(answer);
              } else if (auto* f = dynamic_cast<TFrmFire*>(&window)) {
                  proposedFire = f->FFireKeyInfo;
                  f->done(answer);
              } else if (auto* macro = dynamic_cast<TFrmMacro*>(&window)) {
                  if (inManager) inManager(*macro);
                  macro->done(answer);
              } else {
                  window.done(skin::mrCancel);
              }
          }) {}
    int answer = skin::mrOk;
    TSINGLEKEYINFO singleKey{};
    TCOMBOKEYINFO comboKey{};
    TFIREKEYINFO proposedFire{};
    std::function<void(TFrmMacro&)> inManager;
    QStringList messages;
    int opened = 0;
    kxtest::KeyCaptureEnv capture;
    skin::ScriptedModal script;
};

struct Boxes {
    ConfigWindow rig;
    TKorbanixCfgMain& w;
    Boxes() : rig(), w(rig.open()) { rig.emu.clear(); }

    // The user chooses the item of a menu code for button record Tag, as the menu reports it.
    void choose(int tag, int code) {
        w.FPlaceButtonTag = tag;
        TuiMenuEx* menu = tag < 2 ? w.uiMenuExLRBUTTON : w.uiMenuEx1;
        TuiMenuItemEx* item = find(menu->Items, code);
        ASSERT_NE(item, nullptr) << "no item " << code;
        item->DoClick();
    }
    void chooseWheel(int tag, int code) {
        w.FPlaceWheelButtonTag = tag;
        TuiMenuItemEx* item = find(w.uiMenuEx2->Items, code);
        ASSERT_NE(item, nullptr) << "no wheel item " << code;
        item->DoClick();
    }
    static TuiMenuItemEx* find(const TuiMenuItemsEx& level, int code) {
        for (int i = 0; i < level.Count(); ++i) {
            TuiMenuItemEx* item = level.Items(i);
            if (int(item->ItemID()) == code) return item;
            if (TuiMenuItemEx* sub = find(item->SubItems, code)) return sub;
        }
        return nullptr;
    }
    QString caption(int tag) const { return w.FConfigButtonSet[tag]->text(); }
};

// ----- Menus -----------------------------------------------------------------------------------

TEST(FunctionMenus, EveryItemCarriesTheCodeThatProfilesStore) {
    Boxes b;
    struct Expect {
        TuiMenuEx* menu;
        std::vector<std::pair<int, const char*>> items; // code, caption
    };
    const Expect menus[] = {
        {b.w.uiMenuExLRBUTTON, {{1, "Click"}, {2, "Right Click"}}},
        {b.w.uiMenuEx2,
         {{1, "Wheel Up"}, {2, "Wheel Down"}, {3, "Volume +"}, {4, "Volume -"}, {5, "Backward"}, {6, "Forward"}}},
        {b.w.uiMenuEx1,
         {{1, "Click"},        {2, "Right Click"},   {3, "Middle Button"}, {4, "Forward"},     {5, "Backward"},
          {6, "Single Key"},   {7, "Combo Key"},     {8, "Basic"},         {801, "Cut"},       {802, "Copy"},
          {803, "Paste"},      {804, "Select All"},  {805, "Find"},        {806, "New"},       {807, "Print"},
          {808, "Save"},       {9, "Advanced"},      {901, "Switch Window"}, {902, "Close Window"},
          {903, "Open Explorer"}, {904, "Run"},      {905, "Show Desktop"}, {906, "Lock PC"}, {10, "Media"},
          {1001, "Play/Pause"}, {1002, "Stop"},      {1003, "Previous"},   {1004, "Next"},     {1005, "Volume Up"},
          {1006, "Volume Down"}, {1007, "Mute"},     {11, "Macro"},        {1101, "Macro Manager"},
          {12, "DPI Switch"},  {13, "DPI +"},        {14, "DPI -"},        {15, "Fire Key..."}, {16, "Disable"}}},
    };
    for (const Expect& e : menus) {
        // Walk the tree in order: each item, then its sub-items.
        std::vector<std::pair<int, QString>> found;
        std::function<void(const TuiMenuItemsEx&)> walk = [&](const TuiMenuItemsEx& level) {
            for (int i = 0; i < level.Count(); ++i) {
                found.emplace_back(int(level.Items(i)->ItemID()), level.Items(i)->Caption);
                walk(level.Items(i)->SubItems);
            }
        };
        walk(e.menu->Items);
        ASSERT_EQ(found.size(), e.items.size()) << e.menu->objectName().toStdString();
        for (std::size_t i = 0; i < found.size(); ++i) {
            EXPECT_EQ(found[i].first, e.items[i].first) << e.items[i].second;
            EXPECT_EQ(found[i].second, QString::fromUtf8(e.items[i].second));
        }
    }
    // Every code of the button menu names a row of the function table, and back.
    for (const TFUNCTIONCODEINFO& r : FunctionCodeTable) {
        EXPECT_NE(Boxes::find(b.w.uiMenuEx1->Items, r.MenuCode), nullptr) << r.MenuCode;
        EXPECT_EQ(TKorbanixCfgMain::FunctionCodeToIndex(r.MenuCode), r.Index);
    }
    EXPECT_EQ(TKorbanixCfgMain::FunctionCodeToIndex(17), -1);
}

TEST(FunctionMenus, ABoxOpensItsMenuOnItsRecordsFunction) {
    Boxes b;
    config().ButtonFuncInfo[3].MenuCode = 803;
    config().VWheelButtonFuncInfo[1].MenuCode = 4;
    b.w.show();
    kxtest::click(b.w.BtnSet4);
    EXPECT_EQ(b.w.FPlaceButtonTag, 3);
    EXPECT_TRUE(b.w.uiMenuEx1->IsOpen());
    EXPECT_EQ(SharedSelectedMenuID, 803);
    b.w.uiMenuEx1->Items.CloseAll();
    kxtest::click(b.w.BtnSet2);
    EXPECT_EQ(b.w.FPlaceButtonTag, 1);
    EXPECT_TRUE(b.w.uiMenuExLRBUTTON->IsOpen());
    b.w.uiMenuExLRBUTTON->Items.CloseAll();
    kxtest::click(b.w.Btnset9);
    EXPECT_EQ(b.w.FPlaceWheelButtonTag, 1);
    EXPECT_TRUE(b.w.uiMenuEx2->IsOpen());
    EXPECT_EQ(SharedSelectedMenuID, 4);
    b.w.uiMenuEx2->Items.CloseAll();
}

// ----- Assignment ------------------------------------------------------------------------------

TEST(FunctionAssignment, EachCodeStoresItsFunctionInTheRecordAndTheStream) {
    struct Row {
        int code;
        int answer;    // of the dialog, when one opens
        bool changes;  // false: the record stays as it was
        int kind;
        std::function<void(const TBUTTONFUNCINFO&, const Dialogs&)> param;
    };
    auto none = [](const TBUTTONFUNCINFO&, const Dialogs&) {};
    auto combo = [](int entry, int first) {
        return [entry, first](const TBUTTONFUNCINFO& r, const Dialogs&) {
            TCOMBOKEYINFO want{};
            (first == 801 ? GetBasicComboKey : GetAdvancedComboKey)(entry, want);
            EXPECT_EQ(std::memcmp(&r.ComboKey, &want, sizeof want), 0) << "preset " << first + entry;
        };
    };
    auto media = [](int entry) {
        return [entry](const TBUTTONFUNCINFO& r, const Dialogs&) {
            THID_CODE_INFO want{};
            GetMediaKeyHidCode(entry, want);
            EXPECT_EQ(std::tuple(r.MediaKey.nKeyValue1, r.MediaKey.nKeyValue2, r.MediaKey.nModifier),
                      std::tuple(want.nKeyValue1, want.nKeyValue2, std::uint16_t(0)));
        };
    };
    std::vector<Row> rows = {
        {1, 1, true, 1, none}, {2, 1, true, 1, none}, {3, 1, true, 1, none}, {4, 1, true, 1, none},
        {5, 1, true, 1, none},
        {6, skin::mrOk, true, 8,
         [](const TBUTTONFUNCINFO& r, const Dialogs&) { EXPECT_EQ(r.SingleKey.nKeyValue1, kVkF5); }},
        {6, skin::mrCancel, false, 0, none},
        {7, skin::mrOk, true, 3,
         [](const TBUTTONFUNCINFO& r, const Dialogs&) {
             EXPECT_EQ(std::tuple(r.ComboKey.nModifier, r.ComboKey.nKeyValue1, r.ComboKey.nKeyValue2),
                       std::tuple(std::uint16_t(kModCtrl | kModShift), std::uint16_t(kVkA), std::uint16_t(kVkB)));
         }},
        {7, skin::mrCancel, false, 0, none},
        {12, 1, true, 0, none}, {13, 1, true, 0, none}, {14, 1, true, 0, none},
        {15, skin::mrOk, true, 5,
         [](const TBUTTONFUNCINFO& r, const Dialogs& d) {
             // DelyValue 0: the dialog was offered the profile's speed and count.
             EXPECT_EQ(std::tuple(d.proposedFire.DelyValue, d.proposedFire.nLoopCount),
                       std::tuple(std::uint16_t(37), std::uint16_t(9)));
             EXPECT_EQ(std::tuple(r.FireKey.DelyValue, r.FireKey.nLoopCount),
                       std::tuple(std::uint16_t(37), std::uint16_t(9)));
         }},
        {15, skin::mrCancel, false, 0, none},
        {16, 1, true, 10,
         [](const TBUTTONFUNCINFO& r, const Dialogs&) {
             EXPECT_EQ(std::tuple(r.MediaKey.nKeyValue1, r.MediaKey.nKeyValue2, r.MediaKey.nModifier),
                       std::tuple(0, 0, 0));
         }},
    };
    for (int e = 0; e < 8; ++e) rows.push_back({801 + e, 1, true, 3, combo(e, 801)});
    for (int e = 0; e < 6; ++e) rows.push_back({901 + e, 1, true, 3, combo(e, 901)});
    for (int e = 0; e < 7; ++e) rows.push_back({1001 + e, 1, true, 10, media(e)});

    Boxes b;
    config().FireKeySpeed = 37;
    config().FireKeyCount = 9;
    for (const Row& row : rows) {
        SCOPED_TRACE("code " + std::to_string(row.code) + " answered " + std::to_string(row.answer));
        // A record full of leftovers from another function: the choice sets what it names.
        TBUTTONFUNCINFO& record = config().ButtonFuncInfo[3];
        record.FuncKind = 99;
        record.FuncIndex = 2;
        record.MenuCode = 3;
        record.HWFuncCode = 3;
        record.FireKey = {};
        record.MediaKey = {7, 7, 7};
        record.ComboKey = {};
        DM->SaveBackToCurrentProfileInfo();
        const TBUTTONFUNCINFO before = record;
        b.w.SettingsChanged = false;
        {
            Dialogs d;
            d.answer = row.answer;
            d.singleKey = {std::uint16_t(kVkF5), 0};
            d.comboKey = {std::uint16_t(kVkA), 0, std::uint16_t(kVkB), 0, std::uint16_t(kModCtrl | kModShift)};
            b.choose(3, row.code);
            const TBUTTONFUNCINFO& after = config().ButtonFuncInfo[3];
            if (row.changes) {
                EXPECT_EQ(after.FuncKind, row.kind);
                EXPECT_EQ(after.FuncIndex, rowOf(row.code));
                EXPECT_EQ(after.HWFuncCode, FunctionCodeTable[std::size_t(rowOf(row.code))].HWCode);
                EXPECT_EQ(after.MenuCode, row.code);
                row.param(after, d);
            } else {
                EXPECT_TRUE(sameBytes(after, before)) << "a cancelled dialog changes nothing";
            }
            EXPECT_TRUE(sameBytes(stored()->ConfigInfo.ButtonFuncInfo[3], after)) << "written back";
        }
        EXPECT_TRUE(b.w.SettingsChanged) << "set whatever the assignment did";
    }
}

TEST(FunctionAssignment, WheelChoicesKeepTheDeviceCode) {
    Boxes b;
    for (int code = 1; code <= 6; ++code) {
        TBUTTONFUNCINFO& wheel = config().VWheelButtonFuncInfo[1];
        wheel.HWFuncCode = 12;
        wheel.FuncKind = 0;
        b.w.SettingsChanged = false;
        b.chooseWheel(1, code);
        EXPECT_EQ(std::tuple(wheel.FuncKind, wheel.FuncIndex, wheel.MenuCode, wheel.HWFuncCode),
                  std::tuple(1, code - 1, code, 12));
        EXPECT_TRUE(sameBytes(stored()->ConfigInfo.VWheelButtonFuncInfo[1], wheel));
        EXPECT_TRUE(b.w.SettingsChanged);
    }
    EXPECT_EQ(b.w.Btnset9->text(), "Forward");
    EXPECT_TRUE(b.w.Btnset9->hint().isEmpty()) << "no hint on the wheel boxes";
}

TEST(FunctionAssignment, RightClickOnOneMainButtonMakesTheOtherClick) {
    struct Case {
        int tag;
        int code;
        int otherCodeBefore;
        int otherCodeAfter;
    } cases[] = {
        {0, 2, 2, 1}, // left := Right Click, the right becomes Click
        {1, 2, 2, 1}, // the mirror case
        {0, 1, 1, 1}, // Click while the other clicks too: no change
    };
    for (const Case& c : cases) {
        Boxes b;
        const int other = 1 - c.tag;
        TBUTTONFUNCINFO& o = config().ButtonFuncInfo[other];
        o.MenuCode = c.otherCodeBefore;
        o.FuncIndex = std::uint16_t(rowOf(c.otherCodeBefore));
        o.HWFuncCode = FunctionCodeTable[o.FuncIndex].HWCode;
        o.ButtonNo = 77; // other fields stay
        b.w.ShowAllButtonFunctions();
        b.choose(c.tag, c.code);
        EXPECT_EQ(config().ButtonFuncInfo[c.tag].MenuCode, c.code);
        EXPECT_EQ(std::tuple(o.MenuCode, int(o.FuncIndex), o.HWFuncCode, int(o.ButtonNo)),
                  std::tuple(c.otherCodeAfter, 0 + (c.otherCodeAfter - 1), c.otherCodeAfter, 77));
        EXPECT_EQ(b.caption(c.tag), c.code == 2 ? "Right Click" : "Click");
        EXPECT_EQ(b.caption(other), "Click");
        EXPECT_TRUE(sameBytes(stored()->ConfigInfo.ButtonFuncInfo[other], o));
    }
}

// ----- Macros ----------------------------------------------------------------------------------

TEST(MacroButtons, FiveDifferentMacrosAtMostOnButtons) {
    Boxes b;
    setMacros({"m0", "m1", "m2", "m3", "m4", "m5"});
    b.w.RebuildMacroMenu();
    for (int m = 0; m < 5; ++m) b.choose(2 + m, 1102 + m);
    EXPECT_EQ(b.w.CountAssignedMacros(), 5);
    EXPECT_EQ(b.caption(2), "Macro #1");
    EXPECT_EQ(b.caption(6), "Macro #5");

    Dialogs d;
    // A sixth button on one of the five: allowed.
    b.choose(0 + 7, 1103);
    EXPECT_EQ(config().ButtonFuncInfo[7].MenuCode, 1103);
    EXPECT_EQ(ReadFixedText(config().ButtonFuncInfo[7].MacroInfo.szMacroName), "m1");
    EXPECT_TRUE(d.messages.isEmpty());
    // A new sixth: refused, the record as it was.
    const TBUTTONFUNCINFO before = config().ButtonFuncInfo[8];
    b.w.SettingsChanged = false;
    b.choose(8, 1107);
    EXPECT_EQ(d.messages, QStringList{"Warning!|You can assign macros to at most 5 buttons."});
    EXPECT_TRUE(sameBytes(config().ButtonFuncInfo[8], before));
    EXPECT_TRUE(sameBytes(stored()->ConfigInfo.ButtonFuncInfo[8], before));
    EXPECT_TRUE(b.w.SettingsChanged);
    EXPECT_EQ(b.w.CountAssignedMacros(), 5);
}

TEST(MacroButtons, TheSubMenuListsTheManagerAndEachMacro) {
    Boxes b;
    setMacros({"alpha", "beta"});
    b.w.RebuildMacroMenu();
    const TuiMenuItemsEx& sub = Boxes::find(b.w.uiMenuEx1->Items, 11)->SubItems;
    ASSERT_EQ(sub.Count(), 3);
    EXPECT_EQ(std::tuple(int(sub.Items(0)->ItemID()), sub.Items(0)->Caption), std::tuple(1101, QString("Macro Manager")));
    EXPECT_EQ(std::tuple(int(sub.Items(2)->ItemID()), sub.Items(2)->Caption), std::tuple(1103, QString("Macro<beta>")));
}

TEST(MacroButtons, AStoredMacroCountBeyondTheListReadsNothingPastIt) {
    Boxes b;
    setMacros({"a", "b"});
    DM->FCurrentProfileInfo.MacroKeyInfoList.nMacroInfoCount = 300;
    b.w.RebuildMacroMenu();
    EXPECT_EQ(Boxes::find(b.w.uiMenuEx1->Items, 11)->SubItems.Count(), 1 + MacroListCapacity);
    EXPECT_EQ(b.w.FindMacroByName("nowhere"), -1);
    // A choice beyond the list's slots (a menu built from such a count) changes nothing.
    const TBUTTONFUNCINFO before = config().ButtonFuncInfo[2];
    b.w.FPlaceButtonTag = 2;
    b.w.AssignButtonFunction(1102 + MacroListCapacity + 5);
    EXPECT_TRUE(sameBytes(config().ButtonFuncInfo[2], before));
}

TEST(MacroManager, ClosedWithOkAndNothingSelectedDisablesTheButton) {
    Boxes b;
    setMacros({});
    b.choose(4, 1003);
    Dialogs d;
    b.choose(4, 1101);
    const TBUTTONFUNCINFO& r = config().ButtonFuncInfo[4];
    EXPECT_EQ(std::tuple(r.MenuCode, int(r.FuncIndex), int(r.FuncKind), r.HWFuncCode),
              std::tuple(0, rowOf(16), 10, FunctionCodeTable[std::size_t(rowOf(16))].HWCode));
    EXPECT_EQ(b.caption(4), "Disable");
}

TEST(MacroManager, ADeletedMacroDisablesItsButtonsAndTheOthersFollowByName) {
    Boxes b;
    setMacros({"first", "second", "third"});
    b.w.RebuildMacroMenu();
    b.choose(2, 1102);
    b.choose(3, 1103);
    b.choose(4, 1104);
    Dialogs d;
    d.inManager = [](TFrmMacro& m) {
        m.FMacroClass.DeleteMacro(0);
        m.RefreshMacroList();
        m.ListBoxMacroList->setSelectedIndex(1); // "third"
        m.BtnOKClick();
    };
    b.choose(5, 1101);
    const TBUTTONFUNCINFO* r = config().ButtonFuncInfo;
    EXPECT_EQ(r[2].MenuCode, 0);
    EXPECT_EQ(r[2].FuncKind, 10);
    EXPECT_EQ(std::tuple(r[3].MenuCode, ReadFixedText(r[3].MacroInfo.szMacroName), int(r[3].MacroInfo.nMacroIndex)),
              std::tuple(1102, QString("second"), 0));
    EXPECT_EQ(std::tuple(r[4].MenuCode, ReadFixedText(r[4].MacroInfo.szMacroName), int(r[4].MacroInfo.nMacroIndex)),
              std::tuple(1103, QString("third"), 1));
    EXPECT_EQ(r[5].MenuCode, 1103) << "the clicked button takes the manager's selection";
    EXPECT_EQ(b.caption(2), "Disable");
    EXPECT_EQ(b.caption(4), "Macro #2");
    EXPECT_EQ(DM->FCurrentProfileInfo.MacroKeyInfoList.nMacroInfoCount, 2);
    EXPECT_EQ(Boxes::find(b.w.uiMenuEx1->Items, 11)->SubItems.Count(), 3);
    EXPECT_TRUE(sameBytes(stored()->ConfigInfo.ButtonFuncInfo[4], r[4]));
}

TEST(MacroManager, OverTheLimitTheEditedListIsStoredAndFollowedThroughASwitch) {
    Boxes b;
    setMacros({"m0", "m1", "m2", "m3", "m4", "m5", "m6"});
    b.w.RebuildMacroMenu();
    for (int m = 0; m < 5; ++m) b.choose(2 + m, 1102 + m);
    Dialogs d;
    // In the manager macro "m0" goes; "m6" (now at 5) is chosen for another button: a sixth.
    d.inManager = [](TFrmMacro& m) {
        m.FMacroClass.DeleteMacro(0);
        m.RefreshMacroList();
        m.ListBoxMacroList->setSelectedIndex(5);
        m.BtnOKClick();
    };
    const TBUTTONFUNCINFO before = config().ButtonFuncInfo[8];
    b.choose(8, 1101);
    EXPECT_EQ(d.messages.filter("at most 5 buttons").size(), 1);
    EXPECT_TRUE(sameBytes(config().ButtonFuncInfo[8], before)) << "the clicked button keeps its function";
    // The buttons follow the edited list at once: m0's is disabled, the others moved down.
    EXPECT_EQ(config().ButtonFuncInfo[2].MenuCode, 0);
    EXPECT_EQ(config().ButtonFuncInfo[3].MenuCode, 1102);
    EXPECT_EQ(Boxes::find(b.w.uiMenuEx1->Items, 11)->SubItems.Count(), 1 + 6);
    // A switch away and back reads the stream: the edited list is there.
    DM->SwitchToProfile((DM->FProfileIndex + 1) % 5);
    DM->SwitchToProfile((DM->FProfileIndex + 4) % 5);
    EXPECT_EQ(DM->FCurrentProfileInfo.MacroKeyInfoList.nMacroInfoCount, 6);
    EXPECT_EQ(ReadFixedText(DM->FCurrentProfileInfo.MacroKeyInfoList.MacroInfos[0].szMacroName), "m1");
    EXPECT_EQ(config().ButtonFuncInfo[3].MenuCode, 1102);
}

// ----- Captions and hints ----------------------------------------------------------------------

TEST(FunctionCaptions, KeysCombinationsMacrosAndRows) {
    Boxes b;
    Dialogs d;
    d.singleKey = {std::uint16_t(kVkF5), 0};
    b.choose(2, 6);
    EXPECT_EQ(b.caption(2), "<F5>");
    EXPECT_EQ(b.w.BtnSet3->hint(), QString());
    // The pointer comes in: the box's enter handler composes the hint.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(b.w.BtnSet3, &enter);
    EXPECT_EQ(b.w.BtnSet3->hint(), "Single Key: <F5>");

    d.comboKey = {std::uint16_t(kVkA), 0, std::uint16_t(kVkB), 0, std::uint16_t(kModCtrl | kModShift)};
    b.choose(3, 7);
    EXPECT_EQ(b.caption(3), "<Ctrl+Shi...");
    b.w.BtnSet1MouseEnter(b.w.BtnSet4);
    EXPECT_EQ(b.w.BtnSet4->hint(), "Combo Key: <Ctrl+Shift+A+B>");

    d.comboKey = {std::uint16_t(kVkA), 0, 0, 0, std::uint16_t(kModCtrl)};
    b.choose(4, 7);
    EXPECT_EQ(b.caption(4), "Ctrl+A");

    // MenuCode 0 shows its row's caption; a preset shows its item.
    config().ButtonFuncInfo[5].MenuCode = 0;
    config().ButtonFuncInfo[5].FuncIndex = std::uint16_t(rowOf(13));
    config().ButtonFuncInfo[6].MenuCode = 905;
    b.w.ShowAllButtonFunctions();
    EXPECT_EQ(b.caption(5), "DPI +");
    EXPECT_EQ(b.caption(6), "Show Desktop");
    EXPECT_TRUE(b.w.BtnSet8->hint().isEmpty());
}

TEST(FunctionCaptions, MacroNumberInEnglishAndChinese) {
    Boxes b;
    setMacros({"x"});
    b.w.RebuildMacroMenu();
    b.choose(2, 1102);
    EXPECT_EQ(b.caption(2), "Macro #1");
    b.w.PopBoxLanguage->setItemIndex(1);
    EXPECT_NE(b.caption(2), "Macro #1");
    EXPECT_TRUE(b.caption(2).endsWith(" #1"));
    EXPECT_EQ(b.caption(2), Translate("Macro") + " #1");
    EXPECT_NE(Translate("Macro"), "Macro") << "the language file translates it";
}

// ----- Screenshots -----------------------------------------------------------------------------

TEST(FunctionCaptions, ScreenshotsWithTheBasicSubMenuOpen) {
    for (int language : {0, 1}) {
        Boxes b;
        b.w.PopBoxLanguage->setItemIndex(language);
        Dialogs d;
        d.comboKey = {std::uint16_t(kVkA), 0, std::uint16_t(kVkB), 0, std::uint16_t(kModCtrl | kModShift)};
        b.choose(3, 7);
        b.choose(4, 802);
        b.w.show();
        b.w.FPlaceButtonTag = 4;
        b.w.uiMenuEx1->ShowMainMenu(802, b.w.BtnSet5, vgPlacementRightCenter);
        TuiMenuItemsEx& basic = Boxes::find(b.w.uiMenuEx1->Items, 8)->SubItems;
        basic.Popup(b.w.uiMenuEx1->Items.MenuBox()->ItemByIndex(7), vgPlacementRight);
        ASSERT_TRUE(basic.IsOpen());
        // The window with both popups drawn where they stand on the screen.
        const std::vector<skin::PopupHost*> popups{b.w.uiMenuEx1->Items.PopupWindow(), basic.PopupWindow()};
        QRect area = b.w.geometry();
        for (skin::PopupHost* popup : popups) area |= popup->geometry();
        QImage image(area.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::black);
        QPainter painter(&image);
        painter.drawImage(b.w.geometry().topLeft() - area.topLeft(), kxtest::renderWindow(b.w));
        for (skin::PopupHost* popup : popups)
            painter.drawImage(popup->geometry().topLeft() - area.topLeft(), kxtest::renderWindow(*popup));
        painter.end();
        EXPECT_TRUE(b.w.geometry().intersects(basic.PopupWindow()->geometry()) ||
                    basic.PopupWindow()->geometry().left() >= b.w.uiMenuEx1->Items.PopupWindow()->geometry().left())
            << "the sub-menu cascades from the menu";
        kxtest::saveScreenshot(image, QStringLiteral("kxcfg_assign_%1_basic_menu").arg(language));
        b.w.uiMenuEx1->Items.CloseAll();
    }
}

} // namespace
