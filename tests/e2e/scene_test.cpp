// The suite end to end: kxmouse-emu, kxfilter-emu, qvgmsrv on the simulated service manager, kxmon
// and kxcfg as real processes over private user folders, offscreen. Every step is checked from
// outside the programs: the mouse's memory and report log, the driver stand-in's log, the stored
// records and profile files, and the programs' windows through their test probes.
//
// The profile is changed the way another program of the user would: in its stored file, then
// kxcfg is told to reload it (7038); one DPI level is switched off with the window's own toggle,
// and Apply is the window's button.

#include "support/ConfigWindow.h"
#include "support/DeviceProfiles.h"
#include "support/ProfileStore.h"
#include "support/SmallFileSystem.h"
#include "support/Suite.h"
#include "support/UserInput.h"
#include "support/Wait.h"

#include "config/MainConfig_ids.h"
#include "device/pubunit_tellmark_cpiunit.h"
#include "device/pubunit_tellmark_encoders.h"
#include "device/pubunit_tellmark_memory.h"
#include "device/pubunit_tellmark_protocol.h"
#include "platform/ipc.h"
#include "profile/DMUnit.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>

namespace {

using kxtest::Suite;
using kxtest::waitUntil;

constexpr int kStart = 15000; // a program's start, with the sanitizers

// ----- What the stores hold ------------------------------------------------------------------------

// The stored records, read by a data module of the test's own.
struct Stored {
    Stored() : dm(kxtest::startDataModule()) {}
    std::unique_ptr<TMOUSEPROFILEINFO> profile(int index) const {
        auto p = kxtest::newProfile();
        EXPECT_TRUE(dm->ReadProfileInfo(*p, index));
        return p;
    }
    int group() const { return dm->FProfileSettingGroup.CurrentProfileGroup; }
    int profileOfMode(int mode) const { return dm->FProfileSettingGroup.ProfileIndexOfProfileGroup[mode]; }
    std::unique_ptr<TDM, void (*)(TDM*)> dm;
};

// Changes a stored game profile as another program would (the data module saves everything).
void editStoredProfile(int index, const std::function<void(TMOUSECONFIGINFO&)>& edit) {
    auto dm = kxtest::startDataModule();
    const int current = dm->FProfileIndex;
    dm->SwitchToProfile(index);
    edit(dm->FCurrentProfileInfo.ConfigInfo);
    dm->SaveBackToCurrentProfileInfo();
    kxtest::saveEverything(*dm);
    dm->SwitchToProfile(current);
    kxtest::saveEverything(*dm);
}

// ----- What the mouse and the driver hold -----------------------------------------------------------

QByteArray bytesOf(std::span<const std::uint8_t> block) {
    return QByteArray(reinterpret_cast<const char*>(block.data()), qsizetype(block.size()));
}

// The button block and the configuration block (without its current-level byte, which Apply
// takes from the mouse) a mode must hold for a stored profile.
struct ModeBlocks {
    QByteArray buttons;
    QByteArray config;
    bool operator==(const ModeBlocks&) const = default;
};
void PrintTo(const ModeBlocks& b, std::ostream* out) {
    *out << "buttons " << b.buttons.toHex().constData() << " config " << b.config.toHex().constData();
}
QByteArray withoutLevel(QByteArray config) {
    return config.remove(1, 1);
}
ModeBlocks expectedBlocks(const TMOUSEPROFILEINFO& stored) {
    auto profile = kxtest::newProfile();
    *profile = stored;
    kxtest::prepareForDevice(*profile);
    TButtonBlock buttons{};
    EncodeButtonBlock(*profile, buttons);
    TConfigBlock config{};
    EncodeConfigBlock(*profile, config);
    return {bytesOf(buttons), withoutLevel(bytesOf(config))};
}
ModeBlocks mouseBlocks(Suite& suite, int mode) {
    return {suite.emu.dump(DeviceModeAddress(DeviceAddrButtonBlock, mode), ButtonBlockSize),
            withoutLevel(suite.emu.dump(DeviceModeAddress(DeviceAddrConfigBlock, mode), ConfigBlockSize))};
}

// Requests the driver stand-in took with a control code: the hex of their bytes.
QStringList requestsAt(Suite& suite, const char* code) {
    QStringList out;
    for (const QString& line : suite.filter.logLines())
        if (line.startsWith(QLatin1String(code) + ' ') && line.section(' ', 2, 2) == "0")
            out << line.section(' ', 3);
    return out;
}
QStringList tables(Suite& suite) {
    return requestsAt(suite, "0x80008004");
}
QStringList levels(Suite& suite) {
    return requestsAt(suite, "0x8000800C");
}
QString lastOf(const QStringList& list) {
    return list.value(list.size() - 1);
}
CPI_UNIT tableOf(const QString& hex) {
    const QByteArray bytes = QByteArray::fromHex(hex.toLatin1());
    CPI_UNIT unit{};
    std::memcpy(&unit, bytes.constData(), std::min<std::size_t>(sizeof unit, std::size_t(bytes.size())));
    return unit;
}
// The driver's table holds the profile's four levels as the user set them and the hardware runs.
void expectTableOf(const CPI_UNIT& table, const TMOUSEPROFILEINFO& profile) {
    EXPECT_EQ(std::uint16_t(table.password), DeviceCommandTag);
    EXPECT_EQ(std::uint16_t(table.NeedApplyNewCPI), 1);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const TCPISTATE& set = profile.ConfigInfo.CPIState[i];
        const TCPISTATE& hw = profile.ConfigInfo.HWCPIState[i];
        // Packed fields are read as values: a reference to one would be misaligned.
        EXPECT_EQ(std::tuple(int(table.STCpi[i].Enabled), std::uint32_t(table.STCpi[i].X),
                             std::uint32_t(table.STCpi[i].Y)),
                  std::tuple(int(set.Enabled & 0xFF), std::uint32_t(set.X), std::uint32_t(set.Y)));
        EXPECT_EQ(std::tuple(std::uint32_t(table.HWCpi[i].X), std::uint32_t(table.HWCpi[i].Y)),
                  std::tuple(std::uint32_t(hw.X), std::uint32_t(hw.Y)));
    }
}

