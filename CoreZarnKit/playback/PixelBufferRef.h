#pragma once

#include "ffcore/FFCore.h"

#include <utility>

namespace czk {

// One reference to a pixel buffer of the playback core: copying retains, destruction releases.
// Safe to pass between threads (the count is atomic); the pixels are shared read-only.
class PixelBufferRef {
public:
    PixelBufferRef() = default;
    // Takes over a reference the caller owns (a buffer the core handed out, or a new one).
    static PixelBufferRef adopt(FFPixelBuffer *buffer)
    {
        PixelBufferRef ref;
        ref.m_buffer = buffer;
        return ref;
    }
    // Adds a reference of its own.
    static PixelBufferRef retain(FFPixelBuffer *buffer) { return adopt(ffcore_pixbuf_retain(buffer)); }

    PixelBufferRef(const PixelBufferRef &other) : m_buffer(ffcore_pixbuf_retain(other.m_buffer)) {}
    PixelBufferRef(PixelBufferRef &&other) noexcept : m_buffer(std::exchange(other.m_buffer, nullptr)) {}
    PixelBufferRef &operator=(PixelBufferRef other) noexcept
    {
        std::swap(m_buffer, other.m_buffer);
        return *this;
    }
    ~PixelBufferRef() { ffcore_pixbuf_release(m_buffer); }

    FFPixelBuffer *get() const { return m_buffer; }
    FFPixelBuffer *operator->() const { return m_buffer; }
    explicit operator bool() const { return m_buffer != nullptr; }
    int width() const { return m_buffer ? m_buffer->width : 0; }
    int height() const { return m_buffer ? m_buffer->height : 0; }
    bool operator==(const PixelBufferRef &other) const { return m_buffer == other.m_buffer; }

private:
    FFPixelBuffer *m_buffer = nullptr;
};

} // namespace czk
