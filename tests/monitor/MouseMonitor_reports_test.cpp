// The mouse's own reports at the monitor: keys of report 7, levels and mode switches of report
// 8, and what a mode switch rebuilds.

#include "support/FilterEmulator.h"
#include "support/MonitorWindow.h"
#include "support/ProfileStore.h"
#include "support/Wait.h"

#include "config/MainConfig_ids.h"
#include "device/pubunit_tellmark_memory.h"
#include "device/pubunit_tellmark_text.h"
#include "device/uiHook.h"
#include "monitor/MouseMonitor_reports.h"
#include "platform/ipc.h"
#include "profile/DMUnit.h"

#include <gtest/gtest.h>

#include <QTimer>

#include <array>

namespace {

// The table is packed: its fields are compared as values (unary +), since the test macros bind
// their arguments by reference.

using kxtest::FilterEmulator;
using kxtest::MonitorWindow;
using kxtest::waitUntil;

const QString kDriver = QStringLiteral("usbrvtk00001");

QStringList requestsAt(const FilterEmulator& filter, const QString& code) {
    QStringList out;
    for (const QString& line : filter.logLines())
        if (line.startsWith(code + ' ')) out << line.section(' ', 3);
    return out;
}
QStringList levelsAt(const FilterEmulator& filter) {
    return requestsAt(filter, QStringLiteral("0x8000800C"));
}
QStringList tablesAt(const FilterEmulator& filter) {
    return requestsAt(filter, QStringLiteral("0x80008004"));
}

QString hexOf(const CPI_UNIT& unit) {
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(&unit), sizeof unit).toHex());
}

int storedGroup() {
    return kxtest::recordOf<TProfileSettingGroup>(kxtest::storedValue("KXProfileSettingGroup.pfd"))
        ->CurrentProfileGroup;
}

// Mode 2 (group 1) plays game profile 2, whose level 0 asks for twice its hardware DPI and whose
// wheel turns up to "Volume +"; mode 1 keeps the factory-default profile 1. Stored, group 0 current.
void storeTwoModes(TDM& dm) {
    dm.FProfileSettingGroup.ProfileIndexOfProfileGroup[1] = 1;
    dm.SwitchToProfile(1);
    TMOUSECONFIGINFO& config = dm.FCurrentProfileInfo.ConfigInfo;
    config.CPIState[0] = {1000, 1000, 1};
    config.HWCPIState[0] = {500, 500, 1};
    config.VWheelButtonFuncInfo[0].FuncKind = 1;
    config.VWheelButtonFuncInfo[0].FuncIndex = 2;
    dm.SaveBackToCurrentProfileInfo();
    dm.SaveCurrentProfileInfoToRegistry();
    dm.SwitchToProfileGroup(0);
    dm.SaveProfileGroupSettingInfoToRegistry();
}

// Sends input reports and waits until the monitor has handled them and the messages they posted.
void sendReports(MonitorWindow& rig, const std::vector<std::pair<int, const char*>>& reports) {
    const int before = MonitorSeamCalls().uiHIDData1Data;
    for (const auto& [id, hex] : reports)
        rig.emu.input(id, QByteArray::fromHex(hex));
    ASSERT_TRUE(
        waitUntil([&] { return MonitorSeamCalls().uiHIDData1Data == before + int(reports.size()); }, 3000));
    kxtest::runEventsFor(50);
}

