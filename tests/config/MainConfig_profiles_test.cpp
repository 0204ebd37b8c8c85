// Modes, profiles, the preset menu and the resets of the configuration window, over the
// emulated mouse and a fake monitor window.

#include "support/ConfigWindow.h"
#include "support/DeviceProfiles.h"
#include "support/ProfileStore.h"
#include "support/Screenshot.h"
#include "support/TempEnv.h"
#include "support/UserInput.h"
#include "support/Wait.h"

#include "config/uiLanguage.h"
#include "config/uiMenuEx.h"
#include "device/pubunit_tellmark_memory.h"
#include "platform/fs.h"
#include "platform/registry.h"
#include "profile/DMUnit.h"
#include "profile/DMUnit_defaults.h"
#include "profile/Function_Tellmarks.h"
#include "skin/SkinButton.h"
#include "skin/SkinComboBox.h"
#include "skin/SkinLabel.h"
#include "skin/SkinNumberBox.h"
#include "skin/SkinRadioButton.h"
#include "skin/SkinWindow.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <algorithm>
#include <functional>
#include <string>

namespace {

using kxtest::ConfigWindow;

const QString kGroupValue = QStringLiteral("KXProfileSettingGroup.pfd");

TMOUSECONFIGINFO& config() {
    return DM->FCurrentProfileInfo.ConfigInfo;
}

std::unique_ptr<TProfileSettingGroup> storedGroup() {
    return kxtest::recordOf<TProfileSettingGroup>(kxtest::storedValue(kGroupValue));
}

std::optional<std::uint32_t> storedProfileId() {
    auto key = platform::RegistryKey::open(platform::RegistryRoot::CurrentUser, QString::fromUtf16(KXRegistryKeyPath),
                                           false);
    return key ? key->readInteger(QStringLiteral("ProfileID")) : std::nullopt;
}

// The trace with the light previews taken out (each is op 6 (0, 0), op 4, the wheel byte
// and op 6 (1, 0)); the previews' light bytes go to *leds.
std::vector<std::string> withoutPreviews(const std::vector<std::string>& trace, std::vector<std::string>* leds) {
    std::vector<std::string> rest;
    for (std::size_t i = 0; i < trace.size(); ++i) {
        if (i + 3 < trace.size() && trace[i] == "op6 0 0" && trace[i + 1].rfind("op4 ", 0) == 0 &&
            trace[i + 2] == "write 003E+1" && trace[i + 3] == "op6 1 0") {
            if (leds) leds->push_back(trace[i + 1]);
            i += 3;
            continue;
        }
        rest.push_back(trace[i]);
    }
    return rest;
}

struct Profiles {
    ConfigWindow rig;
    TKorbanixCfgMain& w;
    Profiles() : rig(), w(rig.open()) { rig.emu.clear(); }
    void pressPreset(int code) {
        TuiMenuItemEx* item = w.uiMenuEx3->Items.Items(code - 1);
        ASSERT_NE(item, nullptr);
        ASSERT_EQ(int(item->ItemID()), code);
        item->DoClick();
    }
};

// Message windows answered with a fixed result; their titles recorded.
struct Answers {
    explicit Answers(int answer)
        : script([this, answer](skin::FramelessWindow& window) {
              QStringList texts;
              for (auto* label : window.findChildren<skin::Label*>())
                  if (!label->text().isEmpty()) texts << label->text();
              shown << texts.join('|');
              window.done(answer);
          }) {}
    QStringList shown;
    skin::ScriptedModal script;
};

// ----- Modes -----------------------------------------------------------------------------------

TEST(ModeButtons, ModeTwoSwitchesTheMouseAndTellsTheMonitorEveryTime) {
    Profiles p;
    ASSERT_EQ(DM->FProfileGroupIndex, 0);
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round == 1 ? "first click" : "clicked again");
        p.rig.emu.clear();
        p.rig.messages.clear();
        kxtest::click(p.w.BSBTNMODE2);
        const std::vector<std::string> trace = p.rig.trace();
        // The mode the mouse runs is read first.
        EXPECT_EQ(withoutPreviews(trace, nullptr),
                  (std::vector<std::string>{"read 0040+1", "op6 0 0", "write 0040+1", "op1 1 1", "op6 1 0"}));
        ASSERT_GE(trace.size(), 4u);
        EXPECT_EQ(std::vector<std::string>(trace.end() - 4, trace.end()),
                  (std::vector<std::string>{"op6 0 0", "write 0040+1", "op1 1 1", "op6 1 0"}))
            << "the refresh's previews come first";
        const auto reloads = p.rig.messagesOf(WM_RELOADPROFILE);
        ASSERT_EQ(reloads.size(), 1u);
        EXPECT_EQ(std::tuple(reloads[0].wParam, reloads[0].lParam), std::tuple(0, 0));
        EXPECT_EQ(reloads[0].reportsBefore, p.rig.emu.reports().size() - 1) << "after op 1, before the close";
        EXPECT_EQ(DM->FProfileGroupIndex, 1);
        EXPECT_EQ(storedGroup()->CurrentProfileGroup, 1);
        EXPECT_EQ(p.w.BSBTNMODE2->styleLookup(), "MyMODEBtnA");
        EXPECT_EQ(p.w.BSBTNMODE1->styleLookup(), "MyMODEBtn");
        EXPECT_TRUE(p.w.BSBTNMODE2->isEnabled());
        EXPECT_FALSE(p.w.SettingsChanged);
    }
    const auto cost = p.w.LastProfileSequenceCost();
    EXPECT_GE(cost.WaitedNs, 100'000'000) << "the pause for the monitor";
    EXPECT_GE(cost.TotalNs, cost.WaitedNs + cost.DeviceNs);
}

