/* The hardware decoding seam. The default backend is VAAPI when a render node exists
 * under /dev/dri; without one no device can be made and video decodes in software.
 * A backend can be swapped (tests use one whose device "exists" and whose decoder
 * fails on demand) so the fallback to software decoding runs everywhere. */
#ifndef FFCORE_VIDEO_FFHARDWARE_H
#define FFCORE_VIDEO_FFHARDWARE_H

#include "ffcore/FFmpeg.h"

struct FFHwBackend {
    const char *name;
    /* Pixel format of the backend's frames, chosen by the decoder's format callback. */
    enum AVPixelFormat hw_format;
    /* A new device reference, or a negative code. */
    int (*create_device)(AVBufferRef **out);
    /* Gives the decoder (not yet opened) the device; 0 or a negative code. */
    int (*attach)(AVCodecContext *ctx, AVBufferRef *device);
    /* avcodec_receive_frame of a decoder that has the device. */
    int (*receive_frame)(AVCodecContext *ctx, AVFrame *frame);
};

/* The backend new decoders use; process-wide. NULL restores the default. */
const FFHwBackend *ffcore_hw_backend(void);
void ffcore_set_hw_backend(const FFHwBackend *backend);

#endif
