// The program kxcfg as a process, over the emulated mouse, with a fake monitor window.

#include "support/ChildProcess.h"
#include "support/ConfigWindow.h"
#include "support/Emulator.h"
#include "support/RuntimeFolder.h"
#include "support/TempEnv.h"
#include "support/Wait.h"

#include "config/MainConfig_ids.h"
#include "platform/ipc.h"
#include "skin/SkinProbe.h"

#include <gtest/gtest.h>

#include <QProcess>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

struct Program {
    explicit Program(kxtest::TempEnv& env) {
        env.setVar("QT_QPA_PLATFORM", "offscreen");
        env.setVar("KX_POINTER_BACKEND", "recording");
        for (std::uint32_t number : {WM_RELOADPROFILE, WM_LANGUAGECHANGED})
            monitor.setHandler(number, [this, number](std::int64_t w, std::int64_t) -> std::int64_t {
                messages.push_back({number, w});
                if (number == WM_RELOADPROFILE && onReload) onReload();
                return 0;
            });
        QObject::connect(&monitor, &platform::Endpoint::raiseRequested, [this] { ++raised; });
        process.setProcessChannelMode(QProcess::SeparateChannels);
    }
    ~Program() {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(3000);
        }
    }
    void start(const QStringList& arguments = {}) {
        kxtest::endWithTestProcess(process);
        process.start(QStringLiteral(KX_PROGRAM_DIR "/kxcfg"), arguments);
        ASSERT_TRUE(process.waitForStarted(5000));
    }
    bool finished(int timeoutMs = 10000) {
        return kxtest::waitUntil([&] { return process.state() == QProcess::NotRunning; }, timeoutMs);
    }

    // The event loop first: the monitor's endpoint needs it.
    bool appReady = (kxtest::ensureCoreApplication(), true);
    platform::Endpoint monitor{MonMainClassName};
    struct Message {
        std::uint32_t number;
        std::int64_t wParam;
    };
    std::vector<Message> messages;
    // Runs while the program waits for the monitor's reload (Apply's write is open then).
    std::function<void()> onReload;
    int raised = 0;
    QProcess process;
};

