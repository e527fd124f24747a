#pragma once

#include "CoreZarnKit/player/RequestHeaders.h"
#include "CoreZarnKit/seekthumbnail/SeekCoreSlot.h"
#include "CoreZarnKit/seekthumbnail/SeekThumbnailFrameBackend.h"
#include "ffcore/FFCore.h"

#include <QString>

#include <functional>
#include <optional>

namespace czk {

// Where the original-file seek previews read from: the address with its headers, the video's
// length, whether it is a disc image, and the player's own stream cache file to read (never
// write) when the preview serves the local fast path.
struct SeekThumbnailSourceConfig {
    QString urlString;
    // User-Agent, Cookie and Referer go with the core's requests; any other name is not sent.
    RequestHeaders headers;
    double duration = 0;
    bool isISO = false;
    std::optional<QString> cachePath;
};

// An address of the original file and the headers that go with it.
struct SeekThumbnailOriginAddress {
    QString url;
    RequestHeaders headers;
    bool operator==(const SeekThumbnailOriginAddress &) const = default;
};

// A fresh address of the original file, or none. Its headers stand over the configured ones,
// name by name: a header it does not carry keeps the configured value.
using SeekThumbnailURLRefresh = std::function<std::optional<SeekThumbnailOriginAddress>()>;

// Seek previews decoded straight from the original video file through a session of the
// playback core of its own: no reader thread, a small probe, an accurate seek to the bucket's
// centre, the key frame the seek landed on handed out first as a coarse picture when it lies
// within 15 s of the target. Driven by the seek-thumbnail provider on its serial queue; abort()
// may come from any thread and makes a decode blocked on the network return at once.
class OriginSeekThumbnailBackend final : public SeekThumbnailFrameBackend {
public:
    static constexpr int kReadAttempts = 512;

    explicit OriginSeekThumbnailBackend(SeekThumbnailSourceConfig config);
    ~OriginSeekThumbnailBackend() override;

    // Set by the owner before the first decode.
    SeekThumbnailURLRefresh refreshURL;

    SeekFrameResult decodeFrame(qint64 bucket, double duration,
                                const std::function<void(PixelBufferRef, double)> &onCoarse) override;
    bool refreshSource() override;
    void close() override;
    void warmUp() override;
    bool isRangeCached(double at, double window) override;
    void abort() override;

    const SeekThumbnailSourceConfig &config() const { return m_config; }

private:
    FFSession *openSession();
    SeekFrameResult decodeBucket(FFSession *core, qint64 bucket, double duration,
                                 const std::function<void(PixelBufferRef, double)> &onCoarse);

    const SeekThumbnailSourceConfig m_config;
    QString m_currentURL;
    RequestHeaders m_currentHeaders;
    SeekCoreSlot m_core;
};

} // namespace czk
