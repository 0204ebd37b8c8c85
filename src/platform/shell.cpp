#include "platform/shell.h"

#include "platform/fs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <pwd.h>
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

} // namespace

bool shellOpen(const QString& target) {
    if (target.isEmpty() || target.startsWith(QLatin1Char('-'))) return false;
    if (const ShellOpener& opener = shellOpener()) return opener(target);
    const QString program = QString::fromLatin1(kDesktopOpener);
    if (!QFileInfo(program).isExecutable()) return false;
    // Detached: the opener outlives the call and is never waited for.
    return QProcess::startDetached(program, {target});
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
