/*
 * Sorts a drag over a pane's background into local files, an internal move or neither, and lights
 * up, proposes or performs to match. The kind is worked out afresh from the formats and URLs of
 * the call, so no drag state is kept between calls. Entering and moving refresh the two highlight
 * callbacks, validateDrop answers without touching them, and drop hands one item to one of the two
 * perform callbacks before clearing both highlights. An unset callback counts as not accepted or
 * not taken.
 */
#include "Quorvel/features/files/drops/FilesPaneDropDelegate.h"

#include "Quorvel/features/files/drops/FilesFolderRowDropDelegate.h"
#include "Quorvel/foundation/log/AppLog.h"
#include "Quorvel/foundation/ui/LocalFileUris.h"
#include "platform/log/Logger.h"

namespace quorvel {

namespace {

QString yesNo(bool value)
{
    return value ? QStringLiteral("yes") : QStringLiteral("no");
}

// One dropped item holding the data of one format.
CrumbDrag::DroppedItem itemOf(const QString &format, const QVariantMap &data)
{
    // The closure holds its own copies of the format and the data map, so the item can still be
    // read after drop has returned. Another wanted type, or a format missing from the map, gives
    // nullopt rather than empty bytes.
    return {{format}, [format, data](const QString &wanted) -> std::optional<QByteArray> {
                if (wanted != format || !data.contains(format))
                    return std::nullopt;
                return data.value(format).toString().toUtf8();
            }};
}

} // namespace

bool FilesPaneDropDelegate::isFinderDrop(const QStringList &formats, const QList<QUrl> &urls)
{
    return FilesFolderRowDropDelegate::kindOf(formats, urls) == FilesFolderRowDropDelegate::FileDrop;
}

bool FilesPaneDropDelegate::hasMoveItems(const QStringList &formats, bool fromThisProcess)
{
    return CrumbDrag::acceptsDrop(formats, fromThisProcess);
}

void FilesPaneDropDelegate::setTargets(bool finder, bool internal)
{
    // The internal highlight is told first, so when a drag turns from a move into files it goes
    // off before the file highlight comes on. Nothing is compared with the last state: receivers
    // get repeated equal values while a drag moves.
    if (internalMoveTargeted)
        internalMoveTargeted(internal);
    if (finderTargeted)
        finderTargeted(finder);
}

void FilesPaneDropDelegate::updateTargeting(const QStringList &formats, const QList<QUrl> &urls, bool fromThisProcess)
{
    const bool finder = isFinderDrop(formats, urls);
    // Testing for files first keeps the two highlights from being on together, and the pane is not
    // asked about moves during a file drag.
    setTargets(finder, !finder && accepts() && hasMoveItems(formats, fromThisProcess));
}

bool FilesPaneDropDelegate::validateDrop(const QStringList &formats, const QList<QUrl> &urls,
                                         bool fromThisProcess) const
{
    if (isFinderDrop(formats, urls))
        return true;
    return accepts() && hasMoveItems(formats, fromThisProcess);
}

void FilesPaneDropDelegate::dropEntered(const QStringList &formats, const QList<QUrl> &urls, bool fromThisProcess)
{
    if (onDropSessionStarted)
        onDropSessionStarted();
    updateTargeting(formats, urls, fromThisProcess);
    // The logged internal flag tests the formats and the process, not the pane's consent, so it
    // can read yes for a drag the pane then refuses.
    AppLog::finderDrop().info(QStringLiteral("[FinderDrop] view-level FilesPaneDropDelegate dropEntered internal=%@ finder=%@"),
                                  yesNo(hasMoveItems(formats, fromThisProcess)), yesNo(isFinderDrop(formats, urls)));
}

int FilesPaneDropDelegate::dropUpdated(const QStringList &formats, const QList<QUrl> &urls, bool fromThisProcess)
{
    updateTargeting(formats, urls, fromThisProcess);
    if (isFinderDrop(formats, urls))
        return Qt::CopyAction;
    if (accepts() && hasMoveItems(formats, fromThisProcess))
        return Qt::MoveAction;
    return Qt::IgnoreAction;
}

void FilesPaneDropDelegate::dropExited()
{
    setTargets(false, false);
}

bool FilesPaneDropDelegate::drop(const QStringList &formats, const QList<QUrl> &urls, bool fromThisProcess,
                                 const QVariantMap &data)
{
    bool taken = false;
    if (isFinderDrop(formats, urls)) {
        AppLog::finderDrop().info(QStringLiteral("[FinderDrop] view-level FilesPaneDropDelegate performDrop routed to Finder URL"));
        // The URLs decide the route, but the item's content comes from the data map under the file
        // list's MIME type.
        taken = performFinderDrop && performFinderDrop({itemOf(QString::fromLatin1(LocalFileUris::kMimeType), data)});
    } else if (accepts() && hasMoveItems(formats, fromThisProcess)) {
        AppLog::finderDrop().info(QStringLiteral("[FinderDrop] view-level FilesPaneDropDelegate performDrop routed to internal move"));
        taken = performInternalMove && performInternalMove({itemOf(QString::fromLatin1(CrumbDrag::moveType), data)});
    }
    // Both highlights go off after a drop whether or not it was taken.
    setTargets(false, false);
    return taken;
}

} // namespace quorvel
