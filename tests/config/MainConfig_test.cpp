// The configuration window: its controls, start-up, language, cursors, the monitor link and its
// life cycle (OK, Cancel, close, the monitor's messages), over the emulated mouse.

#include "support/ConfigWindow.h"
#include "support/GuiApp.h"
#include "support/ProfileStore.h"
#include "support/Screenshot.h"
#include "support/Wait.h"

#include "config/HelpUnit.h"
#include "config/uiLanguage.h"
#include "device/pubunit_tellmark_text.h"
#include "platform/fs.h"
#include "profile/DMUnit.h"
#include "skin/SkinButton.h"
#include "skin/SkinComboBox.h"
#include "skin/SkinLabel.h"
#include "skin/SkinNumberBox.h"
#include "skin/SkinPicture.h"
#include "skin/SkinRadioButton.h"
#include "skin/SkinTabControl.h"
#include "skin/SkinTrackBar.h"
#include "skin/SkinWindow.h"
#include "platform/errors.h"
#include "platform/hid.h"
#include "platform/ipc.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>

namespace {

using kxtest::ConfigWindow;

// The dialogs the window shows, answered by a script: their titles and texts, in order.
struct AnsweredDialogs {
    explicit AnsweredDialogs(int answer)
        : script([this, answer](skin::FramelessWindow& window) {
              QStringList texts;
              for (auto* label : window.findChildren<skin::Label*>()) texts << label->text();
              shown << texts.join('|');
              window.done(answer);
          }) {}
    QStringList shown;
    skin::ScriptedModal script;
};

TEST(MainWindow, ControlsFromTheTableWithTheirRangesAndHiddenOnes) {
    ConfigWindow rig;
    TKorbanixCfgMain& w = rig.open();
    EXPECT_EQ(w.size(), QSize(801, 638));
    EXPECT_TRUE(w.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(w.windowTitle(), "Korbanix_CONFIG_EX");

    struct Range {
        const char* name;
        int min, max, step;
    } numberBoxes[] = {{"X1", 100, 3500, 100}, {"Y4", 100, 3500, 100}, {"XY2", 100, 3500, 100},
                       {"NBFireDelay", 10, 250, 1}, {"NBFIRECOUNT", 1, 60, 1}},
      trackBars[] = {{"TrackBarDoubleClickSpeed", 200, 900, 10}, {"TrackBarPointerSpeed", 1, 20, 1},
                     {"TRACKBARSCROLLSPEED", 1, 10, 1}, {"TrackBarLightSpeed", 1, 3, 1}};
    for (const Range& r : numberBoxes) {
        auto* box = w.findChild<skin::NumberBox*>(r.name);
        ASSERT_NE(box, nullptr) << r.name;
        EXPECT_EQ(std::tuple(box->minimum(), box->maximum(), box->step()), std::tuple(r.min, r.max, r.step)) << r.name;
    }
    for (const Range& r : trackBars) {
        auto* bar = w.findChild<skin::TrackBar*>(r.name);
        ASSERT_NE(bar, nullptr) << r.name;
        EXPECT_EQ(std::tuple(bar->minimum(), bar->maximum(), bar->step()), std::tuple(r.min, r.max, r.step)) << r.name;
    }

    // Hidden ones stay hidden; shown ones are on the page of their tab.
    for (const char* hidden : {"XY1", "XY4", "LabelXYAxis", "CHKAPPLYSETTINGEACHPROFILE", "TrackBarCPIX",
                               "TrackBarCPIY", "RDLIGHTON", "RDLIGHTOFF", "TrackBarLightSpeed", "NBFireDelay",
                               "NBFIRECOUNT", "LabelFireOptions"})
        EXPECT_TRUE(w.findChild<QWidget*>(hidden)->isHidden()) << hidden;
    EXPECT_EQ(w.X1->parentWidget(), w.TabControlMain->page(0));
    EXPECT_EQ(w.rClose->parentWidget(), w.TabControlMain->page(1));
    EXPECT_EQ(w.RDSCROLLONEPAGE->parentWidget(), w.TabControlMain->page(2));
    EXPECT_EQ(w.TabControlMain->caption(2), "Advanced");
    EXPECT_EQ(w.RD125HZ->groupName(), w.RD1000HZ->groupName());
    EXPECT_EQ(w.RDSCROLL->groupName(), w.RDSCROLLONEPAGE->groupName());
    EXPECT_NE(w.RDSCROLL->groupName(), w.rClose->groupName());
    EXPECT_TRUE(w.BtnProfile3->staysPressed());
    EXPECT_TRUE(w.dpi2->staysPressed());
    EXPECT_FALSE(w.BSBTNAPPLY->staysPressed());

    // The tables the handlers index.
    EXPECT_EQ(w.CPILevelControls[1].Button, w.dpi2);
    EXPECT_EQ(w.FCPI_NBOX_INFO[3].XY, w.XY4);
    EXPECT_EQ(w.FLight_Colors[3].Color, 0xFF006060u);
    EXPECT_EQ(w.FLight_Colors[3].Image, w.C4);
    EXPECT_EQ(w.FConfigButtonSet[6], w.BtnSet7);
    EXPECT_EQ(w.FConfigButtonSet[7], nullptr);
    EXPECT_EQ(w.FWheelConfigButtonSet[1], w.Btnset9);
    EXPECT_EQ(w.FWheelConfigButtonSet[2], nullptr);
    for (int level = 0; level < 4; ++level)
        EXPECT_EQ(w.CPILevelControls[level].X->property("Tag").toInt(), level);
    EXPECT_EQ(w.C6->property("Tag").toInt(), 5);
}

TEST(MainWindow, StartWithTheMouseSendsTheLanguageThenRaisesTheMonitor) {
    ConfigWindow rig;
    TKorbanixCfgMain& w = rig.open();
    EXPECT_FALSE(w.Terminated());
    EXPECT_FALSE(w.FInitlizing);
    EXPECT_FALSE(w.SettingsChanged);
    EXPECT_EQ(w.TabControlMain->currentIndex(), 0);
    EXPECT_EQ(rig.messagesOf(WM_LANGUAGECHANGED).size(), 1u);
    EXPECT_TRUE(kxtest::waitUntil([&] { return rig.monitorRaised == 1; }));
    EXPECT_TRUE(rig.launches.empty());
    const TMOUSECONFIGINFO& c = DM->FCurrentProfileInfo.ConfigInfo;
    EXPECT_EQ(w.MouseParams.PointerSpeed, c.PointerSpeed);
    EXPECT_EQ(w.MouseParams.VWheelSpeed, c.VWheelSpeed);
    EXPECT_EQ(w.MouseParams.PointerAcceleration, c.PointerAcceleration);
    // The refresh shows the stored (preset) colour on the mouse; nothing else goes out.
    EXPECT_EQ(rig.trace(), (std::vector<std::string>{"op6 0 0", "op4 255 255", "write 003E+1", "op6 1 0"}))
        << "start-up sends only the light preview";
}

TEST(MainWindow, StartWithoutTheMonitorStartsItFromTheProgramFolder) {
    ConfigWindow rig({.monitor = false});
    rig.open();
    ASSERT_EQ(rig.launches.size(), 1u);
    const QString folder = QStringLiteral(KX_PROGRAM_DIR);
    EXPECT_EQ(rig.launches[0].program, platform::joinPath(folder, "kxmon"));
    EXPECT_TRUE(rig.launches[0].arguments.isEmpty());
    EXPECT_EQ(rig.launches[0].workingFolder, folder);
}

TEST(MainWindow, StartWithoutTheMouseSaysSoAndEndsWhateverTheAnswer) {
    for (int answer : {skin::mrOk, skin::mrCancel}) {
        ConfigWindow rig({.mouse = false});
        DM->FAllProfileSettingInfo.CurrentLanguage = 1;
        AnsweredDialogs dialogs(answer);
        TKorbanixCfgMain& w = rig.open();
        EXPECT_TRUE(w.Terminated());
        ASSERT_EQ(dialogs.shown.size(), 1);
        // The texts reach the dialog translated.
        EXPECT_TRUE(dialogs.shown[0].startsWith(Translate("No Device Found!") + "|")) << dialogs.shown[0].toStdString();
        EXPECT_NE(Translate("No Device Found!"), "No Device Found!");
        EXPECT_TRUE(dialogs.shown[0].contains(Translate("Please connect your mouse device!")));
        EXPECT_EQ(rig.messagesOf(WM_LANGUAGECHANGED).size(), 1u);
        kxtest::runEventsFor(100);
        EXPECT_EQ(rig.monitorRaised, 0);
        EXPECT_TRUE(rig.launches.empty());
        EXPECT_TRUE(w.FInitlizing);
    }
}

// kxcfg without a private runtime folder does not end silently with 0 as a second copy does.
// Besides standard error (the process test reads it), the message window says what is missing
// and what to do, and the exit code is a failure.
TEST(MainWindow, WithoutAPrivateRuntimeFolderTheMessageWindowSaysSoAndTheCodeIsAFailure) {
    kxtest::guiApp();
    platform::setProgramFolder(QStringLiteral(KX_PROGRAM_DIR));
    QStringList shown;
    skin::ScriptedModal script([&](skin::FramelessWindow& window) {
        QStringList texts;
        for (auto* label : window.findChildren<skin::Label*>()) texts << label->text();
        shown << texts.join('|');
        kxtest::saveScreenshot(kxtest::renderWindow(window), "kxcfg_no_private_folder");
        window.done(skin::mrOk);
    });
    EXPECT_NE(ReportNoPrivateFolder(), 0);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0], QStringList({Translate("Warning"), Translate("No private runtime folder!"),
                                     Translate("Set XDG_RUNTIME_DIR to a folder of your own.")})
                            .join('|'));
    platform::setProgramFolder(QString());
    SwitchLanguageOff();
}

