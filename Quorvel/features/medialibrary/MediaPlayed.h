#pragma once

#include "CoreZarnKit/medialibrary/MediaLibraryEntries.h"
#include "platform/async/CancelToken.h"

#include <QPointer>

namespace czk {
class APIClient;
}

namespace quorvel {

// What the library lists do after playing an entry: the service hears that its file was played
// (the outcome is not awaited and a failure changes nothing) ...
template<typename Library>
void sendPlayedMark(czk::APIClient &client, qint64 multimediaId, QString fileId, platform::CancelToken token);
// ... and the first entry of that file moves to the front; false when it was first or absent.
template<typename Item>
bool moveFileToFront(QList<Item> &items, const QString &fileId)
{
    const auto at =
        std::find_if(items.begin(), items.end(), [&](const Item &entry) { return entry.fileId == fileId; });
    if (at == items.end() || at == items.begin())
        return false;
    items.move(at - items.begin(), 0);
    return true;
}

} // namespace quorvel
