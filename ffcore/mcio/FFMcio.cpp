#include "ffcore/mcio/FFMcio.h"

#include "ffcore/mcio/FFMcioBlocks.h"
#include "ffcore/mcio/FFMcioPaths.h"
#include "ffcore/session/FFSessionPrivate.h"
#include "ffcore/support/FFWaitClock.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <new>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr const char *kConnectionTimeoutUs = "15000000";
constexpr int kConnectAttempts = 5;
constexpr int64_t kMcioFirstRetryPauseMs = 300;
constexpr int64_t kMcioRetryPauseCeilingMs = 2000;
constexpr int64_t kErrorPauseMs = 200;
constexpr int64_t kStaggerBaseMs = 150;
constexpr int64_t kStaggerStepMs = 400;
constexpr int64_t kReaderWaitSliceMs = 50;
constexpr int64_t kYoungHandleNs = 20000000000LL;
constexpr int64_t kYoungStallNs = 15000000000LL;
constexpr int64_t kStallNs = 5000000000LL;
constexpr int64_t kMapReloadIntervalNs = 1000000000LL;
constexpr int kZeroProbeBytes = 64;
// A worker writes what arrives to the cache file in pieces of this size while its block
// downloads, rather than gathering the whole 4 MiB block and writing it in one call after:
// the writes then overlap the download instead of delaying the next request, their bytes
// are still in the processor's cache, and each holds the file's write lock only briefly, so
// workers that finish together no longer queue behind each other's 4 MiB copies.
constexpr int64_t kWritePieceBytes = 65536;

} // namespace

struct FFMcioConn {
    AVIOContext *io = nullptr;
    int64_t offset = 0;
};

struct FFMcio {
    std::string url;
    std::string user_agent; /* empty: kFFDefaultUserAgent is sent */
    std::string headers;    /* empty: none */
    FFMcioBlocks b;
    int fd = -1;
    std::string map_path;
    int32_t connect_failures = 0;
    std::mutex lock;
    std::condition_variable cond;
    std::vector<std::thread> threads;
    int worker_count = 0;
    std::atomic<int> workers_started{0};
    std::atomic<int> stop{0};
    std::atomic<int> hard_fail{0};
    /* The session's counter arrives after the workers have started: what they store
     * before it does waits in `uncounted`. */
    std::mutex counter_lock;
    std::atomic<int64_t> *bytes_counter = nullptr;
    int64_t uncounted = 0;
    /* Every byte that reaches a worker, finished block or not: what the stall watchdog
     * watches, so that a slow but live download is not declared dead. */
    std::atomic<int64_t> arrived{0};
    AVIOInterruptCB interrupt{};
    FFSession *session = nullptr;
    AVIOContext *reader = nullptr;
    int64_t opened_ns = 0;
    int read_only = 0;
    FFMcioConn direct;
    int64_t last_reload_ns = 0;
    FFMcioPath *path = nullptr;
};

