/*
 * Fills a play request from a file item and goes by the last suffix for discs: "film.ISO" is one,
 * "film.iso.mp4" is not.
 */
#include "Quorvel/foundation/ui/VideoOpen.h"

#include <QFileInfo>

namespace quorvel {

VideoOpen VideoOpen::of(const czk::FileItem &item, bool admitted)
{
    VideoOpen open;
    open.item = item;
    open.startSeconds = item.watchedSeconds;
    open.admitted = admitted;
    return open;
}

bool VideoOpen::isDisc() const
{
    return QFileInfo(item.name).suffix().compare(QLatin1String("iso"), Qt::CaseInsensitive) == 0;
}

} // namespace quorvel
