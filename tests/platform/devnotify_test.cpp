#include "platform/devnotify.h"
#include "support/Wait.h"
#include "support/Emulator.h"
#include "support/TempEnv.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

using platform::DeviceNotice;
using platform::noticeFromUdevEvent;

TEST(DevNotify, UdevEventsBecomeNotices) {
    struct Case {
        const char* action;
        bool initialised;
        std::optional<DeviceNotice::Kind> kind;
        bool keepsPath;
    } cases[] = {
        {"add", true, DeviceNotice::Arrival, true},
        {"remove", true, DeviceNotice::Removal, true},
        {"change", true, DeviceNotice::DevicesChanged, false},
        {"bind", true, DeviceNotice::DevicesChanged, false},
        {"move", true, DeviceNotice::DevicesChanged, false},
        {"add", false, std::nullopt, false}, // udev has not finished with it
        {"remove", false, std::nullopt, false},
        {nullptr, true, std::nullopt, false},
    };
    const QString path = "/dev/hidraw5";
    for (const auto& c : cases) {
        const auto notice = noticeFromUdevEvent(c.action, c.initialised, path);
        const char* name = c.action ? c.action : "(none)";
        ASSERT_EQ(notice.has_value(), c.kind.has_value()) << name << " " << c.initialised;
        if (!notice) continue;
        EXPECT_EQ(notice->kind, *c.kind) << name;
        EXPECT_EQ(notice->interfacePath, c.keepsPath ? path : QString()) << name;
    }
}

TEST(DevNotify, EmulatorPlugAndUnplugReportEachInterface) {
    kxtest::ensureCoreApplication();
    kxtest::TempEnv env;
    kxtest::Emulator::Options options;
    options.interfaces = 2;
    kxtest::Emulator emu(env, options);
    const size_t interfaces = 3; // the mouse's pointer interface and two vendor ones
    std::vector<DeviceNotice> notices;
    platform::DeviceNotifier notifier([&](const DeviceNotice& n) { notices.push_back(n); });
    ASSERT_TRUE(notifier.isWatching()) << notifier.errorString().toStdString();

    emu.unplug();
    ASSERT_TRUE(kxtest::waitUntil([&] { return notices.size() == interfaces; }));
    emu.plug();
    ASSERT_TRUE(kxtest::waitUntil([&] { return notices.size() == 2 * interfaces; }));
    kxtest::runEventsFor(50);
    ASSERT_EQ(notices.size(), 2 * interfaces);
    std::set<QString> removed, arrived;
    for (size_t i = 0; i < notices.size(); ++i) {
        const bool isRemoval = i < interfaces;
        EXPECT_EQ(notices[i].kind, isRemoval ? DeviceNotice::Removal : DeviceNotice::Arrival) << i;
        EXPECT_FALSE(notices[i].interfacePath.isEmpty()) << i;
        (isRemoval ? removed : arrived).insert(notices[i].interfacePath);
    }
    EXPECT_EQ(removed.size(), interfaces) << "one notice per interface";
    EXPECT_EQ(removed, arrived);
}

TEST(DevNotify, HandlerMayDestroyTheNotifier) {
    kxtest::ensureCoreApplication();
    kxtest::TempEnv env;
    kxtest::Emulator::Options options;
    options.interfaces = 3;
    kxtest::Emulator emu(env, options);
    int calls = 0;
    std::unique_ptr<platform::DeviceNotifier> notifier;
    notifier = std::make_unique<platform::DeviceNotifier>([&](const DeviceNotice&) {
        ++calls;
        notifier.reset(); // the rest of the unplug's notices go with it
    });
    ASSERT_TRUE(notifier->isWatching());
    emu.unplug();
    ASSERT_TRUE(kxtest::waitUntil([&] { return calls > 0; }));
    kxtest::runEventsFor(100);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(notifier, nullptr);
}

TEST(DevNotify, UnreachableEmulatorLeavesTheNotifierSilent) {
    kxtest::ensureCoreApplication();
    kxtest::TempEnv env;
    env.setVar("KX_MOUSE_EMULATOR", env.path("no-such-socket").toStdString());
    int calls = 0;
    platform::DeviceNotifier notifier([&](const DeviceNotice&) { ++calls; });
    EXPECT_FALSE(notifier.isWatching());
    EXPECT_FALSE(notifier.errorString().isEmpty());
    kxtest::runEventsFor(20);
    EXPECT_EQ(calls, 0);
}

namespace {

// Notices of one kind among those received.
size_t countOf(const std::vector<DeviceNotice>& notices, DeviceNotice::Kind kind) {
    return size_t(std::count_if(notices.begin(), notices.end(), [&](const DeviceNotice& n) { return n.kind == kind; }));
}

// After an unplug of a mouse with one vendor interface: its two interfaces are reported gone.
void expectUnplugReported(kxtest::Emulator& emu, std::vector<DeviceNotice>& notices) {
    notices.clear();
    emu.unplug();
    EXPECT_TRUE(kxtest::waitUntil([&] { return countOf(notices, DeviceNotice::Removal) == 2; }));
}

} // namespace

TEST(DevNotify, NotifierOutlivesARestartOfTheEmulatorAndReportsAgain) {
    kxtest::ensureCoreApplication();
    kxtest::TempEnv env;
    auto emu = std::make_unique<kxtest::Emulator>(env);
    std::vector<DeviceNotice> notices;
    platform::DeviceNotifier notifier([&](const DeviceNotice& n) { notices.push_back(n); });
    ASSERT_TRUE(notifier.isWatching());

    emu.reset();
    // The loss is a change of the devices: the mouse went with the emulator.
    ASSERT_TRUE(kxtest::waitUntil([&] { return countOf(notices, DeviceNotice::DevicesChanged) == 1; }));
    EXPECT_FALSE(notifier.isWatching());

    emu = std::make_unique<kxtest::Emulator>(env);
    ASSERT_TRUE(kxtest::waitUntil([&] { return notifier.isWatching(); }, 5000)) << notifier.errorString().toStdString();
    EXPECT_TRUE(kxtest::waitUntil([&] { return countOf(notices, DeviceNotice::DevicesChanged) == 2; }));
    EXPECT_TRUE(notifier.errorString().isEmpty());
    expectUnplugReported(*emu, notices);
}

TEST(DevNotify, NotifierStartedBeforeTheEmulatorWatchesOnceItComes) {
    kxtest::ensureCoreApplication();
    kxtest::TempEnv env;
    // Where the emulator will listen.
    env.setVar("KX_MOUSE_EMULATOR", (env.runtimeDir() + "/kxmouse-emu.sock").toStdString());
    std::vector<DeviceNotice> notices;
    platform::DeviceNotifier notifier([&](const DeviceNotice& n) { notices.push_back(n); });
    EXPECT_FALSE(notifier.isWatching());

    kxtest::Emulator emu(env);
    ASSERT_TRUE(kxtest::waitUntil([&] { return notifier.isWatching(); }, 5000)) << notifier.errorString().toStdString();
    expectUnplugReported(emu, notices);
}
