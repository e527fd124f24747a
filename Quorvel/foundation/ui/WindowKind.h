#pragma once

#include <QList>

class QWindow;

namespace quorvel {

// What a top-level window of the program is. The application delegate treats as the main
// window only an eligible one: a standard window that is no panel (tool, dialog, pop-up), no
// player window, no viewer and no purchase-centre window. Windows tell their kind through a
// property set by whoever makes them; a window without one is standard. A viewer (photo viewer,
// preview, reader, document windows) closes itself, however its close comes: were it taken for
// the main window, the main window's close interceptor would refuse its close and hide it
// with its work still running.
enum class WindowKind { standard, panel, videoPlayer, audioPlayer, purchaseCenter, viewer };

void setWindowKind(QWindow *window, WindowKind kind);
WindowKind windowKind(const QWindow *window);
// A top-level standard window of the kind `standard`.
bool isEligibleMainWindow(const QWindow *window);
// The application's eligible windows, in the order of its window list.
QList<QWindow *> eligibleMainWindows();

} // namespace quorvel
