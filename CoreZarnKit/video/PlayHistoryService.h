#pragma once

#include "CoreZarnKit/api/APIClient.h"
#include "platform/async/CancelToken.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace czk {

// A file's play position kept by the service (files/history), in whole seconds. Categories: 1
// for videos, 3 for audio. Holds only its API client (which must outlive it) and keeps no
// state; calls are made on the client's thread.
class PlayHistoryService {
public:
    static constexpr qint64 kVideoCategory = 1;
    static constexpr qint64 kAudioCategory = 3;

    explicit PlayHistoryService(APIClient &client);

    // The last position, none when the service keeps none. Throws notLoggedIn for 990009,
    // server for another refusal, and the API client's errors.
    QCoro::Task<std::optional<qint64>> fetch(QString pickCode, qint64 category, platform::CancelToken token = {});
    // Stores the position (POST form op=update). Throws as fetch does.
    QCoro::Task<void> update(QString pickCode, qint64 time, qint64 category, platform::CancelToken token = {});

private:
    APIClient &m_client;
};

} // namespace czk
