#pragma once
// What the desktop shell tells a program about the user's folders.

#include <QString>
#include <QStringList>

#include <functional>

namespace platform {

// The user's home folder: $HOME, or the password database's entry when $HOME is not set.
QString homeFolder();

// The user's documents folder, as the desktop names it: XDG_DOCUMENTS_DIR of
// $XDG_CONFIG_HOME/user-dirs.dirs (~/.config when unset), else $HOME/Documents. The folder
// need not exist. Never ends in a separator (except for "/").
QString documentsFolder();

// Opens a document or a web address with the desktop's handler for it (xdg-open), the
// counterpart of the shell's "open" verb. The target goes to the handler as one argument,
// never through a shell; a target beginning with "-" (which the handler would read as an
// option) is refused. False when nothing could be started. The handler runs detached, in a
// session of its own, and outlives this process.
bool shellOpen(const QString& target);
// The same; when the handler was started but ends with a failure (it found no program for the
// document, or that program failed), onFailed is called once, later, on this thread's event
// loop, with the reason. A handler that succeeds, or one still running when this process ends,
// calls nothing.
using ShellOpenFailed = std::function<void(const QString& why)>;
bool shellOpen(const QString& target, ShellOpenFailed onFailed);
// Replaces the desktop's handler program (an absolute path; empty: xdg-open again) for tests
// of a handler that fails; returns the previous one.
QString setDesktopOpener(const QString& program);

// Replaces what shellOpen does (tests record the targets instead of starting programs);
// returns the previous replacement. An empty function restores the desktop's handler.
using ShellOpener = std::function<bool(const QString& target)>;
ShellOpener setShellOpener(ShellOpener opener);

// Starts a program: an absolute path to an executable file, its arguments as a vector (never
// through a shell) and the folder it starts in (empty: this process's). The program runs
// detached, in a session of its own, and outlives this process; it is reaped when it ends so
// no zombie stays. False when the path is not absolute, the file is not executable, the
// folder does not exist or the start failed.
struct ProgramLaunch {
    QString program;
    QStringList arguments;
    QString workingFolder;
};
bool startProgram(const ProgramLaunch& launch);
inline bool startProgram(const QString& program, const QStringList& arguments = {},
                         const QString& workingFolder = {}) {
    return startProgram(ProgramLaunch{program, arguments, workingFolder});
}

// Replaces what startProgram does (tests record the launches instead of starting programs);
// returns the previous replacement. An empty function restores the real start.
using ProgramStarter = std::function<bool(const ProgramLaunch& launch)>;
ProgramStarter setProgramStarter(ProgramStarter starter);

} // namespace platform
