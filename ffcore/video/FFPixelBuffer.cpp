#include "ffcore/video/FFPixelBufferPool.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

#include <sys/mman.h>

namespace {

constexpr int kRowAlign = 64;
constexpr size_t kPageBytes = 4096;
// From this size (a small picture's) a buffer's memory is a mapping of its own.
constexpr size_t kMappedBytes = 256 * 1024;

struct BufferPriv {
    std::atomic<int> refs{1};
    FFPixelBufferPool *pool = nullptr;
    size_t bytes = 0;
    // The buffer's own memory (a mapping of `mapped` bytes, or from the heap when 0), and its
    // first plane's row length there.
    uint8_t *memory = nullptr;
    size_t mapped = 0;
    int32_t ownStride = 0;
    // What keeps a borrowed first plane alive, dropped when the buffer is freed or pooled.
    void *hold = nullptr;
    void (*drop)(void *) = nullptr;
    // A decoded picture's 10-bit planes behind a P010 buffer, kept by `sourceHold` until the
    // buffer is freed or pooled; its own planes are written from them at the first lock
    // (`written` then set, under `writeLock`).
    const uint8_t *source[3] = {};
    int32_t sourceStrides[3] = {};
    void *sourceHold = nullptr;
    void (*sourceDrop)(void *) = nullptr;
    std::atomic<bool> written{true};
    std::mutex writeLock;
};

// Gives the first plane back to the buffer's own memory.
void returnBorrowed(FFPixelBuffer *b)
{
    auto *priv = static_cast<BufferPriv *>(b->priv);
    if (!priv->hold)
        return;
    priv->drop(priv->hold);
    priv->hold = nullptr;
    priv->drop = nullptr;
    b->planes[0] = priv->memory;
    b->strides[0] = priv->ownStride;
}

// Lets go of the decoded planes behind the buffer.
void dropSource(BufferPriv *priv)
{
    if (priv->sourceHold)
        priv->sourceDrop(priv->sourceHold);
    priv->sourceHold = nullptr;
    priv->sourceDrop = nullptr;
    priv->written.store(true);
}

// The P010 planes from 10-bit 4:2:0 planes: samples moved to the high bits, Cb and Cr interleaved.
void writeP010(FFPixelBuffer *b, const BufferPriv *priv)
{
    const int chromaWidth = (b->width + 1) / 2, chromaHeight = (b->height + 1) / 2;
    for (int y = 0; y < b->height; ++y) {
        const auto *src = reinterpret_cast<const uint16_t *>(priv->source[0] + static_cast<ptrdiff_t>(y) * priv->sourceStrides[0]);
        auto *dst = reinterpret_cast<uint16_t *>(b->planes[0] + static_cast<ptrdiff_t>(y) * b->strides[0]);
        for (int x = 0; x < b->width; ++x)
            dst[x] = static_cast<uint16_t>(src[x] << 6);
    }
    for (int y = 0; y < chromaHeight; ++y) {
        const auto *u = reinterpret_cast<const uint16_t *>(priv->source[1] + static_cast<ptrdiff_t>(y) * priv->sourceStrides[1]);
        const auto *v = reinterpret_cast<const uint16_t *>(priv->source[2] + static_cast<ptrdiff_t>(y) * priv->sourceStrides[2]);
        auto *dst = reinterpret_cast<uint16_t *>(b->planes[1] + static_cast<ptrdiff_t>(y) * b->strides[1]);
        for (int x = 0; x < chromaWidth; ++x) {
            dst[2 * x] = static_cast<uint16_t>(u[x] << 6);
            dst[2 * x + 1] = static_cast<uint16_t>(v[x] << 6);
        }
    }
}

} // namespace

struct FFPixelBufferPool {
    uint32_t format;
    int width, height;
    std::atomic<int> refs{1}; // the owner's hold plus one per buffer handed out
    std::mutex lock;
    std::vector<FFPixelBuffer *> idle;
    bool closed = false;
    // The fewest idle buffers seen over the current run of kFFPoolTrimGets takes: that many were
    // not needed by the pictures in flight, and are freed at the end of the run.
    size_t idleLow = 0;
    int getsSinceTrim = 0;
};

