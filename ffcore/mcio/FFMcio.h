/* The cached multi-connection HTTP reader: one seekable byte stream of a whole resource,
 * served from a sparse cache file that up to four worker threads fill in 4 MiB blocks
 * over their own HTTP connections; a block map file beside it ("MVC3") lets a later
 * session reuse what was downloaded. In read-only overlay mode the handle starts no
 * worker: it serves cached blocks, fetches the rest over one direct connection, writes
 * nothing and re-reads the map now and then. */
#ifndef FFCORE_MCIO_FFMCIO_H
#define FFCORE_MCIO_FFMCIO_H

#include <atomic>
#include <cstdint>

struct AVIOContext;
struct FFSession;
struct FFMcio;

/* NULL whenever the cache path is empty, the size of the resource cannot be learned, the
 * cache file cannot be opened or (downloading mode) no download worker can be started.
 * worker_cap: 2 for a disc image, 0 for no cap. The session (may be NULL) lends its
 * interrupt callback. */
FFMcio *mcio_open(const char *url, const char *user_agent, const char *headers, FFSession *session,
                  const char *cache_path, int worker_cap, int64_t budget, int read_only);
void mcio_close(FFMcio *mcio);
/* The seekable byte stream of the whole resource; owned by the handle. */
AVIOContext *mcio_reader(FFMcio *mcio);
/* The session's byte counter, to which the handle adds what it downloads, including what
 * its workers stored before the counter was set. */
void mcio_set_bytes_counter(FFMcio *mcio, std::atomic<int64_t> *counter);

int mcio_is_read_only(FFMcio *mcio);
int64_t mcio_size(FFMcio *mcio);
int mcio_worker_total(FFMcio *mcio);
/* Every body byte that has reached a worker so far, finished block or not: the progress
 * that the stall watchdog watches. */
int64_t mcio_arrived_bytes(FFMcio *mcio);
/* Under the handle's lock: block count and set bits of the in-memory bitmap. */
void mcio_stats(FFMcio *mcio, int64_t *cached, int64_t *total);
/* Re-reads the map (at most once a second) and answers whether every block holding bytes
 * [lo, hi] plus one block beyond hi is cached. */
int mcio_range_blocks_cached(FFMcio *mcio, int64_t lo, int64_t hi);

#endif
