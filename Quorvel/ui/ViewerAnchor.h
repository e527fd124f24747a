#pragma once

#include <QPointer>
#include <QWindow>

namespace quorvel {

// The window at whose frame the viewers open (held weakly: none once it closed). Main thread.
QPointer<QWindow> &viewerAnchorWindow();
// Anchors the viewers at the application's focused window, else at its first shown window.
void anchorViewersAtActiveWindow();
// Gives a viewer window its frame: the focused window's, else the anchor's, when that frame
// lies on a screen; otherwise `fallback`, centred on the primary screen.
void placeAtViewerAnchor(QWindow &window, QSize fallback);

} // namespace quorvel
