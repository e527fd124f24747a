/*
 * Turns a zlib-wrapped subtitle packet into a plain one held in memory. A two-byte header test
 * comes first, so an ordinary packet costs no allocation. Otherwise the data is inflated whole
 * into a scratch buffer, which is doubled and the call repeated until the output fits or the size
 * cap is reached. The caller owns the packet handed back through out, which stays null for every
 * other result.
 */
#include "ffcore/subtitle/FFSubtitleInflate.h"

#include "ffcore/FFmpeg.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>
#include <zlib.h>

namespace {

constexpr size_t kMinInflateBuffer = 4096;
constexpr size_t kMaxInflateBuffer = 67108864;

} // namespace

bool ffcore_looks_zlib(const unsigned char *data, int size)
{
    if (!data || size <= 1)
        return false;
    // Bytes 0x78 0x9C pass: the low nibble is 8, the top bit is clear, and 0x789C is 30876, or 31
    // * 996.
    return (data[0] & 0x0F) == 8 && !(data[0] & 0x80) && ((data[0] << 8) | data[1]) % 31 == 0;
}

FFInflateResult ffcore_inflate_subtitle_packet(const AVPacket *pkt, AVPacket **out)
{
    *out = nullptr;
    if (!ffcore_looks_zlib(pkt->data, pkt->size))
        return FFInflateResult::NotCompressed;
    size_t capacity = std::max(kMinInflateBuffer, static_cast<size_t>(pkt->size) * 4);
    std::vector<unsigned char> buffer;
    for (;;) {
        try {
            buffer.resize(capacity);
        } catch (const std::bad_alloc &) {
            return FFInflateResult::NoMemory;
        }
        // uncompress overwrites length with the size it produced, so it is set anew on each pass.
        uLongf length = static_cast<uLongf>(capacity);
        const int r = uncompress(buffer.data(), &length, pkt->data, static_cast<uLong>(pkt->size));
        if (r == Z_OK) {
            AVPacket *inflated = av_packet_alloc();
            if (!inflated || av_new_packet(inflated, static_cast<int>(length)) < 0
                || av_packet_copy_props(inflated, pkt) < 0) {
                av_packet_free(&inflated);
                return FFInflateResult::NoMemory;
            }
            memcpy(inflated->data, buffer.data(), length);
            inflated->stream_index = pkt->stream_index;
            *out = inflated;
            return FFInflateResult::Inflated;
        }
        // Z_BUF_ERROR with room left in the output means the input itself ended early.
        if (r != Z_BUF_ERROR || length < capacity || capacity >= kMaxInflateBuffer)
            return FFInflateResult::Failed;
        capacity = std::min(capacity * 2, kMaxInflateBuffer);
    }
}
