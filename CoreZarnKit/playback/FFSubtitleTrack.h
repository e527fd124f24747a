#pragma once

#include <QString>

namespace czk {

// A subtitle stream of the opened medium: its name, and whether it is drawn as pictures.
struct FFSubtitleTrack {
    QString name;
    bool isBitmap = false;
    bool operator==(const FFSubtitleTrack &) const = default;
};

} // namespace czk
