/* The cached multi-connection HTTP reader as the open sequence and the reopen see it.
 * Its body (workers, block map, read-only overlay, cache queries) is built separately;
 * until then mcio_open answers NULL, which every caller treats as "no cache: read
 * through a single connection". */
#ifndef FFCORE_MCIO_FFMCIO_H
#define FFCORE_MCIO_FFMCIO_H

#include <atomic>
#include <cstdint>

struct AVIOContext;
struct FFSession;
struct FFMcio;

/* NULL whenever the cache path is empty, the size of the resource cannot be learned or
 * no download worker can be started. worker_cap: 2 for a disc image, 0 for no cap. */
FFMcio *mcio_open(const char *url, const char *user_agent, const char *headers, FFSession *session,
                  const char *cache_path, int worker_cap, int64_t budget, int read_only);
void mcio_close(FFMcio *mcio);
/* The seekable byte stream of the whole resource; owned by the handle. */
AVIOContext *mcio_reader(FFMcio *mcio);
/* The session's byte counter, to which the handle adds what it downloads. */
void mcio_set_bytes_counter(FFMcio *mcio, std::atomic<int64_t> *counter);

#endif
