#include "ffcore/session/FFSessionPrivate.h"

#include "ffcore/open/FFDecoderThreads.h"
#include "ffcore/video/FFDolbyVisionRpu.h"
#include "ffcore/video/FFHardware.h"
#include "ffcore/video/FFPixelBufferPool.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <system_error>
#include <thread>

namespace {

constexpr int kHwFlushRetries = 3;
constexpr int kHwStallSends = 60;
constexpr int kZeroDimLimit = 120;
constexpr double kPrerollTolerance = 0.01;

const float kFixedLmsToRgb[3][3] = {
    {3.06441879f, -2.16597676f, 0.10155818f},
    {-0.65612108f, 1.78554118f, -0.12943749f},
    {0.01736321f, -0.04725154f, 1.03004253f},
};

std::atomic<bool> g_colourDiagPrinted{false};

float sigScale(int bd)
{
    if (bd <= 8)
        return 1.0f;
    return static_cast<float>(65535.0 / ((std::ldexp(1.0, bd) - 1.0) * std::ldexp(1.0, 16 - bd)));
}

float pqInverseEotf(double l)
{
    if (!(l > 0))
        return 0;
    const double m1 = 0.1593017578125, m2 = 78.84375, c1 = 0.8359375, c2 = 18.8515625, c3 = 18.6875;
    const double p = std::pow(l, m1);
    return static_cast<float>(std::pow((c1 + c2 * p) / (1 + c3 * p), m2));
}

bool isHdrSignal(int trc, int primaries)
{
    return trc == AVCOL_TRC_SMPTE2084 || trc == AVCOL_TRC_ARIB_STD_B67 || primaries == AVCOL_PRI_BT2020;
}

void fillDolbyVision(FFVideoColor *c, const AVDOVIMetadata *md, int bd)
{
    const AVDOVIRpuDataHeader *hdr = av_dovi_get_header(md);
    const AVDOVIDataMapping *map = av_dovi_get_mapping(md);
    const AVDOVIColorMetadata *col = av_dovi_get_color(md);
    c->mode = 2;
    const int bl = hdr->bl_bit_depth ? hdr->bl_bit_depth : bd;
    c->sig_scale = sigScale(bl);
    const float s = static_cast<float>(std::ldexp(1.0, -static_cast<int>(hdr->coef_log2_denom)));
    const float range = static_cast<float>(std::ldexp(1.0, bl) - 1.0);
    for (int i = 0; i < 9; ++i)
        c->nonlinear[i] = static_cast<float>(av_q2d(col->ycc_to_rgb_matrix[i]));
    for (int i = 0; i < 3; ++i)
        c->nl_offset[i] = static_cast<float>(av_q2d(col->ycc_to_rgb_offset[i]));
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            double sum = 0;
            for (int k = 0; k < 3; ++k)
                sum += kFixedLmsToRgb[i][k] * av_q2d(col->rgb_to_lms_matrix[k * 3 + j]);
            c->lms2rgb[i * 3 + j] = static_cast<float>(sum);
        }
    }
    for (int comp = 0; comp < 3; ++comp) {
        const AVDOVIReshapingCurve &src = map->curves[comp];
        FFReshapeCurve &dst = c->curve[comp];
        if (src.num_pivots < 2) {
            dst = FFReshapeCurve{};
            continue;
        }
        const int pivots = src.num_pivots > 9 ? 9 : src.num_pivots;
        dst.num_pivots = pivots;
        for (int k = 0; k < pivots; ++k)
            dst.pivots[k] = static_cast<float>(src.pivots[k]) / range;
        dst.lo = dst.pivots[0];
        dst.hi = dst.pivots[pivots - 1];
        for (int p = 0; p < pivots - 1 && p < 8; ++p) {
            dst.method[p] = src.mapping_idc[p] == AV_DOVI_MAPPING_MMR ? 1 : 0;
            if (dst.method[p] == 0) {
                for (int k = 0; k < 3; ++k)
                    dst.poly[p][k] = k <= src.poly_order[p] ? static_cast<float>(src.poly_coef[p][k]) * s : 0.0f;
            } else {
                dst.mmr_order[p] = src.mmr_order[p];
                dst.mmr_const[p] = static_cast<float>(src.mmr_constant[p]) * s;
                for (int o = 0; o < src.mmr_order[p] && o < 3; ++o) {
                    for (int k = 0; k < 7; ++k)
                        dst.mmr_coef[p][o][k] = static_cast<float>(src.mmr_coef[p][o][k]) * s;
                }
            }
        }
    }
    c->src_min_pq = static_cast<float>(col->source_min_pq) / 4095.0f;
    if (col->source_max_pq)
        c->src_peak_pq = static_cast<float>(col->source_max_pq) / 4095.0f;
}

