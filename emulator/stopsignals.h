#pragma once
// How the emulators (kxmouse-emu, kxfilter-emu) learn that they are to end: SIGINT and SIGTERM
// are blocked and arrive on a descriptor that their poll loop watches, so a stop always runs
// the loop's clean-up (the socket file goes); SIGPIPE is ignored, as a client that hangs up is
// seen on its socket. Used once, at the start of serving; nothing here reads the signals.

namespace emu {

// The signalfd of SIGINT and SIGTERM (close-on-exec), or -1 when it cannot be made.
int stopSignalFd();

} // namespace emu
