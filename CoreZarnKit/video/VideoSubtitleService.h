#pragma once

#include "CoreZarnKit/api/APIClient.h"
#include "CoreZarnKit/video/SubtitleTrack.h"
#include "platform/async/CancelToken.h"
#include "platform/net/HttpExchange.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace czk {

// The subtitle tracks the service keeps for a cloud video. Holds only its API client (which
// must outlive it) and keeps no state; calls are made on the client's thread.
class VideoSubtitleService {
public:
    struct Subtitles {
        // In the service's order; empty when the answer's list does not read as a whole.
        QList<SubtitleTrack> tracks;
        // The track the service proposes to load; none when absent, unreadable or without sid.
        std::optional<SubtitleTrack> autoload;
        bool operator==(const Subtitles &) const = default;
    };

    explicit VideoSubtitleService(APIClient &client);

    // GET movies/subtitle for the signed-in user and the video's pick code. Throws
    // APIError::notLoggedIn without a session (nothing is sent) or for error 990009, server
    // for any other refusal, and the API client's errors.
    QCoro::Task<Subtitles> subtitles(QString pickCode, platform::CancelToken token = {});

    // Remembers the user's choice of track for the video (POST movies/user_subtitle, action
    // "set"), or withdraws it ("delete"). Throw as subtitles() does.
    QCoro::Task<void> updateUserSubtitle(QString pickCode, QString sid, platform::CancelToken token = {});
    QCoro::Task<void> deleteUserSubtitle(QString pickCode, platform::CancelToken token = {});

    // POST files/video_def with the definition's code (0 for the file as uploaded). Needs no
    // session of its own; throws notLoggedIn for 990009, server for another refusal.
    QCoro::Task<void> setPreferredDefinition(qint64 definition, platform::CancelToken token = {});

    // A subtitle file larger than this is refused (a film's subtitles are far smaller).
    static constexpr qint64 kMaxDownloadBytes = qint64(256) << 20;

    // Sends the prepared request as it is and returns the body. Throws APIError::http for a
    // status outside 200...299, platform::NetworkError with zeroByteResource for an empty body
    // and with dataLengthExceedsMaximum for one over maxBytes, and the exchange's own errors.
    static QCoro::Task<QByteArray> downloadData(platform::HttpRequest request, QNetworkAccessManager &manager,
                                                platform::CancelToken token = {}, qint64 maxBytes = kMaxDownloadBytes);

private:
    QCoro::Task<void> sendUserSubtitle(QMap<QString, QString> form, platform::CancelToken token);

    APIClient &m_client;
};

} // namespace czk
