// The ISO 9660 walk and the DVD title-set collection over an arbitrary image.
#include "ffcore/disc/FFIsoWalk.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

struct Image {
    const uint8_t *data;
    size_t size;
};

int readSector(void *ctx, int64_t offset, uint8_t *dst)
{
    const auto *image = static_cast<const Image *>(ctx);
    if (offset < 0 || static_cast<uint64_t>(offset) + 2048 > image->size)
        return -1;
    memcpy(dst, image->data + offset, 2048);
    return 0;
}

int countAll(void *ctx, const char *, int, int, int64_t, int64_t)
{
    ++*static_cast<int *>(ctx);
    return 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The primary volume descriptor sits at sector 16; short inputs are taken as sector 16
    // themselves, followed by the directory sectors.
    Image image{data, size};
    uint8_t pvd[2048] = {};
    const int64_t pvdOffset = size >= 17 * 2048 ? 16 * 2048 : 0;
    memcpy(pvd, data + pvdOffset, size - pvdOffset < 2048 ? size - pvdOffset : 2048);
    int64_t root = 0, rootSize = 0;
    if (!iso_root_directory(pvd, &root, &rootSize))
        return 0;
    int records = 0;
    iso_walk_dir(readSector, &image, root, rootSize, countAll, &records);
    FFIsoFind find;
    find.name = "VIDEO_TS";
    find.name_length = 8;
    find.is_directory = 1;
    if (iso_walk_dir(readSector, &image, root, rootSize, iso_find_entry, &find) != 0 || !find.found)
        return 0;
    FFDvdTitleSets sets;
    iso_walk_dir(readSector, &image, find.start_sector, find.size, dvd_collect_vobs, &sets);
    dvd_main_title_set(sets);
    return 0;
}
