#pragma once
// The configuration window under test, with everything around it: private user folders, the
// mouse emulator (plugged or not), the program folder of this build (ui.local, the cursor
// pictures), a recording pointer backend, a recording program launcher, a fake monitor window
// that records the messages it gets, and the data module.
//
//     kxtest::ConfigWindow rig;              // mouse present, monitor running
//     rig.open();                            // creates TKorbanixCfgMain (its start-up runs)
//     rig.window->ApplySettings();
//     EXPECT_EQ(rig.trace(), (std::vector<std::string>{"op6 0 0", ...}));
#include "support/Emulator.h"
#include "support/TempEnv.h"

#include "config/MainConfig.h"
#include "platform/ipc.h"
#include "platform/pointer.h"
#include "platform/shell.h"

#include <QElapsedTimer>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TDM;

namespace kxtest {

class ConfigWindow {
public:
    struct Options {
        bool mouse = true;    // the emulated mouse is plugged in
        bool monitor = true;  // a monitor window is there to answer
        int maxFeature = 0;   // the emulator's largest feature report (16: block commands fail)
        // The pointer settings the recording backend stands in for a desktop that takes.
        platform::PointerSettings pointerTakes = platform::kAllPointerSettings;
    };
    ConfigWindow() : ConfigWindow(Options{}) {}
    explicit ConfigWindow(const Options& options);
    ~ConfigWindow();

    // Creates the window; its start-up runs (the language, the mouse check, the monitor).
    TKorbanixCfgMain& open();

    // One message the monitor window got: number, parameters, and how many feature reports
    // the mouse had seen when it arrived.
    struct Message {
        std::uint32_t message;
        std::int64_t wParam;
        std::int64_t lParam;
        std::size_t reportsBefore;
        qint64 atMs; // since the rig was made
    };
    std::vector<Message> messagesOf(std::uint32_t message) const;

    // The feature reports the mouse saw, one line per report that the computer set:
    //   "op6 0 0", "op1 1 2", "led ..." (other parameter ops), "write 0090+65", "read 0040+1".
    std::vector<std::string> trace();

    // The pointer calls made so far (after every background call has ended).
    QStringList pointerCalls();

    TempEnv env;
    Emulator emu;
    std::unique_ptr<TDM, void (*)(TDM*)> dm;
    platform::RecordingPointerBackend* pointer = nullptr;
    std::vector<platform::ProgramLaunch> launches;
    std::unique_ptr<platform::Endpoint> monitor;
    std::vector<Message> messages;
    int monitorRaised = 0;
    std::unique_ptr<TKorbanixCfgMain> window;
    QElapsedTimer clock;

private:
    platform::ProgramStarter previousStarter_;
};

// The decoded form of one "set" feature report (see ConfigWindow::trace); empty for a get.
std::string describeReport(const Emulator::Report& report);

} // namespace kxtest
