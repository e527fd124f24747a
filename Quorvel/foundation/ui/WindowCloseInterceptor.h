#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QPointF>
#include <QRectF>
#include <QUrl>
#include <QUuid>

#include <functional>
#include <optional>
#include <utility>

class QMimeData;
class QWindow;

namespace quorvel {

// Stands in front of the main window's close button and file drops: an event filter on the
// window. A close click never closes the window: a view that claimed the close button (the
// player chrome) gets it, otherwise the program hides to the tray or quits, as "closeAction"
// says (the application delegate's handlers). File drags from the file manager go to the drop
// zone under the pointer, which the screens register; outside every zone they reach the window's
// own items. Every other event reaches the window
// unchanged. Main thread.
class WindowCloseInterceptor : public QObject {
    Q_OBJECT
public:
    // A rectangle of the window (window coordinates) that takes dropped files.
    struct DropZone {
        QRectF frame;
        // True when the zone becomes the drop target, false when it stops being it.
        std::function<void(bool)> onTargetChange;
        // Takes the dropped files; answers whether it accepted them.
        std::function<bool(const QList<QUrl> &)> performDrop;
    };

    // Installs itself as the window's event filter; the window owns it.
    explicit WindowCloseInterceptor(QWindow *window);
    // The interceptor installed on the window, or none.
    static WindowCloseInterceptor *of(const QWindow *window);

    QWindow *window() const { return m_window; }

    // What a close click does under "tray" and under any other close action (set by the
    // application delegate); `closeActionIsTray` chooses between them.
    std::function<void()> onHideToTray;
    std::function<void()> onQuit;
    std::function<bool()> closeActionIsTray;

    // A view takes the close button for itself while it lives; a claim on a new window first
    // gives up the old one.
    void claimClose(QObject *owner, std::function<void()> action);
    void releaseClose(const QObject *owner);
    bool hasCloseOverride() const { return m_closeOverrideOwner && m_closeOverride; }

    // ---- drop zones
    // Registers or replaces the zone; a zone without area is not kept.
    void setDropZone(const QUuid &id, DropZone zone);
    void removeDropZone(const QUuid &id);
    const QMap<QUuid, DropZone> &dropZones() const { return m_dropZones; }
    std::optional<QUuid> activeDropZoneId() const { return m_activeDropZoneId; }
    // The first zone whose frame holds the point (its left and top edges included, its right
    // and bottom edges not).
    std::optional<std::pair<QUuid, DropZone>> dropZone(const QPointF &point) const;
    void setActiveDropZone(const std::optional<QUuid> &id);
    // The file URLs a drag carries ("text/uri-list", else absolute paths in "text/plain"),
    // each once by its clean path, in order.
    static QList<QUrl> fileURLs(const QMimeData *data);

    // What a close click does (the window's own close is always refused).
    void handleCloseClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Drag messages; answer whether the drag is taken (copy) or refused.
    bool dragMoved(const QMimeData *data, const QPointF &position, bool entered);
    bool dropped(const QMimeData *data, const QPointF &position);

    QPointer<QWindow> m_window;
    QPointer<QObject> m_closeOverrideOwner;
    std::function<void()> m_closeOverride;
    QMap<QUuid, DropZone> m_dropZones;
    std::optional<QUuid> m_activeDropZoneId;
};

} // namespace quorvel
