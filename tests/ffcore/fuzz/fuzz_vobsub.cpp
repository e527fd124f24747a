// The external VobSub renderer: the first two bytes give the length of the ".idx" text
// that follows; the rest is the ".sub" program stream.
#include "ffcore/FFCore.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    size_t idxLength = static_cast<size_t>(data[0]) << 8 | data[1];
    if (idxLength > size - 2)
        idxLength = size - 2;
    const char *idx = reinterpret_cast<const char *>(data + 2);
    const uint8_t *sub = data + 2 + idxLength;
    const size_t subSize = size - 2 - idxLength;
    FFExternalVobSub *h = ffcore_vobsub_create(sub, subSize, idxLength ? idx : nullptr, idxLength);
    if (!h)
        return 0;
    int changed = 0;
    for (int64_t t : {0LL, 1000LL, 500LL, 90000000LL, 2000LL, 1LL, 4000000000LL}) {
        if (FFPixelBuffer *b = ffcore_vobsub_render(h, t, &changed))
            ffcore_pixbuf_release(b);
    }
    ffcore_vobsub_free(h);
    return 0;
}
