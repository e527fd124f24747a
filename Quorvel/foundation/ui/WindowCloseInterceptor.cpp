/*
 * Turns the close and drag events of one window into calls to handlers that other code has
 * registered. Events enter through `eventFilter`: a close ends in `handleCloseClick`, while drags
 * and drops are matched by position against `m_dropZones`. `m_activeDropZoneId` remembers the zone
 * under the drag between events and changes only in `setActiveDropZone`, which also tells the
 * zones concerned.
 */
#include "Quorvel/foundation/ui/WindowCloseInterceptor.h"

#include "Quorvel/foundation/log/AppLog.h"
#include "Quorvel/foundation/ui/LocalFileUris.h"
#include "platform/log/Logger.h"

#include <QDir>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QWindow>

namespace quorvel {

namespace {

// A point as the drop log writes it: "{x, y}".
QString pointText(const QPointF &point)
{
    return QStringLiteral("{%1, %2}").arg(point.x()).arg(point.y());
}

bool holds(const QRectF &frame, const QPointF &point)
{
    // Half-open on purpose, unlike `QRectF::contains`: a frame from x 0 with width 100 holds 0 but
    // not 100, so of two zones side by side only one holds the shared edge.
    return point.x() >= frame.left() && point.x() < frame.left() + frame.width() && point.y() >= frame.top()
           && point.y() < frame.top() + frame.height();
}

} // namespace

WindowCloseInterceptor::WindowCloseInterceptor(QWindow *window) : QObject(window), m_window(window)
{
    window->installEventFilter(this);
}

WindowCloseInterceptor *WindowCloseInterceptor::of(const QWindow *window)
{
    return window ? window->findChild<WindowCloseInterceptor *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

void WindowCloseInterceptor::claimClose(QObject *owner, std::function<void()> action)
{
    // The latest claim wins: it replaces an earlier owner's without telling that owner.
    m_closeOverrideOwner = owner;
    m_closeOverride = std::move(action);
}

void WindowCloseInterceptor::releaseClose(const QObject *owner)
{
    // A late release must not undo a newer claim: if A claims, then B, A's release changes
    // nothing.
    if (m_closeOverrideOwner != owner)
        return;
    m_closeOverrideOwner = nullptr;
    m_closeOverride = nullptr;
}

void WindowCloseInterceptor::handleCloseClick()
{
    // The owner pointer becomes null when the owner is destroyed, so an action that may refer to
    // it is not run afterwards.
    if (m_closeOverrideOwner && m_closeOverride) {
        m_closeOverride();
        return;
    }
    // A claim whose owner has gone is dropped.
    m_closeOverride = nullptr;
    // With no `closeActionIsTray` set, a close click counts as "tray".
    if (closeActionIsTray && !closeActionIsTray()) {
        if (onQuit)
            onQuit();
        return;
    }
    if (onHideToTray)
        onHideToTray();
}

bool WindowCloseInterceptor::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window)
        return false;
    switch (event->type()) {
    case QEvent::Close:
        // Ignoring the event tells Qt that the close is refused; returning true below keeps it
        // from the window's own handling.
        event->ignore();
        handleCloseClick();
        return true;
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // `QDragEnterEvent` derives from `QDragMoveEvent`, so the cast fits both cases.
        auto *drag = static_cast<QDragMoveEvent *>(event);
        // Outside every zone the window's own items decide (they may have drop areas).
        if (m_dropZones.isEmpty() || fileURLs(drag->mimeData()).isEmpty() ||
            !dropZone(drag->position())) {
            // The pointer may just have left a zone, which must hear of it before the window's
            // items take over.
            setActiveDropZone(std::nullopt);
            return false;
        }
        if (dragMoved(drag->mimeData(), drag->position(), event->type() == QEvent::DragEnter)) {
            // Copy, whatever the source proposed: a source told "move" may delete its files.
            drag->setDropAction(Qt::CopyAction);
            drag->accept();
        } else {
            drag->ignore();
        }
        return true;
    }
    case QEvent::DragLeave:
        setActiveDropZone(std::nullopt);
        // Passed on, since the window's own drop areas may be tracking the same drag.
        return false;
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        if (m_dropZones.isEmpty() || fileURLs(drop->mimeData()).isEmpty() || !dropZone(drop->position()))
            return false;
        if (dropped(drop->mimeData(), drop->position())) {
            drop->setDropAction(Qt::CopyAction);
            drop->accept();
        } else {
            drop->ignore();
        }
        // Consumed even when the zone refuses the files, so a refused drop does not fall through
        // to the items beneath.
        return true;
    }
    default:
        return false;
    }
}

