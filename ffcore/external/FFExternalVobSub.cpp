/*
 * Renders DVD subtitles from a .sub program stream and its optional .idx text. Creation picks a
 * track, reassembles its subpictures from the stream, takes their times from the index where the
 * positions agree, sorts them and opens the decoder. A render finds the latest subpicture at or
 * before the given time, decodes it unless it is already held, and paints it while its display
 * span lasts. The held subtitle and the last_shown and shown pair carry over between calls, which
 * lets repeated calls for the same picture return without painting.
 */
#include "ffcore/FFCore.h"
#include "ffcore/FFmpeg.h"
#include "ffcore/external/FFCueTimeline.h"
#include "ffcore/external/FFSubtitleDecode.h"
#include "ffcore/external/FFSubtitlePaint.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace {

constexpr int kLineLimit = 255;
constexpr int64_t kLastSubtitleMs = 5000;
constexpr int kCanvasProbePackets = 8;
constexpr int kExtradataPadding = 64;

// Offset and length locate the subpicture in the reassembled data. pack_pos is where its pack
// header stands in the .sub file, the position that an index entry's filepos names.
struct Packet {
    int64_t offset = 0, length = 0, time_ms = 0, pack_pos = 0;
};

struct IdxEntry {
    int64_t time_ms = 0, filepos = 0;
};

struct IdxInfo {
    int width = 0, height = 0;
    int track = -1;
    std::vector<IdxEntry> entries;
};

// [+|-]hh:mm:ss:mmm after optional blanks; false when it cannot be read.
bool parseTime(const char *p, int64_t *ms)
{
    while (*p == ' ' || *p == '\t')
        ++p;
    int sign = 1;
    if (*p == '+' || *p == '-') {
        sign = *p == '-' ? -1 : 1;
        ++p;
    }
    int h = 0, m = 0, s = 0, f = 0;
    // "00:01:02:500" gives 62500, and a leading minus makes it -62500. The limit on hours bounds
    // that term of the sum.
    if (sscanf(p, "%d:%d:%d:%d", &h, &m, &s, &f) != 4 || h < 0 || m < 0 || s < 0 || f < 0 || h > 100000)
        return false;
    *ms = sign * ((static_cast<int64_t>(h) * 3600 + m * 60 + s) * 1000 + f);
    return true;
}

std::vector<std::string> idxLines(const char *text, size_t length)
{
    std::vector<std::string> lines;
    size_t start = 0;
    // Runs one step past the last character so that a final line without a line break is still
    // stored. The empty piece inside "\r\n" is skipped.
    for (size_t i = 0; i <= length; ++i) {
        if (i == length || text[i] == '\r' || text[i] == '\n') {
            if (i > start)
                lines.emplace_back(text + start, std::min<size_t>(i - start, kLineLimit));
            start = i + 1;
        }
    }
    return lines;
}

bool startsWith(const std::string &line, const char *keyword)
{
    return line.compare(0, strlen(keyword), keyword) == 0;
}

// The number after "index:" on the line, or -1.
int indexOf(const std::string &line)
{
    const size_t at = line.find("index:");
    int value = -1;
    if (at == std::string::npos || sscanf(line.c_str() + at + 6, "%d", &value) != 1)
        return -1;
    return value;
}