TEST(Kxcfg, RunsOverTheMouseTellsTheMonitorAndEndsOnItsQuitMessage) {
    kxtest::TempEnv env;
    kxtest::Emulator emu(env);
    Program kxcfg(env);
    kxcfg.start({"--report-first-frame"});
    ASSERT_TRUE(kxtest::waitUntil([&] { return kxcfg.raised == 1; }, 10000));
    ASSERT_EQ(kxcfg.messages.size(), 1u);
    EXPECT_EQ(kxcfg.messages[0].number, WM_LANGUAGECHANGED);
    EXPECT_TRUE(platform::findWindow(CfgMainClassName));
    ASSERT_TRUE(kxtest::waitUntil([&] { return kxcfg.process.canReadLine(); }, 5000));
    EXPECT_TRUE(kxcfg.process.readLine().startsWith("first frame "));
    EXPECT_TRUE(platform::postMessage(CfgMainClassName, WM_QUITCONFIG));
    ASSERT_TRUE(kxcfg.finished());
    EXPECT_EQ(kxcfg.process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(kxcfg.process.exitCode(), 0);
}

// Clicks a control of the running program through its test probe.
bool click(const char* objectName) {
    return platform::sendMessage(CfgMainClassName, skin::ProbeClick, skin::probeNameHash(objectName), 0, 3000)
               .value_or(0) == 1;
}

TEST(Kxcfg, AnApplyKilledWithItsWriteOpenIsWrittenWholeByOkAfterTheRestart) {
    kxtest::TempEnv env;
    env.setVar("KX_TEST_PROBE", "1");
    kxtest::Emulator emu(env);
    Program kxcfg(env);
    kxcfg.start();
    ASSERT_TRUE(kxtest::waitUntil([&] { return kxcfg.raised == 1; }, 10000));

    // Apply tells the monitor while its write into the mouse is open: the program dies there.
    kxcfg.onReload = [&] { kxcfg.process.kill(); };
    emu.clear();
    ASSERT_TRUE(click("BSBTNAPPLY"));
    ASSERT_TRUE(kxcfg.finished());
    EXPECT_EQ(kxcfg.process.exitStatus(), QProcess::CrashExit);
    const auto cut = emu.reports();
    ASSERT_FALSE(cut.empty());
    // Only the mode the mouse runs is read before the write opens.
    const auto firstWrite = std::find_if(cut.begin(), cut.end(), [](const kxtest::Emulator::Report& r) {
        const std::string line = kxtest::describeReport(r);
        return !line.empty() && !line.starts_with("read ");
    });
    ASSERT_NE(firstWrite, cut.end());
    EXPECT_EQ(kxtest::describeReport(*firstWrite), "op6 0 0");
    EXPECT_NE(kxtest::describeReport(cut.back()), "op6 1 0") << "the write was never closed";

    // The next start takes the settings as not applied: OK writes the mouse whole and closes.
    kxcfg.onReload = nullptr;
    kxcfg.start();
    ASSERT_TRUE(kxtest::waitUntil([&] { return kxcfg.raised == 2; }, 10000));
    emu.clear();
    ASSERT_TRUE(click("BSBTNOK"));
    ASSERT_TRUE(kxcfg.finished());
    EXPECT_EQ(kxcfg.process.exitCode(), 0);
    std::vector<std::string> written;
    for (const auto& report : emu.reports())
        if (const std::string line = kxtest::describeReport(report);
            !line.empty() && !line.starts_with("read "))
            written.push_back(line);
    ASSERT_FALSE(written.empty()) << "OK wrote nothing";
    EXPECT_EQ(written.front(), "op6 0 0");
    EXPECT_EQ(written.back(), "op6 1 0");
    for (const char* block : {"write 0090+65", "write 0990+65", "write 0048+32", "write 0948+32"})
        EXPECT_NE(std::find(written.begin(), written.end(), block), written.end()) << block;

    // That Apply went through: a third start has nothing left to write.
    kxcfg.start();
    ASSERT_TRUE(kxtest::waitUntil([&] { return kxcfg.raised == 3; }, 10000));
    emu.clear();
    ASSERT_TRUE(click("BSBTNOK"));
    ASSERT_TRUE(kxcfg.finished());
    EXPECT_TRUE(emu.reports().empty());
}

TEST(Kxcfg, ASecondStartEndsWithoutAWindowOrAMessage) {
    kxtest::TempEnv env;
    kxtest::Emulator emu(env);
    Program kxcfg(env);
    platform::SingleInstance running(CfgMainClassName);
    ASSERT_TRUE(running.acquired());
    kxcfg.start();
    ASSERT_TRUE(kxcfg.finished());
    EXPECT_EQ(kxcfg.process.exitCode(), 0);
    kxtest::runEventsFor(100);
    EXPECT_TRUE(kxcfg.messages.empty());
    EXPECT_EQ(kxcfg.raised, 0);
    EXPECT_FALSE(platform::findWindow(CfgMainClassName));
    EXPECT_TRUE(emu.reports().empty());
}

// Without a private runtime folder kxcfg does not end silently with 0 as a second copy does: it
// says why on standard error and keeps its message window up for the user.
TEST(Kxcfg, WithoutAPrivateRuntimeFolderItSaysSoInsteadOfEndingAsASecondCopy) {
    kxtest::ensureCoreApplication();
    kxtest::TempEnv env;
    ASSERT_TRUE(kxtest::takeFallbackRuntimeFolder(env, kxtest::FallbackTakenBy::File));
    env.setVar("QT_QPA_PLATFORM", "offscreen");
    QProcess kxcfg;
    kxcfg.setProcessChannelMode(QProcess::SeparateChannels);
    kxtest::endWithTestProcess(kxcfg);
    kxcfg.start(QStringLiteral(KX_PROGRAM_DIR "/kxcfg"));
    ASSERT_TRUE(kxcfg.waitForStarted(5000));
    QByteArray said;
    ASSERT_TRUE(kxtest::waitUntil(
        [&] {
            said += kxcfg.readAllStandardError();
            return said.contains("kxcfg: no private runtime folder") || kxcfg.state() == QProcess::NotRunning;
        },
        10000));
    EXPECT_TRUE(said.contains("kxcfg: no private runtime folder")) << said.toStdString();
    EXPECT_EQ(kxcfg.state(), QProcess::Running) << "the message window waits for the user";
    kxcfg.kill();
    kxcfg.waitForFinished(3000);
}

} // namespace