namespace {

int alignUp(int v)
{
    return (v + kRowAlign - 1) / kRowAlign * kRowAlign;
}

void freeBuffer(FFPixelBuffer *b)
{
    returnBorrowed(b);
    auto *priv = static_cast<BufferPriv *>(b->priv);
    dropSource(priv);
    if (priv->mapped)
        munmap(priv->memory, priv->mapped);
    else
        free(priv->memory);
    delete priv;
    delete b;
}

void poolUnref(FFPixelBufferPool *pool)
{
    if (pool->refs.fetch_sub(1) != 1)
        return;
    for (FFPixelBuffer *b : pool->idle)
        freeBuffer(b);
    delete pool;
}

FFPixelBuffer *allocBuffer(uint32_t format, int width, int height)
{
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384)
        return nullptr;
    auto *b = new (std::nothrow) FFPixelBuffer{};
    auto *priv = new (std::nothrow) BufferPriv;
    if (!b || !priv) {
        delete b;
        delete priv;
        return nullptr;
    }
    b->format = format;
    b->width = width;
    b->height = height;
    size_t size = 0;
    if (format == FF_PIXFMT_BGRA) {
        b->plane_count = 1;
        b->strides[0] = alignUp(width * 4);
        size = static_cast<size_t>(b->strides[0]) * height;
    } else if (format == FF_PIXFMT_YUV420P10) {
        const int chromaStride = alignUp((width + 1) / 2 * 2);
        b->plane_count = 3;
        b->strides[0] = alignUp(width * 2);
        b->strides[1] = b->strides[2] = chromaStride;
        size = static_cast<size_t>(b->strides[0]) * height + 2 * static_cast<size_t>(chromaStride) * ((height + 1) / 2);
    } else {
        const int bytesPerSample = format == FF_PIXFMT_P010 ? 2 : 1;
        const int chromaWidth = (width + 1) / 2;
        b->plane_count = 2;
        b->strides[0] = alignUp(width * bytesPerSample);
        b->strides[1] = alignUp(chromaWidth * 2 * bytesPerSample);
        size = static_cast<size_t>(b->strides[0]) * height
             + static_cast<size_t>(b->strides[1]) * ((height + 1) / 2);
    }
    // A picture's memory is mapped of its own rather than taken from the heap: a plane never
    // written (a first plane shown from the decoder's memory) is never resident, and a freed
    // picture goes back to the system at once instead of staying in the heap.
    uint8_t *mem = nullptr;
    size_t mapped = 0;
    if (size >= kMappedBytes) {
        mapped = (size + kPageBytes - 1) / kPageBytes * kPageBytes;
        void *mapping = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        mem = mapping == MAP_FAILED ? nullptr : static_cast<uint8_t *>(mapping);
    } else {
        mem = static_cast<uint8_t *>(aligned_alloc(kRowAlign, (size + kRowAlign - 1) / kRowAlign * kRowAlign));
    }
    if (!mem) {
        delete b;
        delete priv;
        return nullptr;
    }
    b->planes[0] = mem;
    if (b->plane_count >= 2)
        b->planes[1] = mem + static_cast<size_t>(b->strides[0]) * height;
    if (b->plane_count == 3)
        b->planes[2] = b->planes[1] + static_cast<size_t>(b->strides[1]) * ((height + 1) / 2);
    priv->bytes = size;
    priv->memory = mem;
    priv->mapped = mapped;
    priv->ownStride = b->strides[0];
    b->priv = priv;
    return b;
}

} // namespace

FFPixelBuffer *ffcore_pixbuf_create(uint32_t format, int width, int height)
{
    FFPixelBuffer *b = allocBuffer(format, width, height);
    auto *priv = b ? static_cast<BufferPriv *>(b->priv) : nullptr;
    if (priv && !priv->mapped) // a fresh mapping is zero already
        memset(b->planes[0], 0, priv->bytes);
    return b;
}

FFPixelBuffer *ffcore_pixbuf_retain(FFPixelBuffer *buffer)
{
    if (buffer)
        static_cast<BufferPriv *>(buffer->priv)->refs.fetch_add(1);
    return buffer;
}

void ffcore_pixbuf_release(FFPixelBuffer *buffer)
{
    if (!buffer)
        return;
    auto *priv = static_cast<BufferPriv *>(buffer->priv);
    if (priv->refs.fetch_sub(1) != 1)
        return;
    FFPixelBufferPool *pool = priv->pool;
    if (!pool) {
        freeBuffer(buffer);
        return;
    }
    {
        std::lock_guard<std::mutex> guard(pool->lock);
        if (!pool->closed && pool->idle.size() < kFFPoolKeep) {
            returnBorrowed(buffer);
            dropSource(priv);
            buffer->primaries = buffer->transfer = buffer->matrix = 0;
            priv->refs.store(1);
            pool->idle.push_back(buffer);
            buffer = nullptr;
        }
    }
    if (buffer)
        freeBuffer(buffer);
    poolUnref(pool);
}

