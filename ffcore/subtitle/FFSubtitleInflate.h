/* Subtitle packets that a container stored zlib-compressed reach the decoder inflated. */
#ifndef FFCORE_SUBTITLE_FFSUBTITLEINFLATE_H
#define FFCORE_SUBTITLE_FFSUBTITLEINFLATE_H

struct AVPacket;

enum class FFInflateResult {
    NotCompressed, /* no zlib header: decode the packet as it is */
    Inflated,      /* *out holds the inflated packet with the original's properties */
    Failed,        /* looked like zlib but did not inflate: decode the packet as it is */
    NoMemory       /* the inflated packet could not be built: drop the packet */
};

/* The first byte's low four bits are 8 (deflate), its top bit is clear, and the first two
 * bytes read as a big-endian number are divisible by 31. */
bool ffcore_looks_zlib(const unsigned char *data, int size);
FFInflateResult ffcore_inflate_subtitle_packet(const AVPacket *pkt, AVPacket **out);

#endif
