#pragma once

#include "CoreZarnKit/api/APIClient.h"
#include "platform/async/CancelToken.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <optional>

namespace czk {

// A silent stretch of a recording, in seconds (start < end).
struct SilenceSegment {
    double start = 0;
    double end = 0;
    bool operator==(const SilenceSegment &) const = default;
};

// What the service knows of an audio file. Texts are never empty (an empty one is none).
struct MusicMetadata {
    std::optional<QString> title;
    std::optional<QString> artist;
    std::optional<QString> album;
    // LRC text as the service gives it.
    std::optional<QString> lyric;
    std::optional<QUrl> coverURL;
    // Sorted by start.
    QList<SilenceSegment> silenceSegments;
    bool operator==(const MusicMetadata &) const = default;
};

// The descriptive data of drive audio files (files/audio_info). Holds only its API client
// (which must outlive it); calls are made on the client's thread.
class MusicInfoService {
public:
    explicit MusicInfoService(APIClient &client);

    // The file's metadata (shareId 0 when not opened from a share). An answer that does not
    // decode, is refused or has no data gives empty metadata; only the API client's errors
    // are thrown.
    QCoro::Task<MusicMetadata> fetch(QString pickCode, qint64 shareId, bool withLyric = true, platform::CancelToken token = {});

    static MusicMetadata parse(const QByteArray &body);

private:
    APIClient &m_client;
};

} // namespace czk
