#include "platform/shell.h"
#include "support/TempEnv.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <cerrno>
#include <sys/wait.h>
#include <unistd.h>

namespace {

TEST(Shell, DocumentsFolderFollowsUserDirs) {
    kxtest::TempEnv env;
    const QString home = env.home();
    const QString dirs = env.configHome() + "/user-dirs.dirs";
    struct Case {
        const char* file; // nullptr: no file
        QString expected;
    };
    for (const Case& c : {
             Case{nullptr, home + "/Documents"},
             Case{"XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n",
                  home + "/Dokumente"},
             Case{"# comment\nXDG_DOCUMENTS_DIR=\"/srv/docs/\"\n", "/srv/docs"},
             Case{"XDG_DOCUMENTS_DIR=\"$HOME/a\"\nXDG_DOCUMENTS_DIR=\"$HOME/b\"\n", home + "/b"},
             Case{"XDG_DOCUMENTS_DIR=\"$HOME/My\\\"Docs\"\n", home + "/My\"Docs"},
             Case{"XDG_DOCUMENTS_DIR=\"$HOME\"\n", home},
             // Neither "$HOME/..." nor absolute: not a folder the file may name.
             Case{"XDG_DOCUMENTS_DIR=\"relative/docs\"\n", home + "/Documents"},
             Case{"XDG_DOCUMENTS_DIR=$HOME/unquoted\n", home + "/Documents"},
             Case{"XDG_DOCUMENTS_DIR=\"\n", home + "/Documents"},
         }) {
        QFile::remove(dirs);
        if (c.file) kxtest::writeFile(dirs, c.file);
        EXPECT_EQ(platform::documentsFolder(), c.expected) << (c.file ? c.file : "(no file)");
    }
}

TEST(Shell, ConfigHomeDefaultsToDotConfig) {
    kxtest::TempEnv env;
    env.setVar("XDG_CONFIG_HOME", std::nullopt);
    kxtest::writeFile(env.home() + "/.config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n");
    EXPECT_EQ(platform::documentsFolder(), env.home() + "/Docs");
    env.setVar("HOME", (env.home() + "///").toStdString());
    EXPECT_EQ(platform::homeFolder(), env.home());
}

} // namespace

TEST(Shell, OpenHandsOneTargetToTheOpener) {
    QStringList opened;
    const platform::ShellOpener previous = platform::setShellOpener([&](const QString& target) {
        opened.append(target);
        return true;
    });
    EXPECT_TRUE(platform::shellOpen("/opt/kx/manual.pdf"));
    EXPECT_FALSE(platform::shellOpen("--help")) << "an option-like target is refused";
    EXPECT_FALSE(platform::shellOpen(""));
    platform::setShellOpener(previous);
    EXPECT_EQ(opened, QStringList({"/opt/kx/manual.pdf"}));
}

