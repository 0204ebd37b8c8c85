#pragma once
// Where a shown top-level window really is on the screen, asked of the window system at the
// moment of the call. Under X11 a reparenting window manager puts the window into a frame and
// places that frame after the program asked for a position, and the toolkit's cached idea of
// the window's position can lag behind or stay wrong; the X server always knows. Popups that
// open beside a control take their place from here. Elsewhere (offscreen, Wayland) there is
// nothing better to ask than the toolkit, and the answer is nullopt.

#include <QPoint>

#include <optional>

class QWindow;

namespace platform {

// The top-left corner of the window's client area in screen pixels (the toolkit's logical
// pixels), or nullopt when the window system cannot say (not X11, not created, no answer).
std::optional<QPoint> windowScreenOrigin(const QWindow& window);

} // namespace platform
