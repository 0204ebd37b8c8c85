// Apply over the emulated mouse: the order of its commands and what reaches the mouse, the
// stores and the desktop's pointer settings; what a failure of each leaves behind.

#include "support/ConfigWindow.h"
#include "support/DeviceProfiles.h"
#include "support/ProfileStore.h"
#include "support/Screenshot.h"
#include "support/SmallFileSystem.h"
#include "support/Wait.h"
#include "support/XServer.h"

#include "config/uiLanguage.h"
#include "device/pubunit_tellmark_encoders.h"
#include "device/pubunit_tellmark_memory.h"
#include "device/uiStdCmd_thread.h"
#include "platform/fs.h"
#include "platform/registry.h"
#include "profile/DMUnit.h"
#include "profile/DMUnit_defaults.h"
#include "skin/SkinBusyIndicator.h"
#include "skin/SkinButton.h"
#include "skin/SkinLabel.h"
#include "skin/SkinPicture.h"
#include "skin/SkinWindow.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFontMetrics>
#include <QTimer>

#include <algorithm>
#include <cstring>
#include <functional>

namespace {

using kxtest::ConfigWindow;

QByteArray bytesOf(std::span<const std::uint8_t> block) {
    return QByteArray(reinterpret_cast<const char*>(block.data()), qsizetype(block.size()));
}

// The button block the mouse must hold for a stored profile.
QByteArray deviceButtonBlock(int profileIndex) {
    auto profile = kxtest::newProfile();
    DM->ReadProfileInfo(*profile, profileIndex);
    kxtest::prepareForDevice(*profile);
    TButtonBlock block{};
    EncodeButtonBlock(*profile, block);
    return bytesOf(block);
}

// The message dialogs shown meanwhile, answered OK: their label texts joined by "|".
struct Dialogs {
    Dialogs()
        : script([this](skin::FramelessWindow& window) {
              QStringList texts;
              for (auto* label : window.findChildren<skin::Label*>()) texts << label->text();
              shown << texts.join('|');
              window.done(skin::mrOk);
          }) {}
    QStringList shown;
    skin::ScriptedModal script;
};

// Index of the first report that is a set with this description.
std::size_t indexOf(ConfigWindow& rig, const std::string& line) {
    const auto reports = rig.emu.reports();
    for (std::size_t i = 0; i < reports.size(); ++i)
        if (kxtest::describeReport(reports[i]) == line) return i;
    return reports.size();
}

const std::vector<std::string> kGoldenSequence = {
    // The mode the mouse runs, before anything is stored.
    "read 0040+1", "op6 0 0",
    // The mouse's DPI level: the active mode, then that mode's configuration block.
    "read 0040+1", "read 0048+32",
    // Mode 0: buttons, the last macro slot (always written whole), light, configuration.
    "write 0090+65", "write 06D1+384", "write 0881+6", "write 0048+32",
    // Mode 1 at its own addresses.
    "write 0990+65", "write 0FD1+384", "write 1181+6", "write 0948+32",
    // Report rate, the mode the mouse runs now (its key may have chosen another since the start)
    // and the active mode, wheel; the parameters; the mode once more; the close.
    "write 0045+1", "read 0040+1", "write 0040+1", "write 003E+1", "op1 1 0", "read 0040+1", "op6 1 0"};

// The commands that change the mouse.
std::vector<std::string> writesOf(const std::vector<std::string>& trace) {
    std::vector<std::string> out;
    std::ranges::copy_if(trace, std::back_inserter(out),
                         [](const std::string& l) { return !l.starts_with("read "); });
    return out;
}

TEST(Apply, GoldenSequenceThenTheMonitorBeforeTheClose) {
    ConfigWindow rig;
    TKorbanixCfgMain& w = rig.open();
    rig.emu.clear();
    w.SettingsChanged = true;
    const qint64 start = rig.clock.elapsed();
    EXPECT_TRUE(w.ApplySettings());
    const qint64 end = rig.clock.elapsed();
    EXPECT_FALSE(w.SettingsChanged);
    EXPECT_EQ(rig.trace(), kGoldenSequence);
    EXPECT_FALSE(TDM::ApplyWasCutShort());

    const auto reloads = rig.messagesOf(WM_RELOADPROFILE);
    ASSERT_EQ(reloads.size(), 1u);
    EXPECT_EQ(std::tuple(reloads[0].wParam, reloads[0].lParam), std::tuple(0, 0));
    // After op 1, before the close, which follows at least 50 ms later.
    EXPECT_EQ(reloads[0].reportsBefore, indexOf(rig, "op1 1 0") + 1);
    EXPECT_GE(end - reloads[0].atMs, 50);
    // 100 ms before each mode and 50 ms before the close.
    EXPECT_GE(end - start, 250);
    EXPECT_FALSE(w.APPLYAniIndicator->isVisible());
}

TEST(Apply, WhatReachesTheMouse) {
    struct Case {
        const char* name;
        std::function<void(TKorbanixCfgMain&)> arrange;
        std::function<void(ConfigWindow&)> check;
    } cases[] = {
        {"125 Hz in mode 0 and 1000 Hz in mode 1 give the rate byte 0x18",
         [](TKorbanixCfgMain&) {
             kxtest::editProfile(*DM, 0, [](TMOUSECONFIGINFO& c) { c.ReportRate = 125; });
             kxtest::editProfile(*DM, 1, [](TMOUSECONFIGINFO& c) { c.ReportRate = 1000; });
         },
         [](ConfigWindow& rig) { EXPECT_EQ(rig.emu.dump(DeviceAddrReportRate, 1).toHex(), "18"); }},
        {"one profile in both modes is written into both",
         [](TKorbanixCfgMain&) {
             kxtest::editProfile(*DM, 1, [](TMOUSECONFIGINFO& c) { c.ButtonFuncInfo[0].HWFuncCode = 9; });
             DM->FProfileSettingGroup.ProfileIndexOfProfileGroup[1] = 0;
         },
         [](ConfigWindow& rig) {
             EXPECT_EQ(rig.emu.dump(0x0990, 65), deviceButtonBlock(0));
             EXPECT_EQ(rig.emu.dump(0x0090, 65), deviceButtonBlock(0));
         }},
        {"the last profile click's index goes with op 1",
         [](TKorbanixCfgMain& w) {
             w.DeviceCmd1 = {0, 2};
         },
         [](ConfigWindow& rig) {
             const auto written = writesOf(rig.trace());
             EXPECT_EQ(written.at(written.size() - 2), "op1 1 2");
             EXPECT_EQ(rig.window->DeviceCmd1[0], 1);
         }},
        {"buttons 4 and 5 exchanged and the eighth fixed, in the mouse only",
         [](TKorbanixCfgMain&) {
             kxtest::editProfile(*DM, 0, [](TMOUSECONFIGINFO& c) {
                 c.ButtonFuncInfo[3].FuncKind = FuncKindMouse;
                 c.ButtonFuncInfo[3].HWFuncCode = 4;
                 c.ButtonFuncInfo[4].FuncKind = FuncKindMouse;
                 c.ButtonFuncInfo[4].HWFuncCode = 5;
             });
         },
         [](ConfigWindow& rig) {
             const QByteArray block = rig.emu.dump(0x0090, 65);
             EXPECT_EQ(block, deviceButtonBlock(0));
             // Entry k starts at 1 + 4k with its function code.
             EXPECT_EQ(std::tuple(int(block[1 + 4 * 3]), int(block[1 + 4 * 4]), int(block[1 + 4 * 7])),
                       std::tuple(5, 4, 13));
             auto stored = kxtest::newProfile();
             DM->ReadProfileInfo(*stored, 0);
             EXPECT_EQ(stored->ConfigInfo.ButtonFuncInfo[3].HWFuncCode, 4);
             EXPECT_EQ(stored->ConfigInfo.ButtonFuncInfo[4].HWFuncCode, 5);
         }},
        {"the light's colour reaches the mouse complemented",
         [](TKorbanixCfgMain&) {
             kxtest::editProfile(*DM, 0, [](TMOUSECONFIGINFO& c) { c.LEDConfig = {255, 0, 0, 3, 2, 1}; });
         },
         [](ConfigWindow& rig) {
             TLedBlock expected{};
             MakeDeviceLedConfig(0, 255, 255, expected, TLEDCONFIG{255, 0, 0, 3, 2, 1});
             EXPECT_EQ(rig.emu.dump(0x0881, 6).toHex(), bytesOf(expected).toHex());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConfigWindow rig;
        TKorbanixCfgMain& w = rig.open();
        c.arrange(w);
        rig.emu.clear();
        EXPECT_TRUE(w.ApplySettings());
        c.check(rig);
    }
}

TEST(Apply, PointerSettingsByAcceleration) {
    struct Case {
        TMouseParams params;
        QStringList calls;
    } cases[] = {
        {{7, 3, 0}, {"acceleration 0 0 0", "speed 7", "wheel-lines 3"}},
        {{7, 3, 1}, {"acceleration 7 0 1", "speed 7", "wheel-lines 3"}},
        {{12, 5, 2}, {"acceleration 4 6 2", "speed 12", "wheel-lines 5"}},
        {{1, 10, 3}, {"acceleration 4 0 1", "speed 1", "wheel-lines 10"}},
        {{7, 3, 4}, {}},
        // "Scroll for one page" reaches the desktop as one page, not as 20 lines.
        {{10, WheelScrollOnePage, 1}, {"acceleration 7 0 1", "speed 10", "wheel-page"}},
    };
    ConfigWindow rig;
    TKorbanixCfgMain& w = rig.open();
    for (const Case& c : cases) {
        rig.pointer->calls(); // nothing to clear: compare the tail
        const int before = int(rig.pointerCalls().size());
        w.MouseParams = c.params;
        EXPECT_TRUE(w.ApplySettings());
        EXPECT_EQ(rig.pointerCalls().mid(before), c.calls) << c.params.PointerAcceleration;
    }
}

// Without the mouse the settings are stored, but the mouse does not hold them: the edits stay
// pending and the mark of an unfinished Apply stays set, so that OK writes them once the mouse is
// back, and a start in between shows them as not yet applied.
TEST(Apply, WithoutTheMouseStoresSetsThePointerWarnsAndKeepsTheEditsPending) {
    ConfigWindow rig;
    TKorbanixCfgMain& w = rig.open();
    rig.emu.unplug();
    rig.emu.clear();
    const std::size_t messagesBefore = rig.messages.size();
    DM->FCurrentProfileInfo.ConfigInfo.PointerSpeed = 17;
    w.MouseParams = {17, 3, 1};
    w.SettingsChanged = true;
    SwitchLanguageOff(); // the texts as the window passes them
    Dialogs dialogs;
    EXPECT_FALSE(w.ApplySettings());
    EXPECT_TRUE(w.SettingsChanged) << "not applied until the mouse holds the settings";
    EXPECT_TRUE(TDM::ApplyWasCutShort()) << "a start meanwhile shows them as not yet applied";
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0], "Warning|    Please connect your mouse device before apply new settings!|");
    EXPECT_EQ(kxtest::recordOf<TMOUSEPROFILEINFO>(kxtest::storedValue("KXProfile1.pfd"))->ConfigInfo.PointerSpeed, 17);
    EXPECT_EQ(rig.pointerCalls().mid(rig.pointerCalls().size() - 3),
              (QStringList{"acceleration 7 0 1", "speed 17", "wheel-lines 3"}));
    EXPECT_TRUE(rig.emu.reports().empty());
    EXPECT_EQ(rig.messages.size(), messagesBefore);

    // OK without the mouse keeps the window; with the mouse back it writes the settings.
    w.show();
    dialogs.shown.clear();
    w.BSBTNOK->click();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(dialogs.shown.size(), 1);
    rig.emu.plug();
    rig.emu.clear();
    w.BSBTNOK->click();
    EXPECT_EQ(rig.trace(), kGoldenSequence);
    EXPECT_FALSE(w.SettingsChanged);
    EXPECT_FALSE(TDM::ApplyWasCutShort());
}

struct PointerNotes {
    explicit PointerNotes(const QString& picture)
        : script([this, picture](skin::FramelessWindow& window) {
              QStringList texts;
              for (auto* label : window.findChildren<skin::Label*>()) texts << label->text();
              shown << texts.join('|');
              kxtest::saveScreenshot(kxtest::renderWindow(window), picture);
              window.done(skin::mrOk);
          }) {}
    QStringList shown;
    skin::ScriptedModal script;
};

TEST(Apply, TheNoteNamesThePointerSettingsThisDesktopCannotApplyInEachLanguage) {
    using platform::PointerSetting;
    using platform::PointerSettings;
    const PointerSettings x11{PointerSetting::Speed, PointerSetting::Acceleration};
    const PointerSettings gnome{PointerSetting::Speed, PointerSetting::Acceleration, PointerSetting::DoubleClickTime};
    struct Case {
        const char* name;
        PointerSettings takes;
        int language; // the stored language item: 0 English, 1 Chinese (PRC), 2 Chinese (Taiwan)
        const char* note; // empty: none
    } cases[] = {
        {"a desktop that takes them all", platform::kAllPointerSettings, 0, ""},
        {"X11", x11, 0, "Warning|This desktop cannot apply: Double Click Speed, Scroll Speed|They stay stored with the profile."},
        {"GNOME", gnome, 0, "Warning|This desktop cannot apply: Scroll Speed|They stay stored with the profile."},
        {"one that takes only the speed", PointerSettings(PointerSetting::Speed), 0,
         "Warning|This desktop cannot apply: Double Click Speed, Enhance pointer precision, "
         "Scroll Speed|They stay stored with the profile."},
        {"none", PointerSettings(), 0,
         "Warning|This desktop cannot apply the pointer settings of the Advanced tab.|They stay stored with the profile."},
        {"X11, in Chinese (PRC)", x11, 1, "警告|此桌面无法应用以下指针设置：双击速度、滚动速度|它们仍保存在配置中。"},
        {"none, in Chinese (PRC)", PointerSettings(), 1, "警告|此桌面无法应用“高级”选项卡中的指针设置。|它们仍保存在配置中。"},
        {"X11, in Chinese (Taiwan)", x11, 2, "警告|此桌面無法套用以下指標設定：按兩下速度、捲動速度|它們仍儲存在設定檔中。"},
        {"none, in Chinese (Taiwan)", PointerSettings(), 2, "警告|此桌面無法套用「進階」索引標籤中的指標設定。|它們仍儲存在設定檔中。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConfigWindow rig({.pointerTakes = c.takes});
        DM->FAllProfileSettingInfo.CurrentLanguage = c.language;
        TKorbanixCfgMain& w = rig.open();
        PointerNotes notes(QStringLiteral("kxcfg_pointer_note_%1_%2").arg(c.language).arg(int(c.takes)));
        w.ShowUntakenPointerSettings();
        w.ShowUntakenPointerSettings();
        EXPECT_EQ(notes.shown, *c.note ? QStringList{QString::fromUtf8(c.note)} : QStringList()) << "once a run";
    }
}

TEST(Apply, TheFirstApplyOfARunSaysWhichPointerSettingsThisDesktopCannotApply) {
    ConfigWindow rig({.pointerTakes = platform::PointerSetting::Speed | platform::PointerSetting::Acceleration});
    TKorbanixCfgMain& w = rig.open();
    SwitchLanguageOff();
    Dialogs dialogs;
    EXPECT_TRUE(w.ApplySettings());
    EXPECT_EQ(dialogs.shown,
              QStringList{"Warning|This desktop cannot apply: Double Click Speed, Scroll Speed|They stay stored with the profile."});
    // The next Apply says nothing, and the settings still go to the desktop.
    EXPECT_TRUE(w.ApplySettings());
    EXPECT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(rig.pointerCalls().size(), 6);
    // Without the mouse: the note was given; only the mouse's warning.
    rig.emu.unplug();
    EXPECT_FALSE(w.ApplySettings());
    ASSERT_EQ(dialogs.shown.size(), 2);
    EXPECT_TRUE(dialogs.shown[1].contains("Please connect your mouse")) << dialogs.shown[1].toStdString();
}

TEST(Apply, OnAnX11SessionTheServersPointerControlReadsBackWhatApplySet) {
    if (!kxtest::XServer::available()) GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps.sh installs it)";
    kxtest::XServer server;
    ConfigWindow rig;
    TKorbanixCfgMain& w = rig.open();
    platform::setPointerBackend(platform::makeX11PointerBackend(server.display()));
    rig.pointer = nullptr; // the recording backend is gone
    SwitchLanguageOff();
    Dialogs dialogs;
    const struct {
        TMouseParams params;
        platform::XPointerControl control;
    } cases[] = {
        {{15, 3, 1}, {3, 1, 7}},
        {{10, WheelScrollOnePage, 0}, {1, 1, 0}},
        {{20, 5, 2}, {8, 1, 4}},
    };
    for (const auto& c : cases) {
        w.MouseParams = c.params;
        EXPECT_TRUE(w.ApplySettings());
        // The settings go on a background thread of their own.
        ASSERT_TRUE(kxtest::waitUntil([&] { return server.pointerControl() == c.control; }))
            << "speed " << c.params.PointerSpeed << ", acceleration " << c.params.PointerAcceleration;
    }
    ASSERT_TRUE(kxtest::waitUntil([] { return TuiThread::RunningCount() == 0; }));
    EXPECT_EQ(dialogs.shown,
              QStringList{"Warning|This desktop cannot apply: Double Click Speed, Scroll Speed|They stay stored with the profile."});
    platform::setPointerBackend(nullptr);
}

TEST(Apply, FailedDeviceWritesAreNoSuccessYetTheWriteIsClosedAndTheMonitorTold) {
    ConfigWindow rig({.maxFeature = 16});
    TKorbanixCfgMain& w = rig.open();
    rig.emu.clear();
    DM->FCurrentProfileInfo.ConfigInfo.CurrentCPIIndex = 2;
    SwitchLanguageOff();
    Dialogs dialogs;
    EXPECT_FALSE(w.ApplySettings());
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_TRUE(dialogs.shown[0].startsWith("Warning|The settings could not be written into the mouse."))
        << dialogs.shown[0].toStdString();
    const auto trace = rig.trace();
    ASSERT_GE(trace.size(), 2u);
    EXPECT_EQ(trace.back(), "op6 1 0");
    EXPECT_EQ(rig.messagesOf(WM_RELOADPROFILE).size(), 1u);
    EXPECT_TRUE(TDM::ApplyWasCutShort()) << "the next start writes the mouse again";
    // A level that could not be read leaves the profile's.
    EXPECT_EQ(DM->FCurrentProfileInfo.ConfigInfo.CurrentCPIIndex, 2);
    // OK after the failed Apply closes at once.
    w.show();
    w.SettingsChanged = true;
    w.BSBTNOK->click();
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(w.Timer2->isActive());
}

// ----- Stores that cannot be written -------------------------------------------------------------

QString profileFolder() {
    return GetProfileFolder();
}
QString registryValueFile(const QString& name) {
    return platform::joinPath(platform::registryRootFolder(platform::RegistryRoot::CurrentUser),
                              QString::fromUtf16(KXRegistryKeyPath).replace('\\', '/') + "/" + name + ".bin");
}
int storedPointerSpeed(const QByteArray& image) {
    return kxtest::recordOf<TMOUSEPROFILEINFO>(image)->ConfigInfo.PointerSpeed;
}

// The not-stored message, as the message window's labels hold it ("title|text|second text").
bool isNotStored(const QString& shown) {
    return shown.startsWith("Warning|The settings could not be saved");
}

// A store that fails is no successful Apply: the mouse is not written, the flag stays and OK
// keeps the window, since the next start would show the settings that are stored, not these.
TEST(Apply, AStoreThatFailsKeepsTheEditsAndWritesNothingToTheMouse) {
    struct Case {
        const char* name;
        std::function<void()> breakStore;
        std::function<void()> repairStore;
    } cases[] = {
        {"a file where the profile folder was",
         [] {
             QDir(profileFolder()).removeRecursively();
             kxtest::writeFile(profileFolder(), "not a folder");
         },
         [] { QFile::remove(profileFolder()); }},
        {"the profile folder gone with its parent",
         [] { QDir(QFileInfo(profileFolder()).path()).removeRecursively(); },
         [] { QDir().mkpath(QFileInfo(profileFolder()).path()); }},
        {"a registry value that cannot be replaced",
         [] {
             QFile::remove(registryValueFile("KXProfile3.pfd"));
             QDir().mkpath(registryValueFile("KXProfile3.pfd"));
         },
         [] { QDir(registryValueFile("KXProfile3.pfd")).removeRecursively(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConfigWindow rig;
        TKorbanixCfgMain& w = rig.open();
        w.show();
        SwitchLanguageOff(); // the texts as the window passes them
        rig.emu.clear();
        const QByteArray storedBefore = kxtest::storedValue("KXProfile1.pfd");
        const int pointerCallsBefore = int(rig.pointerCalls().size());
        const std::size_t reloadsBefore = rig.messagesOf(WM_RELOADPROFILE).size();
        DM->FCurrentProfileInfo.ConfigInfo.PointerSpeed = 17;
        DM->SaveBackToCurrentProfileInfo();
        w.MouseParams.PointerSpeed = 17;
        w.SettingsChanged = true;
        c.breakStore();

        Dialogs dialogs;
        EXPECT_FALSE(w.ApplySettings());
        ASSERT_EQ(dialogs.shown.size(), 1);
        EXPECT_TRUE(isNotStored(dialogs.shown[0])) << dialogs.shown[0].toStdString();
        EXPECT_TRUE(w.SettingsChanged) << "the edits are still to be applied";
        EXPECT_TRUE(writesOf(rig.trace()).empty()) << "nothing reached the mouse";
        EXPECT_EQ(rig.messagesOf(WM_RELOADPROFILE).size(), reloadsBefore) << "the monitor has nothing new";
        EXPECT_EQ(int(rig.pointerCalls().size()), pointerCallsBefore);

        // OK keeps the window; Cancel's "save anyway" cannot store either and keeps it too.
        dialogs.shown.clear();
        w.BSBTNOK->click();
        EXPECT_TRUE(w.isVisible());
        EXPECT_FALSE(w.Timer2->isActive());
        w.BSBTNCANCEL->click();
        EXPECT_TRUE(w.isVisible());
        ASSERT_EQ(dialogs.shown.size(), 3);
        EXPECT_TRUE(isNotStored(dialogs.shown[0])) << dialogs.shown[0].toStdString();
        EXPECT_EQ(dialogs.shown[1], "Warning|The settings was changed, save the current setting anyway?|");
        EXPECT_TRUE(isNotStored(dialogs.shown[2])) << dialogs.shown[2].toStdString();
        EXPECT_TRUE(writesOf(rig.trace()).empty());

        // Once the store can be written again, Apply stores and writes the mouse.
        c.repairStore();
        dialogs.shown.clear();
        rig.emu.clear();
        EXPECT_TRUE(w.ApplySettings());
        EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join('\n').toStdString();
        EXPECT_FALSE(w.SettingsChanged);
        EXPECT_EQ(rig.trace(), kGoldenSequence);
        EXPECT_NE(kxtest::storedValue("KXProfile1.pfd"), storedBefore);
        EXPECT_EQ(storedPointerSpeed(kxtest::storedValue("KXProfile1.pfd")), 17);
        EXPECT_EQ(storedPointerSpeed(kxtest::fileBytes(profileFolder() + "/KXProfile1.pfd")), 17);
    }
}

// The labels of the message window shown meanwhile, answered OK: title, text, second text.
struct MessageLabels {
    MessageLabels()
        : script([this](skin::FramelessWindow& window) {
              shown.push_back({});
              for (const char* name : {"LabelTitle", "LabelText", "LabelText1"})
                  shown.back() << window.findChild<skin::Label*>(name)->shownText().remove(QChar(0x200B));
              window.done(skin::mrOk);
          }) {}
    std::vector<QStringList> shown;
    skin::ScriptedModal script;
};

// With a store's folder read-only, Apply stores nothing at all (the mark of an unfinished Apply
// comes first, and without it no store is touched), and its message names the folder and the
// reason; a profile's own file adds how to keep that profile elsewhere.
TEST(Apply, TheNotStoredMessageNamesTheFolderAndTheReasonAndNothingIsHalfStored) {
    struct Case {
        const char* name;
        std::function<QString()> folder;
        bool advice;
    } cases[] = {
        {"the registry", [] { return QFileInfo(registryValueFile("KXProfile1.pfd")).path(); }, false},
        {"the profile folder", [] { return profileFolder(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConfigWindow rig;
        TKorbanixCfgMain& w = rig.open();
        SwitchLanguageOff();
        const QByteArray fileBefore = kxtest::fileBytes(profileFolder() + "/KXProfile1.pfd");
        DM->FCurrentProfileInfo.ConfigInfo.PointerSpeed = 17;
        w.SettingsChanged = true;
        rig.emu.clear();
        MessageLabels messages;
        {
            kxtest::ReadOnlyFolder readOnly(c.folder());
            if (!readOnly.madeReadOnly()) GTEST_SKIP() << readOnly.error().toStdString();
            EXPECT_FALSE(w.ApplySettings());
        }
        ASSERT_EQ(messages.shown.size(), 1u);
        const QStringList& said = messages.shown[0];
        EXPECT_EQ(said[1], "The settings could not be saved: the file system is read-only.");
        EXPECT_TRUE(said[2].startsWith('"' + c.folder())) << said[2].toStdString();
        EXPECT_TRUE(said[2].contains("\" cannot be written.")) << said[2].toStdString();
        EXPECT_EQ(said[2].contains("\"Save to file\""), c.advice) << said[2].toStdString();
        EXPECT_TRUE(writesOf(rig.trace()).empty());
        EXPECT_TRUE(w.SettingsChanged);
        if (!c.advice) {
            EXPECT_EQ(kxtest::fileBytes(profileFolder() + "/KXProfile1.pfd"), fileBefore)
                << "without the mark, the writable profile file is not touched either";
            EXPECT_FALSE(TDM::ApplyWasCutShort());
        } else {
            EXPECT_TRUE(TDM::ApplyWasCutShort()) << "the registry took the edit; the mouse did not";
        }
        EXPECT_EQ(storedPointerSpeed(kxtest::storedValue("KXProfile1.pfd")) == 17, c.advice);
    }
}

TEST(Apply, TheNotStoredMessageInEachLanguage) {
    ConfigWindow rig;
    TKorbanixCfgMain& w = rig.open();
    {
        kxtest::ReadOnlyFolder readOnly(profileFolder());
        if (!readOnly.madeReadOnly()) GTEST_SKIP() << readOnly.error().toStdString();
        DM->FCurrentProfileInfo.ConfigInfo.PointerSpeed = 17; // a file that must change
        ASSERT_FALSE(w.StoreAllRecords());
    }
    const char* languages[] = {"0409", "0804", "0404"};
    std::vector<QStringList> shown;
    for (const char* language : languages) {
        w.uiLanguage1->SetLang(language);
        skin::ScriptedModal script([&](skin::FramelessWindow& window) {
            shown.push_back({});
            for (const char* name : {"LabelText", "LabelText1"}) {
                auto* label = window.findChild<skin::Label*>(name);
                shown.back() << label->shownText().remove(QChar(0x200B));
                // Every line of the text within its label.
                const QRect needed =
                    QFontMetrics(label->currentFont())
                        .boundingRect(QRect(0, 0, label->width(), 1000),
                                      Qt::TextWordWrap | int(Qt::AlignCenter), label->shownText());
                EXPECT_LE(needed.height(), label->height()) << language << " " << name;
            }
            kxtest::saveScreenshot(kxtest::renderWindow(window), QString("message_not_stored_%1").arg(language));
            window.done(skin::mrOk);
        });
        w.ShowSettingsNotStored();
    }
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0][0], "The settings could not be saved: the file system is read-only.");
    EXPECT_EQ(shown[1][0], QString::fromUtf8("设置未能保存：文件系统为只读。"));
    EXPECT_EQ(shown[2][0], QString::fromUtf8("設定未能儲存：檔案系統為唯讀。"));
    EXPECT_TRUE(shown[0][1].contains("\"Load from file\"")) << shown[0][1].toStdString();
    EXPECT_TRUE(shown[1][1].contains(QString::fromUtf8("“从文件载入”"))) << shown[1][1].toStdString();
    EXPECT_TRUE(shown[2][1].contains(QString::fromUtf8("「從檔案載入」"))) << shown[2][1].toStdString();
    for (const QStringList& texts : shown)
        EXPECT_TRUE(texts[1].contains(profileFolder())) << texts[1].toStdString();
}

TEST(Apply, AProfileFolderRemovedWhileTheWindowIsOpenIsMadeAgain) {
    ConfigWindow rig;
    TKorbanixCfgMain& w = rig.open();
    DM->FCurrentProfileInfo.ConfigInfo.PointerSpeed = 17;
    DM->SaveBackToCurrentProfileInfo();
    kxtest::editProfile(*DM, 3, [](TMOUSECONFIGINFO& c) { c.PointerSpeed = 4; });
    ASSERT_TRUE(QDir(profileFolder()).removeRecursively());
    Dialogs dialogs;
    EXPECT_TRUE(w.ApplySettings());
    EXPECT_TRUE(dialogs.shown.isEmpty());
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(kxtest::fileBytes(profileFolder() + QString("/KXProfile%1.pfd").arg(i)).size(),
                  qsizetype(sizeof(TMOUSEPROFILEINFO)))
            << i;
    rig.window.reset();
    rig.dm.reset();
    auto restarted = kxtest::startDataModule();
    auto profile = kxtest::newProfile();
    ASSERT_TRUE(restarted->ReadProfileInfo(*profile, 0));
    EXPECT_EQ(profile->ConfigInfo.PointerSpeed, 17);
    ASSERT_TRUE(restarted->ReadProfileInfo(*profile, 3));
    EXPECT_EQ(profile->ConfigInfo.PointerSpeed, 4);
}

TEST(Apply, ALevelOutsideTheFourKeepsTheProfilesLevel) {
    struct Case {
        std::uint8_t mouseLevel;
        int stored;
    } cases[] = {{1, 1}, {3, 3}, {7, 2}, {255, 2}};
    for (const Case& c : cases) {
        ConfigWindow rig;
        TKorbanixCfgMain& w = rig.open();
        DM->FCurrentProfileInfo.ConfigInfo.CurrentCPIIndex = 2;
        ASSERT_EQ(WriteDeviceByte(*w.uiHIDData1, c.mouseLevel, DeviceAddrConfigBlock + 1), 0u);
        EXPECT_TRUE(w.ApplySettings());
        EXPECT_EQ(DM->FCurrentProfileInfo.ConfigInfo.CurrentCPIIndex, c.stored) << int(c.mouseLevel);
    }
}

// Records how many reports the mouse had seen when the window went away.
class HideWatch : public QObject {
public:
    HideWatch(QWidget* window, ConfigWindow& rig) : rig_(rig) { window->installEventFilter(this); }
    std::optional<std::size_t> reportsAtHide;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Hide && !reportsAtHide) reportsAtHide = rig_.emu.reports().size();
        return false;
    }

private:
    ConfigWindow& rig_;
};

TEST(Apply, QuitAndCloseDuringApplyActAfterTheWriteIsClosed) {
    struct Case {
        const char* name;
        std::function<void(TKorbanixCfgMain&)> during;
    } cases[] = {
        {"the monitor's quit message", [](TKorbanixCfgMain&) { platform::postMessage(CfgMainClassName, WM_QUITCONFIG); }},
        {"the close button", [](TKorbanixCfgMain& w) { w.BtnClose->click(); }},
        {"Cancel", [](TKorbanixCfgMain& w) { w.BSBTNCANCEL->click(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConfigWindow rig;
        TKorbanixCfgMain& w = rig.open();
        w.show();
        rig.emu.clear();
        HideWatch watch(&w, rig);
        // In the pause before the first mode.
        QTimer::singleShot(30, &w, [&] { c.during(w); });
        EXPECT_TRUE(w.ApplySettings());
        EXPECT_FALSE(w.isVisible());
        ASSERT_TRUE(watch.reportsAtHide.has_value());
        EXPECT_EQ(*watch.reportsAtHide, rig.emu.reports().size());
        EXPECT_EQ(rig.trace(), kGoldenSequence);
    }
}

// The monitor's quit does not wait for the end of the whole sequence, where a warning that the
// sequence shows would hold it until the user answered. It acts at once when no write is open: at
// the warning of a missing mouse, and, when it came during the write, as the write closes (at the
// warning that the write failed). The warnings are really shown here and answered only by a
// fallback that must not be needed.
TEST(Apply, TheQuitClosesAWarningOfTheSequenceUnanswered) {
    struct Case {
        const char* name;
        std::function<void(ConfigWindow&, TKorbanixCfgMain&)> arrange;
        bool quitAtTheWarning; // otherwise the quit comes during the open write
    } cases[] = {
        {"no mouse: the quit comes while the connect warning waits",
         [](ConfigWindow& rig, TKorbanixCfgMain&) { rig.emu.unplug(); }, true},
        {"mouse lost in the write: the quit came during the write",
         [](ConfigWindow& rig, TKorbanixCfgMain& w) {
             rig.emu.unplugAt(4); // a few reports into the write
             // In the pause before the first mode, while the write is open.
             QTimer::singleShot(30, &w, [] { platform::postMessage(CfgMainClassName, WM_QUITCONFIG); });
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConfigWindow rig;
        TKorbanixCfgMain& w = rig.open();
        w.show();
        rig.emu.clear();
        bool answeredByFallback = false;
        int warnings = 0;
        skin::ScriptedModal script([&](skin::FramelessWindow& dialog) {
            ++warnings;
            if (c.quitAtTheWarning) platform::postMessage(CfgMainClassName, WM_QUITCONFIG);
            QTimer::singleShot(3000, &dialog, [&] {
                answeredByFallback = true;
                dialog.done(skin::mrOk);
            });
            dialog.exec();
        });
        c.arrange(rig, w);
        EXPECT_FALSE(w.ApplySettings());
        EXPECT_EQ(warnings, 1);
        EXPECT_FALSE(answeredByFallback) << "the quit closed the warning";
        EXPECT_TRUE(w.Terminated());
        EXPECT_FALSE(w.isVisible());
    }
}

TEST(Apply, ASecondApplyAskedForDuringOneRunsAfterIt) {
    ConfigWindow rig;
    TKorbanixCfgMain& w = rig.open();
    w.show();
    rig.emu.clear();
    QTimer::singleShot(30, &w, [&] {
        EXPECT_FALSE(w.BSBTNAPPLY->isEnabled()) << "the running Apply's button is disabled";
        w.RunDeviceSequence([&] { w.ApplySettings(); });
    });
    w.BSBTNAPPLYClick();
    std::vector<std::string> twice = kGoldenSequence;
    twice.insert(twice.end(), kGoldenSequence.begin(), kGoldenSequence.end());
    EXPECT_EQ(rig.trace(), twice);
    EXPECT_TRUE(w.BSBTNAPPLY->isEnabled());
}

// The mouse's mode key pressed while an Apply writes: the mouse runs the key's mode, so the Apply
// must not write the mode it began with over it, and at its end the mouse, the stored group (the
// driver's table comes from it) and the window name the key's mode, whether the monitor could
// store it or not.
TEST(Apply, AModeKeyPressedDuringTheWriteIsTheModeTheMouseTheStoresAndTheWindowEndIn) {
    struct Case {
        const char* when;
        bool beforeTheModeByte; // in the pause before the first mode, else during the monitor's reload
        bool monitorStores;
    } cases[] = {
        {"before the mode byte, stored by the monitor", true, true},
        {"before the mode byte, the monitor's store failed", true, false},
        {"after the mode byte, stored by the monitor", false, true},
        {"after the mode byte, the monitor's store failed", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        ConfigWindow rig;
        TKorbanixCfgMain& w = rig.open();
        w.show();
        ASSERT_EQ(DM->FProfileGroupIndex, 0);
        int pressed = 0;
        const auto pressModeKey = [&] {
            ++pressed;
            rig.emu.input(8, QByteArray::fromHex("0101"));
            if (!c.monitorStores) return;
            auto group =
                kxtest::recordOf<TProfileSettingGroup>(kxtest::storedValue("KXProfileSettingGroup.pfd"));
            group->CurrentProfileGroup = 1;
            kxtest::storeValue("KXProfileSettingGroup.pfd", kxtest::imageOf(*group));
        };
        if (c.beforeTheModeByte)
            QTimer::singleShot(30, &w, pressModeKey);
        else
            rig.monitor->setHandler(WM_RELOADPROFILE, [&](std::int64_t, std::int64_t) -> std::int64_t {
                pressModeKey();
                return 0;
            });
        rig.emu.clear();

        EXPECT_TRUE(w.ApplySettings());
        ASSERT_EQ(pressed, 1);
        EXPECT_EQ(rig.emu.dump(DeviceAddrActiveMode, 1).toHex(), "01") << "the mouse runs the key's mode";
        const auto stored =
            kxtest::recordOf<TProfileSettingGroup>(kxtest::storedValue("KXProfileSettingGroup.pfd"));
        EXPECT_EQ(stored->CurrentProfileGroup, 1);
        EXPECT_EQ(DM->FProfileGroupIndex, 1);
        EXPECT_EQ(DM->FProfileIndex, stored->ProfileIndexOfProfileGroup[1]);
        EXPECT_EQ(w.BSBTNMODE2->styleLookup(), "MyMODEBtnA");
        EXPECT_EQ(w.BSBTNMODE1->styleLookup(), "MyMODEBtn");
        const auto trace = rig.trace();
        ASSERT_FALSE(trace.empty());
        EXPECT_EQ(trace.back(), "op6 1 0") << "the write closed";
    }
}

TEST(Apply, BusyIndicatorTurnsOverTheMouseWhileApplyRuns) {
    ConfigWindow rig;
    TKorbanixCfgMain& w = rig.open();
    w.show();
    int framesPainted = 0;
    QObject::connect(w.APPLYAniIndicator, &skin::BusyIndicator::framePainted, &w, [&] {
        // Out of the paint, in the next pump.
        if (++framesPainted == 3)
            QTimer::singleShot(0, &w, [&] { kxtest::saveScreenshot(kxtest::renderWindow(w), "kxcfg_apply"); });
    });
    EXPECT_TRUE(w.ApplySettings());
    // The pauses keep the window painting: the indicator turned through several frames.
    EXPECT_GE(framesPainted, 3);
    EXPECT_TRUE(w.ImageMouse->geometry().contains(w.APPLYAniIndicator->geometry()));
    EXPECT_FALSE(w.APPLYAniIndicator->isVisible());
}

} // namespace
