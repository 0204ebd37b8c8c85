#pragma once
// The whole suite as real processes for one scene: private user folders, a program folder of its
// own (config.ini, ui.local, pictures, help, the hook library, the driver packages, and the
// programs kxcfg, kxmon and qvgmsrv), kxmouse-emu, kxfilter-emu serving the control device, the
// simulated device tree and service manager, and the programs started with the test probe on
// (skin/SkinProbe.h), so their windows can be looked at and clicked through the ipc folder.
// Every process the scene starts, also the configuration programs the monitor starts, is ended
// by its process id when the Suite goes.
//
//     kxtest::Suite suite;
//     suite.startService();                  // qvgmsrv on the simulated manager, filter on
//     suite.kxmon.start();
//     suite.kxcfg.start();
//     auto window = suite.snapshot(CfgMainClassName);
//     EXPECT_EQ(window.value("X1"), "number 800");
//     suite.click(CfgMainClassName, "BSBTNAPPLY");

#include "support/DriverSetup.h"
#include "support/Emulator.h"
#include "support/FilterEmulator.h"
#include "support/TempEnv.h"

#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace kxtest {

// One program of the suite, started by the test; ended by its id (SIGTERM, then SIGKILL).
class SuiteProgram {
public:
    SuiteProgram(QString program, QString logPath);
    ~SuiteProgram();
    void start(const QStringList& arguments = {});
    bool running() const { return process_.state() != QProcess::NotRunning; }
    qint64 pid() const { return pid_; }
    // Waits for the end; false when it did not end in time.
    bool waitForEnd(int timeoutMs = 10000);
    int exitCode() const { return process_.exitCode(); }
    bool normalExit() const { return process_.exitStatus() == QProcess::NormalExit; }
    void terminate();
    // What the program wrote on stdout and stderr.
    QString log() const;

private:
    QString program_;
    QString logPath_;
    QProcess process_;
    qint64 pid_ = 0;
};

// The state of a program's visible windows, from its probe: one entry per named control
// ("<kind> <value>") and per window ("window" → its object name and title).
struct WindowSnapshot {
    QMap<QString, QString> controls;
    QStringList windows; // "<objectName> <title>", the active modal one first
    QString value(const QString& name) const { return controls.value(name); }
    bool hasWindow(const QString& objectName) const;
};

class Suite {
public:
    Suite();
    ~Suite();
    Suite(const Suite&) = delete;
    Suite& operator=(const Suite&) = delete;

    // Registers qvgmsrv with the simulated manager, runs it as the manager would and waits for
    // its first installation pass to put the filter on the mouse (which restarts the mouse).
    void startService();
    // Asks the manager to stop the service (`qvgmsrv /stop`); true when it ended with 0.
    bool stopService();

    // A probe snapshot of a program's windows; nullopt when the program does not answer.
    std::optional<WindowSnapshot> snapshot(const QString& windowClass) const;
    // Clicks the named control (or menu item) of a program; false when there is none.
    bool click(const QString& windowClass, const QString& objectName) const;

    // Processes of this scene (their environment names this scene's mouse) that run one of the
    // suite's programs, by process id; the programs the monitor started included.
    std::vector<qint64> runningPrograms(const QString& name) const;

    // Every stored file: the registry values and the profile folder, by path under the root.
    QMap<QString, QByteArray> stores() const;

    QString programFolder() const { return setup.programFolder(); }

    TempEnv env;
    DriverSetup setup;
    Emulator emu;
    FilterEmulator filter;
    SuiteProgram service;
    SuiteProgram kxmon;
    SuiteProgram kxcfg;
};

} // namespace kxtest
