/*
 * Makes a window from a QML view, and shows, raises, activates or maximises a given one.
 */
#include "Quorvel/foundation/ui/WindowSlot.h"

#include "Quorvel/foundation/ui/ViewFailureNotice.h"
#include "Quorvel/foundation/viewmaking/ViewMaking.h"

#include <QQuickWindow>

namespace quorvel {

QQuickWindow *makeOwnWindow(QQmlEngine &engine, const QUrl &view, const QVariantMap &properties,
                            const platform::Logger &log, const QString &what)
{
    std::unique_ptr<QQuickWindow> window = makeView<QQuickWindow>(engine, view, log, what, {.properties = properties});
    if (!window)
        tellViewCannotShow();
    // Ownership passes to the caller here; after a failed make this is null.
    return window.release();
}

void showActivated(QWindow &window)
{
    window.show();
    window.requestActivate();
}

void bringForward(QWindow &window)
{
    window.show();
    window.raise();
    window.requestActivate();
}

void toggleMaximized(QWindow &window)
{
    // Any other state, minimised or full screen included, goes to maximised.
    if (window.visibility() == QWindow::Maximized)
        window.showNormal();
    else
        window.showMaximized();
}

} // namespace quorvel