FFPixelBufferPool *ffcore_pool_create(uint32_t format, int width, int height)
{
    if (width <= 0 || height <= 0)
        return nullptr;
    auto *pool = new (std::nothrow) FFPixelBufferPool;
    if (!pool)
        return nullptr;
    pool->format = format;
    pool->width = width;
    pool->height = height;
    return pool;
}

void ffcore_pool_release(FFPixelBufferPool *pool)
{
    if (!pool)
        return;
    {
        std::lock_guard<std::mutex> guard(pool->lock);
        pool->closed = true;
        for (FFPixelBuffer *b : pool->idle)
            freeBuffer(b);
        pool->idle.clear();
    }
    poolUnref(pool);
}

FFPixelBuffer *ffcore_pool_get(FFPixelBufferPool *pool)
{
    FFPixelBuffer *b = nullptr;
    std::vector<FFPixelBuffer *> unneeded;
    {
        std::lock_guard<std::mutex> guard(pool->lock);
        if (!pool->idle.empty()) {
            b = pool->idle.back();
            pool->idle.pop_back();
        }
        pool->idleLow = pool->getsSinceTrim == 0 ? pool->idle.size() : std::min(pool->idleLow, pool->idle.size());
        if (++pool->getsSinceTrim >= kFFPoolTrimGets) {
            // The longest-idle buffers sit at the bottom of the stack.
            unneeded.assign(pool->idle.begin(), pool->idle.begin() + static_cast<ptrdiff_t>(pool->idleLow));
            pool->idle.erase(pool->idle.begin(), pool->idle.begin() + static_cast<ptrdiff_t>(pool->idleLow));
            pool->getsSinceTrim = 0;
        }
    }
    for (FFPixelBuffer *spare : unneeded)
        freeBuffer(spare);
    if (!b) {
        b = allocBuffer(pool->format, pool->width, pool->height);
        if (!b)
            return nullptr;
        static_cast<BufferPriv *>(b->priv)->pool = pool;
    }
    pool->refs.fetch_add(1);
    return b;
}

void ffcore_pixbuf_borrow_first_plane(FFPixelBuffer *buffer, uint8_t *plane, int32_t stride, void *hold, void (*drop)(void *))
{
    returnBorrowed(buffer);
    auto *priv = static_cast<BufferPriv *>(buffer->priv);
    priv->hold = hold;
    priv->drop = drop;
    buffer->planes[0] = plane;
    buffer->strides[0] = stride;
}

void ffcore_pixbuf_defer_planar10(FFPixelBuffer *buffer, const uint8_t *const planes[3], const int32_t strides[3],
                                  void *hold, void (*drop)(void *))
{
    auto *priv = static_cast<BufferPriv *>(buffer->priv);
    dropSource(priv);
    for (int i = 0; i < 3; ++i) {
        priv->source[i] = planes[i];
        priv->sourceStrides[i] = strides[i];
    }
    priv->sourceHold = hold;
    priv->sourceDrop = drop;
    priv->written.store(false);
}

int ffcore_pixbuf_lock(FFPixelBuffer *buffer)
{
    if (!buffer)
        return -1;
    auto *priv = static_cast<BufferPriv *>(buffer->priv);
    if (priv->written.load(std::memory_order_acquire))
        return 0;
    std::lock_guard<std::mutex> guard(priv->writeLock);
    if (!priv->written.load(std::memory_order_relaxed)) {
        writeP010(buffer, priv);
        priv->written.store(true, std::memory_order_release);
    }
    return 0;
}

int ffcore_pixbuf_source_planes(const FFPixelBuffer *buffer, const uint8_t *planes[3], int32_t strides[3])
{
    const auto *priv = buffer ? static_cast<const BufferPriv *>(buffer->priv) : nullptr;
    if (!priv || !priv->sourceHold)
        return 0;
    for (int i = 0; i < 3; ++i) {
        planes[i] = priv->source[i];
        strides[i] = priv->sourceStrides[i];
    }
    return 1;
}