// A mouse whose hidraw node the user may not open: the node is there, open is refused.
class RefusingBus : public platform::hid::Backend {
public:
    std::optional<std::vector<platform::hid::InterfaceInfo>> enumerate() override {
        platform::hid::InterfaceInfo info;
        info.path = "/dev/hidraw7#col01";
        info.hardwareIds = {"HID\\VID_4B58&UP:FFA0_U:0001"};
        info.collection.usage = {0xFFA0, 1};
        return std::vector{info};
    }
    std::unique_ptr<platform::hid::Device> open(const QString&, std::uint32_t& error) override {
        error = ERROR_ACCESS_DENIED;
        return nullptr;
    }
};

TEST(MainWindow, StartWithAMouseItMayNotOpenNamesTheNodeAndTheUdevRule) {
    ConfigWindow rig({.mouse = false});
    platform::hid::setBackendOverride(std::make_shared<RefusingBus>());
    AnsweredDialogs dialogs(skin::mrOk);
    TKorbanixCfgMain& w = rig.open();
    platform::hid::setBackendOverride(nullptr);
    EXPECT_TRUE(w.Terminated());
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_TRUE(dialogs.shown[0].contains("No access to /dev/hidraw7: install the udev rule 70-kxsuite.rules."))
        << dialogs.shown[0].toStdString();
    EXPECT_TRUE(dialogs.shown[0].contains("Then plug the mouse in again."));
    EXPECT_FALSE(dialogs.shown[0].contains(Translate("Please connect your mouse device!")));
}

