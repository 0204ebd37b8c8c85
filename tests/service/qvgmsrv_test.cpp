// The service program: its command line against the simulated service manager, the run as a
// service with the stop control, the uninstall order, and the timing of the installation passes.

#include "service/uiRvtkSrvMonitor.h"

#include "driver/uiStdCmd.h"
#include "platform/devsetup.h"
#include "platform/errors.h"
#include "platform/osinfo.h"
#include "platform/service.h"

#include "support/ChildProcess.h"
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
#include <QProcess>

#include <csignal>
#include <cstdio>
#include <sys/stat.h>

namespace {

namespace svc = platform::service;

const QString Name = "QVGMRvtkSrv";

QString program() {
    return QStringLiteral(KX_PROGRAM_DIR "/qvgmsrv");
}

struct Result {
    int exitCode = -1;
    QString out, err;
};

Result run(const QStringList& args, int timeoutMs = 60000) {
    QProcess p;
    p.start(program(), args);
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
    }
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

std::optional<std::pair<svc::ServiceConfig, svc::ServiceStatus>> registered() {
    svc::ServiceConfig c;
    svc::ServiceStatus s;
    if (svc::makeSimulatedManager(svc::stateFolder())->query(Name, c, s)) return std::nullopt;
    return std::make_pair(c, s);
}

class QvgmsrvTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { kxtest::ensureCoreApplication(); }

    kxtest::TempEnv env;
    kxtest::DriverSetup setup{env};
};

TEST_F(QvgmsrvTest, InstallSwitchesRegisterTheService) {
    for (const char* word : {"-install", "/Install", "/INSTALL"}) {
        SCOPED_TRACE(word);
        const Result r = run({word});
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_EQ(r.out.trimmed(), "Service installed successfully");
        const auto reg = registered();
        ASSERT_TRUE(reg);
        svc::ServiceConfig expected;
        expected.name = Name;
        expected.displayName = "QV Gaming Mouse Service";
        expected.type = svc::SERVICE_WIN32_OWN_PROCESS;
        expected.startType = svc::SERVICE_AUTO_START;
        expected.errorControl = svc::SERVICE_ERROR_NORMAL;
        expected.binaryPath = QFileInfo(program()).canonicalFilePath();
        EXPECT_EQ(reg->first, expected);
        // A second install is refused: the name is taken.
        EXPECT_NE(run({word, "/silent"}).exitCode, 0);
        ASSERT_EQ(svc::makeSimulatedManager(svc::stateFolder())->remove(Name), 0u);
    }
}

// The registered program runs as root at every boot: a copy that another user could change, or
// one that is theirs, is refused with the reason and nothing is registered.
TEST_F(QvgmsrvTest, InstallRefusesACopyAnotherUserCouldChange) {
    const struct {
        const char* name;
        mode_t folderMode;
        bool theirs;
        const char* reason;
    } cases[] = {
        {"in a folder others may write", 0777, false, "/open is writable by others"},
        {"in a folder its group may write", 0775, false, "/open is writable by its group"},
        {"a copy of another user's", 0755, true, "/open/qvgmsrv belongs to user 54321"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.theirs && !kxtest::OtherUser::availableForCase(c.name)) continue;
        const QString folder = env.path("open");
        QDir().mkpath(folder);
        const QString copy = folder + "/qvgmsrv";
        QFile::remove(copy);
        ASSERT_TRUE(QFile::copy(program(), copy));
        ::chmod(QFile::encodeName(folder).constData(), c.folderMode);
        if (c.theirs) kxtest::OtherUser::give(copy);
        QProcess p;
        p.start(copy, {"-install"});
        ASSERT_TRUE(p.waitForFinished(60000));
        const QString err = QString::fromUtf8(p.readAllStandardError());
        EXPECT_NE(p.exitCode(), 0);
        EXPECT_TRUE(p.readAllStandardOutput().isEmpty());
        EXPECT_TRUE(err.contains(c.reason)) << err.toStdString();
        EXPECT_FALSE(registered());
    }
    // The build's own program, in folders of root's, is registered.
    EXPECT_EQ(run({"-install", "-silent"}).exitCode, 0);
}

