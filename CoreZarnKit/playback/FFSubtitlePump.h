#pragma once

#include "CoreZarnKit/playback/FFDisplayLayer.h"
#include "CoreZarnKit/playback/PixelBufferRef.h"
#include "ffcore/FFCore.h"

#include <QString>

#include <memory>
#include <optional>

namespace czk {

class FFTimebase;

// The embedded subtitles of a playback session, while a track is chosen: picture cues go to the
// subtitle layer a little ahead of the clock (an empty canvas of their size clears one), text
// cues to the session's owner. Playback queue only.
class FFSubtitlePump {
public:
    // What the pump takes from its session.
    class Host {
    public:
        virtual ~Host() = default;
        // The open core, or none.
        virtual FFSession *core() const = 0;
        virtual bool cancelled() const = 0;
        virtual void textCue(double start, double end, const QString &text) = 0;
    };

    FFSubtitlePump(Host &host, std::shared_ptr<FFDisplayLayer> layer, std::shared_ptr<FFTimebase> timebase);

    bool active() const { return m_subtitleActive; }
    // A track was chosen (or none): what is on show and any cue held back go.
    void select(bool active);
    // After a seek: what is on show and any cue held back go.
    void flush();
    // Reads the cues due before the clock's horizon.
    void pump();

private:
    struct PendingCue {
        PixelBufferRef picture;
        double start = 0, end = 0;
        bool isImage = false;
        QString text;
    };

    void dispatch(PendingCue cue, double floor);
    void showImage(PixelBufferRef picture, double start, double end);

    Host &m_host;
    const std::shared_ptr<FFDisplayLayer> m_layer;
    const std::shared_ptr<FFTimebase> m_timebase;
    bool m_subtitleActive = false;
    std::optional<PendingCue> m_pendingSubEvent;
    qint64 m_subDiagCount = 0;
    PixelBufferRef m_clearCanvas;
};

} // namespace czk
