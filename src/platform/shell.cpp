#include "platform/shell.h"

#include "platform/fs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSocketNotifier>

#include <cerrno>
#include <fcntl.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace platform {
namespace {

// user-dirs.dirs is a few lines long; anything larger is not one.
constexpr qint64 kMaxUserDirsBytes = 64 * 1024;

QString withoutTrailingSeparators(QString path) {
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

// The value of one XDG_<NAME>_DIR line: "$HOME/sub" or an absolute path, in double quotes,
// with backslash escapes. Anything else is not a folder the file may name.
QString userDirValue(const QString& raw, const QString& home) {
    QString value = raw.trimmed();
    if (value.size() < 2 || !value.startsWith(QLatin1Char('"')) || !value.endsWith(QLatin1Char('"')))
        return {};
    value = value.mid(1, value.size() - 2);
    QString unescaped;
    unescaped.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] == QLatin1Char('\\') && i + 1 < value.size()) ++i;
        unescaped += value[i];
    }
    if (unescaped == QLatin1String("$HOME")) return home;
    if (unescaped.startsWith(QLatin1String("$HOME/"))) return joinPath(home, unescaped.mid(6));
    if (unescaped.startsWith(QLatin1Char('/'))) return unescaped;
    return {};
}

} // namespace

QString homeFolder() {
    const QByteArray env = qgetenv("HOME");
    if (!env.isEmpty()) return withoutTrailingSeparators(QFile::decodeName(env));
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(static_cast<std::size_t>(size > 0 ? size : 16384));
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
        return withoutTrailingSeparators(QFile::decodeName(found->pw_dir));
    return QDir::rootPath();
}

QString documentsFolder() {
    const QString home = homeFolder();
    QString configHome = QFile::decodeName(qgetenv("XDG_CONFIG_HOME"));
    if (configHome.isEmpty() || !configHome.startsWith(QLatin1Char('/')))
        configHome = joinPath(home, ".config");
    // The file is shell syntax: a later assignment replaces an earlier one.
    QString folder;
    if (auto text = readWholeFile(joinPath(configHome, "user-dirs.dirs"), kMaxUserDirsBytes)) {
        for (const QString& line : QString::fromUtf8(*text).split(QLatin1Char('\n'))) {
            const QString trimmed = line.trimmed();
            if (!trimmed.startsWith(QLatin1String("XDG_DOCUMENTS_DIR="))) continue;
            const QString value = userDirValue(trimmed.mid(18), home);
            if (!value.isEmpty()) folder = value;
        }
    }
    return folder.isEmpty() ? joinPath(home, "Documents") : withoutTrailingSeparators(folder);
}

