/*
 * Wraps one decode call for subtitle bytes owned by the caller, and the release of the decoder and
 * packet used for it.
 */
#include "ffcore/external/FFSubtitleDecode.h"

bool ffcore_decode_held_subtitle(AVCodecContext *decoder, AVPacket *packet, uint8_t *data, int64_t length,
                                 int64_t time_ms, AVSubtitle *sub)
{
    packet->data = data;
    packet->size = static_cast<int>(length);
    packet->pts = time_ms * 90;
    int got = 0;
    const int r = avcodec_decode_subtitle2(decoder, sub, &got, packet);
    // Detaches the borrowed bytes so the packet keeps no pointer into the caller's buffer.
    packet->data = nullptr;
    packet->size = 0;
    return r >= 0 && got;
}

void ffcore_free_held_subtitle_decoder(AVCodecContext **decoder, AVPacket **packet)
{
    av_packet_free(packet);
    avcodec_free_context(decoder);
}