namespace {

bool stopping(FFMcio *m)
{
    return m->stop.load() || m->hard_fail.load();
}

int interruptCallback(void *opaque)
{
    auto *m = static_cast<FFMcio *>(opaque);
    if (stopping(m))
        return 1;
    return m->session && ffcore_interrupt_cb(m->session) ? 1 : 0;
}

// What every request of the handle sends: its user agent and headers, and a time-out for
// a server that accepts and never answers.
AVDictionary *requestOptions(const FFMcio *m)
{
    AVDictionary *opts = nullptr;
    av_dict_set(&opts, "user_agent", m->user_agent.empty() ? kFFDefaultUserAgent : m->user_agent.c_str(), 0);
    if (!m->headers.empty())
        av_dict_set(&opts, "headers", m->headers.c_str(), 0);
    av_dict_set(&opts, "rw_timeout", kConnectionTimeoutUs, 0);
    return opts;
}

// A pause that closing or a hard failure cuts short. The caller holds the lock in `lk`.
void pauseLocked(FFMcio *m, std::unique_lock<std::mutex> &lk, int64_t ms)
{
    ffcore_pause_on(m->cond, lk, ms, [m] { return stopping(m); });
}

void pauseFor(FFMcio *m, int64_t ms)
{
    std::unique_lock<std::mutex> lk(m->lock);
    pauseLocked(m, lk, ms);
}

void closeConn(FFMcioConn &c)
{
    if (c.io)
        avio_closep(&c.io);
    c.io = nullptr;
    c.offset = 0;
}

void addBytes(FFMcio *m, int64_t n)
{
    std::lock_guard<std::mutex> guard(m->counter_lock);
    if (m->bytes_counter)
        m->bytes_counter->fetch_add(n);
    else
        m->uncounted += n;
}

// The caller holds m->lock.
void writeMap(FFMcio *m)
{
    if (!m->path)
        return;
    std::lock_guard<std::mutex> guard(m->path->lock);
    mcio_map_write_file(m->b, m->map_path);
}

// Connects `c` at the offset, reusing it when it already stands there. 0, AVERROR_EXIT or
// AVERROR(EIO).
int connectAt(FFMcio *m, FFMcioConn &c, int64_t offset)
{
    if (c.io && c.offset == offset)
        return 0;
    closeConn(c);
    int64_t wait = kMcioFirstRetryPauseMs;
    for (int attempt = 0; attempt < kConnectAttempts; ++attempt) {
        if (interruptCallback(m))
            return AVERROR_EXIT;
        AVDictionary *opts = requestOptions(m);
        av_dict_set_int(&opts, "offset", offset, 0);
        AVIOContext *io = nullptr;
        const int r = avio_open2(&io, m->url.c_str(), AVIO_FLAG_READ, &m->interrupt, &opts);
        av_dict_free(&opts);
        if (r == AVERROR_EXIT)
            return r;
        if (r == AVERROR_HTTP_FORBIDDEN && attempt > 0)
            return AVERROR(EIO); // a signed address that expired stays expired
        if (r >= 0) {
            const int64_t size = avio_size(io);
            if (size == m->b.size) {
                c.io = io;
                c.offset = offset;
                return 0;
            }
            ffcore_diag_warning("MCIO conn reject: size=%lld want=%lld off=%lld\n", static_cast<long long>(size),
                                static_cast<long long>(m->b.size), static_cast<long long>(offset));
            avio_closep(&io);
        }
        pauseFor(m, wait);
        if (wait < kMcioRetryPauseCeilingMs)
            wait *= 2;
    }
    return AVERROR(EIO);
}

// A worker's failure to get or keep a connection; the second in a row is final.
void countConnectFailure(FFMcio *m)
{
    if (m->connect_failures++ >= 1)
        m->hard_fail.store(1);
}

void punchAndReclaim(FFMcio *m)
{
    if (!mcio_reclaim_due(m->b))
        return;
    // Another downloading handle on this file trusts its own bitmap; freeing blocks under
    // it would leave its map claiming data that is gone.
    if (!m->path || m->path->writers.load() > 1)
        return;
    struct stat st {};
    if (fstat(m->fd, &st) != 0)
        return;
    FFMcioReclaimIo io;
    io.write_map = [m] { writeMap(m); };
    io.punch = [m](int64_t offset, int64_t length) {
        if (fallocate(m->fd, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, offset, length) == 0)
            return true;
        ffcore_diag_warning("F_PUNCHHOLE 失败 errno=%d（非 APFS？），本会话关闭预算回收\n", errno);
        return false;
    };
    const int64_t freed = mcio_reclaim(m->b, st.st_size, io);
    if (freed > 0)
        ffcore_diag_info("MCIO 预算回收：打洞 %lld 块（%lldMB），实占 %lldMB / 预算 %lldMB\n", static_cast<long long>(freed),
                         static_cast<long long>(freed * 4), static_cast<long long>(m->b.cached_blocks * 4),
                         static_cast<long long>(m->b.budget / 1048576));
}

bool pwriteAll(int fd, const uint8_t *data, int64_t length, int64_t offset)
{
    while (length > 0) {
        const ssize_t n = pwrite(fd, data, static_cast<size_t>(length), offset);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        length -= n;
        offset += n;
    }
    return true;
}

void workerMain(FFMcio *m)
{
    const int k = m->workers_started.fetch_add(1);
    pauseFor(m, kStaggerBaseMs + k * kStaggerStepMs);
    const int slot = k % kMcioWorkerSlots;
    auto *buffer = static_cast<uint8_t *>(av_malloc(kWritePieceBytes));
    FFMcioConn conn;

    std::unique_lock<std::mutex> lk(m->lock);
    while (!stopping(m)) {
        const int64_t block = mcio_choose_block(m->b, conn.io ? conn.offset : -1);
        if (block < 0) {
            m->cond.wait(lk);
            continue;
        }
        m->b.claimed[slot] = block;
        const int64_t len = m->b.length(block);
        const int64_t offset = block * kMcioBlockSize;
        lk.unlock();

        if (!buffer) {
            lk.lock();
            pauseLocked(m, lk, kErrorPauseMs);
            m->b.claimed[slot] = -1;
            continue;
        }

        const int c = connectAt(m, conn, offset);
        if (c < 0) {
            lk.lock();
            m->b.claimed[slot] = -1;
            if (c != AVERROR_EXIT)
                countConnectFailure(m);
            m->cond.notify_all();
            continue;
        }

        // Bytes of the block read, and of those the ones handed to the cache file. A block is
        // only marked present once all of it is there; until then its bytes in the file are
        // as meaningless as any other unmarked block's.
        int64_t got = 0;
        int64_t stored = 0;
        bool writeFailed = false;
        int64_t checkpoint = kMcioCheckpointBytes;
        int error = 0;
        bool abandoned = false;
        while (got < len) {
            const int want = static_cast<int>(std::min(len, stored + kWritePieceBytes) - got);
            int n = avio_read_partial(conn.io, buffer + (got - stored), want);
            if (n == 0)
                n = AVERROR_EOF;
            if (n < 0) {
                error = n;
                break;
            }
            got += n;
            m->arrived.fetch_add(n);
            if (got == len || got - stored == kWritePieceBytes) {
                // After a failed write the rest of the block is still read, so the connection
                // stays usable; the block stays missing.
                if (!writeFailed && !pwriteAll(m->fd, buffer, got - stored, offset + stored))
                    writeFailed = true;
                stored = got;
            }
            if (got < len && got >= checkpoint) {
                while (checkpoint <= got)
                    checkpoint += kMcioCheckpointBytes;
                std::lock_guard<std::mutex> guard(m->lock);
                if (!mcio_block_still_wanted(m->b, block)) {
                    abandoned = true;
                    break;
                }
            }
        }
        if (abandoned) {
            closeConn(conn);
            lk.lock();
            m->b.claimed[slot] = -1;
            continue;
        }
        if (error < 0) {
            closeConn(conn);
            lk.lock();
            m->b.claimed[slot] = -1;
            if (error == AVERROR(EACCES))
                countConnectFailure(m);
            if (error == AVERROR_EXIT)
                continue;
            m->cond.notify_all();
            pauseLocked(m, lk, kErrorPauseMs);
            continue;
        }

        conn.offset = offset + len;
        addBytes(m, len);
        lk.lock();
        m->b.claimed[slot] = -1;
        if (writeFailed) {
            m->cond.notify_all();
            pauseLocked(m, lk, kErrorPauseMs);
            continue;
        }
        m->b.set(block);
        m->connect_failures = 0;
        if (m->b.blocks_since_map_write++ >= kMcioMapWriteEvery - 1) {
            writeMap(m);
            m->b.blocks_since_map_write = 0;
        }
        punchAndReclaim(m);
        m->cond.notify_all();
    }
    lk.unlock();
    av_free(buffer);
    closeConn(conn);
}

// Read-only mode: re-reads the map at most once a second. The caller holds m->lock.
void reloadMap(FFMcio *m)
{
    if (!m->read_only || m->map_path.empty())
        return;
    const int64_t now = ffcore_wait_clock_ns();
    if (m->last_reload_ns != 0 && now - m->last_reload_ns < kMapReloadIntervalNs)
        return;
    m->last_reload_ns = now;
    if (!mcio_map_read_file(m->b, m->map_path))
        m->b.clearAll();
}

bool allZero(const uint8_t *data, int64_t n)
{
    for (int64_t i = 0; i < n; ++i) {
        if (data[i])
            return false;
    }
    return true;
}

int readCallback(void *opaque, uint8_t *buf, int n)
{
    auto *m = static_cast<FFMcio *>(opaque);
    if (n <= 0)
        return AVERROR_EOF;
    std::unique_lock<std::mutex> lk(m->lock);
    int64_t seen = m->arrived.load();
    int64_t stallStart = -1;
    int gathered = 0;
    auto result = [&gathered](int error) { return gathered > 0 ? gathered : error; };

    while (gathered < n && m->b.pos < m->b.size) {
        const int64_t pos = m->b.pos;
        const int64_t block = pos / kMcioBlockSize;
        const int64_t chunk = std::min((block + 1) * kMcioBlockSize, m->b.size) - pos;
        const int64_t want = std::min<int64_t>(chunk, n - gathered);

        if (m->b.has(block)) {
            lk.unlock();
            ssize_t r;
            do {
                r = pread(m->fd, buf + gathered, static_cast<size_t>(want), pos);
            } while (r < 0 && errno == EINTR);
            lk.lock();
            // A punched, truncated or never-written block reads as zeros or as the file's
            // end: in read-only mode such data is not trusted and is fetched directly.
            if (m->read_only && r >= 0 && allZero(buf + gathered, std::min<int64_t>(r, kZeroProbeBytes))) {
                m->b.clear(block);
                continue;
            }
            if (r <= 0)
                return result(AVERROR(EIO));
            m->b.pos = pos + r;
            gathered += static_cast<int>(r);
            continue;
        }

        if (m->read_only) {
            lk.unlock();
            const int c = connectAt(m, m->direct, pos);
            if (c < 0) {
                lk.lock();
                return result(c);
            }
            int64_t got = 0;
            while (got < want) {
                const int r = avio_read(m->direct.io, buf + gathered + got, static_cast<int>(want - got));
                if (r <= 0)
                    break;
                got += r;
            }
            if (got > 0) {
                m->direct.offset = pos + got;
                addBytes(m, got);
            }
            if (got < want)
                closeConn(m->direct);
            lk.lock();
            if (got == 0)
                return result(AVERROR(EIO));
            m->b.pos = pos + got;
            gathered += static_cast<int>(got);
            continue;
        }

        m->cond.notify_all();
        if (m->hard_fail.load())
            return result(AVERROR(EIO));
        // A hard failure that a worker declares right after the check above is no
        // interruption: the next turn reports it as the failure it is.
        if (m->stop.load() || (m->session && ffcore_interrupt_cb(m->session)))
            return result(AVERROR_EXIT);
        const int64_t now = ffcore_wait_clock_ns();
        const int64_t arrived = m->arrived.load();
        if (arrived != seen) {
            stallStart = -1;
            seen = arrived;
        }
        const int64_t threshold = now - m->opened_ns < kYoungHandleNs ? kYoungStallNs : kStallNs;
        if (stallStart < 0) {
            stallStart = now;
        } else if (now - stallStart > threshold) {
            ffcore_diag_warning("MCIO 下载停滞 %.1fs（零字节进账）→ hard_fail 换链\n",
                                static_cast<double>(now - stallStart) / 1e9);
            m->hard_fail.store(1);
            m->cond.notify_all();
            return result(AVERROR(EIO));
        }
        ffcore_watch_slice(m->cond, lk, kReaderWaitSliceMs);
    }
    return gathered > 0 ? gathered : AVERROR_EOF;
}

int64_t seekCallback(void *opaque, int64_t offset, int whence)
{
    auto *m = static_cast<FFMcio *>(opaque);
    if (whence == AVSEEK_SIZE)
        return m->b.size;
    whence &= ~AVSEEK_FORCE;
    std::lock_guard<std::mutex> guard(m->lock);
    int64_t target;
    switch (whence) {
    case SEEK_SET:
        target = offset;
        break;
    case SEEK_CUR:
        target = m->b.pos + offset;
        break;
    case SEEK_END:
        target = m->b.size + offset;
        break;
    default:
        return AVERROR(EINVAL);
    }
    if (target < 0 || target > m->b.size)
        return AVERROR(EINVAL);
    reloadMap(m);
    m->b.pos = target;
    m->cond.notify_all();
    return target;
}

int64_t probeSize(FFMcio *m)
{
    AVDictionary *opts = requestOptions(m);
    AVIOContext *io = nullptr;
    const int r = avio_open2(&io, m->url.c_str(), AVIO_FLAG_READ, &m->interrupt, &opts);
    av_dict_free(&opts);
    if (r < 0)
        return -1;
    const int64_t size = avio_size(io);
    avio_closep(&io);
    return size;
}

// Blocks a map claims beyond the cache file's end cannot be in it.
void dropBlocksPastEnd(FFMcio *m)
{
    struct stat st {};
    if (fstat(m->fd, &st) != 0)
        return;
    for (int64_t i = 0; i < m->b.block_count; ++i) {
        if (m->b.has(i) && i * kMcioBlockSize + m->b.length(i) > st.st_size)
            m->b.clear(i);
    }
}

void freeHandle(FFMcio *m)
{
    if (m->reader) {
        av_freep(&m->reader->buffer);
        avio_context_free(&m->reader);
    }
    if (m->fd >= 0)
        close(m->fd);
    mcio_path_release(m->path, !m->read_only);
    delete m;
}

} // namespace

