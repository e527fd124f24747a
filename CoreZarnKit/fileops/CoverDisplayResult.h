#pragma once

#include <QtGlobal>

namespace czk {

// The counts reported by the cover-display switch: items affected in all, videos, audio.
struct CoverDisplayResult {
    qint64 affected = 0;
    qint64 video = 0;
    qint64 audio = 0;
};

} // namespace czk
