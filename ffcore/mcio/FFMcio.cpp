#include "ffcore/mcio/FFMcio.h"

// No cached reader yet: every open reads through FFmpeg's own single connection.
FFMcio *mcio_open(const char *, const char *, const char *, FFSession *, const char *, int, int64_t, int)
{
    return nullptr;
}

void mcio_close(FFMcio *) {}

AVIOContext *mcio_reader(FFMcio *)
{
    return nullptr;
}

void mcio_set_bytes_counter(FFMcio *, std::atomic<int64_t> *) {}