TEST(ProfileButtons, ProfileFiveInModeTwoWithoutABracketAndTheRegistryGroupKept) {
    Profiles p;
    kxtest::click(p.w.BSBTNMODE2);
    kxtest::editProfile(*DM, 4, [](TMOUSECONFIGINFO& c) { c.LEDConfig = {0x10, 0x20, 0x30, 3, 2, 0}; });
    const QByteArray groupBefore = kxtest::storedValue(kGroupValue);
    const int modeTwoBefore = storedGroup()->ProfileIndexOfProfileGroup[1];
    ASSERT_NE(modeTwoBefore, 4);
    p.rig.emu.clear();
    p.rig.messages.clear();

    kxtest::click(p.w.BtnProfile5);
    const std::vector<std::string> trace = p.rig.trace();
    ASSERT_GE(trace.size(), 6u);
    // Its own commands: the mode the mouse runs read, the mode byte and op 1 with no bracket,
    // then profile 5's light.
    std::vector<std::string> leds;
    const std::vector<std::string> own = withoutPreviews(trace, &leds);
    EXPECT_EQ(own, (std::vector<std::string>{"read 0040+1", "write 0040+1", "op1 1 4"}));
    ASSERT_FALSE(leds.empty());
    std::vector<std::string> tail(trace.end() - 6, trace.end());
    EXPECT_EQ(tail[0], "write 0040+1");
    EXPECT_EQ(tail[1], "op1 1 4");
    EXPECT_EQ(tail[3], leds.back()) << "the click's own preview comes last";
    // The trace shows the first two parameter bytes: profile 5's 0x20 and 0x30, complemented.
    EXPECT_EQ(leds.back(), "op4 223 207");

    EXPECT_EQ(DM->FProfileIndex, 4);
    EXPECT_TRUE(p.w.BtnProfile5->isPressed());
    EXPECT_EQ(storedProfileId(), std::optional<std::uint32_t>(4));
    const auto reloads = p.rig.messagesOf(WM_RELOADPROFILE);
    ASSERT_EQ(reloads.size(), 1u);
    EXPECT_EQ(std::tuple(reloads[0].wParam, reloads[0].lParam), std::tuple(1, 4));
    EXPECT_EQ(kxtest::storedValue(kGroupValue), groupBefore) << "the registry keeps mode 2's old profile";
    EXPECT_EQ(DM->FProfileSettingGroup.ProfileIndexOfProfileGroup[1], 4);

    // A later Apply, after a mode switch, still names profile 5.
    kxtest::click(p.w.BSBTNMODE1);
    p.rig.emu.clear();
    EXPECT_TRUE(p.w.ApplySettings());
    const auto after = p.rig.trace();
    EXPECT_NE(std::find(after.begin(), after.end(), "op1 1 4"), after.end());
}