// Goes over the lines twice: the first pass settles the track and canvas size, the second collects
// that track's timestamps. A single pass could meet timestamps before knowing which track is
// wanted.
IdxInfo parseIdx(const char *text, size_t length)
{
    IdxInfo info;
    if (!text || length == 0)
        return info;
    const std::vector<std::string> lines = idxLines(text, length);
    int langIndex = -1, firstTrack = -1;
    for (const std::string &line : lines) {
        int a = 0, b = 0;
        if (startsWith(line, "size:") && sscanf(line.c_str() + 5, "%dx%d", &a, &b) == 2) {
            info.width = a;
            info.height = b;
        } else if (startsWith(line, "langidx:") && sscanf(line.c_str() + 8, "%d", &a) == 1) {
            langIndex = a;
        } else if (startsWith(line, "id:") && firstTrack < 0) {
            // An id line without a readable index leaves this at -1, so the next id line gets its
            // chance.
            firstTrack = indexOf(line);
        }
    }
    // The language index named by the file wins over the first track listed. If neither is known,
    // no entries are returned and demux chooses the substream.
    info.track = langIndex >= 0 ? langIndex : firstTrack;
    if (info.track < 0)
        return info;
    int current = -1;
    int64_t delay = 0;
    for (const std::string &line : lines) {
        if (startsWith(line, "id:")) {
            current = indexOf(line);
            delay = 0;
        } else if (current == info.track && startsWith(line, "delay:")) {
            int64_t d = 0;
            // Delays add up and affect only later timestamps of the track: after delays of 1000
            // and 500 ms, a timestamp of 20000 is stored as 21500.
            if (parseTime(line.c_str() + 6, &d))
                delay += d;
        } else if (current == info.track && startsWith(line, "timestamp:")) {
            int64_t t = 0;
            const size_t at = line.find("filepos:");
            unsigned long long pos = 0;
            // filepos is hexadecimal. An entry is stored only if both its time and its position
            // can be read.
            if (parseTime(line.c_str() + 10, &t) && at != std::string::npos && sscanf(line.c_str() + at + 8, " %llx", &pos) == 1
                && pos <= static_cast<unsigned long long>(INT64_MAX))
                info.entries.push_back({t + delay, static_cast<int64_t>(pos)});
        }
    }
    return info;
}

} // namespace

struct FFExternalVobSub {
    std::vector<uint8_t> data; /* reassembled subpictures, zero-padded for the decoder */
    std::vector<Packet> packets;
    int32_t stream_id = -1;
    int32_t width = 0, height = 0;
    AVCodecContext *decoder = nullptr;
    AVPacket *packet = nullptr;
    // Together with decoded this describes the held subtitle. If decoded is 0, packet last_decoded
    // was tried without giving a picture and is not tried again while it remains the last.
    int32_t last_decoded = -1;
    int32_t decoded = 0;
    AVSubtitle subtitle{};
    // The value -2 means that nothing has been rendered yet; -1 is a real result, a time before
    // the first packet.
    int32_t last_shown = -2;
    int32_t shown = 0;
};