bool WindowCloseInterceptor::dragMoved(const QMimeData *data, const QPointF &position, bool entered)
{
    if (entered) {
        AppLog::finderDrop().info(QStringLiteral("[FinderDrop] window draggingEntered types=%@ location=%@ zones=%ld"),
                                  data ? data->formats().join(QLatin1Char(',')) : QString(), pointText(position),
                                  qint64(m_dropZones.size()));
    }
    const auto zone = dropZone(position);
    if (!fileURLs(data).isEmpty() && zone) {
        setActiveDropZone(zone->first);
        return true;
    }
    setActiveDropZone(std::nullopt);
    return false;
}

bool WindowCloseInterceptor::dropped(const QMimeData *data, const QPointF &position)
{
    const QList<QUrl> urls = fileURLs(data);
    // `dropZone` returns a copy, so the zone's handler stays valid even if the callback run by
    // `setActiveDropZone` below changes the map.
    const auto zone = dropZone(position);
    AppLog::finderDrop().info(QStringLiteral("[FinderDrop] window performDragOperation urls=%ld target=%@ location=%@"),
                              qint64(urls.size()), zone ? QStringLiteral("found") : QStringLiteral("nil"), pointText(position));
    setActiveDropZone(std::nullopt);
    if (urls.isEmpty() || !zone || !zone->second.performDrop)
        return false;
    return zone->second.performDrop(urls);
}

void WindowCloseInterceptor::setDropZone(const QUuid &id, DropZone zone)
{
    // Replacing the active zone, for instance with a new frame, leaves it active and calls neither
    // its old nor its new `onTargetChange`.
    if (zone.frame.width() > 0 && zone.frame.height() > 0)
        m_dropZones.insert(id, std::move(zone));
}

void WindowCloseInterceptor::removeDropZone(const QUuid &id)
{
    // Must come before the removal: `setActiveDropZone` looks the callback up in the map, and a
    // zone already removed would never be told false.
    if (m_activeDropZoneId == id)
        setActiveDropZone(std::nullopt);
    m_dropZones.remove(id);
}

std::optional<std::pair<QUuid, WindowCloseInterceptor::DropZone>>
WindowCloseInterceptor::dropZone(const QPointF &point) const
{
    // The map is ordered by id, so where frames overlap the smallest id wins, not the zone
    // registered last.
    for (auto it = m_dropZones.cbegin(); it != m_dropZones.cend(); ++it) {
        if (holds(it.value().frame, point))
            return std::make_pair(it.key(), it.value());
    }
    return std::nullopt;
}

void WindowCloseInterceptor::setActiveDropZone(const std::optional<QUuid> &id)
{
    // Drag moves arrive repeatedly over one zone; it is told only on a change.
    if (id == m_activeDropZoneId)
        return;
    // The new id is stored before the callbacks run, so they already read the new state. Going
    // from zone A to B calls A with false, then B with true.
    const std::optional<QUuid> old = std::exchange(m_activeDropZoneId, id);
    if (old) {
        if (auto it = m_dropZones.constFind(*old); it != m_dropZones.cend() && it->onTargetChange)
            it->onTargetChange(false);
    }
    if (id) {
        if (auto it = m_dropZones.constFind(*id); it != m_dropZones.cend() && it->onTargetChange)
            it->onTargetChange(true);
    }
}

QList<QUrl> WindowCloseInterceptor::fileURLs(const QMimeData *data)
{
    QList<QUrl> candidates;
    if (!data)
        return candidates;
    // Files of this machine only (a file URL naming another host is none), decoded.
    const QString uriList = QString::fromLatin1(LocalFileUris::kMimeType);
    if (data->hasFormat(uriList))
        candidates = LocalFileUris::localFiles(data->data(uriList));
    // Also reached when the URI list held no local file. Trimming drops the carriage return of
    // CRLF text: "/a/x.txt\r\nnotes" gives one URL, for /a/x.txt, as "notes" is not absolute.
    if (candidates.isEmpty() && data->hasText()) {
        // The legacy form: one absolute path per line.
        for (const QString &line : data->text().split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const QString path = line.trimmed();
            if (QDir::isAbsolutePath(path))
                candidates.append(QUrl::fromLocalFile(path));
        }
    }
    return LocalFileUris::withoutDuplicates(candidates);
}

} // namespace quorvel
