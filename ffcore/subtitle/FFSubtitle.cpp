/*
 * Lists a session's subtitle streams, switches between them and turns queued subtitle packets into
 * timed cues, which carry either text or a picture. A selection has to succeed before a read gives
 * anything, since it opens the decoder and lets the demuxer deliver that stream. A read then pops
 * packets one after another, inflating, decoding and timing them, until one yields a cue or the
 * queue is empty. Cues with ASS rectangles try libass first, plain text second and bitmap painting
 * last. The libass objects are built at the first such cue and dropped at a switch of stream.
 */
#include "ffcore/session/FFSessionPrivate.h"
#include "ffcore/support/FFStreams.h"

#include "ffcore/external/FFSubtitlePaint.h"
#include "ffcore/subtitle/FFSubtitleInflate.h"

extern "C" {
#include <ass/ass.h>
}

#include <atomic>
#include <cmath>
#include <cstring>
#include <string>

namespace {

// Bound on a cue's text in bytes: collectText keeps the text below it, so with the terminating
// zero at most 2046 bytes are copied.
constexpr int kTextLimit = 2046;
constexpr int kDefaultCanvasWidth = 1920;
constexpr int kDefaultCanvasHeight = 1080;
constexpr int kDecodeDiagCount = 8;

// Shared by all sessions of the process, so only the first eight decodes overall are logged, not
// eight for each stream.
std::atomic<int> g_decodeDiag{0};

// Takes the place of libass's default handler, which would print its messages to stderr.
void assLogSink(int, const char *, va_list, void *) {}

// The Text field of an ASS event line ("ReadOrder,Layer,Style,Name,MarginL,MarginR,
// MarginV,Effect,Text"), with its hard line breaks as line feeds.
std::string assEventText(const char *line)
{
    const char *p = line;
    // Eight commas are passed and no more, so commas in the text survive:
    // "0,0,Default,,0,0,0,,Hello, world" gives "Hello, world". A line with fewer commas sets p to
    // null and is then taken whole.
    for (int commas = 0; commas < 8 && p; ++commas) {
        p = strchr(p, ',');
        if (p)
            ++p;
    }
    std::string text = p ? p : line;
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // Both \N and \n count as breaks; any other backslash sequence, override tags in braces
        // included, stays in the text as it is.
        if (text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == 'N' || text[i + 1] == 'n')) {
            out.push_back('\n');
            ++i;
        } else {
            out.push_back(text[i]);
        }
    }
    while (!out.empty() && (out.back() == '\r' || out.back() == '\n'))
        out.pop_back();
    return out;
}

// Each side falls back on its own, so there is a usable canvas without a video decoder or before
// its size is known.
void videoSize(FFSession *s, int *w, int *h)
{
    *w = s->video_dec && s->video_dec->width > 0 ? s->video_dec->width : kDefaultCanvasWidth;
    *h = s->video_dec && s->video_dec->height > 0 ? s->video_dec->height : kDefaultCanvasHeight;
}

bool ensureAss(FFSession *s)
{
    // The track is created last, so having one means that the library and the renderer exist too.
    // A failure on the way frees what was built, and the next cue tries again from nothing.
    if (s->ass_track)
        return true;
    s->ass_library = ass_library_init();
    if (!s->ass_library)
        return false;
    ass_set_message_cb(s->ass_library, assLogSink, nullptr);
    s->ass_renderer = ass_renderer_init(s->ass_library);
    if (!s->ass_renderer) {
        ffcore_free_ass(s);
        return false;
    }
    ass_set_fonts(s->ass_renderer, nullptr, "Sans", ASS_FONTPROVIDER_FONTCONFIG, nullptr, 1);
    s->ass_track = ass_new_track(s->ass_library);
    if (!s->ass_track) {
        ffcore_free_ass(s);
        return false;
    }
    // The extradata holds the script's header with its styles, which the events name; it has to be
    // in the track before the first event is added.
    if (s->subtitle_dec->extradata && s->subtitle_dec->extradata_size > 0)
        ass_process_codec_private(s->ass_track, reinterpret_cast<char *>(s->subtitle_dec->extradata),
                                  s->subtitle_dec->extradata_size);
    return true;
}