TEST(MainWindow, StoredLanguageSelectsItsItemByPosition) {
    struct Case {
        int stored;
        int item;
        const char* language;
        int profileFont;
    } cases[] = {{0, 0, "0409", 10}, {1, 1, "0804", 11}, {2, 2, "0404", 11}, {5, 0, "0409", 10}, {-1, 0, "0409", 10}};
    for (const Case& c : cases) {
        ConfigWindow rig;
        DM->FAllProfileSettingInfo.CurrentLanguage = c.stored;
        TKorbanixCfgMain& w = rig.open();
        EXPECT_EQ(w.PopBoxLanguage->itemIndex(), c.item) << c.stored;
        EXPECT_EQ(CurrentLanguageName(), c.language) << c.stored;
        EXPECT_EQ(w.BtnProfile1->currentFont().pixelSize(), c.profileFont) << c.stored;
        auto stored = kxtest::recordOf<TALLGAMESINFO>(kxtest::storedValue("KXPROFILE.pfd"));
        EXPECT_EQ(stored->CurrentLanguage, c.item) << c.stored;
        const auto sent = rig.messagesOf(WM_LANGUAGECHANGED);
        ASSERT_EQ(sent.size(), 1u) << c.stored;
        EXPECT_EQ(sent[0].wParam, c.item) << c.stored;
        EXPECT_EQ(sent[0].lParam, 0) << c.stored;
        EXPECT_EQ(QGuiApplication::applicationDisplayName(), Translate(CfgAppTitle)) << c.stored;
    }
}

