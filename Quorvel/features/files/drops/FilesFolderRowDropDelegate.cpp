/*
 * Sorts a drag over a folder row into local files, an internal move or neither, and turns the
 * stages of the drag into signals and a drop action. Each stage classifies the formats and URLs
 * afresh through kindOf, so the only state kept between calls is the internal-move highlight; the
 * file highlight is left to whoever listens to finderTargetChanged. The free function at the end
 * takes a drop zone out of its window.
 */
#include "Quorvel/features/files/drops/FilesFolderRowDropDelegate.h"

#include "Quorvel/foundation/ui/SetIfChanged.h"
#include "Quorvel/foundation/ui/WindowCloseInterceptor.h"

#include <QWindow>

#include <algorithm>

namespace quorvel {

FilesFolderRowDropDelegate::DropKind FilesFolderRowDropDelegate::kindOf(const QStringList &formats,
                                                                       const QList<QUrl> &urls)
{
    // Both the format and at least one local URL are needed: a dragged web link offers
    // text/uri-list too but is no file. Files are tested first, so a drag carrying both kinds
    // counts as a file drop.
    const bool hasFiles = formats.contains(QStringLiteral("text/uri-list")) &&
                          std::any_of(urls.begin(), urls.end(), [](const QUrl &url) { return url.isLocalFile(); });
    if (hasFiles)
        return FileDrop;
    if (formats.contains(kInternalMoveType))
        return InternalMoveDrop;
    return NoDrop;
}

void FilesFolderRowDropDelegate::setInternalMoveTargeted(bool targeted)
{
    if (setIfChanged(m_internalMoveTargeted, targeted))
        emit internalMoveTargetedChanged();
}

void FilesFolderRowDropDelegate::updateTargeting(const QStringList &formats, const QList<QUrl> &urls)
{
    const DropKind kind = kindOf(formats, urls);
    setInternalMoveTargeted(kind == InternalMoveDrop);
    // Sent on every update, even with an unchanged value, whereas the internal-move signal fires
    // only on a change; listeners should expect repeats.
    emit finderTargetChanged(kind == FileDrop);
}

void FilesFolderRowDropDelegate::dropEntered(const QStringList &formats, const QList<QUrl> &urls)
{
    emit dropSessionStarted();
    updateTargeting(formats, urls);
}

int FilesFolderRowDropDelegate::dropUpdated(const QStringList &formats, const QList<QUrl> &urls)
{
    // Targeting is worked out again on each move, so the highlight and the returned action always
    // come from the same formats and URLs.
    updateTargeting(formats, urls);
    switch (kindOf(formats, urls)) {
    case FileDrop:
        return Qt::CopyAction;
    case InternalMoveDrop:
        return Qt::MoveAction;
    case NoDrop:
        break;
    }
    return Qt::IgnoreAction;
}

void FilesFolderRowDropDelegate::dropExited()
{
    setInternalMoveTargeted(false);
    emit finderTargetChanged(false);
}

bool FilesFolderRowDropDelegate::validateDrop(const QStringList &formats, const QList<QUrl> &urls) const
{
    return kindOf(formats, urls) != NoDrop;
}

bool FilesFolderRowDropDelegate::drop(const QStringList &formats, const QList<QUrl> &urls)
{
    const DropKind kind = kindOf(formats, urls);
    bool taken = false;
    if (kind != NoDrop) {
        // Without a handler, a drop of a known kind counts as taken. dropRequested follows
        // whatever the handler answered, so it does not mean that the drop was taken.
        taken = performDrop ? performDrop(kind) : true;
        emit dropRequested(kind);
    }
    // Both highlights are cleared here, for refused drops as well, so the end of a drop does not
    // depend on dropExited being called.
    setInternalMoveTargeted(false);
    emit finderTargetChanged(false);
    return taken;
}

// The pointer is taken by reference and cleared, so the caller forgets the window and a second
// call does nothing. A window already destroyed reads as null, and the removal is skipped.
void dismantleDropZone(QPointer<QWindow> &registeredWindow, const QUuid &zoneId)
{
    if (registeredWindow) {
        if (auto *interceptor = WindowCloseInterceptor::of(registeredWindow))
            interceptor->removeDropZone(zoneId);
    }
    registeredWindow = nullptr;
}

} // namespace quorvel