TEST(MonitorReports, DecodingOfTheTwoReports) {
    struct Case {
        const char* name;
        std::uint8_t id;
        std::vector<std::uint8_t> data;
        TDeviceReport::Kind kind;
        int value;
    };
    const auto seven = [](std::uint8_t a, std::uint8_t b, std::uint8_t c) {
        return std::vector<std::uint8_t>{a, b, c, 0, 0, 0, 0};
    };
    for (const Case& c : {
             Case{"key 0", 7, seven(0x01, 0, 0), TDeviceReport::Key, 0},
             Case{"key 8", 7, seven(0, 0x01, 0), TDeviceReport::Key, 8},
             Case{"key 21", 7, seven(0, 0, 0x20), TDeviceReport::Key, 21},
             Case{"key 23", 7, seven(0, 0, 0x80), TDeviceReport::Key, 23},
             Case{"two bits", 7, seven(0x03, 0, 0), TDeviceReport::Nothing, 0},
             Case{"no bit", 7, seven(0, 0, 0), TDeviceReport::Nothing, 0},
             Case{"level 3", 8, seven(2, 3, 0), TDeviceReport::CpiLevel, 3},
             Case{"level 10 as sent", 8, seven(2, 10, 0), TDeviceReport::CpiLevel, 10},
             Case{"mode 1", 8, seven(1, 0, 0), TDeviceReport::ModeSwitch, DeviceKeyGroup0},
             Case{"mode 2", 8, seven(1, 1, 0), TDeviceReport::ModeSwitch, DeviceKeyGroup1},
             Case{"mode 3", 8, seven(1, 2, 0), TDeviceReport::Nothing, 0},
             Case{"state 3", 8, seven(3, 0, 0), TDeviceReport::Nothing, 0},
             Case{"report 9", 9, seven(1, 1, 0), TDeviceReport::Nothing, 0},
             Case{"6 bytes", 8, {1, 1, 0, 0, 0, 0}, TDeviceReport::Nothing, 0},
             Case{"8 bytes", 7, {0, 0, 0x20, 0, 0, 0, 0, 0}, TDeviceReport::Nothing, 0},
         }) {
        const TDeviceReport r =
            DecodeDeviceReport(c.id, c.data.data(), static_cast<std::uint16_t>(c.data.size()));
        EXPECT_EQ(r.kind, c.kind) << c.name;
        EXPECT_EQ(r.Value, c.value) << c.name;
    }
}

TEST(MonitorReports, ModeSwitchesFromBothReportsSwitchStoreAndRebuild) {
    MonitorWindow rig;
    FilterEmulator filter(rig.env, kDriver);
    storeTwoModes(*DM);
    TKorbanixMonMain& w = rig.open();
    ASSERT_EQ(DM->FProfileGroupIndex, 0);
    ASSERT_EQ(w.uiHook1->MouseHookObjectList().Count(), 0);

    struct Case {
        int id;
        const char* data;
        int group;
    };
    for (const Case& c :
         {Case{8, "0101", 1}, Case{8, "0100", 0}, Case{7, "000040", 1}, Case{7, "000020", 0}}) {
        SCOPED_TRACE(QStringLiteral("%1: %2").arg(c.id).arg(c.data).toStdString());
        sendReports(rig, {{c.id, c.data}});
        EXPECT_EQ(DM->FProfileGroupIndex, c.group);
        EXPECT_EQ(storedGroup(), c.group);
        EXPECT_EQ(DM->FProfileIndex, c.group) << "the mode's own profile is current";
        EXPECT_EQ(+w.FCPIUNIT.XYCpiRate[0].X, c.group == 1 ? 200 : 80);
        ASSERT_FALSE(tablesAt(filter).isEmpty());
        EXPECT_EQ(tablesAt(filter).last(), hexOf(w.FCPIUNIT)) << "the driver has the rebuilt table";
        const TMouseHookList& hooked = w.uiHook1->MouseHookObjectList();
        ASSERT_EQ(hooked.Count(), c.group == 1 ? 1 : 0) << "the hook follows the mode's wheel records";
        if (c.group == 1) {
            EXPECT_EQ(hooked.Objects(0)->FMouseHookDetail.MouseButton, WHEELUP);
        }
    }
    // The configuration program is not told; it takes the stored mode over itself.
    EXPECT_EQ(rig.quitMessages(), 0);
    EXPECT_TRUE(rig.raisedAt.empty());
    EXPECT_TRUE(rig.launches.empty());
}