TEST(MainWindow, LanguageComboChoiceStoresAndTellsTheMonitorAndKeysLeaveItAlone) {
    ConfigWindow rig;
    TKorbanixCfgMain& w = rig.open();
    ASSERT_EQ(w.PopBoxLanguage->count(), 3);
    w.PopBoxLanguage->setItemIndex(2);
    EXPECT_EQ(CurrentLanguageName(), "0404");
    EXPECT_EQ(DM->FAllProfileSettingInfo.CurrentLanguage, 2);
    EXPECT_EQ(kxtest::recordOf<TALLGAMESINFO>(kxtest::storedValue("KXPROFILE.pfd"))->CurrentLanguage, 2);
    EXPECT_TRUE(w.SettingsChanged);
    ASSERT_EQ(rig.messagesOf(WM_LANGUAGECHANGED).size(), 2u);
    EXPECT_EQ(rig.messagesOf(WM_LANGUAGECHANGED)[1].wParam, 2);
    EXPECT_EQ(w.BSBTNAPPLY->text(), Translate("Apply"));

    for (int key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_Home, Qt::Key_End, Qt::Key_A}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, key == Qt::Key_A ? "a" : "");
        QApplication::sendEvent(w.PopBoxLanguage, &press);
        EXPECT_EQ(w.PopBoxLanguage->itemIndex(), 2) << key;
    }
    EXPECT_EQ(rig.messagesOf(WM_LANGUAGECHANGED).size(), 2u);
}

TEST(MainWindow, CustomCursorsFromTheProgramFolderAndTheArrowWhenAPictureIsMissing) {
    {
        ConfigWindow rig;
        TKorbanixCfgMain& w = rig.open();
        ASSERT_TRUE(w.HandCursor().has_value());
        ASSERT_TRUE(w.ArrowCursor().has_value());
        EXPECT_EQ(w.cursor().shape(), Qt::BitmapCursor);
        EXPECT_EQ(w.BSBTNAPPLY->cursor().shape(), Qt::BitmapCursor);
        EXPECT_EQ(w.BSBTNAPPLY->cursor().hotSpot(), w.HandCursor()->hotSpot());
        // A language switch applies the styles again; the custom cursors stay.
        w.PopBoxLanguage->setItemIndex(1);
        EXPECT_EQ(w.BSBTNAPPLY->cursor().hotSpot(), w.HandCursor()->hotSpot());
        EXPECT_EQ(w.BSBTNAPPLY->cursor().shape(), Qt::BitmapCursor);
    }
    {
        ConfigWindow rig;
        const QString folder = rig.env.path("programs");
        kxtest::writeFile(folder + "/images/attack.png",
                          kxtest::fileBytes(QStringLiteral(KX_PROGRAM_DIR "/images/attack.png")));
        kxtest::writeFile(folder + "/ui.local", kxtest::fileBytes(QStringLiteral(KX_PROGRAM_DIR "/ui.local")));
        platform::setProgramFolder(folder);
        TKorbanixCfgMain& w = rig.open();
        EXPECT_FALSE(w.HandCursor().has_value());
        EXPECT_TRUE(w.ArrowCursor().has_value());
        EXPECT_EQ(w.BSBTNAPPLY->cursor().shape(), Qt::ArrowCursor);
    }
}

TEST(MainWindow, ScreenshotsInEnglishAndBothChinese) {
    struct Case {
        int language;
        const char* name;
        const char* apply;
    } cases[] = {{0, "kxcfg_0409", "Apply"}, {1, "kxcfg_0804", "应用"}, {2, "kxcfg_0404", "套用"}};
    for (const Case& c : cases) {
        ConfigWindow rig;
        DM->FAllProfileSettingInfo.CurrentLanguage = c.language;
        TKorbanixCfgMain& w = rig.open();
        EXPECT_EQ(w.BSBTNAPPLY->text(), QString::fromUtf8(c.apply)) << c.name;
        for (int tab = 0; tab < 3; ++tab) {
            w.TabControlMain->setCurrentIndex(tab);
            const QImage image = kxtest::renderWindow(w);
            EXPECT_EQ(image.size(), QSize(801, 638) * image.devicePixelRatio());
            kxtest::saveScreenshot(image, QStringLiteral("%1_tab%2").arg(c.name).arg(tab));
        }
    }
}