// libass path: true when it produced the cue's answer (a picture or an empty image cue).
bool renderWithAss(FFSession *s, const AVSubtitle &sub, FFSubtitleCue *cue, FFPixelBuffer **result)
{
    if (!ensureAss(s))
        return false;
    int w, h;
    videoSize(s, &w, &h);
    // A new renderer always gets its size here, because ffcore_free_ass sets the remembered width
    // and height back to 0.
    if (w != s->ass_width || h != s->ass_height) {
        ass_set_frame_size(s->ass_renderer, w, h);
        s->ass_width = w;
        s->ass_height = h;
    }
    // libass counts in whole milliseconds: a cue from 12.3456 s to 14 s becomes start 12346 and
    // duration 1654.
    const long long startMs = static_cast<long long>(std::llround(cue->start * 1000.0));
    const long long durMs = cue->end > cue->start ? static_cast<long long>(std::llround((cue->end - cue->start) * 1000.0)) : 0;
    for (unsigned i = 0; i < sub.num_rects; ++i) {
        const AVSubtitleRect *rect = sub.rects[i];
        if (rect->type == SUBTITLE_ASS && rect->ass)
            ass_process_chunk(s->ass_track, rect->ass, static_cast<int>(strlen(rect->ass)), startMs, durMs);
    }
    int changed = 0;
    // One still picture is rendered, at the cue's start. The track keeps its earlier events, so
    // one that is still showing at that moment is painted along with the new one.
    ASS_Image *images = ass_render_frame(s->ass_renderer, s->ass_track, startMs, &changed);
    // An event without duration is never visible to libass, so an empty render is then accepted as
    // an empty image cue. With a real duration, an empty render returns false and the caller falls
    // back to text.
    if (images || durMs < 1) {
        cue->is_image = 1;
        *result = images ? ffcore_paint_ass_images(images, s->ass_width, s->ass_height) : nullptr;
        return true;
    }
    return false;
}

bool collectText(const AVSubtitle &sub, FFSubtitleCue *cue)
{
    std::string text;
    bool found = false;
    for (unsigned i = 0; i < sub.num_rects; ++i) {
        const AVSubtitleRect *rect = sub.rects[i];
        std::string line;
        if (rect->type == SUBTITLE_ASS && rect->ass)
            line = assEventText(rect->ass);
        else if (rect->type == SUBTITLE_TEXT && rect->text)
            line = rect->text;
        else
            continue;
        // The extra byte is the line feed between rectangles. With 2000 bytes held, a line of 44
        // still fits (2045), while one of 45 reaches 2046 and ends the collection; lines are never
        // cut in the middle.
        const size_t extra = line.size() + (text.empty() ? 0 : 1);
        if (text.size() + extra >= static_cast<size_t>(kTextLimit))
            break;
        if (!text.empty())
            text.push_back('\n');
        text += line;
        found = true;
    }
    if (!found)
        return false;
    cue->is_image = 0;
    memcpy(cue->text, text.c_str(), text.size() + 1);
    return true;
}

// Bitmap cues are painted on the decoder's canvas, or the video's when it names none.
FFPixelBuffer *paintBitmaps(FFSession *s, const AVSubtitle &sub)
{
    int w = s->subtitle_dec->width, h = s->subtitle_dec->height;
    int vw, vh;
    videoSize(s, &vw, &vh);
    if (w <= 0)
        w = vw;
    if (h <= 0)
        h = vh;
    return ffcore_paint_bitmap_subtitle(sub, w, h);
}

} // namespace

// Works on a half-built set as well, as ensureAss needs. The library goes last because the track
// and the renderer were made from it.
void ffcore_free_ass(FFSession *s)
{
    if (s->ass_track)
        ass_free_track(s->ass_track);
    if (s->ass_renderer)
        ass_renderer_done(s->ass_renderer);
    if (s->ass_library)
        ass_library_done(s->ass_library);
    s->ass_track = nullptr;
    s->ass_renderer = nullptr;
    s->ass_library = nullptr;
    s->ass_width = s->ass_height = 0;
}

extern "C" int ffcore_subtitle_count(FFSession *s)
{
    if (!s)
        return 0;
    AVFormatContext *fmt = ffcore_lock_format(s);
    const int count = ffcore_stream_count(fmt, AVMEDIA_TYPE_SUBTITLE);
    ffcore_unlock_format(s);
    return count;
}