FFMcio *mcio_open(const char *url, const char *user_agent, const char *headers, FFSession *session,
                  const char *cache_path, int worker_cap, int64_t budget, int read_only)
{
    if (!cache_path || !*cache_path || !url || !*url)
        return nullptr;
    auto *m = new (std::nothrow) FFMcio;
    if (!m)
        return nullptr;
    m->read_only = read_only ? 1 : 0;
    m->b.budget = budget;
    m->opened_ns = ffcore_wait_clock_ns();
    m->url = url;
    if (user_agent)
        m->user_agent = user_agent;
    if (headers)
        m->headers = headers;
    m->interrupt.callback = interruptCallback;
    m->interrupt.opaque = m;
    m->session = session;

    const int64_t size = probeSize(m);
    if (size <= 0) {
        freeHandle(m);
        return nullptr;
    }
    m->b.reset(size);

    m->fd = m->read_only ? open(cache_path, O_RDONLY | O_CLOEXEC) : open(cache_path, O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (m->fd < 0) {
        freeHandle(m);
        return nullptr;
    }
    m->map_path = std::string(cache_path) + ".map";
    m->path = mcio_path_acquire(m->fd, !m->read_only);
    if (!m->path) {
        freeHandle(m);
        return nullptr;
    }
    {
        // One open at a time per cache file: the map is read and, when it cannot be
        // trusted, the file reset while no other handle of this process writes either.
        std::lock_guard<std::mutex> guard(m->path->lock);
        const bool mapped = mcio_map_read_file(m->b, m->map_path);
        if (mapped) {
            dropBlocksPastEnd(m);
        } else {
            m->b.clearAll();
            if (!m->read_only && m->path->writers.load() == 1) {
                if (ftruncate(m->fd, 0) == 0)
                    mcio_map_write_file(m->b, m->map_path); // the old map must not outlive the data
            }
        }
    }
    m->b.cached_blocks = m->b.countBits();

    auto *buffer = static_cast<unsigned char *>(av_malloc(kMcioReaderBufferSize));
    if (buffer)
        m->reader = avio_alloc_context(buffer, kMcioReaderBufferSize, 0, m, readCallback, nullptr, seekCallback);
    if (!m->reader) {
        av_free(buffer);
        freeHandle(m);
        return nullptr;
    }

    if (m->read_only) {
        ffcore_diag("MCIO 只读覆盖: filesize=%lld, 可直接本地读 %lld/%lld 块\n", static_cast<long long>(size),
                    static_cast<long long>(m->b.cached_blocks), static_cast<long long>(m->b.block_count));
        return m;
    }

    const int workers = mcio_worker_count(url, worker_cap);
    for (int i = 0; i < workers; ++i) {
        try {
            m->threads.emplace_back(workerMain, m);
        } catch (const std::system_error &) {
            break;
        }
    }
    m->worker_count = static_cast<int>(m->threads.size());
    if (m->worker_count == 0) {
        freeHandle(m);
        return nullptr;
    }
    ffcore_diag("MCIO cache enabled: %d workers (uc=%lld c=%lld 跟随), filesize=%lld, 已缓存 %lld/%lld 块\n",
                m->worker_count, static_cast<long long>(mcio_url_param(url, "uc", -1)),
                static_cast<long long>(mcio_url_param(url, "c", -1)), static_cast<long long>(size),
                static_cast<long long>(m->b.cached_blocks), static_cast<long long>(m->b.block_count));
    return m;
}

void mcio_close(FFMcio *m)
{
    if (!m)
        return;
    {
        std::lock_guard<std::mutex> guard(m->lock);
        m->stop.store(1);
        m->cond.notify_all();
    }
    for (std::thread &t : m->threads)
        t.join();
    closeConn(m->direct);
    if (!m->read_only) {
        std::lock_guard<std::mutex> guard(m->lock);
        if (!m->b.bitmap.empty())
            writeMap(m);
    }
    freeHandle(m);
}

AVIOContext *mcio_reader(FFMcio *m)
{
    return m ? m->reader : nullptr;
}

void mcio_set_bytes_counter(FFMcio *m, std::atomic<int64_t> *counter)
{
    if (!m)
        return;
    std::lock_guard<std::mutex> guard(m->counter_lock);
    m->bytes_counter = counter;
    if (counter) {
        counter->fetch_add(m->uncounted);
        m->uncounted = 0;
    }
}

int mcio_is_read_only(FFMcio *m)
{
    return m && m->read_only ? 1 : 0;
}

int64_t mcio_size(FFMcio *m)
{
    return m ? m->b.size : 0;
}

int mcio_worker_total(FFMcio *m)
{
    return m ? m->worker_count : 0;
}

int64_t mcio_arrived_bytes(FFMcio *m)
{
    return m ? m->arrived.load() : 0;
}

void mcio_stats(FFMcio *m, int64_t *cached, int64_t *total)
{
    std::lock_guard<std::mutex> guard(m->lock);
    if (total)
        *total = m->b.block_count;
    if (cached)
        *cached = m->b.countBits();
}

int mcio_range_blocks_cached(FFMcio *m, int64_t lo, int64_t hi)
{
    std::lock_guard<std::mutex> guard(m->lock);
    reloadMap(m);
    const int64_t first = std::max<int64_t>(std::min(lo, hi), 0) / kMcioBlockSize;
    const int64_t last = (std::min(std::max(lo, hi) + kMcioBlockSize, m->b.size) - 1) / kMcioBlockSize;
    for (int64_t i = first; i <= last && i < m->b.block_count; ++i) {
        if (!m->b.has(i))
            return 0;
    }
    return 1;
}
