/* Decoding subtitle packets that an external renderer keeps in its own buffer: the
 * decoder's packet only borrows the bytes for the length of one call. */
#ifndef FFCORE_EXTERNAL_FFSUBTITLEDECODE_H
#define FFCORE_EXTERNAL_FFSUBTITLEDECODE_H

#include "ffcore/FFmpeg.h"

#include <cstdint>

/* Decodes the `length` bytes at `data` (which the caller follows with
 * AV_INPUT_BUFFER_PADDING_SIZE bytes of its own) as a packet at `time_ms`. True with a
 * subtitle in `sub`, which the caller frees, when one came out. */
bool ffcore_decode_held_subtitle(AVCodecContext *decoder, AVPacket *packet, uint8_t *data, int64_t length,
                                 int64_t time_ms, AVSubtitle *sub);
/* Frees the packet and the decoder; either may be NULL. */
void ffcore_free_held_subtitle_decoder(AVCodecContext **decoder, AVPacket **packet);

#endif
