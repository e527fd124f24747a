/*
 * Opens the longest title of a Blu-ray image with libbluray and hands it to FFmpeg as one byte
 * stream. Bytes travel from disc_read through readBlocks, libbluray and titleRead to the demuxer,
 * and the session's bluray_io group holds the handle, title information and custom reader that
 * join these layers. ffcore_open_bluray fills that group step by step and can return with it half
 * filled; ffcore_close_bluray frees whichever parts are set. The duration, chapter, seek and
 * language calls then work from the same group. Title times are 90 kHz ticks, so dividing by 90000
 * gives seconds.
 */
#include "ffcore/disc/FFDiscSources.h"
#include "ffcore/session/FFSessionPrivate.h"
#include "ffcore/FFClock.h"

extern "C" {
#include <libbluray/bluray.h>
#include <libbluray/clpi_data.h>
}

#include <cstring>

namespace {

constexpr uint32_t kMinTitleSeconds = 180;
constexpr uint64_t kEndSlack = 65536;

BLURAY *handle(FFSession *s)
{
    return static_cast<BLURAY *>(s->bluray_io.bluray);
}

BLURAY_TITLE_INFO *title(FFSession *s)
{
    return static_cast<BLURAY_TITLE_INFO *>(s->bluray_io.title);
}

// libbluray's block callback: it delivers all `count` sectors or fails with -1, with no partial
// count, because disc_read is all or nothing.
int readBlocks(void *opaque, void *buf, int lba, int count)
{
    auto *s = static_cast<FFSession *>(opaque);
    // The upper bound, 1048575 sectors, keeps count * 2048 inside an int. The sector address needs
    // no such bound, since it is widened to 64 bits before the multiplication.
    if (lba < 0 || count <= 0 || count > INT32_MAX / kFFSectorSize)
        return -1;
    const int r = disc_read(s, &s->bluray_io, static_cast<int64_t>(lba) * kFFSectorSize, static_cast<uint8_t *>(buf),
                            count * kFFSectorSize);
    return r == 0 ? count : -1;
}

int titleRead(void *opaque, uint8_t *buf, int n)
{
    auto *s = static_cast<FFSession *>(opaque);
    BLURAY *bd = handle(s);
    if (!bd)
        return AVERROR_EOF;
    const int r = bd_read(bd, buf, n);
    if (r > 0)
        return r;
    if (r < 0)
        return AVERROR(EIO);
    // An empty read is the end only within the title's last 64 KiB.
    const uint64_t size = bd_get_title_size(bd);
    const uint64_t pos = bd_tell(bd);
    // For a title of 10000000 bytes, an empty read at 9940000 is the end (10005536 >= size), while
    // one at 9900000 is an I/O error. The sign test rejects a huge position that could wrap around
    // when the slack is added.
    if (size != 0 && static_cast<int64_t>(pos) >= 0 && pos + kEndSlack >= size)
        return AVERROR_EOF;
    return AVERROR(EIO);
}

int64_t titleSeek(void *opaque, int64_t offset, int whence)
{
    auto *s = static_cast<FFSession *>(opaque);
    BLURAY *bd = handle(s);
    if (!bd)
        return -1;
    const int64_t size = static_cast<int64_t>(bd_get_title_size(bd));
    // The size query must be answered before the seek arithmetic, because it moves nothing and its
    // offset has no meaning.
    if (whence == AVSEEK_SIZE)
        return size;
    whence &= ~AVSEEK_FORCE;
    int64_t target = offset;
    if (whence == SEEK_CUR)
        target += static_cast<int64_t>(bd_tell(bd));
    else if (whence == SEEK_END)
        target += size;
    if (target < 0)
        return -1;
    return bd_seek(bd, static_cast<uint64_t>(target));
}

bool languageMissing(const char *lang)
{
    return !lang || !*lang || !strcmp(lang, "und") || !strcmp(lang, "unk") || !strcmp(lang, "unknown");
}

// The result points into `list`, so it lives only as long as the title information that owns the
// list. Entries with an empty language are passed over, and a null list gives null.
const char *findInList(const BLURAY_STREAM_INFO *list, int count, int pid)
{
    for (int i = 0; list && i < count; ++i) {
        if (list[i].pid == pid && list[i].lang[0])
            return reinterpret_cast<const char *>(list[i].lang);
    }
    return nullptr;
}

// libbluray's time search reads the clips' entry-point maps without checking them; a
// disc without one, or with coarse entries pointing past the fine table, would crash it.
bool entryPointMapsUsable(BLURAY *bd, const BLURAY_TITLE_INFO *t)
{
    for (uint32_t c = 0; c < t->clip_count; ++c) {
        struct clpi_cl *cl = bd_get_clpi(bd, c);
        if (!cl)
            return false;
        bool ok = cl->cpi.num_stream_pid > 0 && cl->cpi.entry && cl->cpi.entry[0].num_ep_coarse > 0
                  && cl->cpi.entry[0].num_ep_fine > 0 && cl->cpi.entry[0].coarse && cl->cpi.entry[0].fine;
        // A coarse entry's reference is an index into the fine table, so with 100 fine entries 99
        // passes and 100 fails. The loop stops at the first bad entry.
        for (int i = 0; ok && i < cl->cpi.entry[0].num_ep_coarse; ++i)
            ok = cl->cpi.entry[0].coarse[i].ref_ep_fine_id >= 0
                 && cl->cpi.entry[0].coarse[i].ref_ep_fine_id < cl->cpi.entry[0].num_ep_fine;
        // bd_get_clpi hands over a structure the caller must free, so this comes before the early
        // return.
        bd_free_clpi(cl);
        if (!ok)
            return false;
    }
    return true;
}

} // namespace