TEST(ProfileButtons, NoRegistryKeyNoProfileID) {
    Profiles p;
    QDir(platform::joinPath(platform::registryRootFolder(platform::RegistryRoot::CurrentUser),
                            QString::fromUtf16(KXRegistryKeyPath).replace('\\', '/')))
        .removeRecursively();
    EXPECT_FALSE(TKorbanixCfgMain::SaveProfileIDToRegistry(3));
    EXPECT_FALSE(platform::RegistryKey::open(platform::RegistryRoot::CurrentUser,
                                             QString::fromUtf16(KXRegistryKeyPath), false))
        << "the key is never created";
}

// ----- The mouse, the stores and the window agree -------------------------------------------------

// The mode the mouse runs: its active-mode byte.
int mouseMode(ConfigWindow& rig) {
    return std::uint8_t(rig.emu.dump(DeviceAddrActiveMode, 1).at(0));
}

// The mode the window shows: its data module's, with that mode's button and profile pressed.
int shownMode(TKorbanixCfgMain& w) {
    const int m = DM->FProfileGroupIndex;
    EXPECT_EQ((m == 0 ? w.BSBTNMODE1 : w.BSBTNMODE2)->styleLookup(), "MyMODEBtnA");
    EXPECT_EQ((m == 0 ? w.BSBTNMODE2 : w.BSBTNMODE1)->styleLookup(), "MyMODEBtn");
    EXPECT_EQ(DM->FProfileIndex, DM->FProfileSettingGroup.ProfileIndexOfProfileGroup[m]);
    return m;
}

