/*
 * Makes subtitle renderers from ASS text, PGS data or VobSub data. Each factory turns away empty
 * input, creates a native handle and wraps it in two functions, one that renders at a given time
 * and one that frees the handle. Both go to a ticker, which is started and then passed to the new
 * renderer. A null result means that no handle was created, so the caller has nothing to free.
 */
#include "CoreZarnKit/playback/ExternalASSRenderer.h"

#include "platform/numeric/SaturatingCast.h"

#include <QByteArray>
#include <QStringEncoder>

#include <algorithm>

namespace czk {

namespace {

constexpr qint64 kDefaultWidth = 1920;
constexpr qint64 kDefaultHeight = 1080;
constexpr qint64 kMaxWidth = 1920;

// The ticker comes back already started, so whatever the render function uses must be ready before
// this call.
std::shared_ptr<ExternalSubtitleTicker> startTicker(const QString &label, ExternalSubtitleTicker::Render render,
                                                    std::function<void()> release, bool negativeTimes,
                                                    std::shared_ptr<platform::Clock> clock)
{
    auto ticker = std::make_shared<ExternalSubtitleTicker>(label, std::move(render), std::move(release), negativeTimes,
                                                           std::move(clock));
    ticker->start();
    return ticker;
}

} // namespace

// A side that is zero, negative or NaN takes its own default, so 0 x 720 gives 1920 x 720. Frames
// wider than 1920 shrink with their proportions kept: 3840 x 1600 becomes 1920 x 800.
std::pair<int, int> ExternalASSRenderer::frameSize(double width, double height)
{
    qint64 w = width > 0 ? platform::saturatingToInt64(width) : kDefaultWidth;
    qint64 h = height > 0 ? platform::saturatingToInt64(height) : kDefaultHeight;
    if (w > kMaxWidth) {
        // 64-bit, so that no height overflows on its way down.
        h = qint64((__int128(h) * kMaxWidth) / w);
        w = kMaxWidth;
    }
    // Scaling can round a flat frame down to nothing: 4000 x 2 gives a height of 2 * 1920 / 4000 =
    // 0, raised to 1 here. A very tall frame is cut at 16384 without narrowing its width, which
    // also keeps the cast to int in range.
    return {int(std::max<qint64>(w, 1)), int(std::clamp<qint64>(h, 1, 16384))};
}

std::unique_ptr<ExternalASSRenderer> ExternalASSRenderer::create(const QString &text, double width, double height,
                                                                 std::shared_ptr<platform::Clock> clock)
{
    QStringEncoder encoder(QStringEncoder::Utf8);
    const QByteArray bytes = encoder.encode(text);
    // The error flag is read after encoding. An unpaired surrogate in the middle of the text sets
    // it, and the text is refused instead of being parsed with a replacement character.
    if (bytes.isEmpty() || encoder.hasError())
        return nullptr;
    const auto [w, h] = frameSize(width, height);
    FFExternalASS *handle = ffcore_ass_create(reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size()), w, h);
    if (!handle)
        return nullptr;
    // Both functions hold the raw handle, so the release must come after the last render and
    // happen once. Negative times are switched off here, while the PGS and VobSub factories switch
    // them on.
    auto ticker = startTicker(
        QStringLiteral("player.external-ass"),
        [handle](qint64 ms, int *changed) { return ffcore_ass_render(handle, ms, changed); },
        [handle] { ffcore_ass_free(handle); }, false, std::move(clock));
    return std::unique_ptr<ExternalASSRenderer>(new ExternalASSRenderer(std::move(ticker)));
}

ExternalASSRenderer::~ExternalASSRenderer()
{
    stop();
}

std::unique_ptr<ExternalPGSRenderer> ExternalPGSRenderer::create(const QByteArray &pgs, std::shared_ptr<platform::Clock> clock)
{
    if (pgs.isEmpty())
        return nullptr;
    FFExternalPGS *handle = ffcore_pgs_create(reinterpret_cast<const uint8_t *>(pgs.constData()), size_t(pgs.size()));
    if (!handle)
        return nullptr;
    auto ticker = startTicker(
        QStringLiteral("player.external-pgs"),
        [handle](qint64 ms, int *changed) { return ffcore_pgs_render(handle, ms, changed); },
        [handle] { ffcore_pgs_free(handle); }, true, std::move(clock));
    return std::unique_ptr<ExternalPGSRenderer>(new ExternalPGSRenderer(Source::pgs, std::move(ticker)));
}

std::unique_ptr<ExternalPGSRenderer> ExternalPGSRenderer::createVobSub(const QByteArray &sub,
                                                                       const std::optional<QByteArray> &idx,
                                                                       std::shared_ptr<platform::Clock> clock)
{
    if (sub.isEmpty())
        return nullptr;
    // A missing index and an empty one are treated alike: the native call gets a null pointer and
    // length 0.
    const QByteArray index = idx.value_or(QByteArray());
    FFExternalVobSub *handle = ffcore_vobsub_create(reinterpret_cast<const uint8_t *>(sub.constData()), size_t(sub.size()),
                                                    index.isEmpty() ? nullptr : index.constData(), size_t(index.size()));
    if (!handle)
        return nullptr;
    auto ticker = startTicker(
        QStringLiteral("player.external-pgs"),
        [handle](qint64 ms, int *changed) { return ffcore_vobsub_render(handle, ms, changed); },
        [handle] { ffcore_vobsub_free(handle); }, true, std::move(clock));
    // One renderer type serves both bitmap formats, and the Source value tells them apart.
    return std::unique_ptr<ExternalPGSRenderer>(new ExternalPGSRenderer(Source::vobSub, std::move(ticker)));
}

ExternalPGSRenderer::~ExternalPGSRenderer()
{
    stop();
}

} // namespace czk