int frameBitDepth(const AVFrame *frame)
{
    const AVPixFmtDescriptor *desc = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(frame->format));
    return desc && desc->comp[0].depth > 0 ? desc->comp[0].depth : 8;
}

void fillColour(FFVideoColor *c, const AVFrame *frame, int bd)
{
    c->mode = 0;
    c->trc = frame->color_trc;
    c->l2_slope = 1;
    c->l2_offset = 0;
    c->l2_power = 1;
    c->src_peak_pq = 0;
    c->sig_scale = sigScale(bd);

    FFDoviExtBlocks ext;
    bool parsed = false;
    const AVFrameSideData *rpu = av_frame_get_side_data(frame, AV_FRAME_DATA_DOVI_RPU_BUFFER);
    const AVFrameSideData *dovi = av_frame_get_side_data(frame, AV_FRAME_DATA_DOVI_METADATA);
    if (dovi) {
        fillDolbyVision(c, reinterpret_cast<const AVDOVIMetadata *>(dovi->data), bd);
        if (rpu)
            parsed = ffcore_parse_dovi_ext_blocks(rpu->data, rpu->size, &ext);
        if (parsed && ext.has_l1) {
            c->src_peak_pq = static_cast<float>(ext.l1.max_pq) / 4095.0f;
            c->src_min_pq = static_cast<float>(ext.l1.min_pq) / 4095.0f;
        }
    }
    if (c->mode == 0 && isHdrSignal(frame->color_trc, frame->color_primaries)) {
        c->mode = 1;
        const AVFrameSideData *cll = av_frame_get_side_data(frame, AV_FRAME_DATA_CONTENT_LIGHT_LEVEL);
        if (cll) {
            const auto *light = reinterpret_cast<const AVContentLightMetadata *>(cll->data);
            if (light->MaxCLL)
                c->src_peak_pq = pqInverseEotf(light->MaxCLL / 10000.0);
        }
    }

    if (!g_colourDiagPrinted.exchange(true)) {
        if (parsed && ext.has_l2)
            ffcore_diag("L2 target_max_pq=%u slope=%u offset=%u power=%u chroma_w=%u sat_gain=%u ms_w=%d (中性=2048)\n",
                        ext.l2.target_max_pq, ext.l2.trim_slope, ext.l2.trim_offset, ext.l2.trim_power,
                        ext.l2.trim_chroma_weight, ext.l2.trim_saturation_gain, ext.l2.ms_weight);
        ffcore_diag("color mode=%d trc=%d bd=%d sig_scale=%.5f peak_pq=%.3f min_pq=%.3f dv_pivots=%d/%d/%d rpu_buf=%d parsed_md=%d L2=%d L8=%d\n",
                    c->mode, c->trc, bd, c->sig_scale, c->src_peak_pq, c->src_min_pq, c->curve[0].num_pivots,
                    c->curve[1].num_pivots, c->curve[2].num_pivots, rpu ? 1 : 0, dovi ? 1 : 0,
                    parsed && ext.has_l2 ? 1 : 0, parsed && ext.has_l8 ? 1 : 0);
    }
}