std::vector<std::string> trace(Suite& suite) {
    std::vector<std::string> lines;
    for (const auto& r : suite.emu.reports())
        if (std::string line = kxtest::describeReport(r); !line.empty()) lines.push_back(line);
    return lines;
}
// The commands that change the mouse (the reads depend on the mode the mouse last had).
std::vector<std::string> writes(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    std::ranges::copy_if(lines, std::back_inserter(out),
                         [](const std::string& l) { return !l.starts_with("read "); });
    return out;
}
std::vector<std::string> writes(Suite& suite) {
    return writes(trace(suite));
}
// True once the mouse saw an Apply's close (op 6 with 1).
bool applyClosed(Suite& suite) {
    const auto lines = trace(suite);
    return !lines.empty() && lines.back() == "op6 1 0";
}

// What the two stored profiles of the modes mean to the mouse.
std::vector<ModeBlocks> profileBlocks() {
    Stored stored;
    return {expectedBlocks(*stored.profile(0)), expectedBlocks(*stored.profile(1))};
}

// ----- The windows --------------------------------------------------------------------------------

kxtest::WindowSnapshot shotOf(Suite& suite, const QString& windowClass) {
    std::optional<kxtest::WindowSnapshot> shot;
    waitUntil([&] { return (shot = suite.snapshot(windowClass)).has_value(); }, kStart);
    if (!shot) ADD_FAILURE() << "no snapshot of " << windowClass.toStdString();
    return shot.value_or(kxtest::WindowSnapshot{});
}

// The main window shows a profile's four DPI levels (X, Y, and the toggle pressed when off).
void expectShowsLevels(const kxtest::WindowSnapshot& shot, const TMOUSEPROFILEINFO& profile) {
    const char* toggles[] = {"DPI1", "dpi2", "DPI3", "DPI4"};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const TCPISTATE& level = profile.ConfigInfo.CPIState[i];
        EXPECT_EQ(shot.value(QStringLiteral("X%1").arg(i + 1)), QStringLiteral("number %1").arg(level.X));
        EXPECT_EQ(shot.value(QStringLiteral("Y%1").arg(i + 1)), QStringLiteral("number %1").arg(level.Y));
        EXPECT_TRUE(
            shot.value(toggles[i]).startsWith(QStringLiteral("button %1 ").arg(level.Enabled ? 0 : 1)))
            << shot.value(toggles[i]).toStdString();
    }
}

// The style of the active mode's button.
QString modeStyle(const kxtest::WindowSnapshot& shot, int mode) {
    return shot.value(mode == 0 ? "BSBTNMODE1" : "BSBTNMODE2").section(' ', 2, 2);
}

// Waits for the configuration window's message dialog and returns the text of one of its labels
// (its main text unless told).
QString messageDialogText(Suite& suite, const char* label = "LabelText") {
    QString text;
    waitUntil(
        [&] {
            const auto shot = suite.snapshot(CfgMainClassName);
            if (!shot || !shot->hasWindow("FrmMessageDialog")) return false;
            text = shot->value(label).section(' ', 1);
            return true;
        },
        10000);
    return text;
}

