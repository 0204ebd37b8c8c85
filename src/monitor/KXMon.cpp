#include "monitor/KXMon.h"

#include "config/MainConfig_ids.h"
#include "monitor/MouseMonitor.h"
#include "platform/commandline.h"
#include "platform/ipc.h"
#include "profile/DMUnit.h"

#include <QApplication>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

int SignalPipe[2] = {-1, -1};

void NoteTerminationSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const auto n = ::write(SignalPipe[1], &byte, 1);
}

// SIGTERM and SIGINT end the event loop the way "Exit" does, so the window's shutdown runs. The
// handler only writes a byte into a pipe that the event loop watches.
void QuitOnTerminationSignals(QApplication& app) {
    if (::pipe2(SignalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    auto* notifier = new QSocketNotifier(SignalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [] {
        char drained[16];
        while (::read(SignalPipe[0], drained, sizeof drained) > 0) {
        }
        QCoreApplication::quit();
    });
    struct sigaction action {};
    action.sa_handler = NoteTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
}

const char* const Usage =
    "Usage: kxmon [Qt options]\n"
    "The monitor of the gaming mouse, started at login: hidden, with its tray icon while the mouse\n"
    "is present. It follows the mouse's mode and DPI keys, keeps the filter driver's DPI table and\n"
    "starts, raises or closes the configuration window (kxcfg) as the mouse comes and goes.\n"
    "One monitor per user: a second start ends at once. SIGTERM or SIGINT end it.\n"
    "  -h, --help   print this help and end\n"
    "The toolkit's own options (-platform, -display, ...) are taken as well.\n";

} // namespace

int MonitorProgramEntry(int argc, char** argv) {
    // Before the application object, which needs a display.
    if (platform::printUsageWhenAsked(argc, argv, Usage)) return 0;
    // One copy per user: a second start ends here, before any window. Without a private runtime
    // folder there is no copy to find and no window to reach: that is said, and is a failure.
    platform::SingleInstance instance(MonMainClassName);
    if (instance.noPrivateFolder()) {
        std::fprintf(stderr, "kxmon: %s\n", qUtf8Printable(platform::noPrivateFolderText()));
        return 1;
    }
    if (!instance.acquired()) return 0;

    QApplication app(argc, argv);
    QApplication::setApplicationName(MonExeName);
    QApplication::setApplicationDisplayName(MonAppTitle);
    // The window is hidden, and closing the About box only hides it.
    QApplication::setQuitOnLastWindowClosed(false);
    QuitOnTerminationSignals(app);

    TDM dataModule;
    DM = &dataModule;
    int result = 0;
    {
        TKorbanixMonMain window;
        result = QApplication::exec();
    }
    DM = nullptr;
    return result;
}
