#pragma once

#include <QList>

class QWindow;

namespace quorvel {

// What a top-level window of the program is. The application delegate treats as the main
// window only an eligible one: a standard window that is no panel (tool, dialog, pop-up), no
// player window and no purchase-centre window. Windows tell their kind through a property set
// by whoever makes them; a window without one is standard.
enum class WindowKind { standard, panel, videoPlayer, audioPlayer, purchaseCenter };

void setWindowKind(QWindow *window, WindowKind kind);
WindowKind windowKind(const QWindow *window);
// A top-level standard window of the kind `standard`.
bool isEligibleMainWindow(const QWindow *window);
// The application's eligible windows, in the order of its window list.
QList<QWindow *> eligibleMainWindows();

} // namespace quorvel