// The stored settings: every store but the mark of an unfinished Apply.
QMap<QString, QByteArray> settingsStores(Suite& suite) {
    auto stores = suite.stores();
    stores.removeIf([](const auto& entry) { return QFileInfo(entry.key()).baseName() == "ApplyUnfinished"; });
    return stores;
}

// The mark of an unfinished Apply: the stores hold settings the mouse may not.
bool applyMarked(Suite& suite) {
    const auto stores = suite.stores();
    for (auto it = stores.begin(); it != stores.end(); ++it)
        if (QFileInfo(it.key()).baseName() == "ApplyUnfinished") return it.value() != QByteArray(4, '\0');
    return false;
}

// The configuration window of this scene, whoever started it, is up and idle.
bool configWindowUp(Suite& suite) {
    return waitUntil([&] { return suite.snapshot(CfgMainClassName).has_value(); }, kStart);
}

class Scene : public ::testing::Test {
protected:
    static void SetUpTestSuite() { kxtest::ensureCoreApplication(); }

    // Mode 2 plays game profile 2 with levels of its own, mode 1 the factory profile 1.
    void storeTwoModes() {
        editStoredProfile(1, [](TMOUSECONFIGINFO& c) {
            c.CPIState[0] = {1000, 1000, 1};
            c.HWCPIState[0] = {1000, 1000, 1};
            c.CPIState[3].Enabled = 0;
        });
    }

    // Apply through the window's button; true once the mouse saw its close.
    bool apply() {
        suite.emu.clear();
        if (!suite.click(CfgMainClassName, "BSBTNAPPLY")) return false;
        return waitUntil([&] { return applyClosed(suite); }, 10000);
    }

    Suite suite;
};