namespace {

// The program stream's private-stream-1 packets of one substream, reassembled into
// subpictures. Every length is checked against the file.
void demux(FFExternalVobSub *h, const uint8_t *sub, size_t size)
{
    size_t off = 0;
    int64_t packPos = 0;
    bool assembling = false;
    Packet current;
    int64_t expected = 0;
    while (off + 4 <= size) {
        // Without a start code here, the scan moves on by one byte until it finds one, which lets
        // it recover after damaged data.
        if (sub[off] != 0 || sub[off + 1] != 0 || sub[off + 2] != 1) {
            ++off;
            continue;
        }
        const uint8_t code = sub[off + 3];
        if (code == 0xBA) {
            packPos = static_cast<int64_t>(off);
            if (off + 5 > size)
                break;
            // An MPEG-2 pack header has 14 bytes plus the stuffing counted in the low three bits
            // of its last byte; an MPEG-1 header has 12.
            if ((sub[off + 4] & 0xC0) == 0x40) {
                if (off + 14 > size)
                    break;
                off += 14 + (sub[off + 13] & 0x07);
            } else if ((sub[off + 4] & 0xF0) == 0x20) {
                off += 12;
            } else {
                off += 4;
            }
            continue;
        }
        // These codes are not followed by a packet length, so only the start code itself is
        // stepped over.
        if (code < 0xBA) {
            off += 4;
            continue;
        }
        if (off + 6 > size)
            break;
        const size_t length = static_cast<size_t>(sub[off + 4]) << 8 | sub[off + 5];
        const size_t body = off + 6;
        if (body + length > size)
            break;
        // Set before the checks below, so that each continue resumes at the next packet.
        off = body + length;
        if (code != 0xBD || length < 3 || (sub[body] & 0xC0) != 0x80)
            continue;
        const size_t headerLength = sub[body + 2];
        // At least the substream number must follow the header: with 5 header bytes the packet
        // needs a length of 9 or more.
        if (3 + headerLength + 1 > length)
            continue;
        int64_t pts = -1;
        if ((sub[body + 1] & 0x80) && headerLength >= 5) {
            const uint8_t *p = sub + body + 3;
            // Joins the 33 bits of the PTS, which are spread over five bytes with marker bits
            // between them that the masks and shifts remove.
            pts = (static_cast<int64_t>(p[0] & 0x0E) << 29) | (static_cast<int64_t>(p[1]) << 22)
                  | (static_cast<int64_t>(p[2] & 0xFE) << 14) | (static_cast<int64_t>(p[3]) << 7) | (p[4] >> 1);
        }
        const uint8_t *payload = sub + body + 3 + headerLength;
        size_t payloadLength = length - 3 - headerLength;
        const int substream = payload[0];
        // If the index gave no usable track, the first subpicture substream met in the file is
        // adopted and kept for the rest.
        if (h->stream_id < 0 && substream >= 0x20 && substream <= 0x3F)
            h->stream_id = substream;
        if (substream != h->stream_id)
            continue;
        ++payload;
        --payloadLength;
        // A PTS marks the start of a new subpicture, and a packet without one continues the
        // current subpicture. If a new one starts early, the bytes of the unfinished one stay in
        // the buffer but no packet refers to them.
        if (pts >= 0 || !assembling) {
            assembling = false;
            if (payloadLength < 2)
                continue;
            // A subpicture opens with its own total size, which includes these two bytes.
            expected = payload[0] << 8 | payload[1];
            if (expected <= 3)
                continue;
            current = Packet{};
            current.offset = static_cast<int64_t>(h->data.size());
            // A time of -1 marks a missing PTS. Such a packet survives creation only if the index
            // supplies its time.
            current.time_ms = pts >= 0 ? pts / 90 : -1;
            current.pack_pos = packPos;
            assembling = true;
        }
        const int64_t have = static_cast<int64_t>(h->data.size()) - current.offset;
        // Bytes beyond the declared size are left out: with 3000 expected and 2000 held, a payload
        // of 1500 adds 1000.
        const size_t take = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(payloadLength), expected - have));
        h->data.insert(h->data.end(), payload, payload + take);
        if (static_cast<int64_t>(h->data.size()) - current.offset >= expected) {
            current.length = expected;
            h->packets.push_back(current);
            assembling = false;
        }
    }
    if (assembling) // an unfinished subpicture is dropped
        h->data.resize(static_cast<size_t>(current.offset));
}

// Clearing the struct after the free keeps a second call from freeing the same rectangles.
// last_decoded is left alone, so a caller that wants the packet decoded again must reset it.
void dropHeld(FFExternalVobSub *h)
{
    if (h->decoded)
        avsubtitle_free(&h->subtitle);
    h->subtitle = AVSubtitle{};
    h->decoded = 0;
}

// Decodes packet i unless it is the one held; true when it has rectangles.
bool decodePacket(FFExternalVobSub *h, int i)
{
    if (i == h->last_decoded)
        return h->decoded;
    dropHeld(h);
    h->last_decoded = i;
    // Packets may be asked for in any order, so nothing left from another one may reach this
    // decode.
    avcodec_flush_buffers(h->decoder);
    const Packet &p = h->packets[static_cast<size_t>(i)];
    AVSubtitle sub{};
    if (ffcore_decode_held_subtitle(h->decoder, h->packet, h->data.data() + p.offset, p.length, p.time_ms, &sub)) {
        if (sub.num_rects > 0) {
            // The plain copy hands the rectangles over to the handle, which is why sub is not
            // freed on this branch.
            h->subtitle = sub;
            h->decoded = 1;
        } else {
            avsubtitle_free(&sub);
        }
    }
    return h->decoded;
}

