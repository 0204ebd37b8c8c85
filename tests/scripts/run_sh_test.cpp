// scripts/run.sh as a user runs it (without a display, so that it runs until ended): what it
// configures and builds, the folder its files go in, and how it ends every process it started.

#include "support/RunScript.h"
#include "support/TempEnv.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include <csignal>
#include <unistd.h>

namespace {

using kxtest::RunScript;

class RunScriptTest : public ::testing::Test {
protected:
    // Starts the run and waits until it has printed the unplug and plug commands.
    void startRun() {
        run.start();
        ASSERT_TRUE(run.waitForOutput("The run ends with the monitor")) << run.output().toStdString();
        ASSERT_FALSE(run.socket().isEmpty()) << run.output().toStdString();
    }
    pid_t processOfTheRun(const QString& program) { return run.processesOfTheRun().key(program, 0); }
    // The programs of the run still running, by name.
    QString runningPrograms() { return QStringList(run.processesOfTheRun().values()).join(' '); }
    // Every program of the run has ended (a sanitizer build's may still be writing its report
    // for a moment after the run).
    void expectEveryProgramEnded() {
        EXPECT_TRUE(kxtest::waitUntil([&] { return run.processesOfTheRun().isEmpty(); }, 10000))
            << runningPrograms().toStdString();
    }
    // Ctrl-C: the run ends everything it started and exits 130.
    void interruptRun() {
        ::kill(pid_t(run.pid()), SIGINT);
        ASSERT_TRUE(run.waitForEnd()) << run.output().toStdString();
        EXPECT_EQ(run.exitCode(), 130);
    }