TEST_F(Scene, TheSuiteOverTheMouseFromStartToExit) {
    storeTwoModes();
    suite.startService();

    // 1. The monitor hands the driver the DPI table of the current profile and the mouse's level;
    //    the configuration window shows the stored profile in mode 1.
    suite.kxmon.start();
    ASSERT_TRUE(waitUntil([&] { return !tables(suite).isEmpty(); }, kStart))
        << suite.filter.logLines().join('\n').toStdString() << suite.kxmon.log().toStdString();
    {
        Stored stored;
        ASSERT_EQ(stored.group(), 0);
        expectTableOf(tableOf(lastOf(tables(suite))), *stored.profile(stored.profileOfMode(0)));
        // The level comes with the table: the one the mouse's memory holds for its active mode.
        EXPECT_EQ(tableOf(lastOf(tables(suite))).CurrentCpi, 0);
    }
    suite.kxcfg.start();
    const auto first = shotOf(suite, CfgMainClassName);
    EXPECT_TRUE(first.hasWindow(CfgMainClassName) || !first.windows.isEmpty());
    expectShowsLevels(first, *Stored().profile(0));
    EXPECT_NE(modeStyle(first, 0), modeStyle(first, 1)) << "one mode shows as active";
    const QString activeStyle = modeStyle(first, 0);

    // 2. A DPI level and a button function change; Apply writes both modes, the monitor reloads
    //    on 7035 and the driver gets the new table.
    std::uint16_t middleFunction = 0;
    editStoredProfile(0, [&](TMOUSECONFIGINFO& c) {
        c.CPIState[1].X = c.CPIState[1].Y = 2000;
        c.HWCPIState[1].X = c.HWCPIState[1].Y = 2000;
        // The middle button does what the fourth does.
        c.ButtonFuncInfo[2].FuncKind = c.ButtonFuncInfo[3].FuncKind;
        c.ButtonFuncInfo[2].HWFuncCode = c.ButtonFuncInfo[3].HWFuncCode;
        c.ButtonFuncInfo[2].MenuCode = c.ButtonFuncInfo[3].MenuCode;
        middleFunction = c.ButtonFuncInfo[3].HWFuncCode;
    });
    ASSERT_TRUE(platform::sendMessage(CfgMainClassName, WM_RELOADCURRENTPROFILE).has_value());
    ASSERT_TRUE(suite.click(CfgMainClassName, "DPI4")); // level 4 off, through the window
    ASSERT_TRUE(
        waitUntil([&] { return suite.snapshot(CfgMainClassName)->value("DPI4").startsWith("button 1 "); }));
    const int tablesBefore = int(tables(suite).size());
    ASSERT_TRUE(apply()) << suite.kxcfg.log().toStdString();
    const std::vector<std::string> fullApply = trace(suite);
    const int applyReports = int(suite.emu.reports().size());
    {
        Stored stored;
        const auto profile = stored.profile(0);
        EXPECT_EQ(profile->ConfigInfo.CPIState[1].X, 2000);
        EXPECT_EQ(profile->ConfigInfo.CPIState[3].Enabled, 0) << "the window's toggle was stored";
        EXPECT_EQ(profile->ConfigInfo.ButtonFuncInfo[2].HWFuncCode, middleFunction);
        for (int mode = 0; mode < 2; ++mode) {
            SCOPED_TRACE(mode);
            EXPECT_EQ(mouseBlocks(suite, mode), expectedBlocks(*stored.profile(stored.profileOfMode(mode))));
        }
        EXPECT_EQ(int(std::uint8_t(suite.emu.dump(DeviceAddrButtonBlock + 1 + 4 * 2, 1).at(0))),
                  middleFunction);
        ASSERT_TRUE(waitUntil([&] { return tables(suite).size() > tablesBefore; }, 5000))
            << "the monitor reloaded";
        expectTableOf(tableOf(lastOf(tables(suite))), *profile);
    }
    EXPECT_TRUE(suite.snapshot(CfgMainClassName)->windows.size() == 1) << "no message: the Apply succeeded";

    // 3. The mouse's DPI key, then its mode key: the driver gets the level, the monitor switches
    //    to mode 2, stores it and hands the driver mode 2's table. The running window is not told;
    //    one started afterwards shows mode 2.
    suite.emu.input(8, QByteArray::fromHex("0202"));
    ASSERT_TRUE(waitUntil([&] { return lastOf(levels(suite)) == "0200"; }, 5000))
        << suite.filter.logLines().join('\n').toStdString() << suite.kxmon.log().toStdString();
    const int tablesBeforeSwitch = int(tables(suite).size());
    suite.emu.input(8, QByteArray::fromHex("0101"));
    ASSERT_TRUE(waitUntil([&] { return tables(suite).size() > tablesBeforeSwitch; }, 5000));
    {
        Stored stored;
        EXPECT_EQ(stored.group(), 1);
        expectTableOf(tableOf(lastOf(tables(suite))), *stored.profile(stored.profileOfMode(1)));
    }
    kxtest::runEventsFor(300);
    EXPECT_EQ(modeStyle(*suite.snapshot(CfgMainClassName), 0), activeStyle)
        << "the running window is not told";
    // A profile click in that window takes the mouse's mode over first: the mouse, the stores, the
    // driver's table and the window agree on mode 2.
    const int tablesBeforeClick = int(tables(suite).size());
    ASSERT_TRUE(suite.click(CfgMainClassName, "BtnProfile2"));
    ASSERT_TRUE(waitUntil([&] { return tables(suite).size() > tablesBeforeClick; }, 5000));
    EXPECT_TRUE(waitUntil([&] { return modeStyle(*suite.snapshot(CfgMainClassName), 1) == activeStyle; }, 5000));
    EXPECT_EQ(suite.emu.dump(DeviceAddrActiveMode, 1).toHex(), "01") << "the mouse stays in mode 2";
    {
        Stored stored;
        EXPECT_EQ(stored.group(), 1);
        expectTableOf(tableOf(lastOf(tables(suite))), *stored.profile(stored.profileOfMode(1)));
    }
    ASSERT_TRUE(platform::postMessage(CfgMainClassName, WM_QUITCONFIG));
    ASSERT_TRUE(suite.kxcfg.waitForEnd());
    suite.kxcfg.start();
    const auto inMode2 = shotOf(suite, CfgMainClassName);
    EXPECT_EQ(modeStyle(inMode2, 1), activeStyle);
    expectShowsLevels(inMode2, *Stored().profile(1));

    // 4. The mouse goes during an Apply, as its first, middle or last feature report arrives: the
    //    monitor's quit ends the window (it waits for the write's close, not for an answer to
    //    the warning that the settings did not reach the mouse), the stores stay whole, the
    //    programs run on. The monitor brings the window back as the mouse comes; the next Apply
    //    writes everything.
    ASSERT_GE(applyReports, 3);
    for (const int k : {1, applyReports / 2, applyReports}) {
        SCOPED_TRACE(k);
        const auto storedBefore = suite.stores();
        const auto blocksBefore = profileBlocks();
        suite.emu.clear();
        suite.emu.unplugAt(k);
        ASSERT_TRUE(suite.click(CfgMainClassName, "BSBTNAPPLY"));
        ASSERT_TRUE(waitUntil([&] { return suite.runningPrograms("kxcfg").empty(); }, 10000))
            << "the monitor closes the window while the mouse is away, unanswered warning and all";
        EXPECT_EQ(int(suite.emu.reports().size()), k - 1) << "the mouse went as report " << k << " came";
        // Apply stores first, and may store the window's own view of the profile (its levels'
        // flags made plain, the level last read from the mouse): every file stays, whole, and
        // means to the mouse what it meant before.
        const auto storedAfter = suite.stores();
        EXPECT_EQ(storedAfter.keys(), storedBefore.keys())
            << "nothing stored is lost, nothing left half-made";
        for (const QString& path : storedBefore.keys())
            EXPECT_EQ(storedAfter.value(path).size(), storedBefore.value(path).size()) << path.toStdString();
        EXPECT_EQ(profileBlocks(), blocksBefore);
        EXPECT_TRUE(suite.kxmon.running());
        EXPECT_TRUE(suite.service.running());

        suite.emu.plug();
        ASSERT_TRUE(waitUntil([&] { return suite.runningPrograms("kxcfg").size() == 1; }, 10000))
            << "the monitor starts the window again";
        ASSERT_TRUE(configWindowUp(suite));
        expectShowsLevels(shotOf(suite, CfgMainClassName), *Stored().profile(1));
        ASSERT_TRUE(apply());
        EXPECT_EQ(writes(suite), writes(fullApply)) << "everything is written again";
        EXPECT_EQ(suite.snapshot(CfgMainClassName)->windows.size(), 1) << "no message after the Apply";
        Stored stored;
        for (int mode = 0; mode < 2; ++mode)
            EXPECT_EQ(mouseBlocks(suite, mode), expectedBlocks(*stored.profile(stored.profileOfMode(mode))));
        EXPECT_EQ(suite.emu.dump(DeviceAddrActiveMode, 1).toHex(), "01") << "mode 2 is the active one";
    }

    // 5. The monitor's Exit closes the window; the service stops through its manager. No program
    //    of the scene is left.
    ASSERT_TRUE(suite.click(MonMainClassName, "Exit1"));
    ASSERT_TRUE(suite.kxmon.waitForEnd());
    EXPECT_TRUE(suite.kxmon.normalExit());
    EXPECT_EQ(suite.kxmon.exitCode(), 0);
    EXPECT_TRUE(waitUntil([&] { return suite.runningPrograms("kxcfg").empty(); }, 10000));
    EXPECT_FALSE(platform::findWindow(CfgMainClassName));
    EXPECT_FALSE(platform::findWindow(MonMainClassName));
    EXPECT_TRUE(suite.stopService());
    ASSERT_TRUE(suite.service.waitForEnd());
    EXPECT_EQ(suite.service.exitCode(), 0);
    for (const char* program : {"kxcfg", "kxmon", "qvgmsrv"})
        EXPECT_TRUE(suite.runningPrograms(program).empty()) << program;
}