// The index counts subtitle streams only, from 0, while the made-up names count from 1. The buffer
// is written only when 0 is returned, and a name longer than it is cut to length - 1 bytes.
extern "C" int ffcore_subtitle_name(FFSession *s, int index, char *buffer, int length)
{
    if (!s || !buffer || length <= 0)
        return -1;
    AVFormatContext *fmt = ffcore_lock_format(s);
    const int si = fmt ? ffcore_nth_stream(fmt, AVMEDIA_TYPE_SUBTITLE, index) : -1;
    int result = -1;
    if (si >= 0) {
        const char *title = ffcore_stream_tag(fmt->streams[si], "title");
        const char *lang = ffcore_stream_tag(fmt->streams[si], "language");
        const size_t n = static_cast<size_t>(length);
        if (title && lang)
            snprintf(buffer, n, "%s (%s)", title, lang);
        else if (title)
            snprintf(buffer, n, "%s", title);
        else if (lang)
            snprintf(buffer, n, "字幕 %d (%s)", index + 1, lang);
        else
            snprintf(buffer, n, "字幕 %d", index + 1);
        result = 0;
    }
    ffcore_unlock_format(s);
    return result;
}

extern "C" int ffcore_subtitle_is_bitmap(FFSession *s, int index)
{
    if (!s)
        return 0;
    AVFormatContext *fmt = ffcore_lock_format(s);
    const int si = fmt ? ffcore_nth_stream(fmt, AVMEDIA_TYPE_SUBTITLE, index) : -1;
    int result = 0;
    if (si >= 0) {
        const AVCodecID id = fmt->streams[si]->codecpar->codec_id;
        // These codecs carry pictures rather than text; any other codec, or an index without a
        // stream, answers 0.
        result = id == AV_CODEC_ID_DVD_SUBTITLE || id == AV_CODEC_ID_DVB_SUBTITLE || id == AV_CODEC_ID_HDMV_PGS_SUBTITLE
                         || id == AV_CODEC_ID_XSUB
                     ? 1
                     : 0;
    }
    ffcore_unlock_format(s);
    return result;
}

// A negative index turns subtitles off. The demuxer lock is held to the end, so the reader cannot
// demux or replace the input while the stream, its decoder and its queue change; every return has
// to release it.
extern "C" int ffcore_select_subtitle(FFSession *s, int index)
{
    if (!s)
        return AVERROR(EINVAL);
    ffcore_take_demux_lock(s);
    if (!s->fmt) {
        ffcore_release_demux_lock(s);
        return AVERROR(EINVAL);
    }
    const int target = index < 0 ? -1 : ffcore_nth_stream(s->fmt, AVMEDIA_TYPE_SUBTITLE, index);
    if (index >= 0 && target < 0) {
        ffcore_release_demux_lock(s);
        return AVERROR(EINVAL);
    }
    // Selecting the current stream again keeps its decoder and its queued packets.
    if (target == s->subtitle_index) {
        ffcore_release_demux_lock(s);
        return 0;
    }
    // The track holds the old stream's styles and events, so the next ASS cue has to build a new
    // one from the new decoder's extradata.
    ffcore_free_ass(s);
    // A packet the reader has read but not yet queued belongs to the old selection; the new
    // generation lets the reader recognise it as stale.
    if (s->reader_running)
        s->generation.fetch_add(1);
    avcodec_free_context(&s->subtitle_dec);
    {
        std::lock_guard<std::mutex> guard(s->queue_lock);
        ffcore_drop_queued(s, &s->subtitle_queue);
        s->subtitle_lookahead_bytes = 0;
        // The demuxer skips the packets of a discarded stream, so the old one costs nothing
        // further and the new one has to be enabled explicitly.
        if (s->subtitle_index >= 0)
            s->fmt->streams[s->subtitle_index]->discard = AVDISCARD_ALL;
        if (target >= 0)
            s->fmt->streams[target]->discard = AVDISCARD_DEFAULT;
        s->subtitle_index = target;
        // Dropping the queue may have made room under the cap the reader waits on.
        s->queue_cond.notify_all();
    }
    int result = 0;
    if (target >= 0) {
        result = ffcore_open_decoder(s, target, false, &s->subtitle_dec);
        if (result < 0)
            s->subtitle_index = -1;
    }
    // Set after the decoder's open, so that a failed open leaves subtitles inactive.
    s->subtitles_active.store(s->subtitle_index >= 0 ? 1 : 0);
    if (s->reader_running) {
        std::lock_guard<std::mutex> guard(s->queue_lock);
        s->queue_cond.notify_all();
    }
    ffcore_diag("select_subtitle i=%d sidx=%d open_r=%d sctx=%p codec=%s\n", index, target, result,
                static_cast<void *>(s->subtitle_dec), s->subtitle_dec ? s->subtitle_dec->codec->name : "-");
    ffcore_release_demux_lock(s);
    return result;
}

