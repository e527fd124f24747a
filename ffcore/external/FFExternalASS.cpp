/*
 * Renders an ASS script held in memory with libass. Creation parses the script and fixes the frame
 * size, each render asks libass for the frame at a time and paints it only if it differs from the
 * previous one, and freeing releases the three libass objects.
 */
#include "ffcore/FFCore.h"
#include "ffcore/external/FFSubtitlePaint.h"

extern "C" {
#include <ass/ass.h>
}

#include <cstring>
#include <new>
#include <vector>

struct FFExternalASS {
    ASS_Library *library = nullptr;
    ASS_Renderer *renderer = nullptr;
    ASS_Track *track = nullptr;
    int32_t width = 0, height = 0;
    int32_t last_had_image = 0;
    int32_t rendered = 0;
};

namespace {

// Takes the place of libass's default handler, which would print its messages.
void discardMessage(int, const char *, va_list, void *) {}

} // namespace

extern "C" FFExternalASS *ffcore_ass_create(const uint8_t *data, size_t size, int width, int height)
{
    if (!data || size == 0 || width < 1 || height < 1)
        return nullptr;
    auto *h = new (std::nothrow) FFExternalASS;
    if (!h)
        return nullptr;
    h->width = width;
    h->height = height;
    h->library = ass_library_init();
    if (h->library) {
        ass_set_message_cb(h->library, discardMessage, nullptr);
        h->renderer = ass_renderer_init(h->library);
    }
    if (h->renderer) {
        ass_set_fonts(h->renderer, nullptr, "Sans", ASS_FONTPROVIDER_FONTCONFIG, nullptr, 1);
        std::vector<char> copy(data, data + size); // libass may write into the buffer it reads
        h->track = ass_read_memory(h->library, copy.data(), copy.size(), nullptr);
    }
    // A track without events is refused. The free function accepts a handle that is only partly
    // built, so every failure above can end here.
    if (!h->track || h->track->n_events < 1) {
        ffcore_ass_free(h);
        return nullptr;
    }
    ass_set_frame_size(h->renderer, width, height);
    return h;
}

extern "C" FFPixelBuffer *ffcore_ass_render(FFExternalASS *h, int64_t time_ms, int *changed)
{
    if (changed)
        *changed = 0;
    if (!h)
        return nullptr;
    int detect = 0;
    ASS_Image *images = ass_render_frame(h->renderer, h->track, time_ms, &detect);
    const int hasImage = images ? 1 : 0;
    // The first call never returns here, since rendered is still 0; even an empty first frame is
    // thus reported as a change.
    if (h->rendered && detect == 0 && hasImage == h->last_had_image)
        return nullptr;
    h->last_had_image = hasImage;
    h->rendered = 1;
    if (changed)
        *changed = 1;
    // Null with *changed at 1 tells the caller to clear the picture.
    if (!images)
        return nullptr;
    return ffcore_paint_ass_images(images, h->width, h->height);
}

extern "C" void ffcore_ass_free(FFExternalASS *h)
{
    if (!h)
        return;
    // The track and the renderer belong to the library, so it has to go last.
    if (h->track)
        ass_free_track(h->track);
    if (h->renderer)
        ass_renderer_done(h->renderer);
    if (h->library)
        ass_library_done(h->library);
    delete h;
}
