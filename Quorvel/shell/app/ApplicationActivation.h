#pragma once

#include <QString>

class QWindow;

namespace quorvel {

// Bringing the program to the front when another program hands it work: the window is shown,
// raised and asked for the input focus. A launch forwarded by a second start carries the
// desktop's activation token (XDG_ACTIVATION_TOKEN on Wayland, DESKTOP_STARTUP_ID on X11);
// the next activation hands it on through the environment the platform layer reads, once.
// Main thread.
namespace ApplicationActivation {

void setPendingToken(const QString &token);
QString pendingToken();

// Raises and activates the window (a hidden or minimised one is shown first when `show`).
void activate(QWindow *window, bool show = false);
// Restores every minimised top-level window.
void deminiaturizeAll();

} // namespace ApplicationActivation
} // namespace quorvel
