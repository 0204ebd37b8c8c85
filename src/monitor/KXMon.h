#pragma once
// The monitor program kxmon: one copy per user, no visible window until "About", a tray icon
// while the mouse is present. It ends by the tray menu's "Exit", SIGTERM or SIGINT, always
// through the main window's shutdown; the exit status is 0.

// Runs the monitor; returns the program's exit status. A second copy returns 0 at once.
int MonitorProgramEntry(int argc, char** argv);
