// The service control manager: the simulated one's answers through a service's life, its
// rights switch, its stop control, a damaged record; the systemd unit text.

#include "platform/service.h"

#include "platform/devsetup.h"
#include "platform/errors.h"

#include "support/TempEnv.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace svc = platform::service;

svc::ServiceConfig Config(const QString& name, const QString& binary = "/usr/lib/x.sys") {
    svc::ServiceConfig c;
    c.name = name;
    c.displayName = name + "_Display";
    c.type = svc::SERVICE_KERNEL_DRIVER;
    c.binaryPath = binary;
    return c;
}

class ServiceTest : public ::testing::Test {
protected:
    std::unique_ptr<svc::Manager> manager() { return svc::makeSimulatedManager(env.path("services")); }
    std::uint32_t state(const QString& name) {
        svc::ServiceConfig c;
        svc::ServiceStatus s;
        const std::uint32_t e = manager()->query(name, c, s);
        return e ? e : s.markedForDelete ? 0xDE1 : s.state;
    }
    QStringList journal() {
        QFile f(env.path("services/journal.log"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts)
                                           : QStringList();
    }
    kxtest::TempEnv env;
};

TEST_F(ServiceTest, AnswersThroughAServicesLife) {
    auto m = manager();
    EXPECT_EQ(m->connect(), 0u);
    svc::ServiceConfig got;
    svc::ServiceStatus status;
    EXPECT_EQ(m->query("kxflt", got, status), ERROR_SERVICE_DOES_NOT_EXIST);
    ASSERT_EQ(m->create(Config("kxflt")), 0u);
    ASSERT_EQ(m->query("KXFLT", got, status), 0u); // names without case
    EXPECT_EQ(got, Config("kxflt"));
    EXPECT_EQ(m->create(Config("KxFlt")), ERROR_SERVICE_EXISTS);

    svc::ServiceConfig changed = Config("KXFLT", "/usr/lib/y.sys");
    ASSERT_EQ(m->change(changed), 0u);
    ASSERT_EQ(m->query("kxflt", got, status), 0u);
    EXPECT_EQ(got.binaryPath, "/usr/lib/y.sys");
    EXPECT_EQ(got.name, "kxflt"); // the name keeps the case it was created with

    EXPECT_EQ(m->start("kxflt"), 0u);
    EXPECT_EQ(m->start("kxflt"), ERROR_SERVICE_ALREADY_RUNNING);
    // Deleted while running: marked, and gone when it stops.
    EXPECT_EQ(m->remove("kxflt"), 0u);
    EXPECT_EQ(state("kxflt"), 0xDE1u);
    EXPECT_EQ(m->create(Config("kxflt")), ERROR_SERVICE_MARKED_FOR_DELETE);
    EXPECT_EQ(m->change(Config("kxflt")), ERROR_SERVICE_MARKED_FOR_DELETE);
    EXPECT_EQ(m->remove("kxflt"), ERROR_SERVICE_MARKED_FOR_DELETE);
    m->reportStopped("kxflt");
    EXPECT_EQ(state("kxflt"), ERROR_SERVICE_DOES_NOT_EXIST);
    EXPECT_EQ(m->stop("kxflt"), ERROR_SERVICE_DOES_NOT_EXIST);

    // A stopped service goes at once.
    ASSERT_EQ(m->create(Config("other")), 0u);
    EXPECT_EQ(m->stop("other"), ERROR_SERVICE_NOT_ACTIVE);
    EXPECT_EQ(m->remove("other"), 0u);
    EXPECT_EQ(state("other"), ERROR_SERVICE_DOES_NOT_EXIST);
    EXPECT_EQ(journal(), (QStringList{"create kxflt", "change kxflt", "start kxflt", "delete kxflt",
                                      "stopped kxflt", "create other", "delete other"}));
}

TEST_F(ServiceTest, WithoutRightsEveryCallIsDenied) {
    ASSERT_EQ(manager()->create(Config("kxflt")), 0u);
    kxtest::writeFile(env.path("services/no-rights"), "");
    auto m = manager();
    svc::ServiceConfig c;
    svc::ServiceStatus s;
    EXPECT_EQ(m->connect(), ERROR_ACCESS_DENIED);
    EXPECT_EQ(m->query("kxflt", c, s), ERROR_ACCESS_DENIED);
    EXPECT_EQ(m->create(Config("new")), ERROR_ACCESS_DENIED);
    EXPECT_EQ(m->change(Config("kxflt")), ERROR_ACCESS_DENIED);
    EXPECT_EQ(m->remove("kxflt"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(m->start("kxflt"), ERROR_ACCESS_DENIED);
    QFile::remove(env.path("services/no-rights"));
    EXPECT_EQ(state("kxflt"), svc::SERVICE_STOPPED);
}

TEST_F(ServiceTest, StopSignalsOnlyTheServicesOwnProgramAndWaits) {
    const QString sleep = QFileInfo("/bin/sleep").canonicalFilePath();
    for (const bool own : {true, false}) {
        SCOPED_TRACE(own ? "its own program" : "another program");
        const pid_t child = ::fork();
        if (child == 0) {
            ::execl("/bin/sleep", "sleep", "30", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ASSERT_GT(child, 0);
        QThread::msleep(50); // the child has become sleep
        auto m = manager();
        svc::ServiceConfig c = Config("prog", own ? sleep : QStringLiteral("/usr/bin/true"));
        c.type = svc::SERVICE_WIN32_OWN_PROCESS;
        ASSERT_EQ(m->create(c), 0u);
        m->reportRunning("prog", child);
        EXPECT_EQ(m->stop("prog"), 0u);
        EXPECT_EQ(state("prog"), svc::SERVICE_STOPPED);
        int status = 0;
        if (own) {
            // Already ended when stop returned.
            ASSERT_EQ(::waitpid(child, &status, WNOHANG), child);
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
        } else {
            EXPECT_EQ(::waitpid(child, &status, WNOHANG), 0);
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
        }
        ASSERT_EQ(m->remove("prog"), 0u);
    }
}

TEST_F(ServiceTest, ADamagedRecordIsKeptAndItsNameStaysTaken) {
    ASSERT_EQ(manager()->connect(), 0u);
    kxtest::writeFile(env.path("services/kxflt.json"), "{ damaged");
    svc::ServiceConfig c;
    svc::ServiceStatus s;
    EXPECT_EQ(manager()->query("kxflt", c, s), ERROR_GEN_FAILURE);
    EXPECT_EQ(manager()->create(Config("kxflt")), ERROR_SERVICE_EXISTS);
    QFile f(env.path("services/kxflt.json"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "{ damaged");
}

// The unit lets the service write one folder: every state folder the service and its tool keep by
// default lies below it, and the unit names it.
TEST(SystemdUnitTest, EveryDefaultStateFolderLiesInTheUnitsStateDirectory) {
    kxtest::TempEnv env;
    for (const char* v : {"KX_SERVICE_STATE_DIR", "KX_DEVSETUP_DIR", "KX_WINDOWS_DIR"})
        env.setVar(v, std::nullopt);
    const QString state = svc::unitStateFolder();
    for (const QString& folder : {svc::stateFolder(), platform::devsetup::stateFolder(),
                                  platform::devsetup::windowsFolder()})
        EXPECT_TRUE(folder.startsWith(state + "/")) << folder.toStdString();
    svc::ServiceConfig c;
    c.binaryPath = "/usr/lib/kxsuite/qvgmsrv";
    EXPECT_TRUE(svc::systemdUnitText(c)->contains("\nStateDirectory=" + state.section('/', -1) + "\n"));
    EXPECT_TRUE(state.startsWith("/var/lib/")) << "StateDirectory= names a folder of /var/lib";
}

TEST(SystemdUnitTest, AProgramTheConfinementHidesIsNamed) {
    for (const char* hidden : {"/home/ann/build/qvgmsrv", "/root/qvgmsrv", "/tmp/x/qvgmsrv", "/var/tmp/qvgmsrv",
                               "/run/user/1000/qvgmsrv"})
        EXPECT_TRUE(svc::hiddenFromUnit(hidden)) << hidden;
    for (const char* seen : {"/usr/lib/kxsuite/qvgmsrv", "/opt/kx/qvgmsrv", "/usr/local/lib/kxsuite/qvgmsrv",
                             "/homestead/qvgmsrv", "/tmpfiles/qvgmsrv"})
        EXPECT_FALSE(svc::hiddenFromUnit(seen)) << seen;
}

TEST(SystemdUnitTest, TextOfTheServiceProgramsUnit) {
    svc::ServiceConfig c;
    c.name = "QVGMRvtkSrv";
    c.displayName = "QV Gaming Mouse Service";
    c.startType = svc::SERVICE_AUTO_START;
    c.binaryPath = "/opt/kx suite/qvgmsrv";
    EXPECT_EQ(svc::systemdUnitText(c).value_or("none"),
              "[Unit]\nDescription=QV Gaming Mouse Service\n\n"
              "[Service]\nType=simple\nExecStart=\"/opt/kx suite/qvgmsrv\"\n"
              "StateDirectory=kxsuite\n"
              "NoNewPrivileges=yes\n"
              "ProtectSystem=strict\n"
              "ProtectHome=yes\n"
              "PrivateTmp=yes\n"
              "RestrictAddressFamilies=AF_UNIX AF_NETLINK\n"
              "ProtectKernelModules=yes\n"
              "ProtectKernelTunables=yes\n"
              "ProtectControlGroups=yes\n"
              "RestrictSUIDSGID=yes\n"
              "LockPersonality=yes\n\n"
              "[Install]\nWantedBy=multi-user.target\n");
    // Nothing of the path is read as a variable, a specifier or the end of the word.
    c.binaryPath = "/opt/$HOME/100%/a\"b\\c";
    EXPECT_TRUE(svc::systemdUnitText(c)->contains("ExecStart=\"/opt/$$HOME/100%%/a\\\"b\\\\c\"\n"));
    for (const char* bad : {"qvgmsrv", "/opt/a\nExecStartPre=/bin/evil", ""}) {
        c.binaryPath = bad;
        EXPECT_FALSE(svc::systemdUnitText(c)) << bad;
    }
}

} // namespace