    kxtest::TempEnv env;
    RunScript run{env};
};

// The run configures only a build that is not configured yet (the configure step takes about
// 3 s at every start otherwise), and it builds every file the programs load, the preset profile
// of the "PRESET" menu among them, without which that menu finds no file.
TEST_F(RunScriptTest, ConfiguresOnlyAnUnconfiguredBuildAndBuildsEveryFileTheProgramsLoad) {
    startRun();
    interruptRun();
    startRun();
    interruptRun();
    const QStringList calls = run.cmakeCalls();
    EXPECT_EQ(calls.filter(QRegularExpression("^cmake --preset default$")).size(), 1) << calls.join('\n').toStdString();
    const QStringList builds = calls.filter(QRegularExpression("^cmake --build --preset default "));
    ASSERT_EQ(builds.size(), 2) << calls.join('\n').toStdString();

    // What building those targets runs makes every file the programs load from their folder.
    const QStringList targets = builds.last().section(" --target ", 1).split(' ', Qt::SkipEmptyParts);
    ASSERT_FALSE(targets.isEmpty()) << builds.last().toStdString();
    QProcess ninja;
    ninja.start(QStringLiteral(KX_MAKE_PROGRAM), QStringList{"-C", KX_BINARY_DIR, "-t", "commands"} + targets);
    ASSERT_TRUE(ninja.waitForFinished(30000));
    ASSERT_EQ(ninja.exitCode(), 0) << ninja.readAllStandardError().toStdString();
    const QString commands = QString::fromUtf8(ninja.readAllStandardOutput());
    for (const char* file : {"kxcfg", "kxmon", "kxmouse-emu", "kxfilter-emu", "uiHook.so", "ui.local",
                             "images/hand.png", "images/attack.png", "KXPresetProfile1.pfd"})
        EXPECT_TRUE(commands.contains(QStringLiteral("bin/") + file)) << file;
}

// The run's files go in a new private folder, removed when the run ends, never in a fixed
// /tmp/kx-run-<uid> that anyone may have made first; in a session, inside the session's folder,
// which the programs keep using to find each other.
TEST_F(RunScriptTest, TheRunsFilesGoInANewPrivateFolderRemovedAtTheEnd) {
    run.configure();
    for (const bool session : {false, true}) {
        SCOPED_TRACE(session ? "XDG_RUNTIME_DIR set" : "no XDG_RUNTIME_DIR");
        const QString temporary = env.path(session ? "tmp-session" : "tmp-none");
        QDir().mkpath(temporary);
        run.environment().insert("TMPDIR", temporary);
        if (session)
            run.environment().insert("XDG_RUNTIME_DIR", env.runtimeDir());
        else
            run.environment().remove("XDG_RUNTIME_DIR");
        startRun();
        const QString folder = run.runFolder();
        const QFileInfo made(folder);
        ASSERT_TRUE(made.isDir()) << run.output().toStdString();
        EXPECT_EQ(made.absolutePath(), session ? env.runtimeDir() : temporary);
        EXPECT_EQ(made.ownerId(), ::getuid());
        EXPECT_EQ(made.permissions() & 0x0077, QFile::Permissions()); // no one else's
        EXPECT_EQ(QFileInfo(run.socket()).absolutePath(), folder);
        ASSERT_TRUE(kxtest::waitUntil([&] { return processOfTheRun("kxmon") != 0; }));
        EXPECT_EQ(kxtest::environmentOf(processOfTheRun("kxmon"), "XDG_RUNTIME_DIR"),
                  session ? env.runtimeDir() : folder);

        // The monitor ends (as its Exit does), and the run with it.
        ::kill(processOfTheRun("kxmon"), SIGTERM);
        ASSERT_TRUE(run.waitForEnd()) << run.output().toStdString();
        EXPECT_FALSE(QFileInfo::exists(folder));
        EXPECT_TRUE(QFileInfo::exists(env.runtimeDir()));
        expectEveryProgramEnded();
    }
}

// The configuration program the monitor starts when the mouse comes back runs in a session of
// its own, not as a child of the run; Ctrl-C ends it with the rest.
TEST_F(RunScriptTest, CtrlCEndsEveryProcessOfTheRunTheMonitorsWindowIncluded) {
    run.configure();
    startRun();
    ASSERT_TRUE(kxtest::waitUntil([&] { return processOfTheRun("kxcfg") != 0; }));
    const pid_t first = processOfTheRun("kxcfg");
    QProcess::execute(QStringLiteral(KX_PROGRAM_DIR "/kxmouse-emu"), {"ctl", "--socket", run.socket(), "unplug"});
    ASSERT_TRUE(kxtest::waitUntil([&] { return processOfTheRun("kxcfg") == 0; }, 10000));
    QProcess::execute(QStringLiteral(KX_PROGRAM_DIR "/kxmouse-emu"), {"ctl", "--socket", run.socket(), "plug"});
    ASSERT_TRUE(kxtest::waitUntil([&] { return processOfTheRun("kxcfg") != 0; }, 10000));
    EXPECT_NE(processOfTheRun("kxcfg"), first);
    EXPECT_EQ(run.processesOfTheRun().size(), 4) << runningPrograms().toStdString();

    interruptRun();
    expectEveryProgramEnded();
}

// The emulator's line for each command the mouse takes (several per Apply) shows only when asked
// for, so that it does not push the unplug and plug commands the run prints out of view.
TEST_F(RunScriptTest, TheEmulatorSaysEachCommandOnlyWhenAsked) {
    run.configure();
    for (const bool verbose : {false, true}) {
        SCOPED_TRACE(verbose ? "KX_RUN_VERBOSE=1" : "default");
        if (verbose) run.environment().insert("KX_RUN_VERBOSE", "1");
        startRun();
        // The configuration program's start opens a write to the mouse.
        const auto opened = [&] {
            QProcess ctl;
            ctl.start(QStringLiteral(KX_PROGRAM_DIR "/kxmouse-emu"), {"ctl", "--socket", run.socket(), "reports"});
            ctl.waitForFinished(5000);
            for (const QString& line : QString::fromUtf8(ctl.readAllStandardOutput()).split('\n'))
                if (line.startsWith("set ") && line.section(' ', 3).mid(2, 2) == "06") return true;
            return false;
        };
        ASSERT_TRUE(kxtest::waitUntil(opened, 15000));
        ::kill(processOfTheRun("kxmon"), SIGTERM);
        ASSERT_TRUE(run.waitForEnd()) << run.output().toStdString();
        EXPECT_EQ(run.output().contains("kxmouse-emu: write opened"), verbose) << run.output().toStdString();
    }
}

} // namespace
