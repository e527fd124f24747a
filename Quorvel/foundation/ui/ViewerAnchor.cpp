/*
 * Picks the window a request comes from and later gives a viewer that window's frame, reading the
 * focus afresh at each step.
 */
#include "Quorvel/foundation/ui/ViewerAnchor.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace quorvel {

QWindow *requestingWindow()
{
    if (QWindow *focused = QGuiApplication::focusWindow())
        return focused;
    const QWindowList windows = QGuiApplication::topLevelWindows();
    for (QWindow *candidate : windows) {
        if (candidate->isVisible())
            return candidate;
    }
    return nullptr;
}

void placeAtViewerAnchor(QWindow &window, QWindow *from, QSize fallback)
{
    QWindow *anchor = QGuiApplication::focusWindow();
    if (!anchor || !anchor->isVisible())
        anchor = from;
    if (anchor && anchor->isVisible()) {
        const QRect frame = anchor->geometry();
        const QList<QScreen *> screens = QGuiApplication::screens();
        // A frame that touches no screen, as after a monitor is unplugged, would open the viewer
        // out of sight.
        if (std::any_of(screens.begin(), screens.end(),
                        [&](QScreen *screen) { return screen->availableGeometry().intersects(frame); })) {
            window.setGeometry(frame);
            return;
        }
    }
    window.resize(fallback);
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // For an 800x600 fallback on a 1920x1080 area at the origin, center() is (959, 539) and
        // the window goes to (559, 239).
        window.setPosition(area.center() - QPoint(fallback.width() / 2, fallback.height() / 2));
    }
}

} // namespace quorvel
