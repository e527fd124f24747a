/*
 * Answers what the player's controls show by reading the current model at the time of the call and
 * passing its values through PlayerControlRules. Signals from the model's parts are folded into
 * stateChanged, which tells listeners to read again. What it keeps itself is the marked audio row,
 * the hover position and the preview picture's address. A pointer move updates the hover and
 * preview at once, while SeekPreviewHover decides whether to request a thumbnail; when one
 * arrives, the preview is worked out again. Without a model, the getters give neutral values.
 */
#include "Quorvel/features/player/controls/PlayerControlsState.h"

#include "Quorvel/foundation/playback/SeekThumbnailImageProvider.h"
#include "Quorvel/features/player/video/VideoPlayerModel.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"
#include "Quorvel/foundation/ui/UiLanguage.h"

namespace quorvel {

namespace R = PlayerControlRules;

PlayerControlsState::PlayerControlsState(QObject *parent) : QObject(parent)
{
    // The chapter rows, the rate cells and the buttons' texts are formatted here: a new language
    // formats them again.
    connect(&UiLanguage::shared(), &UiLanguage::languageChanged, this, &PlayerControlsState::stateChanged);
}

void PlayerControlsState::setModel(VideoPlayerModel *model)
{
    // Setting the same model again must neither reset the marked audio track nor announce a
    // change.
    if (model == m_model)
        return;
    // The old model may live on, and its signals must no longer reach this object; the kept
    // handles let these lambda connections be cut one by one.
    for (const QMetaObject::Connection &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_model = model;
    // Null is allowed: nothing is connected, and the signals below still tell listeners that the
    // old values are gone.
    if (model) {
        const auto changed = [this] { emit stateChanged(); };
        m_connections << connect(model, &VideoPlayerModel::engineStateChanged, this, changed);
        m_connections << connect(model->streams(), &VideoStreams::definitionsChanged, this, changed);
        m_connections << connect(model->subtitles(), &VideoSubtitles::subtitlesChanged, this, changed);
        for (auto signal : {&VideoPlaylist::playlistChanged, &VideoPlaylist::chaptersChanged})
            m_connections << connect(model->playlist(), signal, this, changed);
        for (auto signal : {&VideoSound::audioTrackTitlesChanged, &VideoSound::rateChanged})
            m_connections << connect(model->sound(), signal, this, changed);
        // A new file or source marks the first audio track again.
        const auto reset = [this] { setAudioSelectedIndex(0); };
        m_connections << connect(model, &VideoPlayerModel::fileNameChanged, this, reset);
        m_connections << connect(model, &VideoPlayerModel::streamChosen, this, reset);
        // The thumbnail comes after the request, possibly with the pointer at rest, so its arrival
        // has to refresh the preview.
        m_connections << connect(model->seekThumbnails(), &VideoSeekThumbnails::seekThumbnailChanged, this, [this] { updatePreview(); });
        m_connections << connect(model->panels(), &VideoPanels::controlsVisibleChanged, this, [this] {
            if (m_model && !m_model->panels()->controlsVisible()) {
                // Forgetting the bucket makes the next hover ask for its thumbnail again, even at
                // the same spot; clearing the hover also drops the preview picture.
                m_buckets.reset();
                setHover(std::nullopt, 0);
            }
        });
    }
    setAudioSelectedIndex(0);
    emit modelChanged();
    emit stateChanged();
}

bool PlayerControlsState::showsPause() const
{
    // The button's picture and its help text both follow this answer, so they can't disagree.
    return m_model && m_model->engineState().isActive();
}

QString PlayerControlsState::playAsset() const
{
    return showsPause() ? QStringLiteral("client_video_pause") : QStringLiteral("client_video_play");
}

QString PlayerControlsState::playHelp() const
{
    return R::playButtonHelp(showsPause());
}

bool PlayerControlsState::navigationEnabled() const
{
    // Moving to another entry takes at least two.
    return m_model && m_model->playlist()->playlist().size() >= 2;
}

bool PlayerControlsState::showsChapters() const
{
    return m_model && !m_model->playlist()->chapters().isEmpty();
}

bool PlayerControlsState::showsSubtitles() const
{
    return m_model && !m_model->subtitles()->subtitles().isEmpty();
}

bool PlayerControlsState::showsAudioTracks() const
{
    return m_model && m_model->sound()->audioTrackTitles().size() >= 2;
}

QString PlayerControlsState::definitionText() const
{
    // Without a model this is the same key as for an empty definition list, so the badge colours
    // need no case of their own and come out gold.
    return m_model ? R::definitionText(m_model->streams()->currentDefinition(), m_model->streams()->definitions()) : QStringLiteral("自动");
}

QColor PlayerControlsState::definitionColor() const
{
    return R::definitionBadgeColor(definitionText());
}

QColor PlayerControlsState::definitionTextColor() const
{
    return R::definitionBadgeTextColor(definitionText());
}

QString PlayerControlsState::rateButtonText() const
{
    // A missing model counts as rate 1, which gives the plain "倍速" and agrees with rateAccented
    // being false.
    return R::rateButtonText(m_model ? m_model->sound()->rate() : 1);
}

bool PlayerControlsState::rateAccented() const
{
    return m_model && R::isRateAccented(m_model->sound()->rate());
}

QVariantList PlayerControlsState::chapterRows() const
{
    QVariantList rows;
    if (!m_model)
        return rows;
    const QList<VideoChapter> &chapters = m_model->playlist()->chapters();
    // A row's place is the index that chooseChapter and isChapterCurrent take, so rows must stay
    // in the model's order with none left out. `start` stays in seconds beside its formatted text.
    for (qsizetype i = 0; i < chapters.size(); ++i)
        rows << QVariantMap{{QStringLiteral("start"), chapters[i].start},
                            {QStringLiteral("time"), R::formatPlaybackTime(chapters[i].start)},
                            {QStringLiteral("title"), R::chapterRowText(chapters[i].title, i)}};
    return rows;
}

QStringList PlayerControlsState::audioRows() const
{
    QStringList rows;
    if (!m_model)
        return rows;
    const QStringList &titles = m_model->sound()->audioTrackTitles();
    for (qsizetype i = 0; i < titles.size(); ++i)
        rows << R::audioTrackRowText(titles[i], i);
    return rows;
}

QVariantList PlayerControlsState::rateCells() const
{
    QVariantList cells;
    // The position of a cell is its index in kPlaybackRates, which isRateChosen and chooseRate
    // look up again.
    for (float rate : R::kPlaybackRates)
        cells << QVariantMap{{QStringLiteral("rate"), double(rate)}, {QStringLiteral("text"), R::rateText(rate)}};
    return cells;
}

bool PlayerControlsState::isChapterCurrent(int index, double time) const
{
    // The index comes from outside and may be older than the present chapter list, so it is
    // checked before use.
    if (!m_model || index < 0 || index >= m_model->playlist()->chapters().size())
        return false;
    const VideoChapter &chapter = m_model->playlist()->chapters()[index];
    return R::isChapterCurrent(chapter.start, chapter.end, time);
}

bool PlayerControlsState::isRateChosen(int cell, double rate) const
{
    return cell >= 0 && cell < int(R::kPlaybackRates.size()) && R::isRateChosen(R::kPlaybackRates[cell], float(rate));
}

void PlayerControlsState::togglePlayPause()
{
    if (m_model)
        m_model->togglePlayPause();
}

void PlayerControlsState::toggleSubtitlePanel()
{
    if (!m_model)
        return;
    // Closes the subtitle panel when it is the active one; otherwise makes it active in place of
    // whatever was.
    m_model->panels()->setActivePanel(m_model->panels()->activePanel() == PlayerSidePanel::subtitle ? std::nullopt
                                                                                 : std::optional(PlayerSidePanel::subtitle));
}

void PlayerControlsState::chooseChapter(int index)
{
    if (m_model && index >= 0 && index < m_model->playlist()->chapters().size())
        m_model->seek(m_model->playlist()->chapters()[index].start);
}

void PlayerControlsState::chooseAudioTrack(int index)
{
    // The mark is kept here, not read back from the model, so it moves at once and even without a
    // model.
    setAudioSelectedIndex(index);
    if (m_model)
        m_model->sound()->selectAudioTrack(index);
}

void PlayerControlsState::chooseRate(int cell)
{
    if (m_model && cell >= 0 && cell < int(R::kPlaybackRates.size()))
        m_model->sound()->setRate(R::kPlaybackRates[cell]);
}

void PlayerControlsState::setVolume(double volume)
{
    if (m_model)
        m_model->sound()->setVolume(float(volume));
}

void PlayerControlsState::setAudioSelectedIndex(int index)
{
    if (setIfChanged(m_audioSelectedIndex, index))
        emit audioSelectedIndexChanged();
}

bool PlayerControlsState::hoverAt(double seconds, double x)
{
    const double duration = m_model ? m_model->duration() : 0;
    // The time and position follow the pointer at every change, also inside one bucket, so this
    // comes before the bucket test that holds back requests.
    setHover(seconds, x);
    setProgressBarHovering(true);
    const R::SeekPreviewHover::Outcome outcome = m_buckets.hover(seconds, duration);
    if (outcome == R::SeekPreviewHover::Outcome::request && m_model)
        m_model->seekThumbnails()->hoverSeekThumbnail(seconds);
    // True tells the caller that the user is active; moves within the same bucket give false.
    return outcome != R::SeekPreviewHover::Outcome::none;
}

bool PlayerControlsState::hoverLeft()
{
    setHover(std::nullopt, 0);
    setProgressBarHovering(false);
    // Called just to forget the bucket; its outcome is dropped because leaving always counts as
    // activity.
    m_buckets.hover(std::nullopt, 0);
    return true;
}

void PlayerControlsState::setProgressBarHovering(bool hovering)
{
    if (setIfChanged(m_hovering, hovering))
        emit hoverChanged();
}

QString PlayerControlsState::previewTimeText() const
{
    return R::formatPlaybackTime(m_hoverSeconds.value_or(0));
}

void PlayerControlsState::setHover(std::optional<double> seconds, double x)
{
    // An unmoved pointer changes nothing here; a picture that arrives meanwhile comes in through
    // seekThumbnailChanged.
    if (seconds == m_hoverSeconds && x == m_hoverX)
        return;
    m_hoverSeconds = seconds;
    m_hoverX = x;
    emit hoverChanged();
    updatePreview();
}

void PlayerControlsState::updatePreview()
{
    const QImage image = m_model && m_hoverSeconds ? m_model->seekThumbnails()->seekPreviewImage(*m_hoverSeconds) : QImage();
    // The area stays reserved while a source exists but its picture isn't there yet, so a preview
    // sized by previewWidth needn't jump from 72 to 160 when it comes.
    const bool pictureArea = !image.isNull() || (m_model && m_model->seekThumbnails()->seekPreviewHasSource());
    QString address;
    if (!image.isNull()) {
        // An equal cacheKey means the same image data, so the address already published is used
        // again and the picture isn't published for every pointer move.
        address = image.cacheKey() == m_previewImageKey ? m_previewImage : SeekThumbnailImageProvider::publishPreview(image);
        m_previewImageKey = image.cacheKey();
    } else {
        // The address becomes empty along with the key. Were the old key kept, the same picture
        // coming back would match it and take that empty address.
        m_previewImageKey = -1;
    }
    // Moves that leave both the area and the address as they were end here without a signal.
    if (pictureArea == m_previewHasPictureArea && address == m_previewImage)
        return;
    m_previewHasPictureArea = pictureArea;
    m_previewImage = address;
    emit previewChanged();
}

VideoPlayerModel *PlayerControlsState::model() const
{
    return m_model;
}

} // namespace quorvel
