#pragma once
// Running a helper program and waiting for it: by absolute path, with an argument vector and a
// working folder, never through a shell, so no word of an argument is split or expanded. The
// wait has a time limit; a program that outlives it is killed with everything it started.
// Used by the driver installer (the package tool) and the service manager (systemctl).

#include <QString>
#include <QStringList>

namespace platform {

struct ProgramRun {
    bool started = false;  // false: the program could not be started (error says why)
    bool timedOut = false; // it ran past the limit and was killed
    int exitCode = -1;     // when it exited by itself
    int signal = 0;        // when a signal ended it
    QByteArray output;     // what it wrote to stdout and stderr, up to 64 KiB
    QString error;

    bool succeeded() const { return started && !timedOut && signal == 0 && exitCode == 0; }
    // "exit 3", "killed by signal 9", "ended after the 60000 ms limit", "not started: ...".
    QString describe() const;
};

// Runs program (an absolute path) with args in workingFolder (empty: the current one), in a
// process group of its own, and waits up to timeoutMs for it to end. The child inherits the
// environment; stdin is /dev/null.
ProgramRun runProgram(const QString& program, const QStringList& args, const QString& workingFolder,
                      int timeoutMs);

// The same for a program that was checked before it runs: the file programFd was opened on
// (O_PATH will do) is executed (execveat) in the folder workingFolderFd, so that no path is looked
// up again between the check and the run. shownName is the program's first argument and the name
// in messages.
ProgramRun runProgramAt(int programFd, const QString& shownName, const QStringList& args, int workingFolderFd,
                        int timeoutMs);

} // namespace platform