int ffcore_open_bluray(FFSession *s)
{
    FFBlurayIO &io = s->bluray_io;
    const double started = ffcore_monotonic_seconds();
    int r = disc_attach_byte_reader(s, &io);
    if (r < 0)
        return r;
    BLURAY *bd = bd_init();
    if (!bd)
        return AVERROR(ENOMEM);
    // Stored before the stream is opened, so that ffcore_close_bluray can release the handle when
    // a later step fails.
    io.bluray = bd;
    if (bd_open_stream(bd, s, readBlocks) < 1)
        return AVERROR(EIO);
    const uint32_t titles = bd_get_titles(bd, TITLES_RELEVANT, kMinTitleSeconds);
    if (titles == 0)
        return AVERROR_STREAM_NOT_FOUND;
    uint32_t main = 0;
    uint64_t longest = 0;
    bool any = false;
    for (uint32_t i = 0; i < titles; ++i) {
        BLURAY_TITLE_INFO *info = bd_get_title_info(bd, i, 0);
        if (!info)
            continue;
        // `any` lets the first readable title win even with duration 0. The strict comparison
        // keeps the earlier of two equally long titles.
        if (!any || info->duration > longest) {
            main = i;
            longest = info->duration;
            any = true;
        }
        bd_free_title_info(info);
    }
    if (!any || bd_select_title(bd, main) < 1)
        return AVERROR(EIO);
    io.title = bd_get_title_info(bd, main, 0);
    if (!io.title)
        return AVERROR(ENOMEM);
    // A disc without usable maps still opens; it just has ffcore_bluray_seek_time refuse time
    // seeks.
    io.time_seekable = entryPointMapsUsable(bd, title(s)) ? 1 : 0;
    const FFSectorCache &c = io.cache;
    ffcore_diag("BD open: titles=%u main=%u dur=%.1fs chapters=%u 扫描耗时=%.0f ms ra(hit=%d miss=%d fetch=%.1fMB)\n", titles,
                main, static_cast<double>(title(s)->duration) / 90000.0, title(s)->chapter_count,
                (ffcore_monotonic_seconds() - started) * 1000.0, c.hits, c.misses, static_cast<double>(c.fetched) / 1048576.0);

    io.custom = disc_custom_reader(s, titleRead, titleSeek);
    if (!io.custom)
        return AVERROR(ENOMEM);
    return disc_open_demuxer(s, io.custom, nullptr, kFFDefaultProbeSize, kFFDefaultAnalyzeDuration);
}

// Works after a failed open and when called twice, since each part is tested and then cleared.
// libbluray goes before the byte reader because its block callback reads through that reader. The
// demuxer must no longer read by then, as its stream is freed here too.
void ffcore_close_bluray(FFSession *s)
{
    FFBlurayIO &io = s->bluray_io;
    if (io.title)
        bd_free_title_info(title(s));
    io.title = nullptr;
    io.time_seekable = 0;
    if (io.bluray)
        bd_close(handle(s));
    io.bluray = nullptr;
    disc_free_custom_reader(&io.custom);
    disc_release_byte_reader(s, &io);
}

int ffcore_bluray_active(FFSession *s)
{
    // Both parts are needed: an open that failed between bd_init and the title lookup leaves a
    // handle without a title and counts as inactive.
    return s->bluray_io.bluray && s->bluray_io.title ? 1 : 0;
}

