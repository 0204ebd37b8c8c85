#pragma once
// Keyboard focus in the skinned windows. The skin's controls draw no focus of their own, so
// a keyboard user would not see where Tab went: the focus glow is one overlay per window, a
// frame with a soft glow in the skin's accent colour around the focused control, drawn above
// the controls and transparent to the mouse. It shows while the keyboard is in use (from a key
// press on until the next press of a mouse button) and in text fields, which take typing; a
// control focused by a click shows nothing until a key is pressed, as desktops do.
//
// Tab and Backtab walk the focusable controls of a window in reading order (reading order
// below), whatever order the controls were made in.
//
// The skinned window classes (SkinMainWindow.h, SkinWindow.h) use both; nothing else needs to.

#include <QList>

class QWidget;

namespace skin {

// Installs the focus glow for the whole program, once; later calls do nothing.
void showKeyboardFocus();
// The glow overlay of a window, while it shows; none otherwise (for tests).
QWidget* focusGlowOf(const QWidget* window);

// The controls of the window that Tab reaches (visible, enabled, taking focus by Tab), in
// reading order: the window is cut in two at the widest gap that runs across all of it (upper
// part first) or down all of it (left part first), and each part again the same way; a control
// that holds controls (a tab control's page, a group) is placed as one block and ordered inside
// the same way.
QList<QWidget*> readingOrder(QWidget* window);
// Moves the focus to the next (or previous) control of the window in reading order, after the
// one that has it, wrapping around; the first (last) one when none has it. False when the
// window has no control that takes focus by Tab.
bool focusNextInReadingOrder(QWidget* window, bool next);

} // namespace skin
