#pragma once

#include "CoreZarnKit/playback/ExternalSubtitleTicker.h"

#include <QString>

#include <memory>

namespace czk {

// Shows a subtitle file of the user's own in ASS or SSA form over a playing video: the native
// renderer draws the subtitle at the media time, about 30 times a second, into a transparent
// picture of the video's size (at most 1920 pixels wide), and a changed picture reaches
// onImage on the owner's thread. The owner keeps the time anchors current with sync(). No
// time before 0 (after the user's sync offset) is drawn.
class ExternalASSRenderer {
public:
    // None when the text is empty or the native renderer refuses it (no event, say).
    static std::unique_ptr<ExternalASSRenderer> create(const QString &text, double width, double height,
                                                       std::shared_ptr<platform::Clock> clock = nullptr);
    ~ExternalASSRenderer();
    ExternalASSRenderer(const ExternalASSRenderer &) = delete;
    ExternalASSRenderer &operator=(const ExternalASSRenderer &) = delete;

    // The picture size for a video size: 1920 × 1080 for unknown sizes, at most 1920 wide with
    // the aspect kept, at least one pixel high.
    static std::pair<int, int> frameSize(double width, double height);

    void setOnImage(std::function<void(PixelBufferRef)> onImage) { m_ticker->onImage = std::move(onImage); }
    void sync(double mediaTime, double rate) { m_ticker->sync(mediaTime, rate); }
    void stop() { m_ticker->stop(); }
    std::optional<qint64> lastRequestedTime() const { return m_ticker->lastRequestedTime(); }

private:
    explicit ExternalASSRenderer(std::shared_ptr<ExternalSubtitleTicker> ticker) : m_ticker(std::move(ticker)) {}
    std::shared_ptr<ExternalSubtitleTicker> m_ticker;
};

// The same for picture subtitles: PGS (".sup") or VobSub (".sub" with its ".idx"). Times
// before 0 are passed to the native renderer.
class ExternalPGSRenderer {
public:
    enum class Source { pgs, vobSub };

    static std::unique_ptr<ExternalPGSRenderer> create(const QByteArray &pgs,
                                                       std::shared_ptr<platform::Clock> clock = nullptr);
    static std::unique_ptr<ExternalPGSRenderer> createVobSub(const QByteArray &sub, const std::optional<QByteArray> &idx,
                                                             std::shared_ptr<platform::Clock> clock = nullptr);
    ~ExternalPGSRenderer();
    ExternalPGSRenderer(const ExternalPGSRenderer &) = delete;
    ExternalPGSRenderer &operator=(const ExternalPGSRenderer &) = delete;

    Source source() const { return m_source; }
    void setOnImage(std::function<void(PixelBufferRef)> onImage) { m_ticker->onImage = std::move(onImage); }
    void sync(double mediaTime, double rate) { m_ticker->sync(mediaTime, rate); }
    void stop() { m_ticker->stop(); }
    std::optional<qint64> lastRequestedTime() const { return m_ticker->lastRequestedTime(); }

private:
    ExternalPGSRenderer(Source source, std::shared_ptr<ExternalSubtitleTicker> ticker)
        : m_source(source), m_ticker(std::move(ticker))
    {
    }
    Source m_source;
    std::shared_ptr<ExternalSubtitleTicker> m_ticker;
};

} // namespace czk
