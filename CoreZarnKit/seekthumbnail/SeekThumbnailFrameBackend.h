#pragma once

#include "CoreZarnKit/playback/PixelBufferRef.h"

#include <QString>

#include <functional>
#include <variant>

namespace czk {

// The outcome of one seek-preview decode: a picture (BGRA, 320 pixels wide) or why there is
// none.
struct SeekFrameResult {
    enum class Kind { ok, eof, fail, badFrame, aborted };
    Kind kind = Kind::fail;
    PixelBufferRef image; // only for ok

    static SeekFrameResult ok(PixelBufferRef image) { return {Kind::ok, std::move(image)}; }
    static SeekFrameResult of(Kind kind) { return {kind, {}}; }
    // "ok", "eof", "fail", "badFrame", "aborted".
    QString word() const;
};

// A decoder of seek previews, driven by the seek-thumbnail provider on its serial queue
// ("quorvel.seek-thumbnail"); only abort() comes from other threads.
class SeekThumbnailFrameBackend {
public:
    virtual ~SeekThumbnailFrameBackend() = default;
    // Blocks for the whole decode; may hand out one earlier, coarse picture with the target
    // time through onCoarse, on the calling thread, before it returns.
    virtual SeekFrameResult decodeFrame(qint64 bucket, double duration,
                                        const std::function<void(PixelBufferRef, double)> &onCoarse)
        = 0;
    // After a failure: forgets the source; answers whether decoding again makes sense.
    virtual bool refreshSource() = 0;
    // Frees the decoder's core session.
    virtual void close() = 0;
    // Opens the source ahead of the first request.
    virtual void warmUp() = 0;
    // Whether the stream from t - window to t is on the local disk.
    virtual bool isRangeCached(double at, double window) = 0;
    // Any thread: makes a running decode return soon.
    virtual void abort() = 0;
};

} // namespace czk
