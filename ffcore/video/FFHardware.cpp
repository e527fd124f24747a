/*
 * Holds the process-wide choice of hardware backend, a table of functions that defaults to VAAPI.
 * Attaching gives a decoder its device and installs the format callback, which asks the current
 * backend for the pixel format to pick.
 */
#include "ffcore/video/FFHardware.h"

#include "ffcore/session/FFSessionPrivate.h"

#include <atomic>
#include <dirent.h>
#include <string>

namespace {

// Creating a VAAPI device without a render node only produces driver noise; look first.
bool hasRenderNode()
{
    DIR *dir = opendir("/dev/dri");
    if (!dir)
        return false;
    bool found = false;
    while (dirent *entry = readdir(dir)) {
        // rfind from position 0 can match only at the start, which makes this a prefix test.
        if (std::string(entry->d_name).rfind("renderD", 0) == 0) {
            found = true;
            break;
        }
    }
    closedir(dir);
    return found;
}

int vaapiCreateDevice(AVBufferRef **out)
{
    if (!hasRenderNode())
        return AVERROR(ENODEV);
    return av_hwdevice_ctx_create(out, AV_HWDEVICE_TYPE_VAAPI, nullptr, nullptr, 0);
}

int vaapiAttach(AVCodecContext *ctx, AVBufferRef *device)
{
    // The decoder gets a reference of its own; the caller keeps and releases its own.
    ctx->hw_device_ctx = av_buffer_ref(device);
    if (!ctx->hw_device_ctx)
        return AVERROR(ENOMEM);
    ctx->get_format = ffcore_get_format_hw;
    return 0;
}

const FFHwBackend kVaapi = {"vaapi", AV_PIX_FMT_VAAPI, vaapiCreateDevice, vaapiAttach, avcodec_receive_frame};

std::atomic<const FFHwBackend *> g_backend{&kVaapi};

} // namespace

const FFHwBackend *ffcore_hw_backend(void)
{
    return g_backend.load();
}

void ffcore_set_hw_backend(const FFHwBackend *backend)
{
    // Only the pointer is stored, so the backend must outlive its use.
    g_backend.store(backend ? backend : &kVaapi);
}

enum AVPixelFormat ffcore_get_format_hw(AVCodecContext *, const enum AVPixelFormat *formats)
{
    const enum AVPixelFormat wanted = ffcore_hw_backend()->hw_format;
    for (const enum AVPixelFormat *p = formats; *p != AV_PIX_FMT_NONE; ++p) {
        if (*p == wanted)
            return *p;
    }
    // Without the hardware format on offer, the decoder's first choice is taken.
    return formats[0];
}
