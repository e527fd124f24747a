#include "CoreZarnKit/playback/FFVideoPump.h"

#include "CoreZarnKit/player/PlayerDiagLog.h"
#include "CoreZarnKit/playback/FFCoreFailure.h"
#include "CoreZarnKit/playback/FFTimebase.h"
#include "CoreZarnKit/playback/PictureConversion.h"

#include <algorithm>
#include <cmath>

namespace czk {

namespace {

// The memory a decoded picture holds: 4:2:0 at 8 or 16 bits a sample, or 32-bit pixels.
qint64 pictureBytes(const FFPixelBuffer &picture)
{
    const qint64 pixels = qint64(picture.width) * picture.height;
    switch (picture.format) {
    case FF_PIXFMT_NV12:
        return pixels * 3 / 2;
    case FF_PIXFMT_BGRA:
        return pixels * 4;
    default:
        return pixels * 3;
    }
}

} // namespace

FFVideoPump::FFVideoPump(Host &host, std::shared_ptr<FFDisplayLayer> layer, platform::SerialQueue &queue)
    : m_host(host), m_layer(std::move(layer)), m_queue(queue)
{
}

int FFVideoPump::queueLimitFor(qint64 pictureBytes)
{
    return int(std::clamp<qint64>(kMaxQueuedBytes / std::max<qint64>(pictureBytes, 1), kMinQueuedFrames, kMaxQueuedFrames));
}

void FFVideoPump::opened(bool hasVideo, double fps)
{
    m_hasVideoStream = hasVideo;
    m_videoFPS = std::isfinite(fps) ? fps : 0;
}

std::pair<int, int> FFVideoPump::pixelSize() const
{
    std::lock_guard lock(m_pixelSizeLock);
    return m_videoPixelSize;
}

void FFVideoPump::publishCount()
{
    m_videoQueueCount = int(m_videoQueue.size());
}

void FFVideoPump::drop()
{
    m_layer->flush();
    m_videoQueue.clear();
    publishCount();
    m_videoDecodeEOF = false;
}

void FFVideoPump::clear()
{
    m_videoQueue.clear();
    publishCount();
}

void FFVideoPump::restartAt(double t)
{
    m_lastVideoPts = t;
    m_bufferedVideoPts = t;
}

void FFVideoPump::pump()
{
    FFSession *const core = m_host.core();
    if (m_host.cancelled() || !core || !m_hasVideoStream || m_videoDecodeEOF)
        return;
    bool appended = false;
    int lastStatus = 0;
    bool gotNone = false;
    if (int(m_videoQueue.size()) < m_videoQueueLimit) {
        // As many reads as fill the queue, though the layer takes pictures from it meanwhile: a
        // clock far ahead of the pictures is caught up tick by tick, not in one pump.
        const int reads = m_videoQueueLimit - int(m_videoQueue.size());
        for (int read = 0; read < reads && int(m_videoQueue.size()) < m_videoQueueLimit; ++read) {
            double time = 0;
            int status = -1;
            FFVideoColor color{};
            FFPixelBuffer *picture = ffcore_read_video_frame(core, &time, &status, &color);
            if (!picture) {
                gotNone = true;
                lastStatus = status;
                break;
            }
            if (std::isnan(time))
                time = m_lastVideoPts;
            m_videoQueue.push_back({PixelBufferRef::adopt(picture), time, color});
            m_videoQueueLimit = queueLimitFor(pictureBytes(*picture));
            m_bufferedVideoPts = std::max(m_bufferedVideoPts.load(), time);
            appended = true;
            // Each picture goes on to the layer while it has room: the first one after opening or
            // a seek is shown (and reported) at once, and the layer, which holds only a few, is
            // kept fed while the rest of the queue is decoded.
            publishCount();
            drain();
            // A seek asked meanwhile waits for this loop: it ends at the picture just handed out.
            if (m_host.seekWaiting())
                break;
        }
        publishCount();
    }
    if (gotNone) {
        if (lastStatus == 1) {
            m_videoDecodeEOF = true;
        } else if (lastStatus != 0 && lastStatus != 2) {
            const QString error = QString::fromUtf8(ffcore_last_error(core));
            if (!error.isEmpty()) {
                m_videoDecodeEOF = true;
                m_host.decodeFailed(coreFailure(core), error);
            } else {
                playerDiagLog(QStringLiteral("视频取帧报错但错误串为空 → 按暂无数据重试（换链重开中间态）"));
            }
        }
    }
    if (!m_videoIsHW && ffcore_last_frame_is_hw(core)) {
        m_videoIsHW = true;
        playerDiagLog(QStringLiteral("video decode = 硬件解码"));
    }
    if (appended)
        drain();
}

void FFVideoPump::drain()
{
    if (m_host.cancelled() || !m_layer->isReadyForMoreMediaData())
        return;
    while (!m_videoQueue.empty()) {
        QueuedFrame frame = std::move(m_videoQueue.front());
        m_videoQueue.erase(m_videoQueue.begin());
        publishCount();
        enqueue(std::move(frame));
        if (!m_layer->isReadyForMoreMediaData())
            return;
    }
    if (m_videoDecodeEOF) {
        m_layer->stopRequestingMediaData(m_queue);
        m_host.videoEnded(m_lastVideoPts);
    }
}

void FFVideoPump::enqueue(QueuedFrame frame)
{
    const std::pair<int, int> size{frame.picture.width(), frame.picture.height()};
    if (size.first <= 0 || size.second <= 0)
        return;
    if (size != m_formatSize) {
        m_formatSize = size;
        std::lock_guard lock(m_pixelSizeLock);
        m_videoPixelSize = size;
    }
    FFDisplaySample sample;
    sample.pts = FFTimebase::ticks(frame.time);
    if (frame.color.mode != 0) {
        // HDR: the GPU maps it through the table of its colour record.
        if (!m_toneMapperTried) {
            m_toneMapperTried = true;
            m_toneMapper = HDRToneMapper::create();
        }
        if (m_toneMapper && frame.picture->plane_count >= 2)
            sample.toneMap = m_toneMapper->lookupTable(frame.color, PictureConversion::bitDepth(*frame.picture.get()));
        if (!sample.toneMap && !m_unmappedHDRReported) {
            m_unmappedHDRReported = true;
            m_host.unmappedHDRPicture();
        }
    }
    sample.picture = std::move(frame.picture);
    if (!m_firstFrameSent || m_host.awaitingSeek())
        ffcore_phase("picture handed to the layer t=%.3f", frame.time);
    m_layer->enqueue(std::move(sample));
    m_lastVideoPts = std::max(m_lastVideoPts, frame.time);
    m_bufferedVideoPts = std::max(m_bufferedVideoPts.load(), m_lastVideoPts);
    if (!m_firstFrameSent) {
        m_firstFrameSent = true;
        m_host.firstPictureShown(frame.time);
    }
    m_host.pictureShown();
}

} // namespace czk
