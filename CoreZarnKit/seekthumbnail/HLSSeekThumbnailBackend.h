#pragma once

#include "CoreZarnKit/player/RequestHeaders.h"
#include "CoreZarnKit/seekthumbnail/HLSSeekThumbnailPlaylist.h"
#include "CoreZarnKit/seekthumbnail/SeekCoreSlot.h"
#include "CoreZarnKit/seekthumbnail/SeekThumbnailFrameBackend.h"
#include "ffcore/FFCore.h"

#include <QUrl>

#include <optional>
#include <vector>

namespace czk {

// Seek previews of a video that plays as an HLS stream: reads the master playlist (the
// cheapest variant) and its media playlist itself, opens its own session of the playback core
// on that playlist, seeks to a bucket's time with a pre-roll of 4 s and decodes one frame into
// a 320-pixel picture, handing out the key frame before the target as a coarse picture first
// when it lies within 15 s. Driven by the seek-thumbnail provider on its serial queue; abort()
// may come from any thread and makes a running decode return soon.
class HLSSeekThumbnailBackend final : public SeekThumbnailFrameBackend {
public:
    static constexpr int kTries = 64;
    static constexpr double kPreroll = 4;

    HLSSeekThumbnailBackend(QUrl masterURL, RequestHeaders headers);
    ~HLSSeekThumbnailBackend() override;

    SeekFrameResult decodeFrame(qint64 bucket, double duration,
                                const std::function<void(PixelBufferRef, double)> &onCoarse) override;
    bool refreshSource() override;
    void close() override;
    void warmUp() override { prepare(); }
    bool isRangeCached(double, double) override { return false; }
    void abort() override;

    // Loads the playlist and opens the core session ahead of time; whether both succeeded.
    bool prepare();
    const std::optional<QUrl> &playURL() const { return m_playURL; }
    const std::optional<std::vector<HLSSeekThumbnailPlaylist::Segment>> &segments() const { return m_segments; }

private:
    const std::vector<HLSSeekThumbnailPlaylist::Segment> *loadSegments();
    bool openCore();
    SeekFrameResult frameDecode(qint64 bucket, double duration,
                                const std::function<void(PixelBufferRef, double)> &onCoarse);

    const QUrl m_masterURL;
    const RequestHeaders m_headers;
    std::optional<QUrl> m_playURL;
    std::optional<std::vector<HLSSeekThumbnailPlaylist::Segment>> m_segments;
    SeekCoreSlot m_core;
};

} // namespace czk