TEST(MonitorReports, AModeSwitchKeepsWhatTheConfigurationProgramStoredInTheGroupMeanwhile) {
    MonitorWindow rig;
    FilterEmulator filter(rig.env, kDriver);
    rig.open();
    // The configuration program loads "Mine.pfd" into profile 1 and stores the group; the monitor
    // is not told.
    kxtest::storeValue("Mine.pfd", kxtest::storedValue("KXProfile1.pfd"));
    auto group = kxtest::recordOf<TProfileSettingGroup>(kxtest::storedValue("KXProfileSettingGroup.pfd"));
    WriteFixedText(group->ProfileSettingList[0].FileName, QStringLiteral("Mine.pfd"));
    group->ProfileIndexOfProfileGroup[1] = 3;
    kxtest::storeValue("KXProfileSettingGroup.pfd", kxtest::imageOf(*group));

    sendReports(rig, {{8, "0101"}});
    auto stored = kxtest::recordOf<TProfileSettingGroup>(kxtest::storedValue("KXProfileSettingGroup.pfd"));
    EXPECT_EQ(stored->CurrentProfileGroup, 1);
    EXPECT_EQ(ReadFixedText(stored->ProfileSettingList[0].FileName), "Mine.pfd") << "not the monitor's old name";
    EXPECT_EQ(stored->ProfileIndexOfProfileGroup[1], 3);
    EXPECT_EQ(DM->FProfileIndex, 3);
}

// ----- A mode the key chose that the stores cannot take ------------------------------------------

const QString kGroupValue = QStringLiteral("KXProfileSettingGroup.pfd");

// The monitor's DPI table is mode 2's (profile 2's level 0 at twice its hardware DPI) or mode 1's,
// and the driver has it.
void expectTableOfMode(TKorbanixMonMain& w, const FilterEmulator& filter, int mode) {
    EXPECT_EQ(+w.FCPIUNIT.XYCpiRate[0].X, mode == 1 ? 200 : 80);
    ASSERT_FALSE(tablesAt(filter).isEmpty());
    EXPECT_EQ(tablesAt(filter).last(), hexOf(w.FCPIUNIT)) << "the driver has the table";
}

// The mouse's mode key while the group cannot be stored: the monitor keeps the key's mode (the
// mouse runs it) over the stored one through its reloads, the driver gets that mode's table, and
// the mode is stored once the store takes it again.
TEST(MonitorReports, AModeTheKeyChoseThatCannotBeStoredIsKeptForTheDriverAndStoredOnceItCan) {
    MonitorWindow rig;
    FilterEmulator filter(rig.env, kDriver);
    storeTwoModes(*DM);
    TKorbanixMonMain& w = rig.open();
    {
        kxtest::UnwritableValue unwritable(kGroupValue);
        sendReports(rig, {{8, "0101"}});
        EXPECT_EQ(DM->FProfileGroupIndex, 1);
        expectTableOfMode(w, filter, 1);
        EXPECT_TRUE(w.TimerStoreMode->isActive()) << "stored again later";
        // A reload, as the configuration program asks for one: the stored group still names mode 1.
        ASSERT_TRUE(platform::sendMessage(MonMainClassName, WM_RELOADPROFILE, 1, 0).has_value());
        EXPECT_EQ(DM->FProfileGroupIndex, 1);
        expectTableOfMode(w, filter, 1);
        w.TimerStoreModeTimer();
        EXPECT_TRUE(w.TimerStoreMode->isActive()) << "a retry that cannot store either";
        EXPECT_EQ(w.UnsettledKeyMode(), std::optional<int>(1));
    }
    ASSERT_EQ(storedGroup(), 0);
    ASSERT_TRUE(waitUntil([] { return storedGroup() == 1; }, TKorbanixMonMain::StoreModeRetryInterval + 3000))
        << "the timer's retry stores it";
    EXPECT_FALSE(w.TimerStoreMode->isActive());
    EXPECT_EQ(DM->FProfileGroupIndex, 1);
    expectTableOfMode(w, filter, 1);
}

