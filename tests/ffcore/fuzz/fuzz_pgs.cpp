// The external PGS renderer over an arbitrary ".sup" file.
#include "ffcore/FFCore.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FFExternalPGS *h = ffcore_pgs_create(data, size);
    if (!h)
        return 0;
    int changed = 0;
    // One handle serves times that fall as well as rise, so rendering must not count on ascending
    // order. A null buffer is not released; the loop goes on.
    for (int64_t t : {0LL, 1000LL, 500LL, 90000000LL, 2000LL, 1LL, 4000000000LL}) {
        if (FFPixelBuffer *b = ffcore_pgs_render(h, t, &changed))
            ffcore_pixbuf_release(b);
    }
    ffcore_pgs_free(h);
    return 0;
}