// The stores on small file systems of their own, which fill up while the window is open: Apply
// writes nothing to the mouse while nothing can be stored and says so, rather than report a
// success and leave the mouse running settings that the next start, the monitor and the driver's
// table do not know.
TEST_F(Scene, StoresOnAFullDiskApplyNothingUntilThereIsRoomAgain) {
    // The registry stand-in and the profile folder, each on a file system of 4 MiB.
    kxtest::SmallFileSystem registry(suite.env.configHome() + "/kxsuite", 4 << 20);
    if (!registry.mounted()) GTEST_SKIP() << "no small file system for the stores: " << registry.error().toStdString();
    kxtest::SmallFileSystem documents(suite.env.home() + "/Documents", 4 << 20);
    ASSERT_TRUE(documents.mounted()) << documents.error().toStdString();

    storeTwoModes();
    suite.kxmon.start();
    suite.kxcfg.start();
    ASSERT_TRUE(configWindowUp(suite)) << suite.kxcfg.log().toStdString();
    ASSERT_TRUE(suite.click(CfgMainClassName, "DPI4")); // level 4 off, an edit not yet applied
    ASSERT_TRUE(
        waitUntil([&] { return suite.snapshot(CfgMainClassName)->value("DPI4").startsWith("button 1 "); }));

    // Room for neither a profile image (110 kB) nor a copy of one beside it.
    constexpr qint64 kLeft = 48 << 10;
    ASSERT_TRUE(registry.fillLeaving(kLeft)) << registry.error().toStdString();
    ASSERT_TRUE(documents.fillLeaving(kLeft)) << documents.error().toStdString();
    const auto storedBefore = settingsStores(suite);
    const auto blocksBefore = std::vector<ModeBlocks>{mouseBlocks(suite, 0), mouseBlocks(suite, 1)};
    const auto tablesBefore = tables(suite).size();

    // Apply and OK: the message each time, nothing in the mouse, the stores as they were, the
    // window open with the edit.
    for (const char* button : {"BSBTNAPPLY", "BSBTNOK"}) {
        SCOPED_TRACE(button);
        suite.emu.clear();
        ASSERT_TRUE(suite.click(CfgMainClassName, button));
        EXPECT_TRUE(messageDialogText(suite).contains("could not be saved")) << suite.kxcfg.log().toStdString();
        EXPECT_TRUE(writes(suite).empty()) << "nothing is written to the mouse";
        EXPECT_EQ(settingsStores(suite), storedBefore) << "the stores are as they were";
        EXPECT_TRUE(applyMarked(suite)) << "the mark, stored first, says so to the next start";
        ASSERT_TRUE(suite.click(CfgMainClassName, "BTNOK"));
        ASSERT_TRUE(waitUntil([&] { return suite.snapshot(CfgMainClassName)->windows.size() == 1; }));
    }
    EXPECT_EQ(suite.runningPrograms("kxcfg").size(), 1u) << "OK did not close the window";
    EXPECT_EQ((std::vector<ModeBlocks>{mouseBlocks(suite, 0), mouseBlocks(suite, 1)}), blocksBefore);
    EXPECT_EQ(tables(suite).size(), tablesBefore) << "the monitor was not told to reload";
    EXPECT_TRUE(suite.snapshot(CfgMainClassName)->value("DPI4").startsWith("button 1 ")) << "the edit is kept";

    // Room again: Apply stores the edit, and the mouse, the stores and the driver's table agree.
    registry.free();
    documents.free();
    ASSERT_TRUE(apply()) << suite.kxcfg.log().toStdString();
    EXPECT_EQ(suite.snapshot(CfgMainClassName)->windows.size(), 1) << "no message after the Apply";
    Stored stored;
    EXPECT_EQ(stored.profile(0)->ConfigInfo.CPIState[3].Enabled, 0) << "the window's edit was stored";
    for (int mode = 0; mode < 2; ++mode) {
        SCOPED_TRACE(mode);
        EXPECT_EQ(mouseBlocks(suite, mode), expectedBlocks(*stored.profile(stored.profileOfMode(mode))));
    }
    ASSERT_TRUE(waitUntil([&] { return tables(suite).size() > tablesBefore; }, 5000)) << "the monitor reloaded";
    expectTableOf(tableOf(lastOf(tables(suite))), *stored.profile(stored.profileOfMode(stored.group())));
}

