#pragma once

#include "CoreZarnKit/api/APIClient.h"
#include "CoreZarnKit/video/TranscodeStatus.h"
#include "CoreZarnKit/video/VideoPlayInfo.h"
#include "platform/async/CancelToken.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

namespace czk {

// The play information of cloud videos and their transcoding queue. Holds only its API
// client (which must outlive it) and keeps no state; calls are made on the client's thread.
class VideoPlayService {
public:
    explicit VideoPlayService(APIClient &client);

    // GET files/video for the pick code (share id 0, origin files supported; "local" = "1"
    // only with the local flag). Throws the API client's errors and those of parsePlayInfo.
    QCoro::Task<VideoPlayInfo> playInfo(QString pickCode, bool local, platform::CancelToken token = {});

    // Asks without, then with, the local flag and returns the first answer that carries an
    // origin-file or download address. An expired login fails at once; otherwise the last
    // attempt's error, or the first attempt's when the last one found no address, or
    // APIError::decoding "服务端未返回可播放直链". Cancellation, checked before and after each
    // attempt, throws platform::CancellationError.
    QCoro::Task<VideoPlayInfo> resolvePlayInfo(QString pickCode, platform::CancelToken token = {});

    // Decodes the bare JSON object of files/video (required Boolean "state"). Throws
    // APIError::decoding for another shape, notLoggedIn for 990009 and server with "errno"
    // and "error" for any other refusal. Addresses go through the client's intranet link.
    VideoPlayInfo parsePlayInfo(const QByteArray &body) const;

    // Reads the queue address (an http one over https). Throws the API client's errors and
    // those of TranscodeStatus::decode.
    QCoro::Task<TranscodeStatus> transcodeStatus(QUrl queueURL, platform::CancelToken token = {});

    // Asks the main site to move the file ahead in the transcoding queue (POST "/" with
    // ct=play, ac=push and the form op=vip_push, pickcode). Throws the API client's errors
    // and those of parseAccelerateResponse.
    QCoro::Task<void> accelerateTranscode(QString pickCode, platform::CancelToken token = {});

    // The acceleration answer: required "state" (Boolean), "msg" (text) and "msg_code" (a
    // lenient integer). Throws APIError::decoding "加速接口响应解析失败：…" for another shape
    // and server with "msg_code" and "msg" when "state" is false.
    static void parseAccelerateResponse(const QByteArray &body);

private:
    APIClient &m_client;
};

} // namespace czk
