// The guard that keeps device sequences from nesting.

#include "config/DeviceSequence.h"

#include "support/Wait.h"

#include <gtest/gtest.h>

#include <QTimer>

#include <string>
#include <vector>

namespace {

TEST(DeviceSequence, NestsOnlyWhatTheSequenceCallsItself) {
    kxtest::ensureCoreApplication();
    TDeviceSequenceGuard guard;
    std::vector<std::string> log;
    QTimer::singleShot(10, [&] {
        // An event handled during the pause: another sequence and a close wait for the end.
        EXPECT_TRUE(guard.InPump());
        EXPECT_FALSE(guard.Run([&] { log.push_back("second"); }));
        EXPECT_TRUE(guard.DeferIfRunning([&] { log.push_back("close"); }));
        log.push_back("event");
    });
    EXPECT_TRUE(guard.Run([&] {
        log.push_back("first begins");
        EXPECT_TRUE(guard.Run([&] { log.push_back("its own part"); }));
        guard.Pause(60);
        guard.Pump();
        log.push_back("first ends");
    }));
    EXPECT_EQ(log, (std::vector<std::string>{"first begins", "its own part", "event", "first ends", "second", "close"}));
    EXPECT_FALSE(guard.Running());
    EXPECT_EQ(guard.DeferredCount(), 0);
    // Outside a sequence nothing waits.
    EXPECT_FALSE(guard.DeferIfRunning([] {}));
    EXPECT_TRUE(guard.Run([&] { log.push_back("now"); }));
    EXPECT_EQ(log.back(), "now");
}

TEST(DeviceSequence, ADeferredSequenceDefersWhatItsOwnPumpsAskFor) {
    kxtest::ensureCoreApplication();
    TDeviceSequenceGuard guard;
    std::vector<std::string> log;
    auto third = [&] { log.push_back("third"); };
    auto second = [&] {
        log.push_back("second");
        QTimer::singleShot(0, [&] { guard.Run(third); });
        guard.Pause(20);
        log.push_back("second ends");
    };
    QTimer::singleShot(0, [&] { guard.Run(second); });
    guard.Run([&] {
        guard.Pause(20);
        log.push_back("first ends");
    });
    EXPECT_EQ(log, (std::vector<std::string>{"first ends", "second", "second ends", "third"}));
}

TEST(DeviceSequence, AnExceptionEndsTheSequenceAndLeavesTheGuardUsable) {
    kxtest::ensureCoreApplication();
    TDeviceSequenceGuard guard;
    EXPECT_THROW(guard.Run([] { throw std::runtime_error("device gone"); }), std::runtime_error);
    EXPECT_FALSE(guard.Running());
    bool ran = false;
    EXPECT_TRUE(guard.Run([&] { ran = true; }));
    EXPECT_TRUE(ran);
}

} // namespace
