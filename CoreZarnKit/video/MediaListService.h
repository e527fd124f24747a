#pragma once

#include "CoreZarnKit/api/APIClient.h"
#include "CoreZarnKit/files/FileSort.h"
#include "platform/async/CancelToken.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <optional>

namespace czk {

// One video of a folder's play list.
struct MediaListItem {
    QString fileId;
    QString name;
    QString pickCode;
    qint64 size = 0;
    qint64 playDuration = 0;
    // The last play position the service keeps, in seconds.
    qint64 currentPlayTime = 0;
    bool isPlayedEnd = false;
    std::optional<QUrl> coverURL;
    // The definition level the service reports.
    std::optional<qint64> definition;
    qint64 lastPlayTime = 0;
    bool operator==(const MediaListItem &) const = default;
};

struct MediaListPage {
    QList<MediaListItem> items;
    qint64 totalCount = 0;
    qint64 offset = 0;
    // Empty when the service names no folder.
    QString directoryId;
    bool operator==(const MediaListPage &) const = default;

    bool hasMore() const { return !items.isEmpty() && offset + items.size() < totalCount; }
};

// The other videos of the folder that holds a video. Holds only its API client (which must
// outlive it) and keeps no state; calls are made on the client's thread.
class MediaListService {
public:
    explicit MediaListService(APIClient &client);

    // GET files/medialist by the video's pick code (sorted by name). An empty list that still
    // counts entries and names its folder is answered by fetchFilesFallback of that folder.
    // Throws APIError::decoding "medialist 响应解析失败：…", notLoggedIn for 990009, server for
    // another refusal, and the API client's errors.
    QCoro::Task<MediaListPage> fetch(QString pickCode, qint64 offset, qint64 limit, platform::CancelToken token = {});

    // The videos of a folder through the file listing (GET files, type 4), by name ascending
    // unless a sort is given; entries without id, name or pick code are left out. Throws
    // APIError::decoding "medialist 兜底 /files 响应解析失败：…" and the refusals as fetch does.
    QCoro::Task<MediaListPage> fetchFilesFallback(QString directoryId, qint64 offset, qint64 limit,
                                                  std::optional<FileSort> sort = std::nullopt, platform::CancelToken token = {});

private:
    APIClient &m_client;
};

} // namespace czk
