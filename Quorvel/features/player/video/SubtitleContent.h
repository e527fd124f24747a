#pragma once

#include "CoreZarnKit/playback/ExternalASSRenderer.h"
#include "CoreZarnKit/video/SubtitleCue.h"
#include "Quorvel/foundation/ui/UiText.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace platform {
class Clock;
} // namespace platform

namespace quorvel {

// What the subtitle content asks of the player. The player outlives it. Main thread.
class SubtitleContentHost {
public:
    virtual ~SubtitleContentHost() = default;
    // The video's size in pixels; none while unknown.
    virtual std::optional<std::pair<int, int>> videoPixelSize() const = 0;
    // The clock the renderers run on: the engine's timebase's.
    virtual std::shared_ptr<platform::Clock> rendererClock() const = 0;
    // The media time, and the rate: 0 unless playing.
    virtual double mediaTime() const = 0;
    virtual double playingRate() const = 0;
    virtual void showToast(UiText text) = 0;
};

// What the current subtitle track shows: its cues in media time (text tracks and the media's own
// text streams), or the pictures of one of the external renderers (ASS, PGS, VobSub), never
// both; and the bytes and type of an external track as loaded, kept for another encoding.
// Main thread.
class SubtitleContent : public QObject {
    Q_OBJECT
public:
    SubtitleContent(SubtitleContentHost &host, QObject *parent);
    ~SubtitleContent() override;

    const QList<czk::SubtitleCue> &cues() const { return m_cues; }
    void setCues(QList<czk::SubtitleCue> cues);
    const czk::PixelBufferRef &image() const { return m_image; }
    void setImage(czk::PixelBufferRef image);
    bool assRunning() const { return bool(m_ass); }
    // The running picture renderer's kind; none without one.
    std::optional<czk::ExternalPGSRenderer::Source> pictureSource() const;
    const std::optional<std::pair<QByteArray, QString>> &raw() const { return m_raw; }
    void keepRaw(QByteArray bytes, QString type) { m_raw = std::make_pair(std::move(bytes), std::move(type)); }
    // No cues, no kept bytes, no renderer.
    void clear();

    // Text subtitles: the ASS renderer for ASS and SSA text it accepts, else cues (the user is
    // told when the reader stopped at its limit); false when the text gave no cue.
    bool applyText(const QString &text, const QString &type);
    // Picture subtitles; false when the renderer refuses the bytes, which is logged and told.
    bool startPGS(const QByteArray &bytes);
    bool startVobSub(const QByteArray &sub, const std::optional<QByteArray> &idx);
    // Gives the running renderer the current time, at the rate only while playing.
    void syncClock();
    void stopRenderers();

signals:
    void cuesChanged();
    void imageChanged();

private:
    bool startASS(const QString &text, const QString &type);
    bool startPictureRenderer(std::unique_ptr<czk::ExternalPGSRenderer> renderer);
    // Publishes the renderers' pictures while the content lives.
    std::function<void(czk::PixelBufferRef)> imageSink();

    SubtitleContentHost &m_host;
    QList<czk::SubtitleCue> m_cues;
    czk::PixelBufferRef m_image;
    std::unique_ptr<czk::ExternalASSRenderer> m_ass;
    std::unique_ptr<czk::ExternalPGSRenderer> m_pgs;
    std::optional<std::pair<QByteArray, QString>> m_raw;
};

} // namespace quorvel
