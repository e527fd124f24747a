#pragma once

#include "CoreZarnKit/api/APIClient.h"
#include "CoreZarnKit/video/SubtitleTrack.h"
#include "platform/async/CancelToken.h"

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

private:
    APIClient &m_client;
};

} // namespace czk