TEST(ModeKey, AModeTheMouseKeyChoseIsTakenOverBeforeTheNextSequenceWritesTheActiveMode) {
    struct Case {
        const char* action;
        std::function<void(TKorbanixCfgMain&)> act;
        int mode; // the mode all four agree on afterwards
    } cases[] = {
        {"a profile click", [](TKorbanixCfgMain& w) { kxtest::click(w.BtnProfile3); }, 1},
        {"Apply", [](TKorbanixCfgMain& w) { EXPECT_TRUE(w.ApplySettings()); }, 1},
        {"OK", [](TKorbanixCfgMain& w) { w.BSBTNOK->click(); }, 1},
        {"Mode 1", [](TKorbanixCfgMain& w) { kxtest::click(w.BSBTNMODE1); }, 0},
        {"Mode 2", [](TKorbanixCfgMain& w) { kxtest::click(w.BSBTNMODE2); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        Profiles p;
        ASSERT_EQ(shownMode(p.w), 0);
        // An edit of mode 1's profile that is not applied yet.
        config().DoubleClickSpeed = 777;
        DM->SaveBackToCurrentProfileInfo();
        p.w.SettingsChanged = true;
        // The mouse's mode key: the mouse runs mode 2, and the monitor stores it; the window is
        // not told.
        ASSERT_EQ(WriteDeviceByte(*p.w.uiHIDData1, 1, DeviceAddrActiveMode), 0u);
        auto group = storedGroup();
        group->CurrentProfileGroup = 1;
        kxtest::storeValue(kGroupValue, kxtest::imageOf(*group));
        p.rig.messages.clear();

        c.act(p.w);
        EXPECT_EQ(mouseMode(p.rig), c.mode);
        EXPECT_EQ(storedGroup()->CurrentProfileGroup, c.mode) << "the monitor's table follows the stores";
        EXPECT_EQ(shownMode(p.w), c.mode);
        EXPECT_EQ(p.rig.messagesOf(WM_RELOADPROFILE).size(), 1u);
        // The edit is still there: in its profile's stream, or stored by the Apply.
        auto profile = kxtest::newProfile();
        ASSERT_TRUE(DM->ReadProfileInfo(*profile, 0));
        EXPECT_EQ(profile->ConfigInfo.DoubleClickSpeed, 777);
        if (std::string(c.action) == "Apply" || std::string(c.action) == "OK")
            EXPECT_EQ(kxtest::recordOf<TMOUSEPROFILEINFO>(kxtest::storedValue("KXProfile1.pfd"))
                          ->ConfigInfo.DoubleClickSpeed,
                      777);
        else
            EXPECT_TRUE(p.w.SettingsChanged) << "OK still writes it";
    }
}

TEST(ModeKey, APresetLoadAfterTheMouseKeyGoesIntoTheModeTheMouseRunsAndKeepsItStored) {
    Profiles p;
    ASSERT_EQ(WriteDeviceByte(*p.w.uiHIDData1, 1, DeviceAddrActiveMode), 0u);
    auto group = storedGroup();
    group->CurrentProfileGroup = 1;
    kxtest::storeValue(kGroupValue, kxtest::imageOf(*group));
    const int modeTwoProfile = group->ProfileIndexOfProfileGroup[1];
    const QByteArray profileOne = kxtest::storedValue("KXProfile1.pfd");

    // Chosen with the window still in mode 1: it shows mode 2 first and loads nothing.
    p.pressPreset(1);
    EXPECT_EQ(shownMode(p.w), 1);
    EXPECT_EQ(kxtest::storedValue("KXProfile1.pfd"), profileOne) << "nothing replaced unseen";
    // Chosen again: into mode 2's profile, and the stored group keeps mode 2.
    p.pressPreset(1);
    EXPECT_EQ(DM->FProfileIndex, modeTwoProfile);
    EXPECT_TRUE(p.w.SettingsChanged);
    EXPECT_EQ(storedGroup()->CurrentProfileGroup, 1);
    EXPECT_EQ(mouseMode(p.rig), 1);
    EXPECT_EQ(kxtest::storedValue("KXProfile1.pfd"), profileOne);
}

TEST(ModeButtons, AModeSwitchThatDoesNotReachTheMouseIsNotStoredAndWarns) {
    // Where the mouse goes during a click of "Mode 2": before it, as the mode byte comes (not
    // taken), or after it took the byte. What the mouse runs decides what is stored and shown.
    struct Case {
        const char* when;
        const char* goneAt; // the report the mouse goes at; nullptr: gone before the click
        int mode;
    } cases[] = {
        {"gone before the click", nullptr, 0},
        {"goes as the write opens", "op6 0 0", 0},
        {"goes as the mode byte comes", "write 0040+1", 0},
        {"goes after the mode byte", "op1 1 1", 1},
        {"goes as the write closes", "op6 1 0", 1},
    };
    // Where each report of a click falls: from a click that went through.
    std::vector<int> at;
    {
        Profiles dry;
        kxtest::click(dry.w.BSBTNMODE2);
        for (const Case& c : cases) {
            if (!c.goneAt) continue;
            // The click's own commands come after the refresh's previews: the last of each.
            const auto trace = dry.rig.emu.reports();
            int found = -1;
            for (std::size_t i = 0; i < trace.size(); ++i)
                if (kxtest::describeReport(trace[i]) == c.goneAt) found = int(i);
            ASSERT_GE(found, 0) << c.goneAt;
            at.push_back(found);
        }
    }
    std::size_t next = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        Profiles p;
        const QByteArray groupBefore = kxtest::storedValue(kGroupValue);
        if (c.goneAt)
            p.rig.emu.unplugAt(at[next++] + 1);
        else
            p.rig.emu.unplug();
        SwitchLanguageOff(); // the texts as the window passes them
        Answers answers(skin::mrOk);
        kxtest::click(p.w.BSBTNMODE2);
        ASSERT_EQ(answers.shown.size(), 1);
        EXPECT_EQ(answers.shown[0],
                  "Warning|The mode or profile did not reach the mouse. Please check its connection and try again.");
        EXPECT_EQ(mouseMode(p.rig), c.mode);
        EXPECT_EQ(storedGroup()->CurrentProfileGroup, c.mode);
        EXPECT_EQ(shownMode(p.w), c.mode);
        if (c.mode == 0) {
            EXPECT_EQ(kxtest::storedValue(kGroupValue), groupBefore);
        }
        EXPECT_TRUE(p.w.BSBTNMODE2->isEnabled());
    }
}

TEST(ProfileButtons, AProfileClickThatDoesNotReachTheMouseWarnsAndStoresNoGroup) {
    Profiles p;
    const QByteArray groupBefore = kxtest::storedValue(kGroupValue);
    p.rig.emu.unplug();
    SwitchLanguageOff();
    Answers answers(skin::mrOk);
    kxtest::click(p.w.BtnProfile4);
    ASSERT_EQ(answers.shown.size(), 1);
    EXPECT_TRUE(answers.shown[0].startsWith("Warning|The mode or profile did not reach the mouse."));
    EXPECT_EQ(kxtest::storedValue(kGroupValue), groupBefore);
    EXPECT_EQ(mouseMode(p.rig), storedGroup()->CurrentProfileGroup);
    EXPECT_TRUE(p.w.BtnProfile4->isEnabled());
    // Through, the same click says nothing.
    p.rig.emu.plug();
    answers.shown.clear();
    kxtest::click(p.w.BtnProfile4);
    EXPECT_TRUE(answers.shown.isEmpty()) << answers.shown.join('\n').toStdString();
}

// A click whose store fails says so, and the mouse, the stores, the monitor and the window stay
// as they were: the mode or profile would otherwise run in the mouse unknown to the stores, the
// driver's table and the next start, and the next sequence would take the stale stored mode for
// one the mouse's key chose. Once the store can be written, the same click goes through.
TEST(ModeButtons, AModeOrProfileClickWhoseStoreFailsSaysSoAndLeavesEverythingAsItWas) {
    struct Case {
        const char* click;
        const char* store; // the value the click stores before the mouse hears of it
        skin::BitmapStateButton* TKorbanixCfgMain::*button;
        int mode;    // the mode everything agrees on once the click went through
        int profile; // the current profile then
    } cases[] = {
        {"Mode 2", "KXProfileSettingGroup.pfd", &TKorbanixCfgMain::BSBTNMODE2, 1, 1},
        {"PROFILE4", "KXPROFILE.pfd", &TKorbanixCfgMain::BtnProfile4, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.click);
        Profiles p;
        ASSERT_EQ(shownMode(p.w), 0);
        ASSERT_EQ(DM->FProfileIndex, 0);
        const QByteArray groupBefore = kxtest::storedValue(kGroupValue);
        const QByteArray allBefore = kxtest::storedValue("KXPROFILE.pfd");
        const auto parametersBefore = p.w.DeviceCmd1;
        p.rig.messages.clear();
        SwitchLanguageOff();
        Answers answers(skin::mrOk);
        {
            kxtest::UnwritableValue unwritable(QString::fromLatin1(c.store));
            kxtest::click(p.w.*c.button);
        }
        ASSERT_EQ(answers.shown.size(), 1);
        const QString said = answers.shown[0];
        answers.shown.clear();
        p.w.ShowSettingsNotStored();
        EXPECT_EQ(answers.shown, QStringList{said}) << "the message of a store that failed";
        EXPECT_EQ(p.rig.trace(), std::vector<std::string>{"read 0040+1"}) << "nothing but the mode read";
        EXPECT_TRUE(p.rig.messagesOf(WM_RELOADPROFILE).empty()) << "the monitor has nothing new";
        EXPECT_EQ(mouseMode(p.rig), 0);
        EXPECT_EQ(kxtest::storedValue(kGroupValue), groupBefore);
        EXPECT_EQ(kxtest::storedValue("KXPROFILE.pfd"), allBefore);
        EXPECT_EQ(shownMode(p.w), 0);
        EXPECT_EQ(DM->FProfileIndex, 0);
        EXPECT_TRUE(p.w.BtnProfile1->isPressed());
        EXPECT_FALSE(p.w.BtnProfile4->isPressed());
        EXPECT_EQ(p.w.DeviceCmd1, parametersBefore);
        EXPECT_TRUE((p.w.*c.button)->isEnabled());

        answers.shown.clear();
        kxtest::click(p.w.*c.button);
        EXPECT_TRUE(answers.shown.isEmpty()) << answers.shown.join('\n').toStdString();
        EXPECT_EQ(mouseMode(p.rig), c.mode);
        EXPECT_EQ(storedGroup()->CurrentProfileGroup, c.mode);
        EXPECT_EQ(shownMode(p.w), c.mode);
        EXPECT_EQ(DM->FProfileIndex, c.profile);
    }
}

// The mouse's mode key switched the mouse, and the monitor could not store the mode: the stored
// group still names the old one. The next sequence takes the mode from the mouse and keeps it,
// where the stored group would have switched the mouse back.
TEST(ModeKey, AModeTheMonitorCouldNotStoreIsTakenFromTheMouseBeforeTheNextSequence) {
    struct Case {
        const char* action;
        std::function<void(TKorbanixCfgMain&)> act;
        int storedMode; // a profile click leaves the group for the monitor to store
    } cases[] = {
        {"a profile click", [](TKorbanixCfgMain& w) { kxtest::click(w.BtnProfile3); }, 0},
        {"Apply", [](TKorbanixCfgMain& w) { EXPECT_TRUE(w.ApplySettings()); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        Profiles p;
        ASSERT_EQ(shownMode(p.w), 0);
        p.rig.emu.input(8, QByteArray::fromHex("0101"));
        ASSERT_EQ(mouseMode(p.rig), 1) << "the mouse switched itself";
        ASSERT_EQ(storedGroup()->CurrentProfileGroup, 0);

        c.act(p.w);
        EXPECT_EQ(mouseMode(p.rig), 1);
        EXPECT_EQ(shownMode(p.w), 1);
        EXPECT_EQ(storedGroup()->CurrentProfileGroup, c.storedMode);
        EXPECT_EQ(p.rig.messagesOf(WM_RELOADPROFILE).size(), 1u) << "the monitor reloads and asks the mouse";
    }
}

// ----- PRESET ----------------------------------------------------------------------------------

TEST(PresetMenu, ItemsAndTheirCodes) {
    Profiles p;
    ASSERT_EQ(p.w.uiMenuEx3->Items.Count(), 3);
    const char* captions[] = {"Default Profile", "Load from file", "Save to file"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(p.w.uiMenuEx3->Items.Items(i)->Caption, captions[i]);
        EXPECT_EQ(int(p.w.uiMenuEx3->Items.Items(i)->ItemID()), i + 1);
    }
    p.w.show();
    kxtest::click(p.w.BtnLoadProfile);
    EXPECT_TRUE(p.w.uiMenuEx3->IsOpen());
    p.w.uiMenuEx3->Items.CloseAll();
}

TEST(PresetMenu, TheDefaultProfileReplacesTheCurrentOneAndIsMarkedForTheMouse) {
    Profiles p;
    config().ButtonFuncInfo[3].MenuCode = 805;
    config().CPIState[0].X = 1234;
    DM->SaveBackToCurrentProfileInfo();
    p.pressPreset(1);
    EXPECT_EQ(config().ButtonFuncInfo[3].MenuCode, 4);
    EXPECT_EQ(config().CPIState[0].X, 400);
    EXPECT_EQ(p.w.BtnSet4->text(), "Forward") << "refreshed";
    EXPECT_TRUE(p.w.SettingsChanged);
    auto profile = std::make_unique<TMOUSEPROFILEINFO>();
    DM->ReadProfileInfo(*profile, DM->FProfileIndex);
    EXPECT_EQ(profile->ConfigInfo.ButtonFuncInfo[3].MenuCode, 4) << "stored";
}

TEST(PresetMenu, APresetDifferingOnlyInItsButtonsIsWrittenByOk) {
    Profiles p;
    p.pressPreset(1);
    // The mouse holds the preset but for one button.
    config().ButtonFuncInfo[3].MenuCode = 805;
    config().ButtonFuncInfo[3].FuncIndex = 11;
    config().ButtonFuncInfo[3].HWFuncCode = 15;
    DM->SaveBackToCurrentProfileInfo();
    ASSERT_TRUE(p.w.ApplySettings());
    ASSERT_FALSE(p.w.SettingsChanged);
    p.rig.emu.clear();
    p.pressPreset(1);
    ASSERT_EQ(config().ButtonFuncInfo[3].MenuCode, 4);
    p.w.BSBTNOKClick();
    const auto trace = p.rig.trace();
    EXPECT_NE(std::find(trace.begin(), trace.end(), "write 0090+65"), trace.end()) << "OK writes the buttons";
}

// A missing preset or one of another version is refused with a message saying why, not
// without a word.
TEST(PresetMenu, AMissingOrOtherVersionPresetSaysSoAndChangesNothing) {
    for (int version : {0, 257}) {
        Profiles p;
        kxtest::TempEnv folder;
        platform::setProgramFolder(folder.path("program"));
        QDir().mkpath(folder.path("program"));
        if (version != 0) {
            auto preset = std::make_unique<TMOUSEPROFILEINFO>();
            std::memset(static_cast<void*>(preset.get()), 0, sizeof *preset);
            RestoreGameProfileToDefault(*preset);
            preset->ProfileHeader.FFileVersion = version;
            QFile file(folder.path("program/KXPresetProfile1.pfd"));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(kxtest::imageOf(*preset));
        }
        config().ButtonFuncInfo[3].MenuCode = 805;
        DM->SaveBackToCurrentProfileInfo();
        Answers ok(skin::mrOk);
        p.pressPreset(1);
        ASSERT_EQ(ok.shown.size(), 1) << version;
        EXPECT_TRUE(ok.shown[0].contains(version == 0 ? "The profile file cannot be found."
                                                       : "This file is not a profile of this version."))
            << ok.shown[0].toStdString();
        EXPECT_EQ(config().ButtonFuncInfo[3].MenuCode, 805) << version;
        EXPECT_FALSE(p.w.SettingsChanged) << version;
        platform::setProgramFolder(QStringLiteral(KX_PROGRAM_DIR));
    }
}

TEST(PresetMenu, RefusedFilesAreToldInTheMessageWindow) {
    Profiles p;
    kxtest::TempEnv& folder = p.rig.env;
    const QString tooLong = folder.path("A name far too long.pfd");
    auto profile = kxtest::newProfile();
    DM->ReadProfileInfo(*profile, 0);
    kxtest::writeFile(tooLong, kxtest::imageOf(*profile));
    kxtest::writeFile(folder.path("Old.pfd"), QByteArray(sizeof(TMOUSEPROFILEINFO), '\0'));
    QString chosen;
    ProfileFileDialogs().OpenFile = [&](const QString&, const QString&) { return chosen; };
    QStringList shown;
    skin::ScriptedModal script([&](skin::FramelessWindow& window) {
        QStringList texts;
        for (const char* name : {"LabelText", "LabelText1"}) texts << window.findChild<skin::Label*>(name)->text();
        shown << texts.join('|');
        kxtest::saveScreenshot(kxtest::renderWindow(window), QString("message_refused_file_%1").arg(shown.size()));
        window.done(skin::mrOk);
    });
    for (const QString& file : {folder.path("Old.pfd"), tooLong}) {
        chosen = file;
        p.pressPreset(2);
    }
    ResetProfileFileDialogs();
    EXPECT_EQ(shown, (QStringList{"This file is not a profile of this version.|",
                                  "The file name \"A name far too long.pfd\" is longer than 20 characters.|Please "
                                  "choose a shorter name."}));
    EXPECT_FALSE(p.w.SettingsChanged);
}

TEST(PresetMenu, LoadAndSaveOpenTheirDialogsInTheProfilesFolder) {
    Profiles p;
    QStringList opened;
    ProfileFileDialogs().OpenFile = [&](const QString& folder, const QString&) {
        opened << "open " + QDir::cleanPath(folder);
        return QString();
    };
    ProfileFileDialogs().SaveFile = [&](const QString& folder, const QString&, const QString&) {
        opened << "save " + QDir::cleanPath(folder);
        return QString();
    };
    p.pressPreset(2);
    p.pressPreset(3);
    ResetProfileFileDialogs();
    const QString folder = QDir::cleanPath(platform::localPath(p.w.FProfilePath()));
    EXPECT_EQ(opened, (QStringList{"open " + folder, "save " + folder}));
    EXPECT_FALSE(p.w.SettingsChanged) << "nothing was loaded";
}

// ----- Resets ----------------------------------------------------------------------------------

TEST(Resets, ResetAllOnlyWhenConfirmedWithTheProfilesOwnColour) {
    Profiles p;
    kxtest::click(p.w.BtnProfile3);
    config().ButtonFuncInfo[3].MenuCode = 805;
    config().CPIState[0].X = 1234;
    DM->SaveBackToCurrentProfileInfo();
    p.w.SettingsChanged = false;
    {
        Answers no(skin::mrCancel);
        p.w.BSBTNRESTOREDEFAULTSClick();
        ASSERT_EQ(no.shown.size(), 1);
        EXPECT_TRUE(no.shown[0].contains("Reset This Profile"));
        EXPECT_EQ(config().ButtonFuncInfo[3].MenuCode, 805);
        EXPECT_FALSE(p.w.SettingsChanged);
    }
    Answers yes(skin::mrOk);
    p.w.BSBTNRESTOREDEFAULTSClick();
    EXPECT_EQ(config().ButtonFuncInfo[3].MenuCode, 4);
    EXPECT_EQ(config().CPIState[0].X, 400);
    auto factory = std::make_unique<TMOUSEPROFILEINFO>();
    std::memset(static_cast<void*>(factory.get()), 0, sizeof *factory);
    ApplyDefaultLedColor(2, *factory);
    const TLEDCONFIG& led = config().LEDConfig;
    EXPECT_EQ(std::tuple(led.R, led.G, led.B),
              std::tuple(factory->ConfigInfo.LEDConfig.R, factory->ConfigInfo.LEDConfig.G, factory->ConfigInfo.LEDConfig.B));
    EXPECT_EQ(p.w.BtnSet4->text(), "Forward");
    EXPECT_TRUE(p.w.SettingsChanged);
}

TEST(Resets, GeneralDefaultsAreTheFactoryDpiLevelsAnd125Hz) {
    Profiles p;
    config().CPIState[0].X = config().CPIState[0].Y = 1234;
    config().ReportRate = 1000;
    DM->SaveBackToCurrentProfileInfo();
    p.w.uiCommandSetting1->SetData(&DM->FProfileSettingGroup, int(sizeof DM->FProfileSettingGroup));
    p.w.SettingsChanged = false;
    kxtest::click(p.w.BSBTNSENSDEFAULTS);
    const int want[] = {400, 800, 1600, 3500};
    skin::NumberBox* boxes[] = {p.w.X1, p.w.X2, p.w.X3, p.w.X4};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(config().CPIState[i].X, want[i]);
        EXPECT_EQ(boxes[i]->value(), want[i]);
    }
    EXPECT_EQ(config().ReportRate, 125);
    EXPECT_TRUE(p.w.RD125HZ->isChecked());
    EXPECT_TRUE(p.w.X2->glowing() && !p.w.X1->glowing()) << "the second row is highlighted";
    EXPECT_TRUE(p.w.SettingsChanged);
}

TEST(Resets, LightDefaultsSetTheFlag) {
    Profiles p;
    config().LEDConfig.BREATH_SPEED = 7;
    p.w.SettingsChanged = false;
    kxtest::click(p.w.BSBTNADVDEFAULTS);
    auto factory = std::make_unique<TMOUSEPROFILEINFO>(DM->FCurrentProfileInfo);
    RestoreToDefaultLightAndReportAdvancedSetting(*factory);
    EXPECT_NE(factory->ConfigInfo.LEDConfig.BREATH_SPEED, 7);
    EXPECT_EQ(config().LEDConfig.BREATH_SPEED, factory->ConfigInfo.LEDConfig.BREATH_SPEED);
    EXPECT_TRUE(p.w.SettingsChanged);
}

// ----- Screenshots -----------------------------------------------------------------------------

TEST(ModeButtons, ScreenshotsInModeTwoWithProfileFivePressed) {
    for (int language : {0, 1}) {
        Profiles p;
        p.w.PopBoxLanguage->setItemIndex(language);
        kxtest::click(p.w.BSBTNMODE2);
        kxtest::click(p.w.BtnProfile5);
        EXPECT_TRUE(p.w.BtnProfile5->isPressed());
        const QImage image = kxtest::renderWindow(p.w);
        EXPECT_FALSE(image.isNull());
        kxtest::saveScreenshot(image, QStringLiteral("kxcfg_profiles_%1_mode2_profile5").arg(language));
    }
}

} // namespace
