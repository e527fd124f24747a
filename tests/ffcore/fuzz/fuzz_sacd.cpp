// The SACD tables of contents, frame reassembly and the synthetic DSF stream. The input
// is read as: sector 510 (master TOC), the area TOC, then the audio sectors from the
// area's first track sector on.
#include "ffcore/sacd/FFSacdReader.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

struct Image {
    const uint8_t *data;
    size_t size;
    int64_t area_sector;
    int64_t track_start;
};

bool chunk(const Image &image, size_t index, uint8_t *dst)
{
    const size_t offset = index * 2048;
    if (offset >= image.size)
        return false;
    const size_t n = image.size - offset < 2048 ? image.size - offset : 2048;
    memset(dst, 0, 2048);
    memcpy(dst, image.data + offset, n);
    return true;
}

int readSector(void *ctx, int64_t sector, uint8_t *dst)
{
    const auto *image = static_cast<const Image *>(ctx);
    if (sector < image->track_start || sector - image->track_start > 1000000)
        return -5;
    return chunk(*image, static_cast<size_t>(2 + sector - image->track_start), dst) ? 0 : -5;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Image image{data, size, 0, 0};
    uint8_t sector[2048];
    int area = 0;
    if (!chunk(image, 0, sector) || sacd_master_toc(sector, &image.area_sector, &area) != kFFSacdTocOk)
        return 0;
    FFSacdArea a;
    if (!chunk(image, 1, sector) || sacd_area_toc(sector, area, &a) != kFFSacdTocOk)
        return 0;
    if (a.total_frames > 2000)
        a.total_frames = 2000; // keep one input's work bounded
    image.track_start = a.track_start;
    FFSacdReader r;
    r.read_sector = readSector;
    r.ctx = &image;
    if (!sacd_reader_init(&r, a))
        return 0;
    for (int i = 0; i < 200; ++i) {
        const int f = sacd_next_frame(&r);
        if (f != 1)
            break;
        r.frame_length = 0;
    }
    if (!a.dst()) {
        sacd_reader_rewind(&r, 0);
        uint8_t buf[9000];
        for (int i = 0; i < 64; ++i) {
            if (sacd_dsf_read(&r, buf, sizeof buf) <= 0)
                break;
        }
        sacd_skip_to(&r, 3, 92);
    }
    sacd_reader_free(&r);
    return 0;
}
