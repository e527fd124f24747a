#pragma once

#include <QPointer>
#include <QWindow>

namespace quorvel {

// The window at whose frame the viewers open (held weakly: none once it closed). Main thread.
QPointer<QWindow> &viewerAnchorWindow();
// Anchors the viewers at the application's focused window, else at its first shown window.
void anchorViewersAtActiveWindow();

} // namespace quorvel
