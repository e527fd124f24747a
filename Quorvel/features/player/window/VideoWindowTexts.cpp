/*
 * Turns the present state of the player's model into the strings, flags and lists that the QML
 * view shows. Each getter reads the model at the moment of the call and keeps nothing; the
 * decisions and wording come from VideoPlayerWindowRules, while the code here picks its inputs,
 * guards absent values and turns enum values into names. Nothing here signals a change, so a
 * caller has to ask again once the model has changed.
 */
#include "Quorvel/features/player/window/VideoWindowTexts.h"

#include "Quorvel/features/player/video/SubtitleDisplaySettings.h"
#include "Quorvel/features/player/video/VideoPlayerModel.h"
#include "Quorvel/features/player/window/VideoPlayerWindowRules.h"

namespace quorvel {

VideoWindowTexts::VideoWindowTexts(QObject *parent) : QObject(parent) {}

// Null is allowed and turns the getters to their empty answers. The model is held by a QPointer,
// so one deleted elsewhere has the same effect as null.
void VideoWindowTexts::setModel(VideoPlayerModel *model)
{
    m_model = model;
}

namespace {

using Kind = czk::EngineState::Kind;
using Rules = VideoPlayerWindowRules;

// QML gets names instead of enum numbers, so these strings must match what the view compares with.
// `none` leaves the switch and ends in the empty string, which the view reads as no layer.
QString centreStatusName(Rules::CentreStatus status)
{
    switch (status) {
    case Rules::CentreStatus::none:
        break;
    case Rules::CentreStatus::disc:
        return QStringLiteral("disc");
    case Rules::CentreStatus::buffering:
        return QStringLiteral("buffering");
    case Rules::CentreStatus::failure:
        return QStringLiteral("failure");
    case Rules::CentreStatus::idleMessage:
        return QStringLiteral("idle");
    }
    return QString();
}

} // namespace

QString VideoWindowTexts::centreStatus() const
{
    // The QPointer is read once into a plain pointer, as in the other getters: the call runs
    // through on the main thread, so the model tested here is the one used below.
    VideoPlayerModel *const model = m_model;
    if (!model)
        return QString();
    return centreStatusName(Rules::centreStatus(model->engineState(), model->disc()->isDiscLoading(),
                                                model->buffering()->bufferOverlayVisible(), model->errorMessage(),
                                                model->needsUpgrade()));
}

QString VideoWindowTexts::miniStatus() const
{
    VideoPlayerModel *const model = m_model;
    if (!model)
        return QString();
    // Unlike centreStatus(), the choice also depends on whether the transcode panel shows, and
    // needsUpgrade() is not handed over directly.
    switch (Rules::miniStatus(model->engineState(), Rules::showsTranscodePanel(*model), model->disc()->isDiscLoading(),
                              model->buffering()->bufferOverlayVisible(), model->errorMessage())) {
    case Rules::MiniStatus::none:
        break;
    case Rules::MiniStatus::backToFull:
        return QStringLiteral("back");
    case Rules::MiniStatus::spinner:
        return QStringLiteral("spinner");
    case Rules::MiniStatus::message:
        return QStringLiteral("message");
    }
    return QString();
}

QString VideoWindowTexts::statusMessage() const
{
    VideoPlayerModel *const model = m_model;
    return model ? Rules::statusMessage(model->engineState(), model->errorMessage()) : QString();
}

QString VideoWindowTexts::discProgressText() const
{
    VideoPlayerModel *const model = m_model;
    return model ? Rules::discProgressText(model->disc()->discProgress()) : QString();
}

QString VideoWindowTexts::discWaitText() const
{
    VideoPlayerModel *const model = m_model;
    return model ? Rules::discWaitText(model->disc()->discElapsed()) : QString();
}

QString VideoWindowTexts::bufferText() const
{
    VideoPlayerModel *const model = m_model;
    // The engine's state decides, not the progress value: a progress left from an earlier wait
    // gives no text once the engine is in another state.
    if (!model || model->engineState().kind != Kind::buffering)
        return QString();
    return Rules::bufferText(model->buffering()->bufferProgress());
}

QString VideoWindowTexts::loadingWaitText() const
{
    VideoPlayerModel *const model = m_model;
    return model ? Rules::loadingWaitText(model->buffering()->loadingElapsed()) : QString();
}

QString VideoWindowTexts::waitText() const
{
    VideoPlayerModel *const model = m_model;
    // Takes the same disc and buffer overlay flags as centreStatus(), so the hint and the layer
    // are chosen from the same facts.
    return model ? Rules::waitText(model->engineState(), model->disc()->isDiscLoading(),
                                   model->buffering()->bufferOverlayVisible(), model->buffering()->bufferProgress())
                 : QString();
}

QString VideoWindowTexts::countdownText() const
{
    VideoPlayerModel *const model = m_model;
    // The test is whether a countdown exists, not what it has reached: one that stands at 0 still
    // goes to Rules::countdownText().
    return model && model->playlist()->autoNextCountdown() ? Rules::countdownText(*model->playlist()->autoNextCountdown()) : QString();
}

QString VideoWindowTexts::speedText() const
{
    VideoPlayerModel *const model = m_model;
    return model ? Rules::speedText(model->buffering()->downloadBytesPerSec()) : QString();
}

bool VideoWindowTexts::showsTranscodePanel() const
{
    VideoPlayerModel *const model = m_model;
    return model && Rules::showsTranscodePanel(*model);
}

// Names the card inside the transcode panel. It does not ask showsTranscodePanel(), so a name can
// come back while the panel is hidden; the view needs both answers.
QString VideoWindowTexts::transcodeCard() const
{
    VideoPlayerModel *const model = m_model;
    if (!model)
        return QString();
    switch (Rules::transcodeCard(model->needsUpgrade(), model->streams()->transcodeFailed(), model->streams()->transcodeStatus())) {
    case Rules::TranscodeCard::upgrade:
        return QStringLiteral("upgrade");
    case Rules::TranscodeCard::failed:
        return QStringLiteral("failed");
    case Rules::TranscodeCard::querying:
        return QStringLiteral("querying");
    case Rules::TranscodeCard::queued:
        return QStringLiteral("queued");
    case Rules::TranscodeCard::transcoding:
        return QStringLiteral("transcoding");
    case Rules::TranscodeCard::done:
        return QStringLiteral("done");
    }
    return QString();
}

QString VideoWindowTexts::queueText() const
{
    VideoPlayerModel *const model = m_model;
    // The status is absent until there is something to report, so it is tested before its queue
    // count is read.
    return model && model->streams()->transcodeStatus() ? Rules::queueText(model->streams()->transcodeStatus()->queueCount) : QString();
}

QString VideoWindowTexts::etaLine() const
{
    VideoPlayerModel *const model = m_model;
    return model && model->streams()->transcodeStatus() ? Rules::etaLine(model->streams()->transcodeStatus()->etaSeconds) : QString();
}

// Whether the estimate is worth a line: 0 or a negative number of seconds gives false, 1 gives
// true. etaLine() does not apply this limit itself, so the view has to ask here first.
bool VideoWindowTexts::transcodingShowsEta() const
{
    VideoPlayerModel *const model = m_model;
    return model && model->streams()->transcodeStatus() && model->streams()->transcodeStatus()->etaSeconds >= 1;
}

bool VideoWindowTexts::transcodeAccelerated() const
{
    VideoPlayerModel *const model = m_model;
    return model && model->streams()->transcodeStatus() && model->streams()->transcodeStatus()->accelerated;
}

QString VideoWindowTexts::originFailureText() const
{
    VideoPlayerModel *const model = m_model;
    return model && model->streams()->originFallbackNote() ? Rules::originFailureText(*model->streams()->originFallbackNote()) : QString();
}

QString VideoWindowTexts::overlayCueText() const
{
    VideoPlayerModel *const model = m_model;
    if (!model)
        return QString();
    // Without display settings the offset is 0, which leaves the cues at their own times. The
    // offset is handed on beside the playing time and is not added here.
    const double offset = model->subtitles()->subtitleSettings() ? model->subtitles()->subtitleSettings()->syncOffset() : 0;
    const std::optional<czk::SubtitleCue> cue = Rules::overlayCue(model->subtitles()->currentCues(), model->currentTime(), offset);
    // Between two cues there is none to show, and the empty string clears the overlay.
    return cue ? cue->text : QString();
}

// Always returns the full set of keys: without a model or settings each entry falls back to a
// default, so the overlay can bind to them unconditionally.
QVariantMap VideoWindowTexts::overlayLook() const
{
    VideoPlayerModel *const model = m_model;
    const SubtitleDisplaySettings *settings = model ? model->subtitles()->subtitleSettings() : nullptr;
    // Text and outline colours are both derived from this one number, so they change together. The
    // font size likewise goes through drawnFontSize() with the mini player flag, so the drawn size
    // may differ from the stored one.
    const int color = settings ? settings->colorHex() : SubtitleDisplaySettings::kDefaultColor;
    return {{QStringLiteral("position"), settings ? settings->position() : 0},
            {QStringLiteral("effect"), settings ? settings->effectStyle() : SubtitleDisplaySettings::kDefaultEffect},
            {QStringLiteral("color"), SubtitleDisplaySettings::textColor(color)},
            {QStringLiteral("outline"), SubtitleDisplaySettings::outlineColor(color)},
            {QStringLiteral("fontSize"),
             SubtitleDisplaySettings::drawnFontSize(settings ? settings->fontSizeRaw() : SubtitleDisplaySettings::kDefaultFontSize,
                                                    model && model->panels()->isMiniPlayer())}};
}

QVariantList VideoWindowTexts::definitionTiles() const
{
    VideoPlayerModel *const model = m_model;
    return model ? Rules::definitionTiles(model->streams()->definitions(), model->streams()->currentDefinition()) : QVariantList();
}

bool VideoWindowTexts::originSelected() const
{
    VideoPlayerModel *const model = m_model;
    // The origin is a flag on the current definition rather than a separate choice, so it follows
    // whatever definition the streams report.
    return model && model->streams()->currentDefinition().origin;
}

} // namespace quorvel