void attachColour(FFPixelBuffer *b, const AVFrame *frame)
{
    switch (frame->color_primaries) {
    case AVCOL_PRI_BT709: b->primaries = FF_PRIMARIES_ITU_R_709_2; break;
    case AVCOL_PRI_BT470BG: b->primaries = FF_PRIMARIES_EBU_3213; break;
    case AVCOL_PRI_SMPTE170M:
    case AVCOL_PRI_SMPTE240M: b->primaries = FF_PRIMARIES_SMPTE_C; break;
    case AVCOL_PRI_BT2020: b->primaries = FF_PRIMARIES_ITU_R_2020; break;
    default: break;
    }
    switch (frame->color_trc) {
    case AVCOL_TRC_BT709:
    case AVCOL_TRC_SMPTE170M: b->transfer = FF_TRANSFER_ITU_R_709_2; break;
    case AVCOL_TRC_BT2020_10:
    case AVCOL_TRC_BT2020_12: b->transfer = FF_TRANSFER_ITU_R_2020; break;
    case AVCOL_TRC_SMPTE2084: b->transfer = FF_TRANSFER_SMPTE_ST_2084_PQ; break;
    case AVCOL_TRC_ARIB_STD_B67: b->transfer = FF_TRANSFER_ITU_R_2100_HLG; break;
    default: break;
    }
    switch (frame->colorspace) {
    case AVCOL_SPC_BT709: b->matrix = FF_MATRIX_ITU_R_709_2; break;
    case AVCOL_SPC_BT470BG:
    case AVCOL_SPC_SMPTE170M: b->matrix = FF_MATRIX_ITU_R_601_4; break;
    case AVCOL_SPC_BT2020_NCL:
    case AVCOL_SPC_BT2020_CL: b->matrix = FF_MATRIX_ITU_R_2020; break;
    default: break;
    }
}

void copyRows(uint8_t *dst, int dstStride, const uint8_t *src, int srcStride, int rowBytes, int rows)
{
    for (int y = 0; y < rows; ++y)
        std::memcpy(dst + static_cast<ptrdiff_t>(y) * dstStride, src + static_cast<ptrdiff_t>(y) * srcStride,
                    static_cast<size_t>(rowBytes));
}

// 8-bit 4:2:0 planes into NV12: the luma copied unless the buffer shares it, Cb and Cr
// interleaved.
void planarToNV12(const AVFrame *frame, FFPixelBuffer *b, bool lumaShared)
{
    if (!lumaShared)
        copyRows(b->planes[0], b->strides[0], frame->data[0], frame->linesize[0], frame->width, frame->height);
    const int chromaWidth = (frame->width + 1) / 2, chromaHeight = (frame->height + 1) / 2;
    for (int y = 0; y < chromaHeight; ++y) {
        uint8_t *dst = b->planes[1] + static_cast<ptrdiff_t>(y) * b->strides[1];
        const uint8_t *u = frame->data[1] + static_cast<ptrdiff_t>(y) * frame->linesize[1];
        const uint8_t *v = frame->data[2] + static_cast<ptrdiff_t>(y) * frame->linesize[2];
        for (int x = 0; x < chromaWidth; ++x) {
            dst[2 * x] = u[x];
            dst[2 * x + 1] = v[x];
        }
    }
}

void dropFrameBuffer(void *hold)
{
    auto *buffer = static_cast<AVBufferRef *>(hold);
    av_buffer_unref(&buffer);
}

// Where the frame's luma is already what the buffer holds (the same format, or 8-bit 4:2:0
// planes for NV12), the buffer shows the decoder's plane itself, kept by a reference, instead
// of a copy of it. False when it cannot (another layout, rows stored bottom up).
bool shareLuma(const AVFrame *frame, FFPixelBuffer *b, AVPixelFormat out)
{
    const auto in = static_cast<AVPixelFormat>(frame->format);
    if (!(in == out || (in == AV_PIX_FMT_YUV420P && out == AV_PIX_FMT_NV12)) || frame->linesize[0] <= 0)
        return false;
    AVBufferRef *plane = av_frame_get_plane_buffer(const_cast<AVFrame *>(frame), 0);
    AVBufferRef *hold = plane ? av_buffer_ref(plane) : nullptr;
    if (!hold)
        return false;
    ffcore_pixbuf_borrow_first_plane(b, frame->data[0], frame->linesize[0], hold, &dropFrameBuffer);
    return true;
}

