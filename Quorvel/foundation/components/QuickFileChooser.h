#pragma once

#include "Quorvel/foundation/ui/FileChooser.h"

#include <QDBusConnection>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <optional>

class QQuickWindow;

namespace quorvel {

// The chooser of the program. Where the desktop runs its portal (org.freedesktop.portal.
// FileChooser on the session bus), the desktop's own chooser asks, over the window; where none
// runs (or it fails to ask), Qt Quick Dialogs' FileDialog and FolderDialog in the window,
// dressed as the program's: its palette in light and dark, its sizes and dates, and the row the
// keys highlight chosen as a clicked one is.
class QuickFileChooser final : public FileChooser {
public:
    // Where the desktop's portal is asked: its service on a connection.
    struct Portal {
        // None: the session bus, as a choice is asked for.
        std::optional<QDBusConnection> bus;
        QString service = QStringLiteral("org.freedesktop.portal.Desktop");
        // Off: the portal is never asked (Qt's chooser always).
        bool enabled = true;
    };

    explicit QuickFileChooser(QQuickWindow *window);
    QuickFileChooser(QQuickWindow *window, Portal portal);
    QCoro::Task<std::optional<QList<QUrl>>> choose(FileChooserRequest request, platform::CancelToken cancel = {}) override;

    // The folder an empty request opens in (the last one a choice was made in, else home).
    static QUrl startFolder();
    // Forgets the last folder (tests).
    static void resetStartFolder();

private:
    // What the portal answered: `asked` false when none runs or it could not ask (Qt's chooser
    // asks then); else the files, or nothing when the user cancelled.
    struct PortalAnswer {
        bool asked = false;
        std::optional<QList<QUrl>> files;
    };
    QCoro::Task<PortalAnswer> askPortal(FileChooserRequest request, platform::CancelToken cancel);
    QCoro::Task<std::optional<QList<QUrl>>> chooseInWindow(FileChooserRequest request, platform::CancelToken cancel);

    QPointer<QQuickWindow> m_window;
    Portal m_portal;
};

} // namespace quorvel