namespace {

// The desktop's opener, by absolute path so that no search path decides what runs.
constexpr char kDesktopOpener[] = "/usr/bin/xdg-open";

ShellOpener& shellOpener() {
    static ShellOpener opener;
    return opener;
}

QString& desktopOpener() {
    static QString program = QString::fromLatin1(kDesktopOpener);
    return program;
}

// What the watcher reports for the opener: its exit code, or one of these.
constexpr unsigned char kOpenerNotRun = 126;
constexpr unsigned char kOpenerKilled = 125;

// The opener's end as the user may be told it. The opener's own codes: 1 a wrong call, 2 no
// such file, 3 no tool for the file's kind, 4 the tool failed.
QString describeOpenerEnd(int code) {
    switch (code) {
    case -1:
        return QStringLiteral("the opener's watcher ended without a word");
    case kOpenerNotRun:
        return QStringLiteral("the opener could not be run");
    case kOpenerKilled:
        return QStringLiteral("the opener was ended by a signal");
    case 3:
        return QStringLiteral("no program for the document's kind (exit 3)");
    default:
        return QStringLiteral("exit %1").arg(code);
    }
}

// Starts the opener with the target, detached in a session of its own like any started
// program, and reports its end. A watcher process between the two waits for the opener and
// writes its exit code into a pipe; the opener never becomes this process's child, so nothing
// of this process waits for it or ends it, and a watcher whose reader is gone just ends.
// Between fork and exec only async-signal-safe calls are made.
bool startWatched(const QString& program, const QString& target, ShellOpenFailed onFailed) {
    QByteArray path = QFile::encodeName(program);
    QByteArray argument = target.toLocal8Bit();
    char* argv[] = {path.data(), argument.data(), nullptr};
    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) return false;
    const pid_t watcher = ::fork();
    if (watcher < 0) {
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        return false;
    }
    if (watcher == 0) {
        ::setsid();
        const int nothing = ::open("/dev/null", O_RDONLY);
        if (nothing > 0) {
            ::dup2(nothing, 0);
            ::close(nothing);
        }
        unsigned char code = kOpenerNotRun;
        const pid_t opener = ::fork();
        if (opener == 0) {
            ::execv(argv[0], argv);
            ::_exit(kOpenerNotRun);
        }
        int status = 0;
        if (opener > 0) {
            pid_t ended;
            do {
                ended = ::waitpid(opener, &status, 0);
            } while (ended < 0 && errno == EINTR);
            if (ended == opener) code = WIFEXITED(status) ? (unsigned char)WEXITSTATUS(status) : kOpenerKilled;
        }
        [[maybe_unused]] const ssize_t written = ::write(pipeEnds[1], &code, 1);
        ::_exit(0);
    }
    ::close(pipeEnds[1]);
    const int reader = pipeEnds[0];
    auto* notifier = new QSocketNotifier(reader, QSocketNotifier::Read);
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [notifier, reader, watcher, onFailed] {
        unsigned char code = 0;
        ssize_t n;
        do {
            n = ::read(reader, &code, 1);
        } while (n < 0 && errno == EINTR);
        notifier->setEnabled(false);
        notifier->deleteLater();
        ::close(reader);
        // The watcher ends as soon as it has written (or has died): reap it.
        while (::waitpid(watcher, nullptr, 0) < 0 && errno == EINTR) {
        }
        if (n == 1 && code == 0) return;
        const QString why = describeOpenerEnd(n == 1 ? code : -1);
        qWarning("opening a document failed: %s", qUtf8Printable(why));
        if (onFailed) onFailed(why);
    });
    return true;
}

} // namespace

bool shellOpen(const QString& target) {
    return shellOpen(target, {});
}

bool shellOpen(const QString& target, ShellOpenFailed onFailed) {
    if (target.isEmpty() || target.startsWith(QLatin1Char('-'))) return false;
    if (const ShellOpener& opener = shellOpener()) return opener(target);
    const QString& program = desktopOpener();
    if (!QFileInfo(program).isExecutable()) return false;
    return startWatched(program, target, std::move(onFailed));
}

QString setDesktopOpener(const QString& program) {
    QString previous = desktopOpener();
    desktopOpener() = program.isEmpty() ? QString::fromLatin1(kDesktopOpener) : program;
    return previous;
}

namespace {
ProgramStarter& programStarter() {
    static ProgramStarter starter;
    return starter;
}
} // namespace

bool startProgram(const ProgramLaunch& launch) {
    if (const ProgramStarter& starter = programStarter()) return starter(launch);
    // Only a program named by its absolute path: no search path decides what runs.
    const QFileInfo program(launch.program);
    if (!QDir::isAbsolutePath(launch.program) || !program.isFile() || !program.isExecutable()) return false;
    if (!launch.workingFolder.isEmpty() && !QFileInfo(launch.workingFolder).isDir()) return false;
    // Qt's detached start runs the program in a session of its own under a second fork, waits
    // for the intermediate process at once and hands the program to the system's reaper, so it
    // outlives this process and leaves no zombie. Arguments go to exec as a vector.
    QProcess process;
    process.setProgram(launch.program);
    process.setArguments(launch.arguments);
    if (!launch.workingFolder.isEmpty()) process.setWorkingDirectory(launch.workingFolder);
    process.setStandardInputFile(QProcess::nullDevice());
    return process.startDetached();
}

ProgramStarter setProgramStarter(ProgramStarter starter) {
    ProgramStarter previous = std::move(programStarter());
    programStarter() = std::move(starter);
    return previous;
}

ShellOpener setShellOpener(ShellOpener opener) {
    ShellOpener previous = std::move(shellOpener());
    shellOpener() = std::move(opener);
    return previous;
}

} // namespace platform