// The mode the mouse runs, by its active-mode byte.
int mouseMode(Suite& suite) {
    return std::uint8_t(suite.emu.dump(DeviceAddrActiveMode, 1).at(0));
}

// True when the driver's table holds the profile's four levels.
bool tableIsOf(const CPI_UNIT& table, const TMOUSEPROFILEINFO& profile) {
    for (int i = 0; i < 4; ++i) {
        const TCPISTATE& set = profile.ConfigInfo.CPIState[i];
        if (int(table.STCpi[i].Enabled) != int(set.Enabled & 0xFF) ||
            std::uint32_t(table.STCpi[i].X) != set.X || std::uint32_t(table.STCpi[i].Y) != set.Y)
            return false;
    }
    return true;
}

// The registry stand-in made read-only between the steps and the mouse's mode key pressed at
// chosen moments, with the monitor and the configuration window running: at the end of each step
// the mouse, the stored group, the driver's table and the window name the same mode, and a restart
// with everything writable stores the mode the mouse runs.
TEST_F(Scene, TheMouseTheStoresTheDriverAndTheWindowAgreeOnTheModeWhenStoresFailAndTheKeyIsPressed) {
    kxtest::SmallFileSystem registry(suite.env.configHome() + "/kxsuite", 4 << 20);
    if (!registry.mounted())
        GTEST_SKIP() << "no file system of its own for the registry: " << registry.error().toStdString();
    storeTwoModes();
    suite.kxmon.start();
    ASSERT_TRUE(waitUntil([&] { return !tables(suite).isEmpty(); }, kStart))
        << suite.kxmon.log().toStdString();
    suite.kxcfg.start();
    ASSERT_TRUE(configWindowUp(suite)) << suite.kxcfg.log().toStdString();
    const QString activeStyle = modeStyle(shotOf(suite, CfgMainClassName), 0);

    const auto readOnly = [&](bool on) {
        ASSERT_TRUE(registry.setReadOnly(on)) << registry.error().toStdString();
    };
    const auto pressModeKey = [&](int mode) {
        suite.emu.input(8, QByteArray::fromHex(mode == 0 ? "0100" : "0101"));
    };
    // The message that a store failed, answered.
    const auto notStoredSaid = [&] {
        EXPECT_FALSE(messageDialogText(suite).isEmpty()) << "a message" << suite.kxcfg.log().toStdString();
        ASSERT_TRUE(suite.click(CfgMainClassName, "BTNOK"));
        ASSERT_TRUE(waitUntil([&] { return suite.snapshot(CfgMainClassName)->windows.size() == 1; }));
    };
    // The programs finish the step on their own time (a click's sequence, the monitor's reload):
    // once all four agree, or at the latest after a while, each is checked.
    const auto expectAgreeOn = [&](int mode) {
        SCOPED_TRACE(mode == 0 ? "agree on mode 1" : "agree on mode 2");
        const auto tableIsTheModes = [&] {
            Stored stored;
            return tableIsOf(tableOf(lastOf(tables(suite))), *stored.profile(stored.profileOfMode(mode)));
        };
        const auto windowShows = [&] {
            return modeStyle(*suite.snapshot(CfgMainClassName), mode) == activeStyle;
        };
        waitUntil(
            [&] {
                return mouseMode(suite) == mode && Stored().group() == mode && tableIsTheModes() &&
                       windowShows();
            },
            8000);
        EXPECT_EQ(mouseMode(suite), mode) << "the mouse";
        Stored stored;
        EXPECT_EQ(stored.group(), mode) << "the stored group";
        expectTableOf(tableOf(lastOf(tables(suite))), *stored.profile(stored.profileOfMode(mode)));
        EXPECT_TRUE(windowShows()) << "the window";
    };
    expectAgreeOn(0);

    // 1. "Mode 2" while the group cannot be stored: the message, and nothing changes.
    readOnly(true);
    suite.emu.clear();
    ASSERT_TRUE(suite.click(CfgMainClassName, "BSBTNMODE2"));
    notStoredSaid();
    EXPECT_TRUE(writes(suite).empty()) << "nothing reached the mouse";
    expectAgreeOn(0);

    // 2. The mouse's mode key while nothing can be stored: the mouse runs mode 2 and the monitor
    //    hands the driver its table; a profile click, whose store fails too, shows mode 2. Once the
    //    stores are writable the same click goes through and mode 2 is stored.
    const int tablesBeforeKey = int(tables(suite).size());
    pressModeKey(1);
    ASSERT_TRUE(waitUntil([&] { return tables(suite).size() > tablesBeforeKey; }, 5000));
    EXPECT_TRUE(tableIsOf(tableOf(lastOf(tables(suite))), *Stored().profile(1))) << "mode 2's table";
    ASSERT_TRUE(suite.click(CfgMainClassName, "BtnProfile2"));
    notStoredSaid();
    EXPECT_EQ(mouseMode(suite), 1) << "not switched back";
    EXPECT_TRUE(
        waitUntil([&] { return modeStyle(*suite.snapshot(CfgMainClassName), 1) == activeStyle; }, 5000));
    readOnly(false);
    ASSERT_TRUE(suite.click(CfgMainClassName, "BtnProfile2"));
    expectAgreeOn(1);

    // 3. The mouse's mode key while an Apply writes (the stores writable): the Apply ends in the
    //    key's mode.
    suite.emu.clear();
    ASSERT_TRUE(suite.click(CfgMainClassName, "BSBTNAPPLY"));
    ASSERT_TRUE(waitUntil(
        [&] {
            const auto lines = trace(suite);
            return std::ranges::find(lines, "op6 0 0") != lines.end();
        },
        10000));
    pressModeKey(0);
    ASSERT_TRUE(waitUntil([&] { return applyClosed(suite); }, 10000)) << suite.kxcfg.log().toStdString();
    expectAgreeOn(0);
    EXPECT_EQ(suite.snapshot(CfgMainClassName)->windows.size(), 1) << "no message after the Apply";

    // 4. The mouse's mode key while nothing can be stored, and both programs end before the
    //    monitor could store it: started again with everything writable, the monitor stores the
    //    mode the mouse runs, and the window shows it.
    readOnly(true);
    const int tablesBeforeLastKey = int(tables(suite).size());
    pressModeKey(1);
    ASSERT_TRUE(waitUntil([&] { return tables(suite).size() > tablesBeforeLastKey; }, 5000));
    ASSERT_TRUE(suite.click(MonMainClassName, "Exit1"));
    ASSERT_TRUE(suite.kxmon.waitForEnd());
    ASSERT_TRUE(waitUntil([&] { return suite.runningPrograms("kxcfg").empty(); }, 10000));
    EXPECT_EQ(Stored().group(), 0) << "not stored yet";
    readOnly(false);
    suite.kxmon.start();
    ASSERT_TRUE(waitUntil([&] { return Stored().group() == 1; }, kStart)) << suite.kxmon.log().toStdString();
    suite.kxcfg.start();
    ASSERT_TRUE(configWindowUp(suite)) << suite.kxcfg.log().toStdString();
    expectAgreeOn(1);
}

