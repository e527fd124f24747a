#pragma once

#include "CoreZarnKit/seekthumbnail/SeekCoreSlot.h"
#include "CoreZarnKit/seekthumbnail/SeekThumbnailFrameBackend.h"
#include "ffcore/FFCore.h"

#include <QString>

#include <functional>
#include <optional>
#include <utility>

namespace czk {

// Where the original-file seek previews read from: the address with its headers, the video's
// length, whether it is a disc image, and the player's own stream cache file to read (never
// write) when the preview serves the local fast path.
struct SeekThumbnailSourceConfig {
    QString urlString;
    std::optional<QString> userAgent;
    std::optional<QString> cookie;
    std::optional<QString> referer;
    double duration = 0;
    bool isISO = false;
    std::optional<QString> cachePath;
};

// A fresh address of the original file (and the cookie that goes with it), or none.
using SeekThumbnailURLRefresh = std::function<std::optional<std::pair<QString, std::optional<QString>>>()>;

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
    std::optional<QString> m_refreshedCookie;
    SeekCoreSlot m_core;
};

} // namespace czk
