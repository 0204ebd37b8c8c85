#pragma once
// The monitor window under test, with everything around it: private user folders, the mouse
// emulator (plugged or not), a program folder of its own (config.ini with the include list the
// test names, ui.local when wanted, the hook library), recorded program starts and shell opens,
// a fake configuration window that records what it gets, and the data module.
//
//     kxtest::MonitorWindow rig;            // mouse present, configuration window running
//     rig.open();                           // creates TKorbanixMonMain (its start-up runs)
//     rig.emu.unplug();
//     EXPECT_TRUE(kxtest::waitUntil([&] { return rig.quitMessages() == 1; }));
#include "support/Emulator.h"
#include "support/TempEnv.h"

#include "monitor/MouseMonitor.h"
#include "platform/ipc.h"
#include "platform/shell.h"

#include <QElapsedTimer>
#include <QStringList>

#include <memory>
#include <vector>

class TDM;

namespace kxtest {

class MonitorWindow {
public:
    struct Options {
        bool mouse = true;          // the emulated mouse is plugged in
        bool configWindow = true;   // a configuration window is there to answer
        bool uiLocal = true;        // ui.local is in the program folder
        int interfaces = 1;         // the mouse's vendor interfaces
        QStringList hardwareIds;    // of each vendor interface; empty: the emulator's own
        QStringList includeList;    // config.ini [IncludeHIDDeviceList]
    };
    MonitorWindow() : MonitorWindow(Options{}) {}
    explicit MonitorWindow(const Options& options);
    ~MonitorWindow();

    // Creates the window; its start-up runs.
    TKorbanixMonMain& open();

    // Starts or ends the fake configuration window.
    void startConfigWindow();
    void endConfigWindow();

    // How many WM_QUITCONFIG the configuration window got, and when (ms since the rig was made).
    int quitMessages() const { return int(quitAt.size()); }

    TempEnv env;
    Emulator emu;
    QString programFolder;
    std::unique_ptr<TDM, void (*)(TDM*)> dm;
    std::vector<platform::ProgramLaunch> launches;
    QStringList opened; // shell opens
    std::unique_ptr<platform::Endpoint> config;
    std::vector<qint64> quitAt;
    std::vector<qint64> raisedAt;
    std::unique_ptr<TKorbanixMonMain> window;
    QElapsedTimer clock;

private:
    platform::ProgramStarter previousStarter_;
    platform::ShellOpener previousOpener_;
};

} // namespace kxtest
