/*
 * Splits a PGS subtitle file into display sets and renders the set in force at a given time.
 * Creation repacks the segments into one buffer, which the decoder later reads by offset; a render
 * looks up the set, brings the decoder to the state it needs and paints the result. The decoder
 * carries palettes and objects from one set to the next, so the order of decoding matters and
 * last_decoded keeps track of it.
 */
#include "ffcore/FFCore.h"
#include "ffcore/FFmpeg.h"
#include "ffcore/external/FFCueTimeline.h"
#include "ffcore/external/FFSubtitleDecode.h"
#include "ffcore/external/FFSubtitlePaint.h"

extern "C" {
#include <libavutil/intreadwrite.h>
}

#include <cstring>
#include <new>
#include <vector>

namespace {

constexpr int kSegmentHeader = 13; /* "PG", PTS, DTS, type, size */
constexpr uint8_t kPresentationComposition = 0x16;
constexpr uint8_t kEndOfDisplaySet = 0x80;
constexpr int kDefaultWidth = 1920, kDefaultHeight = 1080;

// The offset and length refer to the repacked buffer, not to the input file. Offsets stay valid
// when that buffer grows and moves, as pointers would not.
struct DisplaySet {
    int64_t offset = 0, length = 0, time_ms = 0;
    int32_t epoch_start = 0;
};

} // namespace

struct FFExternalPGS {
    std::vector<uint8_t> data; /* repacked segments (type, size, payload), zero-padded for the decoder */
    int64_t data_size = 0;
    std::vector<DisplaySet> sets;
    int32_t width = 0, height = 0;
    AVCodecContext *decoder = nullptr;
    AVPacket *packet = nullptr;
    // Starting at -1 makes set 0 count as the next in sequence.
    int32_t last_decoded = -1;
    // Starts at -2 because -1 already stands for a time before the first set; the first render
    // therefore always reports a change.
    int32_t last_shown = -2;
};

namespace {

// Decodes one display set; true with a subtitle in `sub` (to be freed) when one came out.
bool decodeSet(FFExternalPGS *h, int index, AVSubtitle *sub)
{
    const DisplaySet &set = h->sets[static_cast<size_t>(index)];
    return ffcore_decode_held_subtitle(h->decoder, h->packet, h->data.data() + set.offset, set.length, set.time_ms, sub);
}

} // namespace

extern "C" FFExternalPGS *ffcore_pgs_create(const uint8_t *data, size_t size)
{
    if (!data || size <= 12)
        return nullptr;
    auto *h = new (std::nothrow) FFExternalPGS;
    if (!h)
        return nullptr;
    h->data.reserve(size + AV_INPUT_BUFFER_PADDING_SIZE);
    size_t off = 0;
    bool inSet = false;
    DisplaySet current;
    // Parsing ends at the first bytes that are not a whole segment, and the sets completed before
    // that point are kept.
    while (off + kSegmentHeader <= size && data[off] == 'P' && data[off + 1] == 'G') {
        const uint32_t pts = AV_RB32(data + off + 2);
        const uint8_t type = data[off + 10];
        const size_t length = AV_RB16(data + off + 11);
        if (off + kSegmentHeader + length > size)
            break;
        const uint8_t *payload = data + off + kSegmentHeader;
        if (!inSet) {
            current = DisplaySet{};
            current.offset = static_cast<int64_t>(h->data.size());
            // PTS counts at 90 kHz, so 180000 becomes 2000 ms. The time of a set is that of its
            // first segment.
            current.time_ms = pts / 90;
            inSet = true;
        }
        // The decoder expects type, big-endian size and payload; the "PG" mark and both timestamps
        // are left out.
        h->data.push_back(type);
        h->data.push_back(static_cast<uint8_t>(length >> 8));
        h->data.push_back(static_cast<uint8_t>(length));
        h->data.insert(h->data.end(), payload, payload + length);
        if (type == kPresentationComposition) {
            // Byte 7 is the composition state, whose top bit marks the start of an epoch, a point
            // from which decoding can begin afresh.
            if (length > 7 && (payload[7] & 0x80))
                current.epoch_start = 1;
            if (length > 3 && h->width == 0) {
                h->width = AV_RB16(payload);
                h->height = AV_RB16(payload + 2);
            }
        } else if (type == kEndOfDisplaySet) {
            current.length = static_cast<int64_t>(h->data.size()) - current.offset;
            // Only an end segment stores the set, so one cut off by the end of the file is never
            // listed.
            h->sets.push_back(current);
            inSet = false;
        }
        off += kSegmentHeader + length;
    }
    if (h->width <= 0 || h->height <= 0) {
        h->width = kDefaultWidth;
        h->height = kDefaultHeight;
    }
    h->data_size = static_cast<int64_t>(h->data.size());
    h->data.resize(h->data.size() + AV_INPUT_BUFFER_PADDING_SIZE, 0);
    const AVCodec *codec = avcodec_find_decoder(AV_CODEC_ID_HDMV_PGS_SUBTITLE);
    h->decoder = codec ? avcodec_alloc_context3(codec) : nullptr;
    h->packet = av_packet_alloc();
    if (h->sets.empty() || !h->decoder || !h->packet || avcodec_open2(h->decoder, codec, nullptr) < 0) {
        ffcore_pgs_free(h);
        return nullptr;
    }
    return h;
}

extern "C" FFPixelBuffer *ffcore_pgs_render(FFExternalPGS *h, int64_t time_ms, int *changed)
{
    if (changed)
        *changed = 0;
    if (!h || h->sets.empty())
        return nullptr;
    const int index = ffcore_cue_at(h->sets, time_ms);
    if (index == h->last_shown)
        return nullptr;
    h->last_shown = index;
    if (changed)
        *changed = 1;
    if (index < 0)
        return nullptr;
    AVSubtitle sub{};
    // With set 4 decoded last, set 5 is decoded directly. A jump to set 9 whose epoch began at set
    // 7 flushes the decoder and runs 7 and 8 through it first, discarding their output.
    if (index != h->last_decoded + 1) {
        // The set may rely on palettes and objects of earlier sets since its epoch began.
        int from = index;
        while (from > 0 && !h->sets[static_cast<size_t>(from)].epoch_start)
            --from;
        avcodec_flush_buffers(h->decoder);
        for (int i = from; i < index; ++i) {
            if (decodeSet(h, i, &sub))
                avsubtitle_free(&sub);
        }
    }
    const bool decoded = decodeSet(h, index, &sub);
    // Recorded even when nothing came out, because the decoder has consumed the set and the next
    // one may follow on from it.
    h->last_decoded = index;
    if (!decoded)
        return nullptr;
    FFPixelBuffer *b = nullptr;
    // A set without rectangles clears the screen: the result stays null while *changed is already
    // 1.
    if (sub.num_rects > 0) {
        const int w = h->decoder->width > 0 ? h->decoder->width : h->width;
        const int hh = h->decoder->height > 0 ? h->decoder->height : h->height;
        b = ffcore_paint_bitmap_subtitle_file(sub, w, hh);
    }
    avsubtitle_free(&sub);
    return b;
}

extern "C" void ffcore_pgs_free(FFExternalPGS *h)
{
    if (!h)
        return;
    ffcore_free_held_subtitle_decoder(&h->decoder, &h->packet);
    delete h;
}
