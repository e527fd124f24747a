#pragma once

#include <QWindow>

namespace quorvel {

// Where a viewer opens travels with the request that opens it: the window the request comes
// from, at whose frame the viewer opens. Main thread.

// The window a request made now comes from: the application's focused window, else its first
// shown window; none without either.
QWindow *requestingWindow();
// Gives a viewer window its frame: the focused window's, else that of `from` (the window the
// request came from), when that frame lies on a screen; otherwise `fallback`, centred on the
// primary screen.
void placeAtViewerAnchor(QWindow &window, QWindow *from, QSize fallback);

} // namespace quorvel