// The decoders' usual layouts go straight into the buffer: the bi-planar format the display
// takes is copied as it is, 8-bit 4:2:0 planes are interleaved; a luma plane the buffer shares
// is not copied. False for every other layout, which the scaler converts.
bool copyPlanes(const AVFrame *frame, FFPixelBuffer *b, AVPixelFormat out)
{
    const auto in = static_cast<AVPixelFormat>(frame->format);
    const int chromaHeight = (frame->height + 1) / 2;
    const int bytes = out == AV_PIX_FMT_P010LE ? 2 : 1;
    if (in == out) {
        if (!shareLuma(frame, b, out))
            copyRows(b->planes[0], b->strides[0], frame->data[0], frame->linesize[0], frame->width * bytes, frame->height);
        copyRows(b->planes[1], b->strides[1], frame->data[1], frame->linesize[1], (frame->width + 1) / 2 * 2 * bytes,
                 chromaHeight);
        return true;
    }
    if (in == AV_PIX_FMT_YUV420P && out == AV_PIX_FMT_NV12) {
        planarToNV12(frame, b, shareLuma(frame, b, out));
        return true;
    }
    return false;
}

void dropFrame(void *hold)
{
    auto *frame = static_cast<AVFrame *>(hold);
    av_frame_free(&frame);
}

// 10-bit 4:2:0 planes as the software decoders give them stay behind the P010 buffer as they
// are, held by a reference to the frame instead of a copy: the buffer's P010 planes are written
// only when a holder locks it, and the renderers convert the decoder's planes themselves. False
// when the frame cannot be held so (another layout, rows stored bottom up, no memory).
bool deferTenBitPlanes(const AVFrame *frame, FFPixelBuffer *b)
{
    if (frame->format != AV_PIX_FMT_YUV420P10LE || frame->linesize[0] <= 0 || frame->linesize[1] <= 0 || frame->linesize[2] <= 0)
        return false;
    AVFrame *hold = av_frame_clone(frame);
    if (!hold)
        return false;
    const uint8_t *const planes[3] = {hold->data[0], hold->data[1], hold->data[2]};
    const int32_t strides[3] = {hold->linesize[0], hold->linesize[1], hold->linesize[2]};
    ffcore_pixbuf_defer_planar10(b, planes, strides, hold, &dropFrame);
    return true;
}

// Converts a software frame into a pooled NV12 or P010 buffer (a P010 one holding the decoder's
// 10-bit planes until it is locked); NULL with last_error set.
FFPixelBuffer *toPooledBuffer(FFSession *s, const AVFrame *frame)
{
    const bool tenBit = isHdrSignal(frame->color_trc, frame->color_primaries);
    const uint32_t format = tenBit ? FF_PIXFMT_P010 : FF_PIXFMT_NV12;
    const AVPixelFormat avFormat = tenBit ? AV_PIX_FMT_P010LE : AV_PIX_FMT_NV12;
    if (!s->pixbuf_pool || s->pool_width != frame->width || s->pool_height != frame->height || s->pool_format != format) {
        ffcore_pool_release(s->pixbuf_pool);
        s->pixbuf_pool = ffcore_pool_create(format, frame->width, frame->height);
        if (!s->pixbuf_pool) {
            s->pool_width = s->pool_height = 0;
            s->pool_format = 0;
            ffcore_set_error_text(s, FF_FAILURE_OTHER, "CVPixelBufferPoolCreate %d (%dx%d fmt=0x%08x)", AVERROR(ENOMEM), frame->width,
                                  frame->height, format);
            return nullptr;
        }
        s->pool_width = frame->width;
        s->pool_height = frame->height;
        s->pool_format = format;
    }
    FFPixelBuffer *b = ffcore_pool_get(s->pixbuf_pool);
    if (!b) {
        ffcore_set_error_text(s, FF_FAILURE_OTHER, "PoolCreatePixelBuffer %d", AVERROR(ENOMEM));
        return nullptr;
    }
    if ((tenBit && deferTenBitPlanes(frame, b)) || copyPlanes(frame, b, avFormat)) {
        attachColour(b, frame);
        return b;
    }
    s->sws = sws_getCachedContext(s->sws, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                                  frame->width, frame->height, avFormat, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!s->sws) {
        ffcore_pixbuf_release(b);
        ffcore_set_error_text(s, FF_FAILURE_OTHER, "sws ctx null");
        return nullptr;
    }
    uint8_t *dst[4] = {b->planes[0], b->planes[1], nullptr, nullptr};
    int strides[4] = {b->strides[0], b->strides[1], 0, 0};
    sws_scale(s->sws, frame->data, frame->linesize, 0, frame->height, dst, strides);
    attachColour(b, frame);
    return b;
}