// Uses the size from the index if there is one. Otherwise it decodes up to eight packets and
// judges by the extent of the first that has rectangles, so the decoder must already be open.
void chooseCanvas(FFExternalVobSub *h, const IdxInfo &idx)
{
    if (idx.width > 0 && idx.height > 0) {
        h->width = idx.width;
        h->height = idx.height;
        return;
    }
    int64_t right = 0, bottom = 0;
    bool found = false;
    const int probe = std::min<int>(kCanvasProbePackets, static_cast<int>(h->packets.size()));
    for (int i = 0; i < probe && !found; ++i) {
        if (!decodePacket(h, i))
            continue;
        found = true;
        for (unsigned r = 0; r < h->subtitle.num_rects; ++r) {
            const AVSubtitleRect *rect = h->subtitle.rects[r];
            right = std::max<int64_t>(right, static_cast<int64_t>(rect->x) + rect->w);
            bottom = std::max<int64_t>(bottom, static_cast<int64_t>(rect->y) + rect->h);
        }
    }
    dropHeld(h);
    // Forgets the probe, or a render of that packet would take it for one that gave no picture.
    h->last_decoded = -1;
    // Takes the smallest listed frame that holds the extent: 700 by 560 gives 720 by 576, and a
    // probe that found nothing gives 720 by 480.
    if (!found || (right <= 720 && bottom <= 480)) {
        h->width = 720;
        h->height = 480;
    } else if (right <= 720 && bottom <= 576) {
        h->width = 720;
        h->height = 576;
    } else if (right <= 1920 && bottom <= 1080) {
        h->width = 1920;
        h->height = 1080;
    } else {
        h->width = static_cast<int32_t>(std::min<int64_t>(right, 16384));
        h->height = static_cast<int32_t>(std::min<int64_t>(bottom, 16384));
    }
}

} // namespace

extern "C" FFExternalVobSub *ffcore_vobsub_create(const uint8_t *sub, size_t sub_size, const char *idx, size_t idx_length)
{
    if (!sub || sub_size <= 13 || sub[0] != 0 || sub[1] != 0 || sub[2] != 1 || sub[3] != 0xBA)
        return nullptr;
    auto *h = new (std::nothrow) FFExternalVobSub;
    if (!h)
        return nullptr;
    const IdxInfo info = parseIdx(idx, idx ? idx_length : 0);
    // Subpicture substreams start at 0x20, so track 3 is 0x23. A track above 31 leaves stream_id
    // at -1.
    if (info.track >= 0 && info.track <= 31)
        h->stream_id = 0x20 + info.track;
    // Caps only the memory claimed up front; the vector can still grow beyond it.
    h->data.reserve(std::min<size_t>(sub_size, 64 << 20));
    demux(h, sub, sub_size);

    if (!info.entries.empty()) {
        std::vector<IdxEntry> entries = info.entries;
        // The binary search in find needs this order. Being stable, the sort leaves the entry
        // listed first in front among equal positions, and that is the one found.
        std::stable_sort(entries.begin(), entries.end(), [](const IdxEntry &a, const IdxEntry &b) { return a.filepos < b.filepos; });
        auto find = [&entries](int64_t pos) {
            const auto it = std::lower_bound(entries.begin(), entries.end(), pos,
                                             [](const IdxEntry &e, int64_t p) { return e.filepos < p; });
            return it != entries.end() && it->filepos == pos ? &*it : nullptr;
        };
        bool anyMatch = false;
        for (const Packet &p : h->packets)
            anyMatch = anyMatch || find(p.pack_pos);
        // One match is enough to trust the index, and packets it does not list are then dropped.
        // With no match at all, every packet keeps its time from the stream.
        if (anyMatch) {
            std::vector<Packet> kept;
            for (const Packet &p : h->packets) {
                if (const IdxEntry *e = find(p.pack_pos)) {
                    Packet q = p;
                    q.time_ms = e->time_ms;
                    kept.push_back(q);
                }
            }
            h->packets.swap(kept);
        }
    }
    // Negative times come from a missing PTS or from an index delay that reaches back before zero.
    h->packets.erase(std::remove_if(h->packets.begin(), h->packets.end(), [](const Packet &p) { return p.time_ms < 0; }),
                     h->packets.end());
    // ffcore_cue_at searches by halves and relies on this order. Packets with equal times stay in
    // stream order.
    std::stable_sort(h->packets.begin(), h->packets.end(), [](const Packet &a, const Packet &b) {
        return a.time_ms != b.time_ms ? a.time_ms < b.time_ms : a.offset < b.offset;
    });
    h->data.resize(h->data.size() + AV_INPUT_BUFFER_PADDING_SIZE, 0);

    const AVCodec *codec = avcodec_find_decoder(AV_CODEC_ID_DVD_SUBTITLE);
    h->decoder = codec ? avcodec_alloc_context3(codec) : nullptr;
    h->packet = av_packet_alloc();
    if (h->packets.empty() || !h->decoder || !h->packet) {
        ffcore_vobsub_free(h);
        return nullptr;
    }
    if (idx && idx_length > 0 && idx_length < static_cast<size_t>(INT_MAX - kExtradataPadding)) {
        // The decoder reads the palette and frame size from the index text when it is opened, so
        // this has to come before avcodec_open2. The zeroed padding also ends the text.
        h->decoder->extradata = static_cast<uint8_t *>(av_mallocz(idx_length + kExtradataPadding));
        if (!h->decoder->extradata) {
            ffcore_vobsub_free(h);
            return nullptr;
        }
        memcpy(h->decoder->extradata, idx, idx_length);
        h->decoder->extradata_size = static_cast<int>(idx_length);
    }
    if (avcodec_open2(h->decoder, codec, nullptr) < 0) {
        ffcore_vobsub_free(h);
        return nullptr;
    }
    chooseCanvas(h, info);
    return h;
}