// Marks the current profile and the profile-group record as edited in memory only.
void editInMemory() {
    DM->FCurrentProfileInfo.ConfigInfo.PointerSpeed = 17;
    DM->SaveBackToCurrentProfileInfo();
    DM->FProfileSettingGroup.ProfileIndexOfProfileGroup[1] = 3;
}
bool profileStored() {
    return kxtest::recordOf<TMOUSEPROFILEINFO>(kxtest::storedValue("KXProfile1.pfd"))->ConfigInfo.PointerSpeed == 17;
}
bool groupStored() {
    return kxtest::recordOf<TProfileSettingGroup>(kxtest::storedValue("KXProfileSettingGroup.pfd"))
               ->ProfileIndexOfProfileGroup[1] == 3;
}

TEST(MainWindow, OkCancelAndCloseByChangeMouseAndAnswer) {
    enum class Closes { Now, AfterHalfASecond, Never };
    struct Case {
        const char* name;
        const char* button;
        bool changed;
        bool mouse;
        int answer;
        Closes closes;
        int dialogs;
        bool profile, group, mouseWritten;
    } cases[] = {
        {"OK without an edit", "BSBTNOK", false, true, skin::mrOk, Closes::Now, 0, false, false, false},
        {"OK after an edit", "BSBTNOK", true, true, skin::mrOk, Closes::AfterHalfASecond, 0, true, true, true},
        // Stored, not in the mouse: the window stays for OK to write them once the mouse is back.
        {"OK after an edit without the mouse", "BSBTNOK", true, false, skin::mrOk, Closes::Never, 1, true, true, false},
        {"Cancel without an edit", "BSBTNCANCEL", false, true, skin::mrOk, Closes::Now, 0, false, false, false},
        {"Cancel after an edit, saving", "BSBTNCANCEL", true, true, skin::mrOk, Closes::Now, 1, true, false, false},
        {"Cancel after an edit, not saving", "BSBTNCANCEL", true, true, skin::mrCancel, Closes::Now, 1, false, false, false},
        {"Close after an edit", "BtnClose", true, true, skin::mrOk, Closes::Now, 0, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConfigWindow rig;
        TKorbanixCfgMain& w = rig.open();
        w.show();
        if (!c.mouse) rig.emu.unplug();
        rig.emu.clear();
        editInMemory();
        w.SettingsChanged = c.changed;
        AnsweredDialogs dialogs(c.answer);
        const qint64 clicked = rig.clock.elapsed();
        w.findChild<skin::BitmapStateButton*>(c.button)->click();
        if (c.closes == Closes::Now) {
            EXPECT_FALSE(w.isVisible());
        } else if (c.closes == Closes::Never) {
            EXPECT_TRUE(w.isVisible());
            EXPECT_TRUE(w.SettingsChanged);
        } else {
            EXPECT_TRUE(w.isVisible());
            EXPECT_TRUE(kxtest::waitUntil([&] { return !w.isVisible(); }, 3000));
            EXPECT_GE(rig.clock.elapsed() - clicked, 500);
        }
        EXPECT_EQ(dialogs.shown.size(), c.dialogs);
        if (c.dialogs == 1 && QString(c.button) == "BSBTNCANCEL") {
            EXPECT_EQ(dialogs.shown[0], "Warning|The settings was changed, save the current setting anyway?|");
        }
        EXPECT_EQ(profileStored(), c.profile);
        EXPECT_EQ(groupStored(), c.group);
        EXPECT_EQ(!rig.trace().empty(), c.mouseWritten);
    }
}

TEST(MainWindow, QuitMessageEndsWithoutAskingOrSaving) {
    ConfigWindow rig;
    TKorbanixCfgMain& w = rig.open();
    w.show();
    editInMemory();
    w.SettingsChanged = true;
    AnsweredDialogs dialogs(skin::mrOk);
    EXPECT_TRUE(platform::postMessage(CfgMainClassName, WM_QUITCONFIG));
    EXPECT_TRUE(kxtest::waitUntil([&] { return !w.isVisible(); }));
    EXPECT_TRUE(w.Terminated());
    EXPECT_TRUE(dialogs.shown.isEmpty());
    EXPECT_FALSE(profileStored());
}

TEST(MainWindow, ReloadMessageReloadsTheDataModuleButNotTheControls) {
    ConfigWindow rig;
    TKorbanixCfgMain& w = rig.open();
    DM->FCurrentProfileInfo.ConfigInfo.PointerSpeed = 5;
    DM->SaveBackToCurrentProfileInfo();
    DM->SaveCurrentProfileInfoToRegistry();
    DM->FCurrentProfileInfo.ConfigInfo.PointerSpeed = 9;
    w.TrackBarPointerSpeed->setPosition(9);
    EXPECT_TRUE(platform::sendMessage(CfgMainClassName, WM_RELOADCURRENTPROFILE).has_value());
    EXPECT_EQ(DM->FCurrentProfileInfo.ConfigInfo.PointerSpeed, 5);
    EXPECT_EQ(w.TrackBarPointerSpeed->position(), 9);
}

TEST(MainWindow, RaiseRequestBringsTheWindowToTheFront) {
    ConfigWindow rig;
    TKorbanixCfgMain& w = rig.open();
    w.showMinimized();
    ASSERT_TRUE(kxtest::waitUntil([&] { return w.isMinimized(); }, 1000));
    EXPECT_TRUE(platform::raiseWindow(CfgMainClassName));
    EXPECT_TRUE(kxtest::waitUntil([&] { return w.isVisible() && !w.isMinimized(); }));
}

TEST(MainWindow, ArrivalEnablesApplyButNotWhileASequenceRuns) {
    ConfigWindow rig;
    TKorbanixCfgMain& w = rig.open();
    w.BSBTNAPPLY->setEnabled(false);
    w.RunDeviceSequence([&] {
        w.uiHIDEvent1DeviceArrival();
        EXPECT_FALSE(w.BSBTNAPPLY->isEnabled());
    });
    EXPECT_TRUE(w.BSBTNAPPLY->isEnabled());
}

TEST(MainWindow, LanguageMessageAppliesTheStoredLanguage) {
    ConfigWindow rig;
    TKorbanixCfgMain& w = rig.open();
    DM->FAllProfileSettingInfo.CurrentLanguage = 1;
    EXPECT_TRUE(platform::sendMessage(CfgMainClassName, WM_LANGUAGECHANGED, 1).has_value());
    EXPECT_EQ(CurrentLanguageName(), "0804");
    EXPECT_EQ(w.BtnProfile1->currentFont().pixelSize(), 11);
}

TEST(MainWindow, ProfileAndMacroFoldersFollowTheCurrentProfile) {
    ConfigWindow rig;
    TKorbanixCfgMain& w = rig.open();
    TProfileSettingInfo& third = DM->FProfileSettingGroup.ProfileSettingList[2];
    ASSERT_TRUE(WriteFixedText(third.FilePath, rig.env.path("third")));
    ASSERT_TRUE(WriteFixedText(third.MacroPath, rig.env.path("third/macros")));
    EXPECT_NE(w.FMacroPath(), rig.env.path("third/macros"));
    DM->SwitchToProfile(2);
    EXPECT_EQ(w.FProfilePath(), rig.env.path("third"));
    EXPECT_EQ(w.FMacroPath(), rig.env.path("third/macros"));
}

TEST(MainWindow, HelpOpensTheHelpWindowAndMinimiseMinimises) {
    ConfigWindow rig;
    TKorbanixCfgMain& w = rig.open();
    w.show();
    int helpShown = 0;
    {
        skin::ScriptedModal script([&](skin::FramelessWindow& window) {
            auto* help = qobject_cast<THelpForm*>(&window);
            ASSERT_NE(help, nullptr);
            EXPECT_EQ(help->FLanguage, w.uiLanguage1);
            EXPECT_EQ(help->FHelpFiles, DM->FHelpFiles);
            ++helpShown;
        });
        w.BSBTNHELP->click();
    }
    EXPECT_EQ(helpShown, 1);
    w.BSBTNMIN->click();
    EXPECT_TRUE(kxtest::waitUntil([&] { return w.isMinimized(); }, 2000));
}

} // namespace
