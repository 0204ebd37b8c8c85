// The program kxmon as a process over the emulated mouse, with a fake configuration window:
// what a user meets when the monitor runs, the mouse comes and goes and the monitor is ended.

#include "support/ChildProcess.h"
#include "support/Emulator.h"
#include "support/OtherUser.h"
#include "support/RuntimeFolder.h"
#include "support/TempEnv.h"
#include "support/Wait.h"

#include "config/MainConfig_ids.h"
#include "platform/ipc.h"

#include <gtest/gtest.h>

#include <QProcess>

#include <csignal>
#include <cstdio>

namespace {

struct Monitor {
    explicit Monitor(kxtest::TempEnv& env) {
        env.setVar("QT_QPA_PLATFORM", "offscreen");
        env.setVar("KX_HOOK_NO_EVDEV", "1");
        process.setProcessChannelMode(QProcess::SeparateChannels);
    }
    ~Monitor() {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(3000);
        }
    }
    void start() {
        kxtest::endWithTestProcess(process);
        process.start(QStringLiteral(KX_PROGRAM_DIR "/kxmon"));
        ASSERT_TRUE(process.waitForStarted(5000));
    }
    bool finished(int timeoutMs = 10000) {
        return kxtest::waitUntil([&] { return process.state() == QProcess::NotRunning; }, timeoutMs);
    }
    QProcess process;
};

// The configuration window as the monitor sees it: it answers raises and quit messages.
struct FakeConfigWindow {
    FakeConfigWindow() {
        endpoint.setHandler(WM_QUITCONFIG, [this](std::int64_t, std::int64_t) -> std::int64_t {
            ++quits;
            return 0;
        });
        QObject::connect(&endpoint, &platform::Endpoint::raiseRequested, [this] { ++raises; });
    }
    bool appReady = (kxtest::ensureCoreApplication(), true);
    platform::Endpoint endpoint{CfgMainClassName};
    int quits = 0;
    int raises = 0;
};

TEST(Kxmon, FollowsTheMouseOutAndInAndEndsCleanlyOnSigterm) {
    kxtest::TempEnv env;
    kxtest::Emulator emu(env);
    FakeConfigWindow config;
    Monitor kxmon(env);
    kxmon.start();
    ASSERT_TRUE(kxtest::waitUntil([] { return platform::findWindow(MonMainClassName); }, 10000));
    kxtest::runEventsFor(300);
    EXPECT_EQ(config.raises, 0) << "the start-up check never raises the configuration program";
    EXPECT_EQ(config.quits, 0);

    emu.unplug();
    ASSERT_TRUE(kxtest::waitUntil([&] { return config.quits >= 1; }, 5000));
    emu.plug();
    ASSERT_TRUE(kxtest::waitUntil([&] { return config.raises == 1; }, 5000));

    // The configuration program's reload is answered once it is done.
    EXPECT_TRUE(platform::sendMessage(MonMainClassName, WM_RELOADPROFILE, 0, 0).has_value());
    EXPECT_TRUE(platform::sendMessage(MonMainClassName, WM_LANGUAGECHANGED, 0, 0).has_value());

    ::kill(kxmon.process.processId(), SIGTERM);
    ASSERT_TRUE(kxmon.finished());
    EXPECT_EQ(kxmon.process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(kxmon.process.exitCode(), 0);
    EXPECT_FALSE(platform::findWindow(MonMainClassName));
}

TEST(Kxmon, ASecondStartEndsAtOnceAndTheFirstRunsOn) {
    kxtest::TempEnv env;
    kxtest::Emulator emu(env);
    FakeConfigWindow config;
    Monitor first(env);
    first.start();
    ASSERT_TRUE(kxtest::waitUntil([] { return platform::findWindow(MonMainClassName); }, 10000));

    Monitor second(env);
    second.start();
    ASSERT_TRUE(second.finished());
    EXPECT_EQ(second.process.exitCode(), 0);
    EXPECT_TRUE(second.process.readAllStandardError().isEmpty());

    EXPECT_EQ(first.process.state(), QProcess::Running);
    EXPECT_TRUE(platform::findWindow(MonMainClassName));
    emu.unplug();
    EXPECT_TRUE(kxtest::waitUntil([&] { return config.quits >= 1; }, 5000)) << "the first still watches";
    ::kill(first.process.processId(), SIGINT);
    ASSERT_TRUE(first.finished());
    EXPECT_EQ(first.process.exitCode(), 0);
}

// Without a private runtime folder the monitor says why and fails, rather than ending silently
// with 0 as a second copy does, so that an autostarted monitor that cannot run says why.
TEST(Kxmon, WithoutAPrivateRuntimeFolderItSaysSoAndFails) {
    kxtest::ensureCoreApplication();
    struct Case {
        const char* name;
        kxtest::FallbackTakenBy takenBy;
    } cases[] = {{"a file in place of the fallback folder", kxtest::FallbackTakenBy::File},
                 {"another user's fallback folder", kxtest::FallbackTakenBy::AnotherUser}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kxtest::TempEnv env;
        if (!kxtest::takeFallbackRuntimeFolder(env, c.takenBy)) {
            std::printf("skipped: %s: %s\n", c.name, kxtest::OtherUser::whyUnavailable());
            continue;
        }
        Monitor kxmon(env);
        kxmon.start();
        ASSERT_TRUE(kxmon.finished());
        EXPECT_EQ(kxmon.process.exitStatus(), QProcess::NormalExit);
        EXPECT_NE(kxmon.process.exitCode(), 0);
        const QString said = QString::fromLocal8Bit(kxmon.process.readAllStandardError());
        EXPECT_TRUE(said.contains("kxmon: no private runtime folder")) << said.toStdString();
    }
}

} // namespace
