// The monitor's DPI table at the filter driver: what it holds, when it is sent, and what comes
// back from the driver.

#include "support/FilterEmulator.h"
#include "support/MonitorWindow.h"
#include "support/Wait.h"

#include "device/pubunit_tellmark_memory.h"
#include "device/uiHIDData.h"
#include "driver/uiStdCmd.h"
#include "monitor/MouseMonitor_dpi.h"
#include "platform/ctldev.h"
#include "platform/errors.h"
#include "profile/DMUnit.h"

#include <gtest/gtest.h>

#include <QByteArray>

#include <cstring>
#include <mutex>

namespace {

// The table is packed: its fields are compared as values (unary +), since the test macros bind
// their arguments by reference.

using kxtest::FilterEmulator;
using kxtest::MonitorWindow;
using kxtest::waitUntil;

const QString kDriver = QStringLiteral("usbrvtk00001");

// The table of the factory-default profile with the mouse at level 1, byte for byte.
// clang-format off
const QByteArray kDefaultTable = QByteArray::fromHex(
    "584b" "0100" "0800" "02030405" "0000" "0000" "0000" "0100"    // header, CurrentCpi 1
    // HWCpi: 500, 750, 1500, 3500, then six levels off
    "01f4010000f4010000" "01ee020000ee020000" "01dc050000dc050000" "01ac0d0000ac0d0000"
    "000000000000000000" "000000000000000000" "000000000000000000"
    "000000000000000000" "000000000000000000" "000000000000000000"
    // STCpi: 400, 800, 1600, 3500, then six levels off
    "019001000090010000" "012003000020030000" "014006000040060000" "01ac0d0000ac0d0000"
    "000000000000000000" "000000000000000000" "000000000000000000"
    "000000000000000000" "000000000000000000" "000000000000000000"
    // XYCpiRate from byte 198
    "50005000" "6a006a00" "6a006a00" "64006400"
    "00000000" "00000000" "00000000" "00000000" "00000000" "00000000");
// clang-format on

// The mouse's current level as its memory holds it (mode 0's configuration block, byte 1).
void setMouseLevel(std::uint8_t level) {
    TuiHIDData hid;
    ASSERT_EQ(WriteDeviceByte(hid, level, DeviceModeAddress(DeviceAddrConfigBlock, 0) + 1), 0u);
}

// The tables the driver got, in order (hex), and its level requests.
QStringList tablesAt(const FilterEmulator& filter, const char* code = "0x80008004") {
    QStringList out;
    for (const QString& line : filter.logLines()) {
        const QStringList w = line.split(' ');
        if (w.size() == 4 && w[0] == QLatin1String(code)) out << w[3];
    }
    return out;
}

QString hexOf(const CPI_UNIT& unit) {
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(&unit), sizeof unit).toHex());
}

TEST(MonitorCpiUnit, DefaultProfileGivesTheGoldenTableAndShutdownOnlyClearsTheApplyFlag) {
    ASSERT_EQ(kDefaultTable.size(), 238);
    ASSERT_EQ(kDefaultTable.mid(46, 4).toHex(), "ac0d0000") << "level 3's hardware X";
    ASSERT_EQ(kDefaultTable.mid(50, 4).toHex(), "ac0d0000") << "level 3's hardware Y";

    MonitorWindow rig;
    FilterEmulator filter(rig.env, kDriver);
    setMouseLevel(1);
    rig.open();
    // The start-up's table, then the device check's.
    ASSERT_TRUE(waitUntil([&] { return tablesAt(filter).size() == 2; }, 3000));
    const QStringList atStart = tablesAt(filter);
    EXPECT_EQ(atStart[0], QString::fromLatin1(kDefaultTable.toHex()));
    EXPECT_EQ(atStart[1], atStart[0]);
    for (const QString& line : filter.logLines())
        EXPECT_TRUE(line.split(' ').value(2) == "0") << qPrintable(line);

    rig.window.reset();
    ASSERT_TRUE(waitUntil([&] { return tablesAt(filter).size() == 3; }, 3000));
    QByteArray last = kDefaultTable;
    last[2] = 0; // NeedApplyNewCPI
    EXPECT_EQ(tablesAt(filter).at(2), QString::fromLatin1(last.toHex()));
}