namespace {

// An opener standing in for the desktop's: it records its arguments and ends with a code.
QString writeOpener(const kxtest::TempEnv& env, int exitCode) {
    const QString path = env.path(QString("bin/opener%1").arg(exitCode));
    kxtest::writeFile(path, QString("#!/bin/sh\nprintf '%s\\n' \"$@\" >> \"%1\"\nexit %2\n")
                                .arg(env.path("opened"))
                                .arg(exitCode)
                                .toUtf8());
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

} // namespace

// A document the desktop's opener cannot open is reported to the caller once the opener ends
// with its failure code, so that the window can tell the user and not only standard error.
TEST(Shell, AnOpenerThatFailsIsReportedLaterAndOneThatSucceedsIsNot) {
    kxtest::ensureCoreApplication();
    kxtest::TempEnv env;
    const struct {
        int exitCode;
        bool reported;
    } cases[] = {{0, false}, {3, true}, {4, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.exitCode);
        QFile::remove(env.path("opened"));
        const QString previous = platform::setDesktopOpener(writeOpener(env, c.exitCode));
        QStringList failures;
        EXPECT_TRUE(platform::shellOpen("/opt/kx/the manual.pdf", [&](const QString& why) { failures << why; }));
        platform::setDesktopOpener(previous);
        ASSERT_TRUE(kxtest::waitUntil([&] { return QFile::exists(env.path("opened")); }));
        if (c.reported) {
            ASSERT_TRUE(kxtest::waitUntil([&] { return !failures.isEmpty(); }));
            EXPECT_TRUE(failures[0].contains(QString::number(c.exitCode))) << failures[0].toStdString();
        }
        kxtest::runEventsFor(200);
        EXPECT_EQ(failures.size(), c.reported ? 1 : 0);
        QFile opened(env.path("opened"));
        ASSERT_TRUE(opened.open(QIODevice::ReadOnly));
        EXPECT_EQ(opened.readAll(), "/opt/kx/the manual.pdf\n") << "one argument";
    }
    const QString previous = platform::setDesktopOpener(env.path("bin/no-such-opener"));
    EXPECT_FALSE(platform::shellOpen("/opt/kx/manual.pdf", [](const QString&) { ADD_FAILURE(); }));
    platform::setDesktopOpener(previous);
}

namespace {

// A program that writes where it runs, its arguments one a line, its session and its parent
// into the file named by its first argument, and ends.
QString writeReporter(const kxtest::TempEnv& env) {
    const QString path = env.path("bin/reporter");
    kxtest::writeFile(path, "#!/bin/sh\n"
                            "out=\"$1\"; shift\n"
                            "{ pwd; for a in \"$@\"; do printf '%s\\n' \"$a\"; done\n"
                            "  cut -d' ' -f6 /proc/$$/stat; } > \"$out.part\"\n"
                            "mv \"$out.part\" \"$out\"\n");
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

TEST(ShellStartProgram, RunsDetachedWithItsArgumentsAsGivenInItsFolderAndLeavesNoZombie) {
    kxtest::TempEnv env;
    const QString program = writeReporter(env);
    const QString out = env.path("report.txt");
    const QString folder = env.path("work");
    QDir().mkpath(folder);
    // Texts a shell would act on reach the program unchanged.
    const QStringList arguments = {"two words", "$(touch " + env.path("pwned") + ")", "a;b", "*", ""};
    ASSERT_TRUE(platform::startProgram(program, QStringList{out} + arguments, folder));
    ASSERT_TRUE(kxtest::waitUntil([&] { return QFile::exists(out); }));
    QFile report(out);
    ASSERT_TRUE(report.open(QIODevice::ReadOnly));
    QStringList lines = QString::fromUtf8(report.readAll()).split('\n');
    lines.removeLast(); // after the last newline
    ASSERT_EQ(lines.size(), arguments.size() + 2);
    EXPECT_EQ(lines.front(), folder);
    EXPECT_EQ(lines.mid(1, arguments.size()), arguments);
    EXPECT_NE(lines.back().toLongLong(), qlonglong(::getsid(0))) << "in a session of its own";
    EXPECT_FALSE(QFile::exists(env.path("pwned")));
    // The program ended and nothing of it stays our child to reap.
    ASSERT_TRUE(kxtest::waitUntil([] {
        int status;
        return ::waitpid(-1, &status, WNOHANG) == -1 && errno == ECHILD;
    }));
}

TEST(ShellStartProgram, RefusesWhatItCannotStartSafely) {
    kxtest::TempEnv env;
    const QString program = writeReporter(env);
    const QString plain = env.path("bin/not-executable");
    kxtest::writeFile(plain, "#!/bin/sh\n");
    const struct {
        const char* name;
        QString program;
        QString folder;
    } cases[] = {
        {"a relative path", "bin/reporter", {}},
        {"a bare name for the search path", "sh", {}},
        {"a file that is not executable", plain, {}},
        {"a missing file", env.path("bin/missing"), {}},
        {"a folder", env.path("bin"), {}},
        {"a missing working folder", program, env.path("nowhere")},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(platform::startProgram(c.program, {env.path("out")}, c.folder)) << c.name;
    kxtest::runEventsFor(100);
    EXPECT_FALSE(QFile::exists(env.path("out")));
}

TEST(ShellStartProgram, ATestCanRecordTheLaunches) {
    std::vector<platform::ProgramLaunch> launches;
    const platform::ProgramStarter previous = platform::setProgramStarter([&](const platform::ProgramLaunch& launch) {
        launches.push_back(launch);
        return true;
    });
    EXPECT_TRUE(platform::startProgram("/opt/kx/kxmon", {"-x"}, "/opt/kx"));
    platform::setProgramStarter(previous);
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0].program, "/opt/kx/kxmon");
    EXPECT_EQ(launches[0].arguments, QStringList{"-x"});
    EXPECT_EQ(launches[0].workingFolder, "/opt/kx");
}

} // namespace
