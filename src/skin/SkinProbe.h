#pragma once
// The test probe: lets a test in another process see and press a program's windows, since an
// offscreen window cannot be reached by synthetic input from outside. With the environment
// variable KX_TEST_PROBE set to 1, attachTestProbe adds two messages to a window's endpoint:
//
//   ProbeSnapshot (0, 0)   writes the state of every visible top-level window to
//                          probePath(<window class>) and answers the number of lines written;
//   ProbeClick (hash, 0)   clicks, once the call has returned, the visible and enabled widget
//                          whose object name has that probeNameHash (the active modal window's
//                          first), else triggers the enabled menu item (QAction) of that name,
//                          also in a menu that is not open; answers 1, or 0 when there is none;
//   ProbePicture (hash, 0) saves a PNG picture of the visible top-level window whose object name
//                          has that probeNameHash as probePicturePath(<window class>); answers 1,
//                          0 when no such window is visible, -1 when the file cannot be written.
//
// A snapshot line is "window <objectName> <title>" for each top-level window, then
// "  <objectName> <kind> <value>" for each visible named control in it (kinds: button, check,
// radio, number, track, combo, label; a button's value is "<1 while it stays pressed, else 0>
// <its style> <its caption>"), and "  focus <objectName>" for the control that has the keyboard
// focus when it is in that window.
// Without the variable nothing is added. The endpoint already refuses other users' peers, so the
// probe gives nobody more than the user has; programs never rely on it.

#include <QString>

#include <cstdint>

namespace platform {
class Endpoint;
}

namespace skin {

inline constexpr std::uint32_t ProbeSnapshot = 0x7F01;
inline constexpr std::uint32_t ProbeClick = 0x7F02;
inline constexpr std::uint32_t ProbePicture = 0x7F03;

// FNV-1a over the name's UTF-8 bytes.
std::uint32_t probeNameHash(const QString& objectName);
// Where a window class's snapshot goes: its file in the ipc folder.
QString probePath(const QString& windowClass);
// Where a window class's picture goes: its PNG file in the ipc folder.
QString probePicturePath(const QString& windowClass);
// True when KX_TEST_PROBE asks for the probe.
bool testProbeWanted();
// Adds the probe's messages to the endpoint when testProbeWanted().
void attachTestProbe(platform::Endpoint& endpoint);

} // namespace skin
