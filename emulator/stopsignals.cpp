#include "stopsignals.h"

#include <csignal>

#include <sys/signalfd.h>

namespace emu {

int stopSignalFd() {
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    ::sigprocmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
    return ::signalfd(-1, &stopSignals, SFD_CLOEXEC);
}

} // namespace emu
