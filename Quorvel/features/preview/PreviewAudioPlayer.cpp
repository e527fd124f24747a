/*
 * Plays one audio file at a time through an engine that is created on the first open and reused
 * for later sources. Changes of source or headers are gathered into one queued reopen(), which
 * stops the engine, zeroes the state shown and opens the new address. Commands go down to the
 * engine, while playing, position and duration change only through what the engine reports back,
 * apart from that reset.
 */
#include "Quorvel/features/preview/PreviewAudioPlayer.h"

#include "CoreZarnKit/playback/FFmpegPlayerEngine.h"
#include "Quorvel/foundation/components/DisplayFormatters.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"

#include <QPointer>

#include <algorithm>
#include <cmath>

namespace quorvel {

namespace {

// Set by tests; the FFmpeg engine otherwise.
PreviewAudioPlayer::EngineFactory &customFactory()
{
    static PreviewAudioPlayer::EngineFactory factory;
    return factory;
}

std::unique_ptr<czk::PlayerEngine> makeEngine(PreviewAudioPlayer &player)
{
    if (customFactory())
        return customFactory()(player);
    auto engine = std::make_unique<czk::FFmpegPlayerEngine>();
    // The callbacks hold a QPointer, so a report that comes after the player is destroyed does
    // nothing.
    QPointer<PreviewAudioPlayer> self(&player);
    engine->onTimeChanged = [self](double seconds) {
        if (self)
            self->engineTime(seconds);
    };
    engine->onDurationChanged = [self](double seconds) {
        if (self)
            self->engineDuration(seconds);
    };
    engine->onStateChanged = [self](const czk::EngineState &state) {
        if (self)
            self->engineState(state);
    };
    return engine;
}

QString timeText(double seconds)
{
    // Cut to whole seconds: 75.9 gives 75. Negative, infinite and NaN values become 0; converting
    // the last two to an integer would be undefined.
    return formatDuration(std::isfinite(seconds) && seconds > 0 ? qint64(seconds) : 0);
}

} // namespace

PreviewAudioPlayer::PreviewAudioPlayer(QObject *parent) : QObject(parent) {}

PreviewAudioPlayer::~PreviewAudioPlayer()
{
    if (m_engine)
        m_engine->stop();
}

void PreviewAudioPlayer::setEngineFactory(EngineFactory factory)
{
    customFactory() = std::move(factory);
}

void PreviewAudioPlayer::setSource(const QUrl &source)
{
    if (!setIfChanged(m_source, source))
        return;
    emit sourceChanged();
    scheduleReopen();
}

void PreviewAudioPlayer::setHeaders(const QVariantMap &headers)
{
    if (!setIfChanged(m_headers, headers))
        return;
    emit sourceChanged();
    scheduleReopen();
}

void PreviewAudioPlayer::scheduleReopen()
{
    // The address and its headers arrive one after the other: the media opens once with both.
    if (m_reopenPending)
        return;
    m_reopenPending = true;
    QMetaObject::invokeMethod(this, [this] {
        m_reopenPending = false;
        reopen();
    }, Qt::QueuedConnection);
}

void PreviewAudioPlayer::reopen()
{
    if (m_engine)
        m_engine->stop();
    m_playing = false;
    m_position = 0;
    m_duration = 0;
    emit stateChanged();
    emit timeChanged();
    if (m_source.isEmpty())
        return;
    // An engine made earlier is kept, so a factory set later affects only players that have no
    // engine yet.
    if (!m_engine)
        m_engine = makeEngine(*this);
    std::map<QString, QString> headers;
    for (auto it = m_headers.cbegin(); it != m_headers.cend(); ++it)
        headers[it.key()] = it.value().toString();
    m_engine->open(m_source.toString(), headers, 0);
}

QString PreviewAudioPlayer::positionText() const
{
    return timeText(m_position);
}

QString PreviewAudioPlayer::durationText() const
{
    return timeText(m_duration);
}

void PreviewAudioPlayer::togglePlay()
{
    if (!m_engine)
        return;
    // m_playing is not flipped here; it follows when the engine reports through engineState().
    if (m_playing)
        m_engine->pause();
    else
        m_engine->play();
}

void PreviewAudioPlayer::seek(double seconds)
{
    // The inner max keeps the upper bound from falling below 0, which std::clamp requires. With a
    // duration of 180, seeking to 200 goes to 180; until a duration is reported it is 0, so a seek
    // goes to 0.
    if (m_engine && std::isfinite(seconds))
        m_engine->seek(std::clamp(seconds, 0.0, std::max(m_duration, 0.0)));
}

void PreviewAudioPlayer::engineTime(double seconds)
{
    m_position = seconds;
    emit timeChanged();
}

void PreviewAudioPlayer::engineDuration(double seconds)
{
    m_duration = seconds;
    emit timeChanged();
}

void PreviewAudioPlayer::engineState(const czk::EngineState &state)
{
    const bool playing = state.isActive();
    if (setIfChanged(m_playing, playing))
        emit stateChanged();
}

} // namespace quorvel
