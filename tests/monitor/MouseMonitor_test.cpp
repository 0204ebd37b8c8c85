// The monitor window over the emulated mouse: device checks, the watch, the tray, the links to
// the configuration program, the messages and the language.

#include "support/MonitorWindow.h"
#include "support/ProfileStore.h"
#include "support/Screenshot.h"
#include "support/Wait.h"

#include "config/MainConfig_ids.h"
#include "config/uiLanguage.h"
#include "device/pubunit_tellmark_text.h"
#include "device/uiHIDData.h"
#include "monitor/TrayIcon.h"
#include "monitor/uiHIDEventEx.h"
#include "platform/ipc.h"
#include "profile/DMUnit.h"
#include "skin/SkinButton.h"
#include "skin/SkinPicture.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>

namespace {

using kxtest::MonitorWindow;
using kxtest::waitUntil;

// Ids the emulator gives each vendor interface in the tests that name them.
const QStringList kMouseIds{"HID\\VID_25A7&PID_FA61&Col02", "HID\\VID_25A7&PID_FA61"};

MonitorWindow::Options withIncludeList(MonitorWindow::Options o = {}) {
    o.hardwareIds = kMouseIds;
    o.includeList = {"HID\\VID_0000&PID_0000", kMouseIds[0]};
    return o;
}

int inputReportsHandled() {
    return MonitorSeamCalls().uiHIDData1Data;
}

TEST(MouseMonitor, MousePresentAtStartShowsTheTrayAndReadsButLeavesTheConfigurationProgramAlone) {
    MonitorWindow rig;
    TKorbanixMonMain& w = rig.open();
    EXPECT_FALSE(w.StartingUp());
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(w.TrayIcon1->isVisible());
    rig.emu.input(7, QByteArray::fromHex("0102"));
    EXPECT_TRUE(waitUntil([] { return inputReportsHandled() == 1; }, 3000)) << "a reader runs";
    kxtest::runEventsFor(200);
    EXPECT_TRUE(rig.launches.empty());
    EXPECT_TRUE(rig.raisedAt.empty());
    EXPECT_EQ(rig.quitMessages(), 0);
    EXPECT_EQ(MonitorSeamCalls().InitCpiUnit, 1);
    EXPECT_EQ(MonitorSeamCalls().SendCpiUnit, 1);
    EXPECT_EQ(MonitorSeamCalls().SetupWheelHook, 2) << "once in the start-up, once in the check";
}

// Unplug and plug, with the include list naming the mouse and with the empty list of the
// shipped config.ini (which the monitor reads as the device link does).
TEST(MouseMonitor, UnplugHidesTheTrayAtOnceAndPlugRaisesTheConfigurationProgramAfterTheDelay) {
    for (const bool emptyList : {false, true}) {
        SCOPED_TRACE(emptyList ? "empty include list" : "include list");
        MonitorWindow rig(emptyList ? MonitorWindow::Options{} : withIncludeList());
        TKorbanixMonMain& w = rig.open();
        ASSERT_TRUE(w.TrayIcon1->isVisible());

        const qint64 unplugged = rig.clock.elapsed();
        rig.emu.unplug();
        ASSERT_TRUE(waitUntil([&] { return rig.quitMessages() == 1; }, 3000));
        EXPECT_FALSE(w.TrayIcon1->isVisible());
        EXPECT_LT(rig.quitAt[0] - unplugged, TKorbanixMonMain::DeviceArrivalDelay)
            << "the reader's loss acts before the watch's check";
        // The watch's check 1.5 s after the removal finds the mouse still gone.
        ASSERT_TRUE(waitUntil([&] { return rig.quitMessages() == 2; }, 3000));

        const qint64 plugged = rig.clock.elapsed();
        rig.emu.plug();
        ASSERT_TRUE(waitUntil([&] { return !rig.raisedAt.empty(); }, 4000));
        EXPECT_GE(rig.raisedAt[0] - plugged, TKorbanixMonMain::DeviceArrivalDelay - 20);
        EXPECT_TRUE(w.TrayIcon1->isVisible());
        EXPECT_TRUE(rig.launches.empty());
        kxtest::runEventsFor(300);
        EXPECT_EQ(rig.raisedAt.size(), 1u);
    }
}

// The mouse is unplugged and plugged again before the watch handles the removal notice: the
// watch's snapshots then show nothing gone and nothing new (here: the watch reports nothing).
TEST(MouseMonitor, AQuickReplugThatTheWatchMissesIsFoundAgainAfterTheReaderLoss) {
    MonitorWindow rig;
    TKorbanixMonMain& w = rig.open();
    w.uiHIDEventEx1->OnNewDeviceArrival = nullptr;
    w.uiHIDEventEx1->OnPresentDeviceRemoval = nullptr;
    rig.emu.unplug();
    ASSERT_TRUE(waitUntil([&] { return rig.quitMessages() == 1; }, 3000));
    rig.emu.plug();
    ASSERT_TRUE(waitUntil([&] { return rig.raisedAt.size() == 1; }, 4000));
    EXPECT_TRUE(w.TrayIcon1->isVisible());
    rig.emu.input(7, QByteArray::fromHex("01"));
    EXPECT_TRUE(waitUntil([] { return inputReportsHandled() == 1; }, 3000)) << "the mouse is read again";
}

// The start-up's device check reads the mouse's ids, by which the watch judges a later removal,
// before it reads whether the mouse is there: read after, an unplug between the two would leave
// the ids empty, the watch would take the unplug for another device's, and the monitor would
// never tell the configuration program to quit. The mouse goes, or comes, in exactly that moment
// here.
TEST(MouseMonitor, AnUnplugOrPlugWhileTheStartUpChecksIsSeen) {
    struct Case {
        const char* name;
        bool mouseAtStart; // then it is unplugged, else plugged
    } cases[] = {{"unplug", true}, {"plug", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MonitorWindow::Options o;
        o.mouse = c.mouseAtStart;
        MonitorWindow rig(o);
        bool changed = false;
        MonitorSeamCalls().MousePresenceRead = [&] {
            if (changed) return;
            changed = true;
            c.mouseAtStart ? rig.emu.unplug() : rig.emu.plug();
        };
        TKorbanixMonMain& w = rig.open();
        ASSERT_TRUE(changed);
        if (c.mouseAtStart) {
            EXPECT_TRUE(waitUntil([&] { return rig.quitMessages() >= 1 && !w.TrayIcon1->isVisible(); },
                                  TKorbanixMonMain::DeviceArrivalDelay + 3000));
        } else {
            EXPECT_TRUE(waitUntil([&] { return !rig.raisedAt.empty() && w.TrayIcon1->isVisible(); },
                                  TKorbanixMonMain::DeviceArrivalDelay + 3000));
        }
    }
}

TEST(MouseMonitor, PlugWithoutAConfigurationWindowStartsKxcfgFromTheProgramFolder) {
    MonitorWindow::Options o;
    o.mouse = false;
    o.configWindow = false;
    MonitorWindow rig(o);
    TKorbanixMonMain& w = rig.open();
    EXPECT_FALSE(w.TrayIcon1->isVisible());
    rig.emu.plug();
    ASSERT_TRUE(waitUntil([&] { return !rig.launches.empty(); }, 4000));
    EXPECT_EQ(rig.launches[0].program, rig.programFolder + "/kxcfg");
    EXPECT_TRUE(rig.launches[0].arguments.isEmpty());
    EXPECT_EQ(rig.launches[0].workingFolder, rig.programFolder);
    EXPECT_TRUE(w.TrayIcon1->isVisible());
}

TEST(MouseMonitor, MouseAbsentAtStartHidesTheTrayAndAsksARunningConfigurationProgramToQuit) {
    for (const bool configWindow : {true, false}) {
        SCOPED_TRACE(configWindow ? "configuration window" : "none");
        MonitorWindow::Options o;
        o.mouse = false;
        o.configWindow = configWindow;
        MonitorWindow rig(o);
        TKorbanixMonMain& w = rig.open();
        EXPECT_FALSE(w.TrayIcon1->isVisible());
        kxtest::runEventsFor(200);
        EXPECT_EQ(rig.quitMessages(), configWindow ? 1 : 0);
        EXPECT_TRUE(rig.launches.empty());
        EXPECT_EQ(MonitorSeamCalls().SendCpiUnit, 0);
    }
}

TEST(MouseMonitor, TwoChecksWhileThePresentMouseIsReadHandleEachReportOnce) {
    MonitorWindow::Options o;
    o.interfaces = 2;
    MonitorWindow rig(o);
    TKorbanixMonMain& w = rig.open();
    w.CheckDevice();
    w.CheckDevice();
    rig.emu.input(7, QByteArray::fromHex("0102"));
    // One reader per interface: each of the two interfaces delivers the report once.
    ASSERT_TRUE(waitUntil([] { return inputReportsHandled() >= 2; }, 3000));
    kxtest::runEventsFor(300);
    EXPECT_EQ(inputReportsHandled(), 2);
}

TEST(MouseMonitor, ArrivalsAndRemovalsCloseTogetherLeadToOneCheckAfterTheLast) {
    MonitorWindow rig(withIncludeList());
    TKorbanixMonMain& w = rig.open();
    const int checksBefore = MonitorSeamCalls().SendCpiUnit;
    const QStringList arrived{"HID\\VID_9999&PID_0001", kMouseIds[0]};
    QElapsedTimer clock;
    clock.start();
    w.uiHIDEventEx1NewDeviceArrival(arrived);
    kxtest::runEventsFor(500);
    w.uiHIDEventEx1PresentDeviceRemoval(arrived);
    kxtest::runEventsFor(500);
    w.uiHIDEventEx1NewDeviceArrival(arrived);
    const qint64 last = clock.elapsed();
    ASSERT_TRUE(waitUntil([&] { return MonitorSeamCalls().SendCpiUnit > checksBefore; }, 3000));
    EXPECT_GE(clock.elapsed() - last, TKorbanixMonMain::DeviceArrivalDelay - 20);
    kxtest::runEventsFor(TKorbanixMonMain::DeviceArrivalDelay + 200);
    EXPECT_EQ(MonitorSeamCalls().SendCpiUnit, checksBefore + 1);
}

// Which reported ids start the delayed check.
TEST(MouseMonitor, OnlyIdsOfTheMouseStartTheCheckAlsoWithAnEmptyIncludeList) {
    struct Case {
        const char* name;
        bool emptyList;
        bool arrival;
        QStringList reported;
        bool checks;
    } cases[] = {
        {"listed id", false, true, {"HID\\VID_1111&PID_0001", kMouseIds[0]}, true},
        {"listed id in other letter case", false, true, {kMouseIds[0].toLower()}, true},
        {"listed id gone", false, false, {kMouseIds[0]}, true},
        {"unlisted id of the mouse", false, true, {kMouseIds[1]}, false},
        {"other device", false, true, {"HID\\VID_1111&PID_0001"}, false},
        {"empty list: id of an interface with the mouse's collection", true, true, {"hid\\vid_25a7&pid_fa61"}, true},
        {"empty list: other device", true, true, {"HID\\VID_1111&PID_0001"}, false},
        {"empty list: mouse id gone since the last check", true, false, {kMouseIds[0]}, true},
        {"empty list: other id gone", true, false, {"HID\\VID_1111&PID_0001"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MonitorWindow::Options o = withIncludeList();
        if (c.emptyList) o.includeList.clear();
        MonitorWindow rig(o);
        TKorbanixMonMain& w = rig.open();
        if (c.arrival)
            w.uiHIDEventEx1NewDeviceArrival(c.reported);
        else
            w.uiHIDEventEx1PresentDeviceRemoval(c.reported);
        EXPECT_EQ(w.TimerDeviceArrial->isActive(), c.checks);
    }
}

TEST(MouseMonitor, ReloadMessageFollowsTheStoredGroupAndProfileAndRebuildsTheDriverTableAndHook) {
    MonitorWindow rig;
    rig.open();
    auto group = kxtest::recordOf<TProfileSettingGroup>(kxtest::storedValue("KXProfileSettingGroup.pfd"));
    group->CurrentProfileGroup = 1;
    group->ProfileIndexOfProfileGroup[1] = 3;
    kxtest::storeValue("KXProfileSettingGroup.pfd", kxtest::imageOf(*group));
    const TMonitorSeamCalls before = MonitorSeamCalls();

    const auto answer = platform::sendMessage(MonMainClassName, WM_RELOADPROFILE, 1, 3);
    ASSERT_TRUE(answer.has_value()) << "the sender gets the handler's answer";
    EXPECT_EQ(DM->FProfileGroupIndex, 1);
    EXPECT_EQ(DM->FProfileIndex, 3);
    EXPECT_EQ(MonitorSeamCalls().InitCpiUnit, before.InitCpiUnit + 1);
    EXPECT_EQ(MonitorSeamCalls().SetupWheelHook, before.SetupWheelHook + 1);
}

TEST(MouseMonitor, ReloadReadsAProfileUnderTheFileNameTheStoredGroupGivesItNow) {
    MonitorWindow rig;
    rig.open();
    // The configuration program loaded "Mine.pfd" into profile 1 and stored it under that name.
    auto mine = kxtest::recordOf<TMOUSEPROFILEINFO>(kxtest::storedValue("KXProfile1.pfd"));
    mine->ConfigInfo.CPIState[0] = {1600, 1600, 1};
    mine->ConfigInfo.HWCPIState[0] = {1600, 1600, 1};
    kxtest::storeValue("Mine.pfd", kxtest::imageOf(*mine));
    auto group = kxtest::recordOf<TProfileSettingGroup>(kxtest::storedValue("KXProfileSettingGroup.pfd"));
    WriteFixedText(group->ProfileSettingList[0].FileName, QStringLiteral("Mine.pfd"));
    kxtest::storeValue("KXProfileSettingGroup.pfd", kxtest::imageOf(*group));

    ASSERT_TRUE(platform::sendMessage(MonMainClassName, WM_RELOADPROFILE, 0, 0).has_value());
    ASSERT_EQ(DM->FProfileIndex, 0);
    EXPECT_EQ(DM->FProfileGroup[0]->FileName(), "Mine.pfd");
    EXPECT_EQ(DM->FCurrentProfileInfo.ConfigInfo.CPIState[0].X, 1600) << "the loaded profile, not the old one";
    EXPECT_EQ(+rig.window->FCPIUNIT.STCpi[0].X, 1600u) << "the driver's table is the loaded profile's";
}

TEST(MouseMonitor, LanguageMessageSetsTheTextsAgainAndSwitchesOnlyWhenTheStoredLanguageChanged) {
    MonitorWindow rig;
    TKorbanixMonMain& w = rig.open();
    ASSERT_EQ(w.uiLanguage1->Lang(), "0409");
    // The texts are set again from the current translation even when the language stays.
    w.TrayIcon1->setHint("stale");
    ASSERT_TRUE(platform::sendMessage(MonMainClassName, WM_LANGUAGECHANGED, 0, 0));
    EXPECT_EQ(w.TrayIcon1->hint(), "Gaming Mouse Driver");
    // With the language unchanged no switch happens: a current language dropped meanwhile stays
    // dropped.
    SwitchLanguageOff();
    auto all = kxtest::recordOf<TALLGAMESINFO>(kxtest::storedValue("KXPROFILE.pfd"));
    all->CurrentLanguage = 0;
    kxtest::storeValue("KXPROFILE.pfd", kxtest::imageOf(*all));
    platform::sendMessage(MonMainClassName, WM_LANGUAGECHANGED, 0, 0);
    EXPECT_TRUE(CurrentLanguageName().isEmpty());

    all->CurrentLanguage = 1;
    kxtest::storeValue("KXPROFILE.pfd", kxtest::imageOf(*all));
    platform::sendMessage(MonMainClassName, WM_LANGUAGECHANGED, 1, 0);
    EXPECT_EQ(w.uiLanguage1->Lang(), "0804");
    EXPECT_EQ(w.TrayIcon1->hint(), QString::fromUtf8("游戏鼠标驱动"));
    EXPECT_EQ(w.Config1->text(), QString::fromUtf8("打开配置"));
    EXPECT_EQ(w.About1->text(), QString::fromUtf8("关于软件"));
    EXPECT_EQ(w.Exit1->text(), QString::fromUtf8("退出软件"));
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QString::fromUtf8("Korbanix 游戏鼠标监控"));
}

TEST(MouseMonitor, StoredLanguageSelectsTheSameLanguageWithAndWithoutUiLocal) {
    struct Case {
        bool uiLocal;
        int stored;
        const char* language;
        const char* hint;
    } cases[] = {
        {true, 0, "0409", "Gaming Mouse Driver"},
        {true, 1, "0804", "游戏鼠标驱动"},
        {true, 2, "0404", "遊戲滑鼠驅動程式"},
        {false, 0, "US", "Gaming Mouse Driver"},
        {false, 1, "CH", "游戏鼠标驱动"},
        {false, 2, "CH", "游戏鼠标驱动"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.stored) + (c.uiLocal ? " with ui.local" : " without ui.local"));
        MonitorWindow::Options o;
        o.uiLocal = c.uiLocal;
        MonitorWindow rig(o);
        auto all = kxtest::recordOf<TALLGAMESINFO>(kxtest::storedValue("KXPROFILE.pfd"));
        all->CurrentLanguage = c.stored;
        kxtest::storeValue("KXPROFILE.pfd", kxtest::imageOf(*all));
        DM->LoadAllProfileInfoFromRegistry();
        TKorbanixMonMain& w = rig.open();
        EXPECT_EQ(w.uiLanguage1->Lang(), c.language);
        EXPECT_EQ(w.TrayIcon1->hint(), QString::fromUtf8(c.hint));
    }
}

TEST(MouseMonitor, TrayAndMenuReachTheConfigurationProgramAndTheAboutBox) {
    MonitorWindow rig;
    TKorbanixMonMain& w = rig.open();
    ASSERT_EQ(w.TrayIcon1->popupMenu(), w.MyPopupMenu);
    ASSERT_EQ(w.MyPopupMenu->actions(), (QList<QAction*>{w.Config1, w.About1, w.Exit1}));

    w.TrayIcon1->click();
    ASSERT_TRUE(waitUntil([&] { return rig.raisedAt.size() == 1; }, 2000));
    w.Config1->trigger();
    ASSERT_TRUE(waitUntil([&] { return rig.raisedAt.size() == 2; }, 2000));
    rig.endConfigWindow();
    w.Config1->trigger();
    ASSERT_EQ(rig.launches.size(), 1u);
    EXPECT_EQ(rig.launches[0].program, rig.programFolder + "/kxcfg");

    w.About1->trigger();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.ImageMain->artName(), "monitor_about");
    EXPECT_EQ(w.size(), QSize(TKorbanixMonMain::FormWidth, TKorbanixMonMain::FormHeight));
    EXPECT_TRUE(w.windowFlags() & Qt::Tool) << "no taskbar entry";
    QTest::mouseClick(w.BitmapStateButton1, Qt::LeftButton);
    EXPECT_EQ(rig.opened, QStringList{ProductWebAddress});
    EXPECT_TRUE(w.isVisible()) << "the web button does not close the box";
    QTest::mouseClick(w.ImageMain, Qt::LeftButton, {}, QPoint(40, 40));
    EXPECT_FALSE(w.isVisible());
    w.About1->trigger();
    w.close();
    EXPECT_FALSE(w.isVisible()) << "closing the box hides it";
    EXPECT_FALSE(QCoreApplication::closingDown());
}

TEST(MouseMonitor, ExitAsksTheConfigurationProgramToQuitEndsTheLoopAndShutsDown) {
    MonitorWindow rig;
    TKorbanixMonMain& w = rig.open();
    rig.emu.input(7, QByteArray::fromHex("01"));
    ASSERT_TRUE(waitUntil([] { return inputReportsHandled() == 1; }, 3000));
    QTimer::singleShot(0, w.Exit1, &QAction::trigger);
    QTimer::singleShot(5000, [] { QCoreApplication::exit(1); }); // safety net
    EXPECT_EQ(QApplication::exec(), 0);
    rig.window.reset();
    EXPECT_EQ(MonitorSeamCalls().StopCpiUnit, 1);
    ASSERT_TRUE(waitUntil([&] { return rig.quitMessages() == 1; }, 2000));
    rig.emu.input(7, QByteArray::fromHex("02"));
    kxtest::runEventsFor(200);
    EXPECT_EQ(inputReportsHandled(), 1) << "the readers ended with the monitor";
}

TEST(MouseMonitor, WithoutATrayHostEverythingElseWorksAndEachCheckTriesAgain) {
    MonitorWindow rig;
    TKorbanixMonMain& w = rig.open();
    int hostChecks = 0;
    w.TrayIcon1->setHostCheck([&] { return ++hostChecks, false; });
    w.CheckDevice();
    w.CheckDevice();
    EXPECT_EQ(hostChecks, 2);
    EXPECT_TRUE(w.TrayIcon1->warnedNoHost());
    EXPECT_TRUE(w.TrayIcon1->isVisible()) << "what the monitor wants is kept";
    EXPECT_FALSE(w.TrayIcon1->isOnScreen());
    rig.emu.unplug();
    ASSERT_TRUE(waitUntil([&] { return rig.quitMessages() >= 1; }, 3000));
    EXPECT_FALSE(w.TrayIcon1->isVisible());
}

TEST(MouseMonitor, MessagesToItselfAreQueuedWhenPostedAndDirectWhenSent) {
    MonitorWindow rig;
    TKorbanixMonMain& w = rig.open();
    w.PostMessageToSelf(WM_DEVICEKEY, 1, 2);
    w.PostMessageToSelf(WM_WHEELACTION, 1, 2);
    EXPECT_EQ(MonitorSeamCalls().WMDeviceKey, 0);
    EXPECT_EQ(MonitorSeamCalls().WMWheelAction, 0);
    ASSERT_TRUE(waitUntil([] { return MonitorSeamCalls().WMWheelAction == 1; }, 1000));
    EXPECT_EQ(MonitorSeamCalls().WMDeviceKey, 1);
    EXPECT_TRUE(w.SendMessageToSelf(WM_DEVICEKEY, 0, 0).has_value());
    EXPECT_EQ(MonitorSeamCalls().WMDeviceKey, 2);
    EXPECT_FALSE(w.SendMessageToSelf(7777, 0, 0).has_value());
    // Other programs reach only the two messages of the configuration program.
    EXPECT_FALSE(platform::sendMessage(MonMainClassName, WM_DEVICEKEY, 0, 0).has_value());
}

// The About box draws its picture and web button; the tray menu shows its three captions in
// the stored language (pictures saved when KX_SCREENSHOT_DIR is set).
TEST(MouseMonitor, AboutBoxAndTrayMenuAsTheyAreDrawn) {
    struct Case {
        int stored;
        const char* name;
        QStringList captions;
    } cases[] = {
        {0, "en", {"Config", "About", "Exit"}},
        {1, "zh", {QString::fromUtf8("打开配置"), QString::fromUtf8("关于软件"), QString::fromUtf8("退出软件")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MonitorWindow rig;
        auto all = kxtest::recordOf<TALLGAMESINFO>(kxtest::storedValue("KXPROFILE.pfd"));
        all->CurrentLanguage = c.stored;
        kxtest::storeValue("KXPROFILE.pfd", kxtest::imageOf(*all));
        DM->LoadAllProfileInfoFromRegistry();
        TKorbanixMonMain& w = rig.open();
        QStringList captions;
        for (QAction* a : w.MyPopupMenu->actions()) captions << a->text();
        EXPECT_EQ(captions, c.captions);

        w.About1->trigger();
        const QImage about = kxtest::renderWindow(w);
        ASSERT_EQ(about.size(), QSize(TKorbanixMonMain::FormWidth, TKorbanixMonMain::FormHeight));
        // The picture is drawn (not one flat colour) and the web button sits on it.
        EXPECT_NE(about.pixel(287, 250), about.pixel(10, 10));
        const QImage button = kxtest::renderWindow(*w.BitmapStateButton1);
        EXPECT_NE(button.pixel(button.width() / 2, button.height() / 2), button.pixel(2, button.height() / 2));
        kxtest::saveScreenshot(about, QStringLiteral("monitor_about_%1").arg(c.name));

        w.MyPopupMenu->adjustSize();
        kxtest::saveScreenshot(kxtest::renderWindow(*w.MyPopupMenu), QStringLiteral("monitor_tray_menu_%1").arg(c.name));
        w.hide();
    }
}

} // namespace
