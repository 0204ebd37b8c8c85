// The installer of the driver command component over the simulated device tree, service manager
// and installer tool, with the mouse emulator's vendor collections as the listed devices and the
// operating-system facts injected.

#include "driver/uiStdCmd.h"

#include "platform/devinfo.h"
#include "platform/devsetup.h"
#include "platform/errors.h"
#include "platform/fs.h"
#include "platform/osinfo.h"
#include "platform/service.h"

#include "support/DriverSetup.h"
#include "support/OtherUser.h"
#include "support/Emulator.h"
#include "support/TempEnv.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <functional>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace ds = platform::devsetup;
namespace svc = platform::service;

platform::OsFacts Facts(std::uint32_t major, std::uint32_t minor, std::uint16_t arch, bool process64,
                        bool wow64) {
    platform::OsFacts f;
    f.platformId = platform::VER_PLATFORM_WIN32_NT;
    f.majorVersion = major;
    f.minorVersion = minor;
    f.nativeArchitecture = arch;
    f.productType = platform::VER_NT_WORKSTATION;
    f.process64 = process64;
    f.wow64 = wow64;
    return f;
}
const platform::OsFacts Windows32 = Facts(6, 1, platform::PROCESSOR_ARCHITECTURE_INTEL, false, false);
const platform::OsFacts Windows64 = Facts(10, 0, platform::PROCESSOR_ARCHITECTURE_AMD64, true, false);
const platform::OsFacts WindowsXP64 = Facts(5, 2, platform::PROCESSOR_ARCHITECTURE_AMD64, false, true);

const QByteArray Listed = QByteArray("[usbdevicelist]\nid1=") + kxtest::VendorCollectionId + "\n";
const QByteArray ToolWay = Listed + "[DEVICE]\nWHQL=1\n";
const QByteArray DirectWay = Listed + "[DEVICE]\nWHQL=0\n";

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// One test's world: folders, the emulated mouse with `interfaces` vendor collections, and facts.
struct World {
    explicit World(const platform::OsFacts& facts, int interfaces = 1) : emu(env, {interfaces}) {
        previous = platform::setOsFacts(facts);
    }
    ~World() { platform::setOsFacts(previous); }

    void filterOn(const ds::Node& n, const QStringList& filters) {
        QString error;
        ASSERT_TRUE(ds::setFilters(n.id, platform::SPDRP_LOWERFILTERS, filters, &error))
            << error.toStdString();
    }
    void restart(const ds::Node& n) {
        ASSERT_TRUE(ds::setEnabled(n.id, false));
        ASSERT_TRUE(ds::setEnabled(n.id, true));
    }
    // Our driver as the direct way installs it, so that a node carrying the filter is healthy.
    void installOurService() {
        kxtest::writeFile(setup.installedDriver(), "driver");
        setup.addKernelService("usbrvtk00001", setup.installedDriver());
    }

    kxtest::TempEnv env;
    kxtest::DriverSetup setup{env};
    kxtest::Emulator emu;
    std::optional<platform::OsFacts> previous;
};

class InstallTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { kxtest::ensureCoreApplication(); }
};

