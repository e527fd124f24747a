/*
 * Walks ISO 9660 directories one sector at a time through the caller's read callback and passes
 * each well-formed record to a visitor. Two of the functions are such visitors: one stops the walk
 * at a named entry, the other lets it run on while it gathers the VOB parts of the DVD title sets.
 * iso_root_directory supplies the extent from which a walk of the root begins, and
 * dvd_main_title_set ranks the totals once a walk has filled them.
 */
#include "ffcore/disc/FFIsoWalk.h"

extern "C" {
#include <libavutil/intreadwrite.h>
}

#include <cctype>
#include <cstring>

namespace {

constexpr int kSector = 2048;
constexpr int kFixedRecord = 33;

bool sameNoCase(const char *a, const char *b, int n)
{
    for (int i = 0; i < n; ++i) {
        if (tolower(static_cast<unsigned char>(a[i])) != tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

} // namespace

int iso_walk_dir(FFIsoSectorReader read, void *read_ctx, int64_t start_sector, int64_t size, FFIsoVisitor visit,
                 void *visit_ctx)
{
    if (size <= 0 || start_sector < 0)
        return 0;
    // Rounds up, so a directory of 2049 bytes is read as two sectors.
    const int64_t sectors = (size + kSector - 1) / kSector;
    uint8_t sector[kSector];
    for (int64_t n = 0; n < sectors; ++n) {
        if (read(read_ctx, (start_sector + n) * kSector, sector) != 0)
            return -1;
        int off = 0;
        while (off < kSector) {
            const int length = sector[off];
            // Records do not cross sectors, so a zero length means the rest of this one is
            // padding; the walk goes on with the next sector.
            if (length == 0 || off + length > kSector)
                break;
            // A record too short for its fixed part or its identifier is skipped whole.
            const int nameLength = length > 32 ? sector[off + 32] : 0;
            if (length >= kFixedRecord && kFixedRecord + nameLength <= length) {
                const uint8_t *r = sector + off;
                const int isDirectory = (r[25] & 0x02) ? 1 : 0;
                // A stop by the visitor also returns 0, so the caller learns of a match from the
                // visitor's context and not from this result.
                if (visit(visit_ctx, reinterpret_cast<const char *>(r + kFixedRecord), nameLength, isDirectory, AV_RL32(r + 2),
                          AV_RL32(r + 10)))
                    return 0;
            }
            off += length;
        }
    }
    return 0;
}

int iso_find_entry(void *ctx, const char *name, int name_length, int is_directory, int64_t extent_sector,
                   int64_t data_length)
{
    auto *f = static_cast<FFIsoFind *>(ctx);
    // Shorter names must be turned away here, because the comparison below reads f->name_length
    // characters of the record's name.
    if (is_directory != f->is_directory || name_length < f->name_length)
        return 0;
    if (!sameNoCase(name, f->name, f->name_length))
        return 0;
    const bool exact = name_length == f->name_length;
    // File identifiers may end in a version, so "VIDEO_TS.IFO" also matches "VIDEO_TS.IFO;1",
    // while a longer name without the semicolon does not match.
    const bool versioned = !is_directory && name_length > f->name_length && name[f->name_length] == ';';
    if (!exact && !versioned)
        return 0;
    f->start_sector = extent_sector;
    f->size = data_length;
    f->found = 1;
    return 1;
}

int dvd_collect_vobs(void *ctx, const char *name, int name_length, int is_directory, int64_t extent_sector,
                     int64_t data_length)
{
    auto *sets = static_cast<FFDvdTitleSets *>(ctx);
    // "VTS_01_1.VOB" has 12 characters, which keeps the fixed positions read below inside the
    // name.
    if (is_directory || name_length < 12)
        return 0;
    if (!sameNoCase(name, "VTS_", 4) || name[6] != '_' || !sameNoCase(name + 8, ".VOB", 4))
        return 0;
    const char part = name[7];
    // Part 0 holds a set's menu, so it is not counted towards the total and its slot stays empty.
    if (part < '1' || part > '9' || !isdigit(static_cast<unsigned char>(name[4])) || !isdigit(static_cast<unsigned char>(name[5])))
        return 0;
    const int set = (name[4] - '0') * 10 + (name[5] - '0');
    if (set < 1 || set > 99)
        return 0;
    sets->totals[set] += data_length;
    sets->entries[set][part - '0'] = {extent_sector, data_length};
    return 0;
}

int dvd_main_title_set(const FFDvdTitleSets &sets)
{
    int best = -1;
    for (int i = 1; i <= 99; ++i) {
        if (sets.totals[i] > 0 && (best < 0 || sets.totals[i] > sets.totals[best]))
            best = i;
    }
    return best;
}

bool iso_root_directory(const uint8_t pvd[2048], int64_t *start_sector, int64_t *size)
{
    if (memcmp(pvd + 1, "CD001", 5) != 0)
        return false;
    // The volume descriptor embeds the root's directory record at byte 156, with the same field
    // offsets as in iso_walk_dir.
    const uint8_t *root = pvd + 156;
    if (root[0] < kFixedRecord)
        return false;
    *start_sector = AV_RL32(root + 2);
    *size = AV_RL32(root + 10);
    return true;
}