int receiveFrame(FFSession *s, AVFrame *frame)
{
    if (s->hw_device && !s->software_only)
        return ffcore_hw_backend()->receive_frame(s->video_dec, frame);
    return avcodec_receive_frame(s->video_dec, frame);
}

// The caller has newer work for the decoder than this read (ffcore_set_read_break_callback).
bool readBroken(FFSession *s)
{
    return s->read_break_cb && s->read_break_cb(s->read_break_user) != 0;
}

void sendEndOfStream(FFSession *s)
{
    s->video_eof_sent = 1;
    avcodec_send_packet(s->video_dec, nullptr);
}

// What the first picture's decoder keeps to hand to the frame threads: beyond this (a stream
// that starts far from a key frame), it decodes the medium on its own.
constexpr size_t kFirstPictureMostPackets = 600;
constexpr int64_t kFirstPictureMostBytes = int64_t(64) << 20;

void dropFirstPackets(FFSession *s)
{
    for (AVPacket *pkt : s->video_first_packets)
        av_packet_free(&pkt);
    s->video_first_packets.clear();
    s->video_first_bytes = 0;
    s->video_first_given = 0;
}

} // namespace

// A software decoder on frame threads for the stream of these parameters, or NULL. Runs on the
// opener's thread; touches nothing of the session.
static AVCodecContext *openFrameThreadedDecoder(const AVCodecParameters *par, AVRational timeBase, int threads)
{
    const AVCodec *codec = par ? avcodec_find_decoder(par->codec_id) : nullptr;
    AVCodecContext *ctx = codec ? avcodec_alloc_context3(codec) : nullptr;
    if (!ctx || avcodec_parameters_to_context(ctx, par) < 0) {
        avcodec_free_context(&ctx);
        return nullptr;
    }
    ctx->pkt_timebase = timeBase;
    ffcore_use_decoder_threads(ctx, threads);
    if (avcodec_open2(ctx, codec, nullptr) < 0)
        avcodec_free_context(&ctx);
    return ctx;
}

// The first picture of a medium comes soonest from a decoder without frame threads (each frame
// thread must hold a packet before the first picture comes out); steady playback wants them.
// The session decodes on the first kind until its first picture, keeping what it sends, while
// a frame-threaded decoder is opened beside it; that one then takes over, given those packets,
// and passes over the pictures the first one gave.
int ffcore_send_video_packet(FFSession *s, AVPacket *pkt)
{
    if (s->video_first) {
        AVPacket *copy = av_packet_clone(pkt);
        if (copy && s->video_first_packets.size() < kFirstPictureMostPackets
            && s->video_first_bytes + copy->size <= kFirstPictureMostBytes) {
            s->video_first_packets.push_back(copy);
            s->video_first_bytes += copy->size;
        } else {
            // Too much to send again: this decoder goes on alone.
            av_packet_free(&copy);
            ffcore_drop_first_picture_state(s);
        }
    }
    return avcodec_send_packet(s->video_dec, pkt);
}

static std::atomic<bool> g_openerHeld{false};

void ffcore_hold_frame_threads_for_tests(bool held)
{
    g_openerHeld.store(held);
}

bool ffcore_frame_threads_ready_for_tests(FFSession *s)
{
    return s && (s->video_threaded_ready.load(std::memory_order_acquire) || !s->video_first);
}

void ffcore_start_frame_threads(FFSession *s)
{
    if (!s->video_first || s->video_threaded_opener.joinable() || s->video_threaded_ready.load())
        return;
    try {
        s->video_threaded_opener = std::thread([s] {
            while (g_openerHeld.load())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            s->video_threaded = openFrameThreadedDecoder(s->video_par, s->video_time_base, s->steady_threads);
            ffcore_phase("frame threads opened");
            s->video_threaded_ready.store(1, std::memory_order_release);
        });
    } catch (const std::system_error &) {
        // No thread to spare: opened where it is first needed.
        s->video_threaded = openFrameThreadedDecoder(s->video_par, s->video_time_base, s->steady_threads);
        s->video_threaded_ready.store(1, std::memory_order_release);
    }
}