// While the key's mode is not settled, a reload asks the mouse which mode it runs: still the
// key's (kept, and stored again), or one that the configuration program stored and then wrote
// into the mouse since (taken; the key's is dropped). A mode that only a retry stored is still
// asked about: the retry may have come between the configuration program's store and its write.
TEST(MonitorReports, AReloadWhileTheKeysModeIsUnsettledFollowsTheModeTheMouseRuns) {
    struct Case {
        const char* name;
        bool modeOneChosenSince; // the configuration program stores mode 1, then writes it
        bool retryInBetween;     // the monitor's retry stores the key's mode between the two
        int mode;
    } cases[] = {
        {"the mouse still runs the key's mode", false, false, 1},
        {"mode 1 chosen in the configuration program since", true, false, 0},
        {"mode 1 chosen since, a retry in between", true, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MonitorWindow rig;
        FilterEmulator filter(rig.env, kDriver);
        storeTwoModes(*DM);
        TKorbanixMonMain& w = rig.open();
        {
            kxtest::UnwritableValue unwritable(kGroupValue);
            sendReports(rig, {{8, "0101"}});
            ASSERT_EQ(w.UnsettledKeyMode(), std::optional<int>(1));
        }
        if (c.modeOneChosenSince) {
            auto group = kxtest::recordOf<TProfileSettingGroup>(kxtest::storedValue(kGroupValue));
            group->CurrentProfileGroup = 0;
            kxtest::storeValue(kGroupValue, kxtest::imageOf(*group));
            if (c.retryInBetween) {
                w.TimerStoreModeTimer();
                ASSERT_EQ(storedGroup(), 1);
            }
            ASSERT_EQ(WriteDeviceByte(*w.uiHIDData1, 0, DeviceAddrActiveMode), 0u);
        }
        ASSERT_TRUE(platform::sendMessage(MonMainClassName, WM_RELOADPROFILE, 0, 0).has_value());
        EXPECT_EQ(DM->FProfileGroupIndex, c.mode);
        EXPECT_EQ(storedGroup(), c.mode);
        expectTableOfMode(w, filter, c.mode);
        EXPECT_FALSE(w.UnsettledKeyMode().has_value()) << "settled by the mouse's answer";
        EXPECT_FALSE(w.TimerStoreMode->isActive());
    }
}

// The mouse switched by its key while no monitor ran, or while one ran that could not store the
// mode and has ended since: the monitor's start takes the mode the mouse runs and stores it.
TEST(MonitorReports, AMonitorStartedWhileTheMouseRunsAnotherModeTakesThatModeAndStoresIt) {
    MonitorWindow rig;
    FilterEmulator filter(rig.env, kDriver);
    storeTwoModes(*DM);
    rig.emu.input(8, QByteArray::fromHex("0101"));
    TKorbanixMonMain& w = rig.open();
    EXPECT_EQ(DM->FProfileGroupIndex, 1);
    EXPECT_EQ(storedGroup(), 1);
    expectTableOfMode(w, filter, 1);
    EXPECT_FALSE(w.UnsettledKeyMode().has_value());
}

TEST(MonitorReports, OtherKeysAndStatesDoNothing) {
    MonitorWindow rig;
    FilterEmulator filter(rig.env, kDriver);
    TKorbanixMonMain& w = rig.open();
    ASSERT_TRUE(waitUntil([&] { return tablesAt(filter).size() == 2; }, 3000));
    const int keysBefore = MonitorSeamCalls().WMDeviceKey;
    sendReports(rig, {{7, "030000"}, {7, "000080"}, {7, "010000"}, {7, "000010"}, {8, "0102"}, {8, "0300"}});
    EXPECT_EQ(MonitorSeamCalls().WMDeviceKey, keysBefore + 3) << "keys 0, 23 and 20 reach the handler";
    EXPECT_EQ(DM->FProfileGroupIndex, 0);
    EXPECT_EQ(tablesAt(filter).size(), 2) << "nothing rebuilt";
    EXPECT_TRUE(levelsAt(filter).isEmpty());
    EXPECT_EQ(w.uiHook1->MouseHookObjectList().Count(), 0);
}

TEST(MonitorReports, ALevelReachesTheDriverOnceAfterTheLastOfABurst) {
    MonitorWindow rig;
    FilterEmulator filter(rig.env, kDriver);
    TKorbanixMonMain& w = rig.open();

    sendReports(rig, {{8, "0203"}});
    EXPECT_EQ(+w.FCPIUNIT.CurrentCpi, 3) << "stored at once";
    ASSERT_TRUE(waitUntil([&] { return levelsAt(filter).size() == 1; }, 3000));
    EXPECT_EQ(levelsAt(filter).at(0), "0300");

    const std::array<std::uint8_t, 7> one{2, 1}, two{2, 2};
    w.uiHIDData1Data({}, {}, 8, one.data(), 7);
    w.uiHIDData1Data({}, {}, 8, two.data(), 7);
    kxtest::runEventsFor(TKorbanixMonMain::SetCurrentCpiInterval + 200);
    EXPECT_EQ(levelsAt(filter), QStringList({"0300", "0200"}));
}

TEST(MonitorReports, ALevelTheDriverDoesNotHaveIsIgnored) {
    MonitorWindow rig;
    FilterEmulator filter(rig.env, kDriver);
    TKorbanixMonMain& w = rig.open();
    sendReports(rig, {{8, "0202"}});
    ASSERT_TRUE(waitUntil([&] { return levelsAt(filter).size() == 1; }, 3000));
    sendReports(rig, {{8, "020A"}, {8, "02FF"}});
    kxtest::runEventsFor(TKorbanixMonMain::SetCurrentCpiInterval + 200);
    EXPECT_EQ(+w.FCPIUNIT.CurrentCpi, 2);
    EXPECT_EQ(levelsAt(filter), QStringList({"0200"}));
}

TEST(MonitorReports, OnlySevenDataBytesAreTaken) {
    MonitorWindow rig;
    storeTwoModes(*DM);
    TKorbanixMonMain& w = rig.open();
    const std::array<std::uint8_t, 8> mode2{1, 1};
    const std::array<std::uint8_t, 8> level3{2, 3};
    for (const std::uint16_t size : {6, 8}) {
        w.uiHIDData1Data({}, {}, 8, mode2.data(), size);
        w.uiHIDData1Data({}, {}, 8, level3.data(), size);
    }
    kxtest::runEventsFor(TKorbanixMonMain::SetCurrentCpiInterval + 100);
    EXPECT_EQ(MonitorSeamCalls().WMDeviceKey, 0);
    EXPECT_EQ(DM->FProfileGroupIndex, 0);
    EXPECT_EQ(+w.FCPIUNIT.CurrentCpi, 0);
    EXPECT_FALSE(w.TimerToSetCurrentCpi->isActive());
}

TEST(MonitorReports, AKeyIsLoggedAndPostedNotHandledInsideTheReport) {
    MonitorWindow rig;
    storeTwoModes(*DM);
    TKorbanixMonMain& w = rig.open();
    const std::array<std::uint8_t, 7> key21{0, 0, 0x20};
    testing::internal::CaptureStderr();
    w.uiHIDData1Data({}, {}, 7, key21.data(), 7);
    const std::string logged = testing::internal::GetCapturedStderr();
    EXPECT_NE(logged.find("KeyIndex = 21 postmessage record!"), std::string::npos) << logged;
    EXPECT_EQ(MonitorSeamCalls().WMDeviceKey, 0) << "posted, not sent";
    ASSERT_TRUE(waitUntil([] { return MonitorSeamCalls().WMDeviceKey == 1; }, 1000));
}

} // namespace
