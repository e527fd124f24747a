/*
 * Picks a window and stores it in one function-local weak pointer shared by all callers; with no
 * focused and no visible window, the stored anchor becomes null.
 */
#include "Quorvel/preview/ViewerAnchor.h"

#include <QGuiApplication>

namespace quorvel {

QPointer<QWindow> &viewerAnchorWindow()
{
    static QPointer<QWindow> window;
    return window;
}

void anchorViewersAtActiveWindow()
{
    QWindow *window = QGuiApplication::focusWindow();
    if (!window) {
        const QWindowList windows = QGuiApplication::topLevelWindows();
        for (QWindow *candidate : windows) {
            if (candidate->isVisible()) {
                window = candidate;
                break;
            }
        }
    }
    viewerAnchorWindow() = window;
}

} // namespace quorvel