TEST(MonitorCpiUnit, TableFollowsTheProfileLevelByLevel) {
    MonitorWindow rig;
    TMOUSECONFIGINFO& config = DM->FCurrentProfileInfo.ConfigInfo;
    config.CPIState[5] = {1000, 2000, 0x0100}; // the enabled word's low byte is the flag: 0
    config.HWCPIState[5] = {1000, 1000, 0x0100};
    config.CPIState[6] = {900, 900, 1};
    config.HWCPIState[6] = {1000, 0, 1};   // no division by zero: ratios 0
    config.CPIState[10] = {3500, 3500, 1}; // the eleventh level is not sent
    config.HWCPIState[10] = {3500, 3500, 1};
    TKorbanixMonMain& w = rig.open();
    const CPI_UNIT& unit = w.FCPIUNIT;
    EXPECT_EQ(+unit.STCpi[5].Enabled, 0);
    EXPECT_EQ(+unit.STCpi[5].X, 1000u);
    EXPECT_EQ(+unit.STCpi[5].Y, 2000u);
    EXPECT_EQ(+unit.XYCpiRate[5].X, 100);
    EXPECT_EQ(+unit.XYCpiRate[5].Y, 200);
    EXPECT_EQ(+unit.HWCpi[6].Enabled, 1);
    EXPECT_EQ(+unit.XYCpiRate[6].X, 0);
    EXPECT_EQ(+unit.XYCpiRate[6].Y, 0);
    EXPECT_EQ(+unit.X_Counter, 0);
    EXPECT_EQ(+unit.Y_Counter, 0);
    EXPECT_EQ(+unit.CpiCount, 0);
}

TEST(MonitorCpiUnit, WithoutTheDriverEveryTableIsStillSentAndTheNextOneArrives) {
    MonitorWindow rig;
    TKorbanixMonMain& w = rig.open();
    EXPECT_EQ(SendCpiUnit(*w.uiSTDCommand1, w.FCPIUNIT), ERROR_NOT_READY);
    EXPECT_EQ(SendCurrentCpi(*w.uiSTDCommand1, 1), ERROR_NOT_READY);
    EXPECT_EQ(+w.FCPIUNIT.NeedApplyNewCPI, 1) << "the monitor carries on with its table";

    FilterEmulator filter(rig.env, kDriver);
    w.WMReloadProfile();
    ASSERT_TRUE(waitUntil([&] { return tablesAt(filter).size() == 1; }, 3000));
    EXPECT_EQ(tablesAt(filter).at(0), hexOf(w.FCPIUNIT));
}

TEST(MonitorCpiUnit, ALevelReadAtStartThatTheDriverDoesNotHaveLeavesLevelZero) {
    MonitorWindow rig;
    setMouseLevel(10);
    TKorbanixMonMain& w = rig.open();
    EXPECT_EQ(+w.FCPIUNIT.CurrentCpi, 0);
}

TEST(MonitorCpiUnit, AMouseArrivingAfterStartGetsItsOwnLevelAtTheDriver) {
    MonitorWindow::Options absent;
    absent.mouse = false;
    MonitorWindow rig(absent);
    FilterEmulator filter(rig.env, kDriver);
    TKorbanixMonMain& w = rig.open();
    ASSERT_TRUE(waitUntil([&] { return tablesAt(filter).size() == 1; }, 3000));
    EXPECT_EQ(tablesAt(filter).at(0).mid(32, 4), "0000") << "nothing to read at start";

    rig.emu.plug();
    setMouseLevel(2);
    w.CheckDevice();
    ASSERT_TRUE(waitUntil([&] { return tablesAt(filter).size() >= 2; }, 3000));
    EXPECT_EQ(tablesAt(filter).last().mid(32, 4), "0200");
    EXPECT_EQ(+w.FCPIUNIT.CurrentCpi, 2);
}

// A driver that answers with other bytes than it got: the monitor's table stays as it was.
TEST(MonitorCpiUnit, WhatTheDriverWritesBackNeverReachesTheTable) {
    MonitorWindow rig;
    std::mutex m;
    QByteArrayList received;
    platform::ctldev::Server driver([&](std::uint32_t, QByteArray& bytes) -> std::uint32_t {
        std::lock_guard lock(m);
        received << bytes;
        bytes.fill('\xFF');
        return 0;
    });
    QString error;
    ASSERT_TRUE(driver.listen(kDriver, error)) << qPrintable(error);
    driver.start();
    TKorbanixMonMain& w = rig.open();
    const QByteArray table(reinterpret_cast<const char*>(&w.FCPIUNIT), sizeof w.FCPIUNIT);
    w.SendCpiUnit();
    EXPECT_EQ(SendCpiUnit(*w.uiSTDCommand1, w.FCPIUNIT), 0u);
    driver.stop();
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(&w.FCPIUNIT), sizeof w.FCPIUNIT), table);
    EXPECT_EQ(+w.FCPIUNIT.password, 0x4B58);
    std::lock_guard lock(m);
    ASSERT_EQ(received.size(), 4) << "start-up, device check, and the two sends here";
    for (const QByteArray& r : received)
        EXPECT_EQ(r, table);
}

} // namespace