// Settings the stores took and the mouse did not stay not applied until it holds them, over the
// real configuration program with no monitor to close it: with the registry read-only and the
// documents writable nothing at all is stored and the message names the registry's folder; with
// the mouse unplugged the settings are stored, and OK and Apply keep them pending; the window
// closed and started again with the mouse back shows them as not applied, and OK writes them.
TEST_F(Scene, SettingsTheMouseDidNotTakeStayNotAppliedUntilItHoldsThem) {
    kxtest::SmallFileSystem registry(suite.env.configHome() + "/kxsuite", 4 << 20);
    if (!registry.mounted())
        GTEST_SKIP() << "no file system of its own for the registry: " << registry.error().toStdString();
    storeTwoModes();
    ASSERT_TRUE(QFile::remove(suite.programFolder() + "/kxmon")) << "no monitor to close the window";
    suite.kxcfg.start();
    ASSERT_TRUE(configWindowUp(suite)) << suite.kxcfg.log().toStdString();
    const auto blocksBefore = std::vector<ModeBlocks>{mouseBlocks(suite, 0), mouseBlocks(suite, 1)};
    const int mode = Stored().group();
    const auto editStored = [&] {
        return Stored().profile(Stored().profileOfMode(mode))->ConfigInfo.CPIState[3].Enabled == 0;
    };
    ASSERT_TRUE(suite.click(CfgMainClassName, "DPI4")); // level 4 off, an edit not yet applied
    ASSERT_TRUE(
        waitUntil([&] { return suite.snapshot(CfgMainClassName)->value("DPI4").startsWith("button 1 "); }));
    const auto answer = [&] {
        ASSERT_TRUE(suite.click(CfgMainClassName, "BTNOK"));
        ASSERT_TRUE(waitUntil([&] { return suite.snapshot(CfgMainClassName)->windows.size() == 1; }));
    };

    // The registry read-only, the documents writable: the message names the registry's folder and
    // why, and no store is touched, the profile's file in the documents neither.
    const auto storedBefore = suite.stores();
    ASSERT_TRUE(registry.setReadOnly(true)) << registry.error().toStdString();
    suite.emu.clear();
    ASSERT_TRUE(suite.click(CfgMainClassName, "BSBTNAPPLY"));
    EXPECT_TRUE(messageDialogText(suite).contains("read-only")) << messageDialogText(suite).toStdString();
    EXPECT_TRUE(messageDialogText(suite, "LabelText1")
                    .remove(QChar(0x200B))
                    .contains(suite.env.configHome() + "/kxsuite"))
        << messageDialogText(suite, "LabelText1").toStdString();
    answer();
    EXPECT_EQ(suite.stores(), storedBefore) << "nothing half stored";
    EXPECT_TRUE(writes(suite).empty()) << "nothing written into the mouse";
    ASSERT_TRUE(registry.setReadOnly(false)) << registry.error().toStdString();

    // The mouse unplugged: Apply and OK store the edit, say so and keep the window with the edit
    // pending; the mark tells a later start.
    suite.emu.unplug();
    for (const char* button : {"BSBTNAPPLY", "BSBTNOK"}) {
        SCOPED_TRACE(button);
        ASSERT_TRUE(suite.click(CfgMainClassName, button));
        EXPECT_TRUE(messageDialogText(suite).contains("connect your mouse"))
            << messageDialogText(suite).toStdString();
        answer();
    }
    EXPECT_EQ(suite.runningPrograms("kxcfg").size(), 1u) << "OK did not close the window";
    EXPECT_TRUE(editStored());
    EXPECT_TRUE(applyMarked(suite));
    EXPECT_EQ((std::vector<ModeBlocks>{mouseBlocks(suite, 0), mouseBlocks(suite, 1)}), blocksBefore);

    // Closed without another word; the mouse back; started again: OK writes what the stores hold.
    ASSERT_TRUE(suite.click(CfgMainClassName, "BtnClose"));
    ASSERT_TRUE(suite.kxcfg.waitForEnd());
    suite.emu.plug();
    suite.kxcfg.start();
    ASSERT_TRUE(configWindowUp(suite)) << suite.kxcfg.log().toStdString();
    suite.emu.clear();
    ASSERT_TRUE(suite.click(CfgMainClassName, "BSBTNOK"));
    ASSERT_TRUE(waitUntil([&] { return applyClosed(suite); }, 10000)) << "OK wrote the mouse";
    ASSERT_TRUE(suite.kxcfg.waitForEnd());
    Stored stored;
    for (int m = 0; m < 2; ++m) {
        SCOPED_TRACE(m);
        EXPECT_EQ(mouseBlocks(suite, m), expectedBlocks(*stored.profile(stored.profileOfMode(m))));
    }
    EXPECT_EQ(stored.profile(stored.profileOfMode(mode))->ConfigInfo.CPIState[3].Enabled, 0);
    EXPECT_FALSE(applyMarked(suite)) << "the mouse holds the stored settings";
}

} // namespace