double ffcore_bluray_duration(FFSession *s)
{
    const BLURAY_TITLE_INFO *t = title(s);
    return t && t->duration ? static_cast<double>(t->duration) / 90000.0 : 0;
}

int ffcore_bluray_chapter_count(FFSession *s)
{
    const BLURAY_TITLE_INFO *t = title(s);
    return t ? static_cast<int>(t->chapter_count) : 0;
}

int ffcore_bluray_chapter_info(FFSession *s, int index, double *start, double *end)
{
    const BLURAY_TITLE_INFO *t = title(s);
    // The index counts from 0, and on -1 `start` and `end` are left unwritten.
    if (!t || index < 0 || static_cast<uint32_t>(index) >= t->chapter_count || !t->chapters)
        return -1;
    const BLURAY_TITLE_CHAPTER &ch = t->chapters[index];
    *start = static_cast<double>(ch.start) / 90000.0;
    *end = static_cast<double>(ch.start + ch.duration) / 90000.0;
    return 0;
}

int64_t ffcore_bluray_seek_time(FFSession *s, double seconds)
{
    BLURAY *bd = handle(s);
    // Written as !(seconds >= 0) so that NaN is refused along with negatives. The upper limit
    // keeps the tick count at 9e13 or less, well inside 64 bits.
    if (!bd || !s->bluray_io.time_seekable || !(seconds >= 0) || seconds > 1.0e9)
        return AVERROR(EIO);
    // This moves libbluray's own position, but the custom reader above it still holds old buffered
    // bytes, so the caller must also seek that stream to the returned position.
    const int64_t pos = bd_seek_time(bd, static_cast<uint64_t>(seconds * 90000.0));
    return pos < 0 ? AVERROR(EIO) : pos;
}

// Matches streams to disc entries by comparing the stream id with the PID. Existing tags such as
// "eng" stay, while "und", "unk", "unknown" or an empty tag are replaced if the disc names a
// language.
void ffcore_bluray_complete_languages(FFSession *s)
{
    BLURAY *bd = handle(s);
    const BLURAY_TITLE_INFO *t = title(s);
    if (!bd || !t || !t->clips || t->clip_count == 0 || !s->fmt)
        return;
    int enriched = 0;
    for (unsigned i = 0; i < s->fmt->nb_streams; ++i) {
        AVStream *st = s->fmt->streams[i];
        const AVMediaType type = st->codecpar->codec_type;
        if (type != AVMEDIA_TYPE_AUDIO && type != AVMEDIA_TYPE_SUBTITLE)
            continue;
        const AVDictionaryEntry *lang = av_dict_get(st->metadata, "language", nullptr, 0);
        if (!languageMissing(lang ? lang->value : nullptr))
            continue;
        const bool audio = type == AVMEDIA_TYPE_AUDIO;
        char found[5] = {};
        // Clips are tried in order until one yields a language. Within a clip the title's primary
        // list comes first, then the secondary audio or IG list, and last the clip information's
        // program table.
        for (uint32_t c = 0; c < t->clip_count && !found[0]; ++c) {
            const BLURAY_CLIP_INFO &clip = t->clips[c];
            const char *l = audio ? findInList(clip.audio_streams, clip.audio_stream_count, st->id)
                                  : findInList(clip.pg_streams, clip.pg_stream_count, st->id);
            if (!l)
                l = audio ? findInList(clip.sec_audio_streams, clip.sec_audio_stream_count, st->id)
                          : findInList(clip.ig_streams, clip.ig_stream_count, st->id);
            if (l) {
                // The precision caps the copy at four bytes, so with the terminator it fits
                // `found` even if the source field has no terminator of its own.
                snprintf(found, sizeof found, "%.4s", l);
                break;
            }
            struct clpi_cl *cl = bd_get_clpi(bd, c);
            if (!cl)
                continue;
            for (int p = 0; p < cl->program.num_prog && !found[0]; ++p) {
                const CLPI_PROG &prog = cl->program.progs[p];
                for (int k = 0; k < prog.num_streams; ++k) {
                    if (prog.streams[k].pid == st->id && prog.streams[k].lang[0]) {
                        snprintf(found, sizeof found, "%.4s", prog.streams[k].lang);
                        break;
                    }
                }
            }
            // The language was copied into `found` above, so nothing points into the clip
            // information once it is freed.
            bd_free_clpi(cl);
        }
        if (found[0]) {
            av_dict_set(&st->metadata, "language", found, 0);
            ++enriched;
        }
    }
    if (enriched > 0)
        ffcore_diag("BD stream language enriched=%d\n", enriched);
}
