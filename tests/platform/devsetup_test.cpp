// The simulated device tree: seeding from the emulated mouse, vanished devices kept, the status a
// node starts with, a restart played as an unplug and a plug, and a damaged tree.

#include "platform/devsetup.h"

#include "platform/hid.h"
#include "platform/service.h"

#include "support/DriverSetup.h"
#include "support/Emulator.h"
#include "support/TempEnv.h"

#include <gtest/gtest.h>

#include <QFile>

#include <set>

namespace {

namespace ds = platform::devsetup;
namespace svc = platform::service;

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class DevSetupTest : public ::testing::Test {
protected:
    kxtest::TempEnv env;
    kxtest::DriverSetup setup{env};
};

TEST_F(DevSetupTest, SeededFromTheInterfacesAndVanishedOnesKept) {
    std::vector<ds::Node> first;
    {
        kxtest::Emulator emu(env, {2});
        first = setup.nodes();
        ASSERT_EQ(first.size(), 3u); // the pointer collection and two vendor collections
        std::set<QString> ids;
        for (const auto& n : first) {
            EXPECT_TRUE(n.present);
            EXPECT_EQ(n.status, ds::DN_DRIVER_LOADED | ds::DN_STARTED);
            EXPECT_EQ(n.starts, 1);
            ids.insert(n.id);
        }
        EXPECT_EQ(ids.size(), 3u);
        EXPECT_EQ(setup.vendorNodes().size(), 2u);
        EXPECT_EQ(ds::presentDevices().devices.size(), 3u);
        emu.unplug();
        const auto gone = setup.nodes();
        ASSERT_EQ(gone.size(), 3u);
        for (const auto& n : gone)
            EXPECT_FALSE(n.present);
        EXPECT_TRUE(ds::presentDevices().valid);
        EXPECT_TRUE(ds::presentDevices().devices.empty());
        EXPECT_FALSE(ds::nodeStatus(first[0].id));
        emu.plug();
        const auto back = setup.nodes();
        ASSERT_EQ(back.size(), 3u);
        for (std::size_t i = 0; i < back.size(); ++i) {
            EXPECT_EQ(back[i].id, first[i].id);
            EXPECT_TRUE(back[i].present);
            EXPECT_EQ(back[i].starts, 2);
        }
    }
    // A mouse with one vendor collection fewer: that node stays, not present, with its lists.
    kxtest::Emulator emu(env, {1});
    const auto now = setup.nodes();
    ASSERT_EQ(now.size(), 3u);
    EXPECT_EQ(int(now[0].present) + int(now[1].present) + int(now[2].present), 2);
}

TEST_F(DevSetupTest, TheStatusANodeStartsWith) {
    kxtest::Emulator emu(env);
    const QString driver = env.path("windows/x.sys");
    kxtest::writeFile(driver, "x");
    setup.addKernelService("goodflt", driver);
    setup.addKernelService("nofile", env.path("windows/missing.sys"));
    setup.addKernelService("goingflt", driver);
    ASSERT_EQ(svc::makeSimulatedManager(svc::stateFolder())->start("goingflt"), 0u);
    ASSERT_EQ(svc::makeSimulatedManager(svc::stateFolder())->remove("goingflt"), 0u);
    const struct {
        const char* name;
        QStringList filters;
        bool fails;
        std::uint32_t problem; // 0: started
    } cases[] = {
        {"no filter", {}, false, 0},
        {"a filter with its service", {"goodflt"}, false, 0},
        {"a filter without a service", {"goodflt", "noflt"}, false, ds::CM_PROB_DRIVER_FAILED_LOAD},
        {"a filter whose file is missing", {"nofile"}, false, ds::CM_PROB_DRIVER_FAILED_LOAD},
        {"a filter whose service is marked for delete", {"goingflt"}, false, ds::CM_PROB_DRIVER_FAILED_LOAD},
        {"a node that fails", {}, true, ds::CM_PROB_FAILED_START},
    };
    const QString id = setup.vendorNodes().at(0).id;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(ds::setFilters(id, platform::SPDRP_UPPERFILTERS, c.filters));
        ASSERT_TRUE(ds::setFailsToStart(id, c.fails));
        // A change of the lists shows at the next start, not before.
        ASSERT_TRUE(ds::setEnabled(id, false));
        EXPECT_EQ(ds::nodeStatus(id)->problem, ds::CM_PROB_DISABLED);
        ASSERT_TRUE(ds::setEnabled(id, true));
        const auto status = ds::nodeStatus(id);
        ASSERT_TRUE(status);
        EXPECT_EQ(status->problem, c.problem);
        EXPECT_EQ(bool(status->status & ds::DN_HAS_PROBLEM), c.problem != 0);
    }
}

TEST_F(DevSetupTest, ARestartIsAnUnplugAndAPlugOfTheEmulatedMouse) {
    kxtest::Emulator emu(env);
    const auto backend = platform::hid::makeEmulatorBackend(emu.socketPath());
    const QString id = setup.vendorNodes().at(0).id;
    ASSERT_TRUE(ds::setEnabled(id, false));
    EXPECT_TRUE(backend->enumerate()->empty());
    // The disabled node is still there, present, while the others are gone with the mouse.
    const auto during = setup.nodes();
    for (const auto& n : during)
        EXPECT_EQ(n.present, n.id == id) << n.id.toStdString();
    ASSERT_TRUE(ds::setEnabled(id, true));
    EXPECT_EQ(backend->enumerate()->size(), 2u);
    for (const auto& n : setup.nodes())
        EXPECT_TRUE(n.present);
}

TEST_F(DevSetupTest, ADamagedTreeIsNoEnumerationAndIsKept) {
    kxtest::Emulator emu(env);
    setup.nodes();
    kxtest::writeFile(env.path("devsetup/tree.json"), "[{\"id\": 3}]");
    QString error;
    EXPECT_FALSE(ds::nodes(&error));
    EXPECT_TRUE(error.contains("damaged"));
    EXPECT_FALSE(ds::presentDevices().valid);
    EXPECT_FALSE(ds::setFilters("x", platform::SPDRP_LOWERFILTERS, {"y"}));
    EXPECT_EQ(readAll(env.path("devsetup/tree.json")), "[{\"id\": 3}]");
}

TEST_F(DevSetupTest, OnlyFilterListsAreWritten) {
    kxtest::Emulator emu(env);
    const QString id = setup.vendorNodes().at(0).id;
    QString error;
    EXPECT_FALSE(ds::setFilters(id, platform::SPDRP_HARDWAREID, {"HID\\EVIL"}, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(ds::setFilters("HID\\NO_SUCH\\0000", platform::SPDRP_LOWERFILTERS, {"x"}));
    ASSERT_TRUE(ds::setFilters(id, platform::SPDRP_LOWERFILTERS, {"a", "b"}));
    const auto set = ds::presentDevices();
    for (const auto& d : set.devices)
        if (d.instanceId == id) {
            EXPECT_EQ(d.multiStringProperties.at(platform::SPDRP_LOWERFILTERS), (QStringList{"a", "b"}));
        }
}

} // namespace