// The opener's decoder (NULL when it could not open one), once it has finished.
static AVCodecContext *takeFrameThreadedDecoder(FFSession *s)
{
    if (s->video_threaded_opener.joinable())
        s->video_threaded_opener.join();
    AVCodecContext *ctx = s->video_threaded;
    s->video_threaded = nullptr;
    s->video_threaded_ready.store(0);
    return ctx;
}

void ffcore_drop_first_picture_state(FFSession *s)
{
    AVCodecContext *unused = takeFrameThreadedDecoder(s);
    avcodec_free_context(&unused);
    dropFirstPackets(s);
    avcodec_parameters_free(&s->video_par);
    s->video_first = 0;
    s->video_drop_frames = 0;
}

void ffcore_restart_first_picture_decoder(FFSession *s)
{
    dropFirstPackets(s);
    s->video_first = kFFFirstDecoding;
    ffcore_start_frame_threads(s);
}

bool ffcore_end_first_picture_decoder(FFSession *s, bool replay, bool wait)
{
    if (!s->video_first)
        return true;
    ffcore_start_frame_threads(s);
    if (!wait && !s->video_threaded_ready.load(std::memory_order_acquire))
        return false;
    AVCodecContext *threaded = takeFrameThreadedDecoder(s);
    avcodec_parameters_free(&s->video_par);
    s->video_first = 0;
    if (!threaded) {
        dropFirstPackets(s);
        return true;
    }
    // The first decoder gave its pictures for these packets (one, or more when a seek's preroll
    // passed over some); the frame threads, which hold pictures back longer, give at most those
    // for them, taken out here when a packet waits for one (more packets than threads: a stream
    // whose pictures come out of order, or few cores) and passed over as already handled.
    int given = 0;
    if (replay) {
        given = s->video_first_given;
        for (AVPacket *pkt : s->video_first_packets) {
            int r = avcodec_send_packet(threaded, pkt);
            while (r == AVERROR(EAGAIN) && avcodec_receive_frame(threaded, s->video_frame) == 0) {
                av_frame_unref(s->video_frame);
                given = std::max(0, given - 1);
                r = avcodec_send_packet(threaded, pkt);
            }
            if (r < 0)
                ffcore_set_error(s, "v send(first)", r);
        }
        // The end of the stream, sent to the first decoder, is not sent on here: the last
        // packet may still wait in the frame threads' input (their output was full), and an end
        // sent then would be taken before it, losing its picture. The read sends it again, as it
        // did to the first decoder, once a receive finds the decoder holding nothing more.
        s->video_eof_sent = 0;
    }
    ffcore_phase("frame threads took over (%d packets given again)", replay ? int(s->video_first_packets.size()) : 0);
    dropFirstPackets(s);
    avcodec_free_context(&s->video_dec);
    s->video_dec = threaded;
    s->video_decoders_opened++;
    s->video_drop_frames = given;
    return true;
}

int ffcore_fallback_to_software(FFSession *s)
{
    if (s->video_index < 0 || !s->fmt)
        return -1;
    ffcore_take_demux_lock(s);
    const AVStream *st = s->fmt->streams[s->video_index];
    const AVCodec *codec = avcodec_find_decoder(st->codecpar->codec_id);
    int r = -1;
    AVCodecContext *ctx = codec ? avcodec_alloc_context3(codec) : nullptr;
    if (!codec) {
        r = -1;
    } else if (!ctx) {
        r = AVERROR(ENOMEM);
    } else if (avcodec_parameters_to_context(ctx, st->codecpar) < 0) {
        avcodec_free_context(&ctx);
    } else {
        ctx->pkt_timebase = st->time_base;
        ffcore_use_decoder_threads(ctx, s->steady_threads);
        if (avcodec_open2(ctx, codec, nullptr) < 0) {
            avcodec_free_context(&ctx);
        } else {
            avcodec_free_context(&s->video_dec);
            av_buffer_unref(&s->hw_device);
            s->video_dec = ctx;
            s->video_decoders_opened++;
            s->software_only = 1;
            s->sent_without_frame = 0;
            r = 0;
        }
    }
    ffcore_release_demux_lock(s);
    if (r == 0)
        ffcore_diag("硬件解码卡死 → 回退纯软解（下个关键帧接上）\n");
    return r;
}