// Status is 0 for a cue, 2 when there is nothing to give now, and -1 for a bad argument or no
// selected subtitle. A null result with status 0 is still a cue: its text is in the cue, or it is
// an empty image.
extern "C" FFPixelBuffer *ffcore_read_subtitle(FFSession *s, FFSubtitleCue *cue, int *status)
{
    if (status)
        *status = -1;
    if (!s || s->subtitle_index < 0 || !cue || !s->subtitle_dec)
        return nullptr;
    for (;;) {
        AVPacket *pkt = s->reader_running ? ffcore_pop_packet(s, &s->subtitle_queue) : nullptr;
        if (!pkt) {
            if (status)
                *status = 2;
            return nullptr;
        }
        AVPacket *inflated = nullptr;
        switch (ffcore_inflate_subtitle_packet(pkt, &inflated)) {
        case FFInflateResult::NoMemory:
            av_packet_free(&pkt);
            continue;
        case FFInflateResult::Failed:
            // Text that merely starts like a zlib header ("x^2 ...") is still a cue.
            ffcore_diag("subtitle packet looks zlib-compressed but does not inflate; decoding it as is\n");
            break;
        case FFInflateResult::NotCompressed:
        case FFInflateResult::Inflated:
            break;
        }
        AVPacket *decoded = inflated ? inflated : pkt;

        AVSubtitle sub{};
        int got = 0;
        const int r = avcodec_decode_subtitle2(s->subtitle_dec, &sub, &got, decoded);
        const int n = g_decodeDiag.fetch_add(1);
        if (n < kDecodeDiagCount)
            ffcore_diag("sub decode #%d r=%d got=%d rects=%u pts=%lld\n", n + 1, r, got, got ? sub.num_rects : 0u,
                        static_cast<long long>(decoded->pts));

        // The reader may have rebuilt the input since the packet was queued, so the context is
        // fetched again and the stream index checked against it. The time base is copied out
        // before unlocking.
        AVFormatContext *fmt = ffcore_lock_format(s);
        if (!fmt || s->subtitle_index >= static_cast<int>(fmt->nb_streams)) {
            ffcore_unlock_format(s);
            if (got)
                avsubtitle_free(&sub);
            av_packet_free(&inflated);
            av_packet_free(&pkt);
            if (status)
                *status = 2;
            return nullptr;
        }
        const AVRational tb = fmt->streams[s->subtitle_index]->time_base;
        ffcore_unlock_format(s);

        // Both values are taken before the packets are freed just below.
        const double packetTime = decoded->pts != AV_NOPTS_VALUE ? static_cast<double>(decoded->pts) * av_q2d(tb) : NAN;
        const double packetDuration = decoded->duration > 0 ? static_cast<double>(decoded->duration) * av_q2d(tb) : 0;
        av_packet_free(&inflated);
        av_packet_free(&pkt);
        if (r < 0 || !got)
            continue;

        // The decoder's own time is in microseconds; the packet's time stands in when there is
        // none. A cue with neither cannot be placed and is skipped.
        double base = sub.pts != AV_NOPTS_VALUE ? static_cast<double>(sub.pts) / 1000000.0 : packetTime;
        if (std::isnan(base)) {
            avsubtitle_free(&sub);
            continue;
        }
        // With a time of 65 s, a start offset of 5 s and display times of 500 and 2500 ms, the cue
        // runs from 60.5 to 62.5 s.
        base -= s->start_offset;
        const double start = base + sub.start_display_time / 1000.0;
        double end;
        // UINT32_MAX means the end is unknown. The packet's duration then gives the end, and
        // without one the cue ends where it starts.
        if (sub.end_display_time == UINT32_MAX || sub.end_display_time <= sub.start_display_time)
            end = start + packetDuration;
        else
            end = base + sub.end_display_time / 1000.0;
        memset(cue, 0, sizeof *cue);
        cue->start = start;
        cue->end = end;

        FFPixelBuffer *result = nullptr;
        // A decoded subtitle without rectangles, as PGS sends to clear the screen, is passed on as
        // an image cue with no picture.
        if (sub.num_rects == 0) {
            cue->is_image = 1;
        } else {
            bool done = false;
            bool hasAss = false;
            for (unsigned i = 0; i < sub.num_rects; ++i)
                hasAss = hasAss || sub.rects[i]->type == SUBTITLE_ASS;
            if (hasAss)
                done = renderWithAss(s, sub, cue, &result);
            if (!done)
                done = collectText(sub, cue);
            if (!done) {
                cue->is_image = 1;
                result = paintBitmaps(s, sub);
            }
        }
        // The rectangles were read by each of the paths above, so the subtitle can be freed only
        // here.
        avsubtitle_free(&sub);
        if (status)
            *status = 0;
        return result;
    }
}