TEST_F(InstallTest, ToolWayFolderAndCommandLineBySystem) {
    const struct {
        const char* name;
        platform::OsFacts facts;
        QByteArray config;
        bool install;
        const char* folder;
        QStringList args;
    } cases[] = {
        {"XP x64 install", WindowsXP64, ToolWay, true, "XP64", {"/i", "usbrvtk00001.inf"}},
        {"XP x64 removal", WindowsXP64, ToolWay, false, "XP64", {"/u", "usbrvtk00001.inf"}},
        {"64-bit install",
         Windows64,
         ToolWay,
         true,
         "DRIVERX64",
         {"/i", "usbrvtk00001.inf", "DRIVER_PACKAGE_SILENT", "DRIVER_PACKAGE_FORCE"}},
        {"64-bit removal",
         Windows64,
         ToolWay,
         false,
         "DRIVERX64",
         {"/u", "usbrvtk00001.inf", "DRIVER_PACKAGE_SILENT", "DRIVER_PACKAGE_FORCE",
          "DRIVER_PACKAGE_DELETE_FILES"}},
        {"32-bit with X32WHQL",
         Windows32,
         ToolWay + "X32WHQL=1\n",
         true,
         "DRIVERX86",
         {"/i", "usbrvtk00001.inf", "DRIVER_PACKAGE_SILENT", "DRIVER_PACKAGE_FORCE"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        World w(c.facts);
        w.setup.writeConfig(c.config);
        if (!c.install) w.filterOn(w.setup.vendorNodes().at(0), {"usbrvtk00001"});
        TuiSTDCommand cmd;
        cmd.HidInstallDriver(c.install);
        const auto runs = w.setup.toolRuns();
        ASSERT_EQ(runs.size(), 1u);
        EXPECT_EQ(runs[0].folder, QDir(w.setup.programFolder() + "/" + c.folder).canonicalPath());
        EXPECT_EQ(runs[0].args, c.args);
        EXPECT_EQ(runs[0].exitCode, 0);
        // The tool did its work: the filter is on, or off again.
        EXPECT_EQ(w.setup.vendorNodes().at(0).lowerFilters.contains("usbrvtk00001"), c.install);
    }
}

TEST_F(InstallTest, WHQLWithoutX32WHQLOn32BitInstallsDirectly) {
    World w(Windows32);
    w.setup.writeConfig(ToolWay);
    TuiSTDCommand cmd;
    cmd.HidInstallDriver(true);
    EXPECT_TRUE(w.setup.toolRuns().empty());
    EXPECT_EQ(readAll(w.setup.installedDriver()),
              readAll(w.setup.programFolder() + "/DRIVERX86/usbrvtk00001.sys"));
    EXPECT_EQ(w.setup.vendorNodes().at(0).lowerFilters, QStringList{"usbrvtk00001"});
}

TEST_F(InstallTest, TwoDevicesTwoToolRunsOneAfterTheOther) {
    World w(Windows64, 2);
    w.env.setVar("KX_DIFXCMD_DELAY_MS", "300"); // long enough for an overlap to show
    w.setup.writeConfig(ToolWay);
    TuiSTDCommand cmd;
    cmd.HidInstallDriver(true);
    const auto runs = w.setup.toolRuns();
    ASSERT_EQ(runs.size(), 2u);
    for (const auto& r : runs) {
        EXPECT_TRUE(r.ended);
        EXPECT_FALSE(r.overlapped);
    }
}

TEST_F(InstallTest, DecisionsPerDevice) {
    // A healthy node that carries the filter, written in capitals: nothing happens.
    {
        World w(Windows64);
        w.setup.writeConfig(ToolWay);
        w.installOurService();
        const ds::Node n = w.setup.vendorNodes().at(0);
        w.filterOn(n, {"USBRVTK00001"});
        w.restart(n);
        const int starts = w.setup.vendorNodes().at(0).starts;
        TuiSTDCommand cmd;
        cmd.HidInstallDriver(true);
        EXPECT_TRUE(w.setup.toolRuns().empty());
        EXPECT_EQ(w.setup.vendorNodes().at(0).starts, starts);
    }
    // An unlisted device (the pointer collection) that carries the filter is never touched.
    {
        World w(Windows64);
        w.setup.writeConfig(ToolWay);
        const auto vendor = w.setup.vendorNodes().at(0);
        w.filterOn(vendor, {"usbrvtk00001"});
        w.installOurService();
        w.restart(vendor);
        ds::Node pointer;
        for (const auto& n : w.setup.nodes())
            if (n.id != vendor.id) pointer = n;
        w.filterOn(pointer, {"usbrvtk00001"});
        const auto before = w.setup.nodes();
        TuiSTDCommand cmd;
        cmd.HidInstallDriver(true);
        cmd.HidInstallDriver(false);
        EXPECT_EQ(w.setup.toolRuns().size(), 1u); // the removal, for the listed device only
        for (const auto& n : w.setup.nodes())
            if (n.id == pointer.id) {
                EXPECT_EQ(n.lowerFilters, QStringList{"usbrvtk00001"});
            }
    }
    // After a successful pass a second one runs nothing and restarts nothing.
    {
        World w(Windows64);
        w.setup.writeConfig(ToolWay);
        TuiSTDCommand cmd;
        cmd.HidInstallDriver(true);
        ASSERT_EQ(w.setup.toolRuns().size(), 1u);
        const auto after = w.setup.vendorNodes().at(0);
        EXPECT_EQ(after.status & ds::DN_HAS_PROBLEM, 0u);
        cmd.HidInstallDriver(true);
        EXPECT_EQ(w.setup.toolRuns().size(), 1u);
        EXPECT_EQ(w.setup.vendorNodes().at(0).starts, after.starts);
    }
}

TEST_F(InstallTest, AFilterWithAProblemIsInstalledAgainThreeTimesAtMost) {
    World w(Windows64);
    w.setup.writeConfig(ToolWay);
    const ds::Node n = w.setup.vendorNodes().at(0);
    ASSERT_TRUE(ds::setFailsToStart(n.id, true));
    w.filterOn(n, {"usbrvtk00001"});
    w.restart(n);
    TuiSTDCommand cmd;
    for (int pass = 0; pass < 6; ++pass)
        cmd.HidInstallDriver(true);
    EXPECT_EQ(w.setup.toolRuns().size(), 3u);
    EXPECT_EQ(cmd.InstallLog().filter("still reports a problem").size(), 1);
}

TEST_F(InstallTest, DirectWayMakesOurServiceAndAddsOurFilterToTheOthers) {
    World w(Windows64);
    w.setup.writeConfig(DirectWay);
    w.setup.addKernelService("otherflt", w.setup.programFolder() + "/DRIVERX64/usbrvtk00001.sys");
    const ds::Node n = w.setup.vendorNodes().at(0);
    w.filterOn(n, {"otherflt"});
    w.restart(n);
    const int starts = w.setup.vendorNodes().at(0).starts;

    TuiSTDCommand cmd;
    cmd.HidInstallDriver(true);
    const auto service = w.setup.service("usbrvtk00001");
    ASSERT_TRUE(service);
    svc::ServiceConfig expected;
    expected.name = "usbrvtk00001";
    expected.displayName = "usbrvtk00001_Display";
    expected.type = svc::SERVICE_KERNEL_DRIVER;
    expected.startType = svc::SERVICE_DEMAND_START;
    expected.errorControl = svc::SERVICE_ERROR_NORMAL;
    expected.binaryPath = w.setup.installedDriver();
    EXPECT_EQ(*service, expected);
    EXPECT_EQ(readAll(w.setup.installedDriver()),
              readAll(w.setup.programFolder() + "/DRIVERX64/usbrvtk00001.sys"));
    const ds::Node after = w.setup.vendorNodes().at(0);
    EXPECT_EQ(after.lowerFilters, (QStringList{"otherflt", "usbrvtk00001"}));
    // Disabled and enabled again: one more start, and it starts with both filters.
    EXPECT_EQ(after.starts, starts + 1);
    EXPECT_TRUE(after.enabled);
    EXPECT_EQ(after.status & ds::DN_HAS_PROBLEM, 0u);
}

TEST_F(InstallTest, DirectWayRestartsTheDeviceAlsoWhenTheListCannotBeWritten) {
    World w(Windows64);
    w.setup.writeConfig(DirectWay);
    const ds::Node n = w.setup.vendorNodes().at(0);
    ASSERT_TRUE(ds::setRefusesWrites(n.id, true));
    TuiSTDCommand cmd;
    cmd.HidInstallDriver(true);
    const ds::Node after = w.setup.vendorNodes().at(0);
    EXPECT_TRUE(after.lowerFilters.isEmpty());
    EXPECT_EQ(after.starts, n.starts + 1);
    EXPECT_TRUE(after.enabled);
    EXPECT_EQ(cmd.InstallLog().filter("could not be written").size(), 1);
}

// A manager under a race: the service is not there when asked, and there when created.
class RacedManager : public svc::Manager {
public:
    RacedManager() : real_(svc::makeSimulatedManager(svc::stateFolder())) {}
    std::uint32_t connect() override { return real_->connect(); }
    std::uint32_t query(const QString& n, svc::ServiceConfig& c, svc::ServiceStatus& s) override {
        return real_->query(n, c, s);
    }
    std::uint32_t create(const svc::ServiceConfig&) override { return ERROR_SERVICE_EXISTS; }
    std::uint32_t change(const svc::ServiceConfig& c) override { return real_->change(c); }
    std::uint32_t remove(const QString& n) override { return real_->remove(n); }
    std::uint32_t start(const QString& n) override { return real_->start(n); }
    std::uint32_t stop(const QString& n) override { return real_->stop(n); }
    void reportRunning(const QString&, qint64) override {}
    void reportStopped(const QString&) override {}
    QString lastMessage() const override { return {}; }

private:
    std::unique_ptr<svc::Manager> real_;
};

TEST_F(InstallTest, DirectWayTakesAServiceThatExistsAtCreationAsSuccess) {
    World w(Windows64);
    w.setup.writeConfig(DirectWay);
    const auto previous =
        svc::setManagerOverride([](std::uint32_t) { return std::make_unique<RacedManager>(); });
    TuiSTDCommand cmd;
    cmd.HidInstallDriver(true);
    svc::setManagerOverride(previous);
    EXPECT_EQ(w.setup.vendorNodes().at(0).lowerFilters, QStringList{"usbrvtk00001"});
    EXPECT_EQ(cmd.InstallLog().filter("service usbrvtk00001 exists").size(), 1);
}

TEST_F(InstallTest, DirectWayReconfiguresOurOwnService) {
    World w(Windows64);
    w.setup.writeConfig(DirectWay + "UpperFilter=1\n");
    w.installOurService();
    TuiSTDCommand cmd;
    cmd.HidInstallDriver(true);
    const auto service = w.setup.service("usbrvtk00001");
    ASSERT_TRUE(service);
    EXPECT_EQ(service->displayName, "usbrvtk00001_DisplayChange");
    EXPECT_EQ(service->startType, svc::SERVICE_DEMAND_START);
    EXPECT_EQ(w.setup.vendorNodes().at(0).upperFilters, QStringList{"usbrvtk00001"});
    EXPECT_TRUE(w.setup.vendorNodes().at(0).lowerFilters.isEmpty());
}

TEST_F(InstallTest, AFailedCopyKeepsTheInstalledFileAndChangesNothing) {
    World w(Windows64);
    w.setup.writeConfig(DirectWay);
    kxtest::writeFile(w.setup.installedDriver(), "the driver that runs");
    // A source that cannot be read (a folder in its place) makes the copy fail midway.
    const QString source = w.setup.programFolder() + "/DRIVERX64/usbrvtk00001.sys";
    QFile::remove(source);
    QDir().mkpath(source);
    QFile::setPermissions(source, QFile::Permissions(0x7555));
    const auto before = w.setup.nodes();
    TuiSTDCommand cmd;
    cmd.HidInstallDriver(true);
    EXPECT_EQ(readAll(w.setup.installedDriver()), "the driver that runs");
    EXPECT_FALSE(w.setup.service("usbrvtk00001"));
    EXPECT_EQ(w.setup.nodes(), before);
    EXPECT_EQ(cmd.InstallLog().filter("could not be copied").size(), 1);
}

TEST_F(InstallTest, RemovalTakesOurEntryOffEveryListedDeviceThenDeletesTheServiceOnce) {
    kxtest::TempEnv env;
    kxtest::DriverSetup setup(env);
    const auto previous = platform::setOsFacts(Windows64);
    setup.writeConfig(DirectWay);
    setup.addKernelService("otherflt", setup.programFolder() + "/DRIVERX64/usbrvtk00001.sys");
    {
        kxtest::Emulator three(env, {3});
        for (const auto& n : setup.vendorNodes())
            ASSERT_TRUE(ds::setFilters(n.id, platform::SPDRP_LOWERFILTERS, {"otherflt"}));
        TuiSTDCommand cmd;
        cmd.HidInstallDriver(true);
        ASSERT_EQ(setup.vendorNodes().size(), 3u);
        for (const auto& n : setup.vendorNodes())
            ASSERT_EQ(n.lowerFilters, (QStringList{"otherflt", "usbrvtk00001"}));
    }
    kxtest::Emulator two(env, {2}); // the third vendor collection is gone
    TuiSTDCommand cmd;
    cmd.HidInstallDriver(false);
    const auto nodes = setup.vendorNodes();
    ASSERT_EQ(nodes.size(), 3u);
    EXPECT_FALSE(nodes[2].present);
    for (const auto& n : nodes)
        EXPECT_EQ(n.lowerFilters, QStringList{"otherflt"}) << n.id.toStdString();
    EXPECT_EQ(setup.journal().filter("delete usbrvtk00001").size(), 1);
    EXPECT_FALSE(setup.service("usbrvtk00001"));
    EXPECT_TRUE(QFile::exists(setup.installedDriver())); // the driver file stays
    platform::setOsFacts(previous);
}

TEST_F(InstallTest, HostileSettingsAreRefusedAndTouchNothing) {
    const struct {
        const char* name;
        QByteArray config;
        std::function<void(World&)> prepare;
        const char* logged; // in the install log or the config problems
    } cases[] = {
        {"two words in InfFileName", ToolWay + "InfFileName=a.inf /u b.inf\n", {}, "InfFileName"},
        {"InfFileName up a folder", ToolWay + "InfFileName=../x.inf\n", {}, "InfFileName"},
        {"absolute InfFileName", ToolWay + "InfFileName=/abs/x.inf\n", {}, "InfFileName"},
        {"InfFileName as an option", ToolWay + "InfFileName=-x.inf\n", {}, "InfFileName"},
        {"InfFileName not an INF", ToolWay + "InfFileName=usbrvtk00001.sys\n", {}, "InfFileName"},
        {"FileName up two folders", DirectWay + "FileName=../../x\n", {}, "FileName"},
        {"a foreign ServiceName", DirectWay + "ServiceName=foreignsvc\n",
         [](World& w) { w.setup.addKernelService("foreignsvc", "/usr/lib/foreign.sys"); }, "not our driver"},
        {"a service program's name", DirectWay + "ServiceName=QVGMRvtkSrv\n",
         [](World&) {
             svc::ServiceConfig c;
             c.name = "QVGMRvtkSrv";
             c.binaryPath = "/usr/bin/qvgmsrv";
             ASSERT_EQ(svc::makeSimulatedManager(svc::stateFolder())->create(c), 0u);
         },
         "not our driver"},
        {"config.ini writable by others", ToolWay,
         [](World& w) {
             QFile::setPermissions(w.setup.programFolder() + "/config.ini", QFile::Permissions(0x6666));
         },
         "config.ini is refused"},
        {"package folder writable by its group", ToolWay,
         [](World& w) {
             QFile::setPermissions(w.setup.programFolder() + "/DRIVERX64", QFile::Permissions(0x7770));
         },
         "writable by its group"},
        {"tool replaced by a link", ToolWay,
         [](World& w) {
             const QString tool = w.setup.programFolder() + "/DRIVERX64/DIFxCmd";
             QFile::rename(tool, w.setup.programFolder() + "/elsewhere");
             QFile::link(w.setup.programFolder() + "/elsewhere", tool);
         },
         "symbolic link"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        World w(Windows64);
        w.setup.writeConfig(c.config);
        if (c.prepare) c.prepare(w);
        const auto nodes = w.setup.nodes();
        const QStringList journal = w.setup.journal();
        TuiSTDCommand cmd;
        cmd.HidInstallDriver(true);
        EXPECT_TRUE(w.setup.toolRuns().empty());
        EXPECT_FALSE(QFileInfo::exists(w.env.path("windows/System32/Drivers")));
        EXPECT_EQ(w.setup.journal(), journal);
        EXPECT_EQ(w.setup.nodes(), nodes);
        EXPECT_FALSE((cmd.InstallLog() + cmd.ConfigProblems()).filter(c.logged).isEmpty())
            << (cmd.InstallLog() + cmd.ConfigProblems()).join("\n").toStdString();
    }
}

TEST_F(InstallTest, AHangingToolIsEndedByTheTimeLimit) {
    World w(Windows64);
    w.env.setVar("KX_DIFXCMD_DELAY_MS", "60000");
    w.setup.writeConfig(ToolWay);
    TuiSTDCommand cmd;
    cmd.SetToolTimeLimitMs(500);
    QElapsedTimer clock;
    clock.start();
    cmd.HidInstallDriver(true);
    EXPECT_LT(clock.elapsed(), 10000);
    const auto runs = w.setup.toolRuns();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_FALSE(runs[0].ended);
    EXPECT_EQ(cmd.InstallLog().filter("killed after 500 ms").size(), 1);
    // The process is gone, not left behind.
    EXPECT_FALSE(QFileInfo::exists("/proc/" + runs[0].pid));
}

TEST_F(InstallTest, AnUnreadableTreeMeansNoEnumeration) {
    World w(Windows64);
    w.setup.writeConfig(ToolWay);
    w.setup.nodes(); // seeded
    kxtest::writeFile(w.env.path("devsetup/tree.json"), "{ not a tree");
    TuiSTDCommand cmd;
    cmd.HidInstallDriver(true);
    EXPECT_TRUE(w.setup.toolRuns().empty());
    EXPECT_EQ(readAll(w.env.path("devsetup/tree.json")), "{ not a tree");
    EXPECT_EQ(cmd.InstallLog().filter("cannot be enumerated").size(), 1);
}

// A user who may change the program folder swaps the package folder with one of their own, over
// and over, while the service's passes run (each would run the installer tool). The tool and the
// folder the check saw must be what runs: their tool never runs, however the race falls.
TEST_F(InstallTest, AnotherUsersSwapOfThePackageFolderNeverRunsTheirTool) {
    if (!kxtest::OtherUser::available()) GTEST_SKIP() << kxtest::OtherUser::whyUnavailable();
    World w(Windows64);
    w.setup.writeConfig(ToolWay);
    const QString program = w.setup.programFolder();
    const QString ran = w.env.path("their-tool-ran");
    auto script = [](const QString& path, const QByteArray& body) {
        kxtest::writeFile(path, "#!/bin/sh\n" + body + "\n");
        ::chmod(QFile::encodeName(path).constData(), 0755);
    };
    // Our tool succeeds without installing, so that every pass runs it again.
    script(program + "/DRIVERX64/DIFxCmd", "exit 0");
    const QString theirs = program + "/DRIVERX64.theirs";
    QDir().mkpath(theirs);
    script(theirs + "/DIFxCmd", "touch '" + QFile::encodeName(ran) + "'");
    QFile::copy(program + "/DRIVERX64/usbrvtk00001.inf", theirs + "/usbrvtk00001.inf");
    for (const QString& f : {theirs + "/DIFxCmd", theirs + "/usbrvtk00001.inf", theirs, program})
        kxtest::OtherUser::give(f);

    const int folder = ::open(QFile::encodeName(program).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folder, 0);
    {
        kxtest::OtherUser::Acting swapper([folder] {
            for (;;)
                ::renameat2(folder, "DRIVERX64", folder, "DRIVERX64.theirs", RENAME_EXCHANGE);
        });
        TuiSTDCommand cmd;
        QElapsedTimer clock;
        clock.start();
        // A check by path that the run does not hold to lets their tool run within a few hundred
        // passes (0.1 to 2.3 s): 400 passes, or 5 s, give the race its chances.
        for (int pass = 0; pass < 400 && clock.elapsed() < 5000 && !QFileInfo::exists(ran); ++pass)
            cmd.HidInstallDriver(true);
        EXPECT_FALSE(QFileInfo::exists(ran)) << "their tool ran as root";
        EXPECT_FALSE((cmd.InstallLog() + cmd.ConfigProblems()).filter("belongs to user 54321").isEmpty())
            << (cmd.InstallLog() + cmd.ConfigProblems()).join("\n").toStdString();
    }
    ::close(folder);
}

// Root's writes: the driver copy, the service records and their journal, the device tree. A link
// in their place (or in place of the drivers folder) never carries a write to what it names.
TEST_F(InstallTest, RootNeverWritesThroughALink) {
    const struct {
        const char* name;
        QByteArray victim; // what the linked file holds, and must still hold
        std::function<void(World&, const QString& victim)> plant;
    } cases[] = {
        {"a link named like the installed driver file", "private",
         [](World& w, const QString& victim) {
             QDir().mkpath(QFileInfo(w.setup.installedDriver()).absolutePath());
             QFile::link(victim, w.setup.installedDriver());
         }},
        {"a link in place of the drivers folder", "private",
         [](World& w, const QString& victim) {
             QDir().mkpath(w.env.path("windows/System32"));
             QFile::remove(victim);
             QDir().mkpath(victim);
             QFile::link(victim, w.env.path("windows/System32/Drivers"));
         }},
        {"a link in place of the device tree", "[]",
         [](World& w, const QString& victim) { QFile::link(victim, w.env.path("devsetup/tree.json")); }},
        {"a link in place of our service's record", "",
         [](World& w, const QString& victim) {
             w.installOurService();
             QFile::remove(victim);
             QFile::rename(w.env.path("services/usbrvtk00001.json"), victim);
             QFile::link(victim, w.env.path("services/usbrvtk00001.json"));
         }},
        {"a link in place of the services' journal", "private",
         [](World& w, const QString& victim) {
             QDir().mkpath(w.env.path("services"));
             QFile::link(victim, w.env.path("services/journal.log"));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        World w(Windows64);
        w.setup.writeConfig(DirectWay);
        const QString victim = w.env.path("victim");
        kxtest::writeFile(victim, c.victim);
        QDir().mkpath(w.env.path("devsetup"));
        c.plant(w, victim);
        const QByteArray before = QFileInfo(victim).isFile() ? readAll(victim) : QByteArray();
        TuiSTDCommand cmd;
        cmd.HidInstallDriver(true);
        if (QFileInfo(victim).isDir())
            EXPECT_TRUE(QDir(victim).isEmpty()) << "the driver was written into the linked folder";
        else
            EXPECT_EQ(readAll(victim), before);
    }
}

} // namespace