// Hardware stall guard: the 61st send in a row without a frame gives up on the device.
static void countHardwareSend(FFSession *s)
{
    if (s->hw_device && !s->software_only && ++s->sent_without_frame > kHwStallSends)
        ffcore_fallback_to_software(s);
}

extern "C" FFPixelBuffer *ffcore_read_video_frame(FFSession *s, double *time, int *status, FFVideoColor *color)
{
    if (status)
        *status = -1;
    if (color)
        *color = FFVideoColor{};
    if (!s || s->video_index < 0 || !s->video_dec)
        return nullptr;
    if (!s->fmt) {
        if (s->reader_running) {
            int err;
            {
                std::lock_guard<std::mutex> guard(s->queue_lock);
                err = s->reader_error;
            }
            if (err < 0)
                ffcore_set_error(s, "v read(reader)", err);
            else if (status)
                *status = 2;
        }
        return nullptr;
    }

    AVFrame *frame = s->video_frame;
    for (;;) {
        if (readBroken(s)) {
            // A seek waits: what this read would decode (or give the frame threads again) the
            // seek flushes, and the frame threads, if ready, take over at the seek itself.
            if (status)
                *status = 2;
            return nullptr;
        }
        if (s->video_first && s->video_threaded_ready.load(std::memory_order_acquire)) {
            // The frame threads, opened beside the first decoder since its first picture (or a
            // seek), are ready: they take over, given what it was sent so far (it gave no more
            // pictures for those packets than they will). Until then the first decoder goes on:
            // no read waits for them.
            ffcore_end_first_picture_decoder(s, true, true);
        }
        int r = receiveFrame(s, frame);
        if (r == AVERROR_EXTERNAL && s->hw_device && !s->software_only) {
            s->vt_error_retries++;
            if (s->vt_error_retries <= kHwFlushRetries) {
                avcodec_flush_buffers(s->video_dec);
                ffcore_diag("VT receive 报错 %d → flush 重试(%d/3)\n", r, s->vt_error_retries);
                continue;
            }
            if (ffcore_fallback_to_software(s) == 0) {
                s->vt_error_retries = 0;
                ffcore_diag("VT receive 连续报错 → 回退软解\n");
                continue;
            }
        }
        if (r == AVERROR_EOF) {
            ffcore_picture_arrived(s);
            if (status)
                *status = 1;
            return nullptr;
        }
        if (r == AVERROR_INVALIDDATA && s->video_dec->active_thread_type == FF_THREAD_FRAME) {
            // Decoding on several threads, a damaged packet is reported here rather than when
            // it was sent; it is passed over as it is then.
            ffcore_set_error(s, "v send(q)", r);
            continue;
        }
        if (r < 0 && r != AVERROR(EAGAIN)) {
            ffcore_set_error(s, "v receive", r);
            return nullptr;
        }
        if (r == AVERROR(EAGAIN)) {
            if (s->video_eof_sent) {
                ffcore_picture_arrived(s);
                if (status)
                    *status = 1;
                return nullptr;
            }
            AVPacket *pkt = ffcore_pop_packet(s, &s->video_queue);
            if (!pkt && !s->reader_running) {
                const int d = ffcore_demux_one(s, true);
                if (d == AVERROR_EOF) {
                    sendEndOfStream(s);
                } else if (d < 0) {
                    ffcore_set_error(s, "v read_frame", d);
                    return nullptr;
                } else if (d == 0) {
                    // A packet went straight to the decoder: the stall guard counts it too.
                    countHardwareSend(s);
                }
                continue;
            }
            if (!pkt) {
                int eof, err;
                bool arrived;
                {
                    std::lock_guard<std::mutex> guard(s->queue_lock);
                    eof = s->input_eof;
                    err = s->reader_error;
                    // Looked at again under the lock: a packet queued since the pop is taken now,
                    // else the reader calls back when one comes.
                    arrived = s->video_queue.count > 0;
                    if (!arrived && !eof && err >= 0)
                        s->video_packet_waited = 1;
                }
                if (arrived)
                    continue;
                if (err < 0) {
                    ffcore_set_error(s, "v read(reader)", err);
                    return nullptr;
                }
                if (!eof) {
                    if (s->phase_marks.load())
                        ffcore_phase("no video packet queued");
                    if (status)
                        *status = 2;
                    return nullptr;
                }
                sendEndOfStream(s);
                continue;
            }
            if (s->phase_marks.load()) {
                // Timed by the decoder's time base: the input is the reader's, which may be
                // closing it for a reopen at this moment.
                const int64_t pts = pkt->dts != AV_NOPTS_VALUE ? pkt->dts : pkt->pts;
                ffcore_phase("video packet sent t=%.3f",
                             pts == AV_NOPTS_VALUE ? NAN : static_cast<double>(pts) * av_q2d(s->video_dec->pkt_timebase));
            }
            const int sr = ffcore_send_video_packet(s, pkt);
            if (sr < 0 && sr != AVERROR(EAGAIN))
                ffcore_set_error(s, "v send(q)", sr);
            av_packet_free(&pkt);
            countHardwareSend(s);
            continue;
        }

        // A frame.
        s->sent_without_frame = 0;
        s->vt_error_retries = 0;
        if (s->video_first) {
            // The first picture: the frame threads, started now, take over once they are ready.
            s->video_first_given++;
            s->video_first = kFFFirstPictureOut;
            ffcore_start_frame_threads(s);
        } else if (s->video_drop_frames > 0) {
            // Given again to the frame threads: already shown.
            s->video_drop_frames--;
            av_frame_unref(frame);
            continue;
        }
        const int64_t ts = frame->best_effort_timestamp;
        const double t = ts == AV_NOPTS_VALUE ? NAN
                                              : static_cast<double>(ts) * av_q2d(s->video_dec->pkt_timebase) - s->start_offset;
        if (s->phase_marks.load())
            ffcore_phase("picture decoded t=%.3f", t);
        if (!std::isnan(s->video_skip_until)) {
            if (t < s->video_skip_until - kPrerollTolerance) {
                av_frame_unref(frame);
                continue;
            }
            s->video_skip_until = NAN;
        }
        if (frame->width <= 0 || frame->height <= 0) {
            s->zero_dim_frames++;
            ffcore_diag("跳过无尺寸帧 %dx%d format=%d pts=%.3f (连续第%d)\n", frame->width, frame->height, frame->format, t,
                        s->zero_dim_frames);
            av_frame_unref(frame);
            if (s->zero_dim_frames >= kZeroDimLimit) {
                ffcore_set_error_text(s, FF_FAILURE_OTHER, "decoder emitted %d zero-dim frames", kZeroDimLimit);
                return nullptr;
            }
            continue;
        }
        s->zero_dim_frames = 0;

        FFPixelBuffer *result = nullptr;
        const FFHwBackend *hw = ffcore_hw_backend();
        if (frame->format == hw->hw_format && frame->hw_frames_ctx) {
            // Hardware surfaces are downloaded once; the display draws from memory here.
            s->last_frame_hw = 1;
            AVFrame *sw = av_frame_alloc();
            if (sw && av_hwframe_transfer_data(sw, frame, 0) >= 0) {
                av_frame_copy_props(sw, frame);
                if (color)
                    fillColour(color, frame, sw->format == AV_PIX_FMT_P010LE ? 10 : 8);
                result = toPooledBuffer(s, sw);
            } else {
                ffcore_set_error_text(s, FF_FAILURE_OTHER, "hw frame transfer failed");
            }
            av_frame_free(&sw);
        } else {
            s->last_frame_hw = 0;
            if (color)
                fillColour(color, frame, frameBitDepth(frame));
            result = toPooledBuffer(s, frame);
        }
        if (time)
            *time = std::isnan(t) ? NAN : (t > 0 ? t : 0);
        if (s->phase_marks.exchange(0))
            ffcore_phase("picture out t=%.3f", t);
        av_frame_unref(frame);
        ffcore_picture_arrived(s);
        if (status)
            *status = result ? 0 : -1;
        return result;
    }
}