TEST_F(QvgmsrvTest, StartAndStopAskTheManagerAndSayWhyTheyFail) {
    // Not installed.
    Result r = run({"/start"});
    EXPECT_NE(r.exitCode, 0);
    EXPECT_TRUE(r.err.contains("not installed")) << r.err.toStdString();

    ASSERT_EQ(run({"-install", "-silent"}).exitCode, 0);
    r = run({"/start"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(registered()->second.state, svc::SERVICE_RUNNING);
    r = run({"/stop"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(registered()->second.state, svc::SERVICE_STOPPED);
    // Stopping a stopped service fails.
    EXPECT_NE(run({"/stop"}).exitCode, 0);

    // No rights.
    kxtest::writeFile(env.path("services/no-rights"), "");
    r = run({"/start"});
    EXPECT_NE(r.exitCode, 0);
    EXPECT_TRUE(r.err.contains("access denied")) << r.err.toStdString();
}

TEST_F(QvgmsrvTest, StartInCapitalsRunsAsTheServiceUntilTheStopSignal) {
    ASSERT_EQ(run({"-install", "-silent"}).exitCode, 0);
    QProcess p;
    p.start(program(), {"/START"});
    ASSERT_TRUE(p.waitForStarted());
    // It runs as the service: it tells the manager its process.
    ASSERT_TRUE(kxtest::waitUntil([&] { return registered() && registered()->second.pid == p.processId(); }));
    ::kill(pid_t(p.processId()), SIGTERM);
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_EQ(registered()->second.state, svc::SERVICE_STOPPED);
}

// Neither --help nor an argument the service does not know runs the service in the foreground.
// Help wins over every other switch; an unknown argument is refused before anything runs.
TEST_F(QvgmsrvTest, HelpPrintsTheUsageAndAnUnknownArgumentIsRefusedBeforeAnythingRuns) {
    struct Case {
        QStringList args;
        int exitCode;
        const char* says; // on standard error; empty: nothing there
    };
    const Case cases[] = {
        {{"--help"}, 0, ""},
        {{"-h"}, 0, ""},
        {{"-install", "--help"}, 0, ""},
        {{"-x"}, 2, "unknown argument \"-x\""},
        {{"--install"}, 2, "unknown argument \"--install\""},
        {{"-install", "now"}, 2, "unknown argument \"now\""},
        {{"-silent", "/start"}, 2, "unknown argument \"/start\""},
        {{"/start", "-bogus"}, 2, "unknown argument \"-bogus\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const Result r = run(c.args, 10000);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err.toStdString();
        EXPECT_TRUE((c.exitCode ? r.err : r.out).contains("Usage: qvgmsrv ")) << (r.out + r.err).toStdString();
        EXPECT_TRUE(c.exitCode ? r.err.contains(c.says) : r.err.isEmpty()) << r.err.toStdString();
        EXPECT_FALSE(registered());
    }
}

TEST_F(QvgmsrvTest, UninstallStopsTheServiceThenRemovesTheFilterThenUnregisters) {
    const auto previous = platform::setOsFacts(std::nullopt);
    kxtest::Emulator emu(env, {2});
    setup.writeConfig(QByteArray("[usbdevicelist]\nid1=") + kxtest::VendorCollectionId + "\n");
    ASSERT_EQ(run({"-install", "-silent"}).exitCode, 0);
    QProcess service;
    service.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    kxtest::endWithTestProcess(service);
    service.start(program(), QStringList{});
    ASSERT_TRUE(service.waitForStarted());
    auto filtered = [&] {
        int n = 0;
        for (const auto& node : setup.vendorNodes())
            n += node.lowerFilters.contains("usbrvtk00001");
        return n;
    };
    // The first pass, about 2.6 s after the start, puts the filter on both vendor collections.
    ASSERT_TRUE(kxtest::waitUntil([&] { return filtered() == 2; }, 15000));

    const Result r = run({"/UNINSTALL", "/SILENT"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.isEmpty());
    // The running service was stopped and waited for: it has already ended.
    EXPECT_TRUE(service.waitForFinished(200));
    EXPECT_EQ(service.exitCode(), 0);
    const QStringList journal = setup.journal();
    const auto at = [&](const QString& line) { return journal.indexOf(line); };
    ASSERT_GE(at("stop QVGMRvtkSrv"), 0) << journal.join(", ").toStdString();
    EXPECT_LT(at("stop QVGMRvtkSrv"), at("delete usbrvtk00001"));
    EXPECT_LT(at("delete usbrvtk00001"), at("delete QVGMRvtkSrv"));
    EXPECT_FALSE(registered());
    EXPECT_EQ(filtered(), 0);
    // The removal's restarts bring arrivals, but no service is left to put the filter back.
    kxtest::runEventsFor(3000);
    EXPECT_EQ(filtered(), 0);
    platform::setOsFacts(previous);
}

TEST_F(QvgmsrvTest, OnePassAfterStartAndOneAfterABurstOfArrivals) {
    kxtest::Emulator emu(env);
    setup.writeConfig("[usbdevicelist]\n"); // no listed device: every pass logs that it had nothing to do
    QElapsedTimer clock;
    clock.start();
    TQVGMRvtkSrv module;
    auto passes = [&] { return module.uiSTDCommand1->InstallLog().filter("install pass:").size(); };
    kxtest::runEventsFor(2000);
    EXPECT_EQ(passes(), 0);
    ASSERT_TRUE(kxtest::waitUntil([&] { return passes() == 1; }, 3000));
    EXPECT_GE(clock.elapsed(), 2500);

    // Three arrivals of the mouse, 400 ms apart.
    for (int i = 0; i < 3; ++i) {
        if (i) kxtest::runEventsFor(400);
        emu.unplug();
        emu.plug();
    }
    clock.restart();
    ASSERT_TRUE(kxtest::waitUntil([&] { return passes() == 2; }, 3000));
    EXPECT_GE(clock.elapsed(), 1000);
    kxtest::runEventsFor(1500);
    EXPECT_EQ(passes(), 2);
}

} // namespace
