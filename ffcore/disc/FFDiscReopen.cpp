#include "ffcore/disc/FFDiscSources.h"
#include "ffcore/mcio/FFMcio.h"
#include "ffcore/session/FFSessionPrivate.h"
#include "ffcore/support/FFWaitClock.h"

namespace {

constexpr int64_t kRebuildSpacingNs = 10000000000LL;
constexpr int kRebuildWaitSlices = 30;
constexpr int64_t kRebuildWaitSliceMs = 100;

FFDiscIO *activeGroup(FFSession *s)
{
    if (ffcore_bluray_active(s))
        return &s->bluray_io;
    if (ffcore_dvd_active(s))
        return &s->dvd_io;
    return nullptr;
}

// The demuxer's stream over the disc reader keeps the failure that sent the reader here, and
// would give it in place of the end of the title once a read finds nothing more: on the fresh
// byte source it reads on as if none had happened.
void forgetFailure(FFDiscIO *io)
{
    if (io->custom) {
        io->custom->error = 0;
        io->custom->eof_reached = 0;
    }
}

} // namespace

int ffcore_disc_reopen(FFSession *s, const char *url)
{
    FFDiscIO *io = activeGroup(s);
    if (!io || !url || !*url)
        return -1;
    if (!s->mcio) {
        AVIOContext *fresh = nullptr;
        const int r = disc_source_open(s, url, -1, &fresh);
        if (r < 0 || !fresh)
            return r < -1 ? r : -1;
        disc_replace_byte_reader(s, io, fresh);
        forgetFailure(io);
        return 0;
    }

    const FFRequestSnapshot request = ffcore_request_snapshot(s);
    thread_local int64_t lastRebuild = 0;
    // A caller waiting for the rebuild (its abort pending) or a close cuts the spacing short;
    // neither breaks the rebuild that follows.
    if (lastRebuild != 0 && ffcore_wait_clock_ns() - lastRebuild < kRebuildSpacingNs) {
        for (int i = 0; i < kRebuildWaitSlices && !s->abort.load() && !s->stop.load(); ++i)
            ffcore_pause_ms(kRebuildWaitSliceMs);
    }
    lastRebuild = ffcore_wait_clock_ns();
    FFMcio *fresh = mcio_open(url, request.user_agent.c_str(), request.headers.empty() ? nullptr : request.headers.c_str(), s,
                              request.cache_path.c_str(), 2,
                              s->cache_budget, s->cache_read_only);
    if (!fresh)
        return -1;
    mcio_set_bytes_counter(fresh, &s->bytes_read);
    FFMcio *old;
    {
        std::lock_guard<std::mutex> guard(io->lock);
        old = s->mcio;
        s->mcio = fresh;
        io->byte_reader = mcio_reader(fresh);
    }
    mcio_close(old);
    forgetFailure(io);
    ffcore_diag("BD/DVD 换链：MCIO 已重建\n");
    return 0;
}
