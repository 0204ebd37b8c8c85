#pragma once
// scripts/run.sh for a test or a benchmark, run as a user runs it but against this build and
// without touching it: in a tree of its own whose scripts/run.sh is the real script, whose
// scripts/install-deps.sh installs nothing, and whose build/default is this build folder (made by
// a stand-in `cmake` on PATH when the run configures; building is left to the stand-in, which only
// writes each of its command lines into a journal). The programs that run are this build's own.
//
//     kxtest::TempEnv env;
//     kxtest::RunScript run(env);
//     run.configure();                      // build/default is there already
//     run.start();                          // QT_QPA_PLATFORM=offscreen: it runs until ended
//     ASSERT_TRUE(run.waitForOutput("The run ends with the monitor"));
//     ::kill(run.processesOfTheRun().key("kxmon"), SIGTERM);   // as the monitor's Exit
//     ASSERT_TRUE(run.waitForEnd());
//
// The destructor ends a run still going (SIGTERM: the script ends what it started).

#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <sys/types.h>

namespace kxtest {

class TempEnv;

class RunScript {
public:
    explicit RunScript(TempEnv& env);
    ~RunScript();
    RunScript(const RunScript&) = delete;
    RunScript& operator=(const RunScript&) = delete;

    // Links build/default to this build, as the configure step would.
    void configure();
    // The environment the script starts with: this process's, the stand-ins first on PATH, no
    // display (QT_QPA_PLATFORM=offscreen, so that it runs until ended, not for a picture).
    QProcessEnvironment& environment() { return environment_; }
    void start();
    // True once the output so far holds text; false after timeoutMs.
    bool waitForOutput(const QString& text, int timeoutMs = 30000);
    // True once the script has ended; false after timeoutMs.
    bool waitForEnd(int timeoutMs = 15000);
    QString output() const { return output_; }
    int exitCode() const { return process_.exitCode(); }
    qint64 pid() const { return process_.processId(); }

    // What the script printed: the emulator's socket (from its unplug command) and the run's folder.
    QString socket() const;
    QString runFolder() const;
    // The stand-in cmake's command lines, one per call.
    QStringList cmakeCalls() const;

    // The processes of this build's programs that carry the run's socket in their environment,
    // by pid: the program's file name.
    QMap<pid_t, QString> processesOfTheRun() const;

private:
    void readOutput();

    QString tree_;
    QString journal_;
    QProcessEnvironment environment_;
    QProcess process_;
    QString output_;
};

// One variable of a running process's environment; empty when it has none.
QString environmentOf(pid_t pid, const QString& name);
// The words of a running process's command line.
QStringList commandLineOf(pid_t pid);

} // namespace kxtest