extern "C" FFPixelBuffer *ffcore_vobsub_render(FFExternalVobSub *h, int64_t time_ms, int *changed)
{
    if (changed)
        *changed = 0;
    if (!h)
        return nullptr;
    const int b = ffcore_cue_at(h->packets, time_ms);
    if (b >= 0 && decodePacket(h, b)) {
        const int64_t t = h->packets[static_cast<size_t>(b)].time_ms;
        const int64_t start = t + h->subtitle.start_display_time;
        // The end comes from the subtitle itself, else from the next packet, else from a fixed
        // span. Without an end of its own, a cue at 10000 ms lasts until a next one at 12000, or
        // until 15000 if it is the last and starts without delay.
        int64_t end;
        if (h->subtitle.end_display_time > h->subtitle.start_display_time)
            end = t + h->subtitle.end_display_time;
        else if (b + 1 < static_cast<int>(h->packets.size()))
            end = h->packets[static_cast<size_t>(b) + 1].time_ms;
        else
            end = t + h->subtitle.start_display_time + kLastSubtitleMs;
        if (start <= time_ms && time_ms < end) {
            // This picture is already on screen, so null is returned with *changed still 0.
            if (b == h->last_shown && h->shown)
                return nullptr;
            h->last_shown = b;
            h->shown = 1;
            if (changed)
                *changed = 1;
            return ffcore_paint_bitmap_subtitle_file(h->subtitle, h->width, h->height);
        }
    }
    // Clearing is reported once, when a picture was showing or on the very first call; later calls
    // in the same gap report no change.
    if (h->shown || h->last_shown == -2) {
        if (changed)
            *changed = 1;
    }
    h->last_shown = b;
    h->shown = 0;
    return nullptr;
}

extern "C" void ffcore_vobsub_free(FFExternalVobSub *h)
{
    if (!h)
        return;
    // The subtitle is a plain struct, so deleting the handle would not release its rectangles.
    dropHeld(h);
    ffcore_free_held_subtitle_decoder(&h->decoder, &h->packet);
    delete h;
}
