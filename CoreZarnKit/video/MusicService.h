#pragma once

#include "CoreZarnKit/api/APIClient.h"
#include "platform/async/CancelToken.h"

#include <QMap>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <optional>

namespace czk {

// Where an audio file plays from, with what the service says about appealing its refusal.
struct MusicPlayInfo {
    QUrl url;
    // Cookies to send with requests to the address.
    QMap<QString, QString> cdnCookies;
    bool canAppeal = false;
    std::optional<qint64> wantAppealId;
    bool operator==(const MusicPlayInfo &) const = default;
};

// The play addresses of drive audio files. Holds only its API client (which must outlive it);
// calls are made on the client's thread.
class MusicService {
public:
    explicit MusicService(APIClient &client);

    // GET files/download for playing (platform only when not empty). Throws
    // APIError::decoding "下载地址解析失败：…", notLoggedIn for 990009, server with "msg_code" and
    // "msg" (else "获取下载地址失败") when refused or without an address, and the API client's errors.
    QCoro::Task<QUrl> downloadURL(QString pickCode, QString platform = {}, platform::CancelToken token = {});

    // GET files/audio (platform, topic and audio ids only when given). Throws
    // APIError::decoding "音频播放地址解析失败：…" for a body that is no JSON object and
    // "音频播放地址为空" for a success without an address, notLoggedIn for 990009, server with
    // playErrorMessage for another refusal, and the API client's errors.
    QCoro::Task<MusicPlayInfo> playInfo(QString pickCode, QString platform = {}, qint64 topicId = 0, qint64 audioId = 0,
                                        platform::CancelToken token = {});

    // The user text of a refused play address: the table's text for known codes, else the
    // service's message, else "播放失败（code）".
    static QString playErrorMessage(qint64 code, const std::optional<QString> &message);

private:
    APIClient &m_client;
};

} // namespace czk
