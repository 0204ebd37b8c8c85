// The fixture that runs the emulators for a test: what it starts never outlives the test process,
// even when that process dies without running a destructor (a crash, or ctest's time limit).

#include "support/ChildProcess.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <QFile>

#include <csignal>
#include <cstdlib>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// Whether pid is gone or left only as a zombie for whoever adopted it to reap.
bool ended(pid_t pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return true;
    const QByteArray line = stat.readAll();
    const int close = line.lastIndexOf(')');
    return close < 0 || line.mid(close + 2, 1) == "Z";
}

TEST(ChildProcessFixture, AProgramItStartedEndsWhenTheTestProcessDiesWithoutCleaningUp) {
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    const pid_t testProcess = ::fork();
    ASSERT_GE(testProcess, 0);
    if (testProcess == 0) {
        // The stand-in for a test that crashes while its emulator runs: no destructor is run.
        ::close(pipe[0]);
        auto* child = new kxtest::ChildProcess({"/bin/sleep", "60"}, [] { return true; });
        const pid_t pid = child->pid();
        if (::write(pipe[1], &pid, sizeof pid) != sizeof pid) ::_exit(2);
        ::kill(::getpid(), SIGKILL);
    }
    ::close(pipe[1]);
    pid_t sleeper = -1;
    ASSERT_EQ(::read(pipe[0], &sleeper, sizeof sleeper), ssize_t(sizeof sleeper));
    ::close(pipe[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(testProcess, &status, 0), testProcess);
    ASSERT_TRUE(WIFSIGNALED(status));

    const bool sleeperEnded = kxtest::waitUntil([&] { return ended(sleeper); }, 5000);
    if (!sleeperEnded) ::kill(sleeper, SIGKILL);
    EXPECT_TRUE(sleeperEnded) << "the program started by the dead test process still runs";
}

TEST(ChildProcessFixture, AProgramThatCannotBeRunIsReportedAsNotStarted) {
    try {
        kxtest::ChildProcess child({"/nonexistent/kxmouse-emu"}, [] { return true; });
        FAIL() << "started a program that does not exist";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "cannot start /nonexistent/kxmouse-emu");
    }
}

} // namespace
