/*
 * Plays a list of audio files on one reused engine and moves on when a track ends. loadCurrent()
 * resets what the last track showed and starts the load() coroutine, which gathers the address,
 * metadata and saved position as the kind of file allows and hands them to startEngine(). Engine
 * reports come back through callbacks stamped with a load generation, and live() drops those of an
 * earlier load or after stop(). The position in m_clock drives lyrics, silence skipping, end
 * detection and history reports. Loads and the two timed loops hold a QPointer and a cancel token
 * and check them after waiting.
 */
#include "Quorvel/player/audio/AudioPlayerModel.h"

#include "Quorvel/chrome/AppLogs.h"
#include "Quorvel/components/DisplayFormatters.h"
#include "Quorvel/player/video/EngineFailureText.h"
#include "Quorvel/ui/ErrorText.h"
#include "Quorvel/ui/SetIfChanged.h"
#include "Quorvel/ui/UiLanguage.h"
#include "platform/log/LogCaught.h"

#include "CoreZarnKit/api/APIError.h"
#include "CoreZarnKit/audio/AudioSoundTables.h"
#include "CoreZarnKit/audio/AudioStreamHeaders.h"
#include "CoreZarnKit/fileops/FileService.h"
#include "CoreZarnKit/log/RollingTextLogger.h"
#include "CoreZarnKit/sharedfolder/FamilyShareService.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "CoreZarnKit/video/MusicService.h"
#include "CoreZarnKit/video/PlayHistoryService.h"
#include "CoreZarnKit/video/VideoPlayService.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/log/Logger.h"

#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace quorvel {

namespace {

// A silence shorter than this is left alone; the jump is made only while the position is more
// than the margin before its end; an intro silence starts within the first moments.
constexpr double kMinSilenceSeconds = 0.6;
constexpr double kSilenceEndMargin = 0.25;
constexpr double kIntroSilenceStart = 0.05;
constexpr float kMaxEqualizerGain = 12;

const QString kPlayModeKey = QStringLiteral("audioPlayer.playMode");
const QString kSkipSilenceKey = QStringLiteral("audioPlayer.skipSilence");
const QString kSkipIntroSilenceKey = QStringLiteral("audioPlayer.skipIntroSilence");
const QString kRememberPositionKey = QStringLiteral("audioPlayer.rememberPosition");
const QString kVolumeKey = QStringLiteral("audioPlayer.volume");
const QString kEqEnabledKey = QStringLiteral("audioPlayer.eqEnabled");
const QString kEqPresetKey = QStringLiteral("audioPlayer.eqPreset");
const QString kEqGainsKey = QStringLiteral("audioPlayer.eqGains");
const QString kDebugLogKey = QStringLiteral("audioDebugLogEnabled");

const platform::Logger &audioLog()
{
    static const platform::Logger log(QStringLiteral("com.zarn.quorvel.mac"), QStringLiteral("audio-player"));
    return log;
}

QString localText(const char16_t *key)
{
    return czk::AppLanguageBundle::localized(QString::fromUtf16(key));
}

UiText localKey(const char16_t *key)
{
    return UiText::key(QString::fromUtf16(key));
}

// Stored settings can hold any type; a string such as "0.5" or a bool does not count as a number
// here.
bool isNumber(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::ULongLong:
    case QMetaType::UInt:
        return true;
    default:
        return false;
    }
}

// 0...1; not a number counts as full volume.
float clampedVolume(double value)
{
    // std::clamp would pass a NaN through, because both of its comparisons are false.
    if (std::isnan(value))
        return 1;
    return float(std::clamp(value, 0.0, 1.0));
}

// The share id as the metadata call takes it: an optional sign and digits, anything else 0.
qint64 numericShareId(const std::optional<QString> &shareId)
{
    static const QRegularExpression decimal(QStringLiteral("^[+-]?[0-9]+$"));
    if (!shareId || !decimal.match(*shareId).hasMatch())
        return 0;
    // The pattern does not limit the length, so too many digits still fail here and give 0. "+12"
    // gives 12, "12a" gives 0.
    bool ok = false;
    const qint64 value = shareId->toLongLong(&ok);
    return ok ? value : 0;
}

// A failure is logged and becomes an empty result, so the track still plays without its metadata.
// The coroutine holds its own reference to the service for as long as the request runs.
QCoro::Task<std::optional<czk::MusicMetadata>> fetchMetadata(std::shared_ptr<czk::MusicInfoService> service, QString pickCode,
                                                             qint64 shareId, platform::CancelToken token)
{
    try {
        co_return co_await service->fetch(pickCode, shareId, true, token);
    } catch (...) {
        platform::logCaught(audioLog(), "AudioPlayerModel: fetching the metadata");
        co_return std::nullopt;
    }
}

QCoro::Task<std::optional<qint64>> fetchPosition(std::shared_ptr<czk::PlayHistoryService> service, QString pickCode,
                                                 platform::CancelToken token)
{
    try {
        co_return co_await service->fetch(pickCode, czk::PlayHistoryService::kAudioCategory, token);
    } catch (...) {
        platform::logCaught(audioLog(), "AudioPlayerModel: fetching the saved position");
        co_return std::nullopt;
    }
}

} // namespace

// ---- Construction and settings

AudioPlayerModel::AudioPlayerModel(QObject *parent)
    : QObject(parent), m_waitClock(platform::SystemClock::shared()), m_clock(new PlaybackClock(this)),
      m_eqGains(czk::equalizerFlatGains()), m_eqPresetName(QStringLiteral("无"))
{
    // titleLine() is put together from both texts, so a change of either one must announce it.
    connect(this, &AudioPlayerModel::titleChanged, this, &AudioPlayerModel::titleLineChanged);
    connect(this, &AudioPlayerModel::artistChanged, this, &AudioPlayerModel::titleLineChanged);
}

// The services may be missing: the service objects then stay empty, the settings keep their
// defaults and loadCurrent() does nothing. Constructing the model loads no track; that begins with
// loadCurrent() or playItem().
AudioPlayerModel::AudioPlayerModel(std::optional<ScreenServices> services, QList<czk::FileItem> playlist, qsizetype startIndex,
                                   czk::PlayerEngineFactory engines, std::optional<QString> shareId, bool isDisc,
                                   std::optional<czk::VideoPlayInfo> preparedDiscSource, QObject *parent)
    : QObject(parent), m_services(std::move(services)),
      m_waitClock(m_services ? m_services->clock : platform::SystemClock::shared()),
      m_engines(std::move(engines)), m_clock(new PlaybackClock(this)), m_playlist(std::move(playlist)),
      m_eqGains(czk::equalizerFlatGains()), m_eqPresetName(QStringLiteral("无")), m_shareId(std::move(shareId)), m_isDisc(isDisc),
      m_preparedDiscSource(std::move(preparedDiscSource))
{
    connect(this, &AudioPlayerModel::titleChanged, this, &AudioPlayerModel::titleLineChanged);
    connect(this, &AudioPlayerModel::artistChanged, this, &AudioPlayerModel::titleLineChanged);
    m_currentIndex = startIndex >= 0 && startIndex < m_playlist.size() ? startIndex : 0;
    if (m_services) {
        czk::APIClient &client = m_services->api;
        m_musicService = std::make_shared<czk::MusicService>(client);
        m_videoPlayService = std::make_shared<czk::VideoPlayService>(client);
        m_musicInfoService = std::make_shared<czk::MusicInfoService>(client);
        m_historyService = std::make_shared<czk::PlayHistoryService>(client);
        m_fileService = std::make_shared<czk::FileService>(client);
    }
    if (platform::UserDefaults *d = defaults()) {
        if (const auto raw = d->object(kPlayModeKey); raw.typeId() == QMetaType::QString)
            m_playMode = czk::audioPlayModeFromRaw(raw.toString()).value_or(czk::AudioPlayMode::listLoop);
        m_skipSilence = d->boolValue(kSkipSilenceKey);
        m_skipIntroSilence = d->boolValue(kSkipIntroSilenceKey);
        // Asked first, so that a setting that was not stored keeps the member's default instead of
        // taking boolValue()'s answer.
        if (d->contains(kRememberPositionKey))
            m_rememberPosition = d->boolValue(kRememberPositionKey);
        // setVolume() clamps the stored value. No engine exists yet, so the volume reaches it
        // later through startEngine().
        if (const auto stored = d->object(kVolumeKey); isNumber(stored))
            setVolume(float(stored.toDouble()));
        m_eqEnabled = d->boolValue(kEqEnabledKey);
        if (const auto preset = d->object(kEqPresetKey); preset.typeId() == QMetaType::QString)
            m_eqPresetName = preset.toString();
        // The gains are taken all or none: the right number of bands, each a number and finite as
        // a float. One bad entry leaves the flat gains in place.
        if (const auto gains = d->array(kEqGainsKey); gains && gains->size() == czk::kEqualizerBandCount
            && std::all_of(gains->begin(), gains->end(), isNumber)) {
            std::vector<float> values;
            for (const QVariant &g : *gains)
                values.push_back(float(g.toDouble()));
            if (std::all_of(values.begin(), values.end(), [](float g) { return std::isfinite(g); }))
                m_eqGains = std::move(values);
        }
    }
}

// Cancelling ends the waiting loops and any open load. The last position is not sent from here;
// stop() does that.
AudioPlayerModel::~AudioPlayerModel()
{
    m_openToken.cancel();
    m_reportToken.cancel();
    m_sleepToken.cancel();
    m_toast.cancel();
    if (m_engine)
        m_engine->stop();
}

platform::UserDefaults *AudioPlayerModel::defaults() const
{
    return m_services ? &m_services->defaults : nullptr;
}

czk::FamilyShareService &AudioPlayerModel::shareService()
{
    if (!m_shareService)
        m_shareService = std::make_shared<czk::FamilyShareService>(m_services->api);
    return *m_shareService;
}

// Tells whether a report or a finished request still belongs to the present track: false after
// stop() and, once loadCurrent() has started another load, for the older generations.
bool AudioPlayerModel::live(qint64 generation) const
{
    return !m_stopped && generation == m_loadGeneration;
}

bool AudioPlayerModel::isLoading() const
{
    return m_engineState.kind == czk::EngineState::Kind::loading || m_engineState.kind == czk::EngineState::Kind::buffering;
}

// ---- Loading

void AudioPlayerModel::loadCurrent()
{
    if (m_currentIndex < 0 || m_currentIndex >= m_playlist.size() || !m_services)
        return;
    const czk::FileItem item = m_playlist[m_currentIndex];
    const QString pickCode = item.pickCode.value_or(QString());
    // Returns before anything is reset, so a track that is already playing goes on.
    if (pickCode.isEmpty()) {
        setErrorMessage(localText(u"文件缺少提取码，无法播放"));
        return;
    }
    // Must come before the reset below, because it reads the pick code and position of the track
    // being left. Later it would find the new file's code or position 0.
    flushPlayHistory();
    // Cancelling stops the old requests where they can be stopped; the new generation turns away
    // what still arrives.
    m_openToken.cancel();
    m_reportToken.cancel();
    ++m_loadGeneration;
    m_currentPickCode = pickCode;

    // Cuts off the last suffix only: "01 Intro.live.flac" shows as "01 Intro.live". An item
    // without ext keeps its full name.
    const QString title = item.ext.isEmpty() ? item.name : QFileInfo(item.name).completeBaseName();
    if (title != m_title) {
        m_title = title;
        emit titleChanged();
    }
    if (!m_artist.isEmpty()) {
        m_artist.clear();
        emit artistChanged();
    }
    if (!m_album.isEmpty()) {
        m_album.clear();
        emit albumChanged();
    }
    if (m_coverURL) {
        m_coverURL.reset();
        emit coverURLChanged();
    }
    m_fileFormat = item.ext.toUpper();
    emit fileFormatChanged();
    m_fileSizeText = formatFileSize(item.size);
    emit fileSizeTextChanged();
    setIsStarred(item.isStarred);
    if (!m_lyricLines.isEmpty()) {
        m_lyricLines.clear();
        emit lyricLinesChanged();
    }
    m_clock->setCurrentLyricIndex(-1);
    m_silenceSegments.clear();
    m_resumedAt = 0;
    setEngineState(czk::EngineState::loading());
    m_clock->setCurrentTime(0);
    // A seek target left over from the old track would make engineTimeChanged() drop the new
    // track's first positions.
    m_pendingSeekTarget.reset();
    m_pendingSeekDeadline.reset();
    setDuration(0);
    setErrorMessage(std::nullopt);
    setNeedsVIP(false);

    // The old token stays cancelled, so this load needs one of its own. The task is not awaited;
    // it ends in startEngine() or loadFailed(), or silently if another load has replaced it.
    m_openToken = platform::CancelToken();
    load(QPointer<AudioPlayerModel>(this), item, m_loadGeneration, m_openToken);
}

// The prepared source serves once: the exchange empties it, so a second load of the disc asks the
// service again.
QCoro::Task<AudioPlayerModel::Source> AudioPlayerModel::discSource(QPointer<AudioPlayerModel> self, QString pickCode,
                                                                  platform::CancelToken token)
{
    czk::VideoPlayInfo info;
    if (self->m_preparedDiscSource) {
        info = *std::exchange(self->m_preparedDiscSource, std::nullopt);
    } else {
        // A reference of its own keeps the service alive if the model goes away during the wait;
        // self is not touched afterwards.
        const auto service = self->m_videoPlayService;
        info = co_await service->resolvePlayInfo(pickCode, token);
    }
    const auto address = info.originFileURL ? info.originFileURL : info.downloadURL;
    if (!address)
        throw czk::APIError::decoding(QStringLiteral("服务端未返回可播放直链"));
    audioLog().info(QStringLiteral("SACD ISO 取到播放直链 origin=%1 local=%2")
                        .arg(info.originFileURL ? 1 : 0)
                        .arg(info.downloadURL ? 1 : 0));
    co_return Source{*address, info.cdnCookies};
}

// There are three paths: a disc opens without metadata or resume, a shared file gets metadata but
// starts at 0, and any other file gets both. Each path tests current() after its waits and before
// it changes the model.
QCoro::Task<void> AudioPlayerModel::load(QPointer<AudioPlayerModel> self, czk::FileItem item, qint64 generation,
                                         platform::CancelToken token)
{
    const QString pickCode = *item.pickCode;
    // self is tested first, because the model may be gone and nothing may be read from it then.
    const auto current = [&] { return self && self->live(generation) && !token.isCancelled(); };
    try {
        if (self->m_isDisc) {
            const Source source = co_await discSource(self, pickCode, token);
            if (!current())
                co_return;
            self->startEngine(source.url, source.cookies, item.ext, generation, 0);
            co_return;
        }
        // Started before the address is asked for: a QCoro task runs up to its first wait without
        // being awaited, so the requests overlap.
        auto metadata = fetchMetadata(self->m_musicInfoService, pickCode, numericShareId(self->m_shareId), token);
        if (self->m_shareId) {
            // The share's address first; the metadata request runs on by itself.
            self->shareService();
            const auto shares = self->m_shareService;
            const auto address = co_await shares->downloadURL(pickCode, *self->m_shareId, token);
            const auto info = co_await std::move(metadata);
            if (!current())
                co_return;
            self->applyMetadata(info);
            self->startEngine(address.url, address.cookies, item.ext, generation, 0);
            co_return;
        }
        auto position = fetchPosition(self->m_historyService, pickCode, token);
        const auto music = self->m_musicService;
        const QUrl url = co_await music->downloadURL(pickCode, QStringLiteral("apple_tv"), token);
        const auto info = co_await std::move(metadata);
        const auto remembered = co_await std::move(position);
        if (!current())
            co_return;
        self->applyMetadata(info);
        double resumeAt = 0;
        if (self->m_rememberPosition && remembered && double(*remembered) > kMinResumeSeconds)
            resumeAt = double(*remembered);
        if (resumeAt > 0)
            self->showToast(UiText::format(QStringLiteral("已从 %@ 继续播放"), czk::formatAudioTime(resumeAt)));
        // Set before the engine opens, because engineDurationChanged() compares it with the length
        // as soon as that is reported.
        self->m_resumedAt = resumeAt;
        self->startEngine(url, {}, item.ext, generation, resumeAt);
    } catch (...) {
        // The error of a replaced or cancelled load is dropped; it would otherwise cover the new
        // track's state.
        if (current())
            self->loadFailed(std::current_exception());
    }
}

// Rethrows the exception twice: first for the log, then to see whether it is the service's
// kNeedsVIPCode. That case sets needsVIP and leaves the error message empty. The state goes to
// idle, from which togglePlayPause() loads the track again.
void AudioPlayerModel::loadFailed(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        audioLog().error(QStringLiteral("音频取流失败: ") + QString::fromUtf8(e.what()));
    } catch (...) {
        audioLog().error(QStringLiteral("音频取流失败"));
    }
    setEngineState(czk::EngineState::idle());
    try {
        std::rethrow_exception(error);
    } catch (const czk::APIError &e) {
        if (e.kind() == czk::APIError::Case::server && e.serverCode() == kNeedsVIPCode) {
            setNeedsVIP(true);
            return;
        }
    } catch (...) {
    }
    setErrorMessage(errorText(error, localText(u"播放失败")));
}

// Without metadata the title taken from the file's name stays. The cover and the silence segments
// are replaced even by empty values, the lyrics only when some were sent.
void AudioPlayerModel::applyMetadata(const std::optional<czk::MusicMetadata> &metadata)
{
    if (!metadata)
        return;
    if (metadata->title && !metadata->title->isEmpty() && *metadata->title != m_title) {
        m_title = *metadata->title;
        emit titleChanged();
    }
    // The service leaves empty texts out: an artist or album it names replaces the shown one.
    if (metadata->artist && *metadata->artist != m_artist) {
        m_artist = *metadata->artist;
        emit artistChanged();
    }
    if (metadata->album && *metadata->album != m_album) {
        m_album = *metadata->album;
        emit albumChanged();
    }
    if (metadata->coverURL != m_coverURL) {
        m_coverURL = metadata->coverURL;
        emit coverURLChanged();
    }
    if (metadata->lyric) {
        m_lyricLines = czk::parseLyrics(*metadata->lyric);
        emit lyricLinesChanged();
    }
    m_silenceSegments = metadata->silenceSegments;
}

std::map<QString, QString> AudioPlayerModel::requestHeaders(const QUrl &address, const QMap<QString, QString> &cdnCookies) const
{
    if (!m_services)
        return czk::audioStreamHeaders(address, {}, cdnCookies, {}, {});
    const czk::APIClient &client = m_services->api;
    return czk::audioStreamHeaders(address, client.cookieHeader(), cdnCookies, client.clientInfo().userAgent(),
                                   client.hosts().serviceDomains());
}

// The engine is made for the first track and reused for later ones, so each call replaces the
// callbacks and passes on the rate, volume and equaliser again.
void AudioPlayerModel::startEngine(const QUrl &url, const QMap<QString, QString> &cookies, const QString &ext,
                                   qint64 generation, double startAt)
{
    m_currentURL = url;
    m_currentCDNCookies = cookies;
    m_currentExt = ext;
    m_isUserPaused = false;
    if (!m_engine)
        m_engine = m_engines.make();
    czk::PlayerEngine *engine = m_engine.get();
    if (m_currentEngine && m_currentEngine != engine)
        m_currentEngine->stop();
    m_currentEngine = engine;
    const QPointer<AudioPlayerModel> self(this);
    // Each callback carries this load's generation, so from the next loadCurrent() until its
    // startEngine() the old track's reports are turned away by live(). The callbacks are set
    // before open() so that its first reports are not missed.
    engine->onTimeChanged = [self, generation](double t) {
        if (self)
            self->engineTimeChanged(t, generation);
    };
    engine->onDurationChanged = [self, generation](double d) {
        if (self)
            self->engineDurationChanged(d, generation);
    };
    engine->onStateChanged = [self, generation](const czk::EngineState &s) {
        if (self)
            self->engineStateChanged(s, generation);
    };
    engine->setDiscISO(m_isDisc);
    engine->setPreferSACD(m_isDisc);
    engine->open(url.isLocalFile() ? url.toLocalFile() : url.toString(), requestHeaders(url, cookies), startAt);
    engine->setRate(float(czk::kAudioSpeedRates[size_t(m_speedIndex)]));
    engine->applyRate();
    applyOutputVolume();
    requestPlay();
    applyEqualizer();
    startHistoryReporting();
}

void AudioPlayerModel::requestPlay()
{
    // The engine starts by itself once its first frame is ready; play() only when it already is.
    if (!m_currentEngine)
        return;
    m_currentEngine->play();
}

void AudioPlayerModel::applyOutputVolume()
{
    if (!m_currentEngine)
        return;
    // m_volume itself is left alone while muted, so unmuting brings the old volume back.
    m_currentEngine->setVolume(m_muted ? 0.0f : std::clamp(m_volume, 0.0f, 1.0f));
}

// ---- Engine reports

void AudioPlayerModel::engineTimeChanged(double seconds, qint64 generation)
{
    if (!live(generation))
        return;
    // After a seek the engine may still report where it was. Until the deadline, positions further
    // from the target than the tolerance are dropped: after a jump from 10 to 100, a late 10.2 is
    // 89.8 away and would pull the shown position back. The first position close enough, or the
    // deadline, ends the filter.
    if (m_pendingSeekTarget) {
        if (m_pendingSeekDeadline && m_waitClock->monotonic() < *m_pendingSeekDeadline
            && std::abs(seconds - *m_pendingSeekTarget) > kSeekFilterTolerance)
            return;
        m_pendingSeekTarget.reset();
        m_pendingSeekDeadline.reset();
    }
    m_clock->setCurrentTime(seconds);
    updateLyricIndex(seconds);
    skipSilenceIfNeeded(seconds);
}

void AudioPlayerModel::engineDurationChanged(double seconds, qint64 generation)
{
    // Written as a negation so that NaN is refused as well as 0 and below.
    if (!live(generation) || !(seconds > 0))
        return;
    setDuration(seconds);
    // The length is known only now. A resume point within the last kMinResumeSeconds would leave
    // almost nothing to play, so the track starts from the beginning. m_resumedAt is cleared so
    // that a second report of the length does not jump back again.
    if (m_resumedAt > kMinResumeSeconds && m_resumedAt >= seconds - kMinResumeSeconds) {
        m_resumedAt = 0;
        if (m_currentEngine)
            m_currentEngine->seek(0);
        m_clock->setCurrentTime(0);
    }
}

void AudioPlayerModel::engineStateChanged(const czk::EngineState &state, qint64 generation)
{
    if (!live(generation))
        return;
    setEngineState(state);
    using Kind = czk::EngineState::Kind;
    switch (state.kind) {
    case Kind::paused:
        // A pause close to the end that the user did not ask for counts as the end of the track.
        // Code that pauses on purpose must therefore set m_isUserPaused before it calls pause().
        if (!m_isUserPaused && m_duration > 0 && m_clock->currentTime() >= m_duration - kEndPauseSeconds)
            trackFinished();
        break;
    case Kind::ended:
        trackFinished();
        break;
    case Kind::failed:
        audioLog().error(QStringLiteral("音频引擎播放失败: ") + state.message);
        setErrorMessage(state.message.isEmpty() ? localText(u"播放失败") : engineFailureText(state.message));
        break;
    default:
        break;
    }
}

// ---- Transport

void AudioPlayerModel::togglePlayPause()
{
    using Kind = czk::EngineState::Kind;
    switch (m_engineState.kind) {
    case Kind::playing:
        // Set before pause(), because the engine may report the pause during the call, and near
        // the end that would count as a finished track.
        m_isUserPaused = true;
        if (m_currentEngine)
            m_currentEngine->pause();
        flushPlayHistory();
        break;
    case Kind::loading:
    case Kind::paused:
    case Kind::buffering:
    case Kind::ended:
        resume();
        break;
    case Kind::idle:
    // Nothing is playable in these states, so the whole load runs again and fetches a new address.
    case Kind::failed:
        loadCurrent();
        break;
    }
}

void AudioPlayerModel::resume()
{
    m_isUserPaused = false;
    // An ended track stands at its end, so it has to go back to 0 before it can play again.
    if (m_engineState.kind == czk::EngineState::Kind::ended && m_currentEngine)
        m_currentEngine->seek(0);
    requestPlay();
}

// The clock and the lyrics move at once, without waiting for the engine; the target and deadline
// then shield them from reports of the old position. The history gets the new position, as the
// clock is already set.
void AudioPlayerModel::seek(double seconds)
{
    if (m_currentEngine)
        m_currentEngine->seek(seconds);
    m_clock->setCurrentTime(seconds);
    updateLyricIndex(seconds);
    m_pendingSeekTarget = seconds;
    m_pendingSeekDeadline = m_waitClock->monotonic()
        + std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::duration<double>(kSeekFilterSeconds));
    flushPlayHistory();
}

void AudioPlayerModel::skip(double delta)
{
    if (!(m_duration > 0) || !std::isfinite(delta))
        return;
    // Clamped to the track: 15 seconds back from 5 gives 0. The toast still names the requested
    // 15.
    seek(std::max(0.0, std::min(m_clock->currentTime() + delta, m_duration)));
    const qint64 whole = qint64(std::min(std::abs(delta), 1e15));
    showToast(UiText::format(delta > 0 ? QStringLiteral("快进 %lld 秒") : QStringLiteral("快退 %lld 秒"),
                                                      whole));
}

void AudioPlayerModel::stop()
{
    flushPlayHistory();
    // Set before the engine is stopped, so that its closing reports are ignored by live() and
    // cannot start another track. The engine object stays with m_engine; only the pointer to the
    // current one is cleared.
    m_stopped = true;
    m_openToken.cancel();
    m_reportToken.cancel();
    m_sleepToken.cancel();
    m_toast.cancel();
    if (m_currentEngine)
        m_currentEngine->stop();
    m_currentEngine = nullptr;
    setEngineState(czk::EngineState::idle());
}

void AudioPlayerModel::toggleStar()
{
    if (m_currentIndex < 0 || m_currentIndex >= m_playlist.size() || !m_fileService)
        return;
    const bool old = m_isStarred;
    // The star changes on screen before the service has answered; a failed request puts it back.
    setIsStarred(!old);
    // The lambda captures nothing and takes arguments instead: a coroutine keeps its parameters,
    // but captures would be gone with the temporary lambda after the first wait. The detached
    // lambdas further down follow the same rule.
    [](QPointer<AudioPlayerModel> self, std::shared_ptr<czk::FileService> service, QString id, bool star) -> QCoro::Task<void> {
        bool ok = true;
        try {
            co_await service->setStarred({id}, star);
        } catch (...) {
            platform::logCaught(audioLog(), "AudioPlayerModel: starring the file");
            ok = false;
        }
        if (!self)
            co_return;
        if (ok) {
            self->showToast(localKey(star ? u"已星标" : u"已取消星标"));
        } else {
            self->setIsStarred(!star);
            self->showToast(localKey(u"星标操作失败"));
        }
    }(this, m_fileService, m_playlist[m_currentIndex].id, !old);
}

void AudioPlayerModel::showToast(UiText text)
{
    m_toast.show(std::move(text), m_waitClock);
}

// ---- Play modes and succession

void AudioPlayerModel::playItem(int index)
{
    const bool valid = index >= 0 && index < m_playlist.size();
    if (platform::UserDefaults *d = defaults(); d && d->boolValue(kDebugLogKey))
        audioDiagnosticLog().write(QStringLiteral("playItem index=%1 valid=%2").arg(index).arg(valid ? u"true" : u"false"));
    if (!valid)
        return;
    // Choosing the current index again emits no change but still loads the track anew.
    if (setIfChanged(m_currentIndex, index))
        emit currentIndexChanged();
    loadCurrent();
}

qsizetype AudioPlayerModel::randomIndex() const
{
    // With a single track the loop below would never find another index, so the current one is
    // played again.
    if (m_playlist.size() < 2)
        return m_currentIndex;
    // bounded() draws without bias; draws are independent, nothing remembers what played.
    for (;;) {
        const qsizetype pick = qsizetype(QRandomGenerator::global()->bounded(quint64(m_playlist.size())));
        if (pick != m_currentIndex)
            return pick;
    }
}

void AudioPlayerModel::next()
{
    if (m_playlist.isEmpty())
        return;
    // The list wraps after the last track: with five tracks, index 4 leads to 0. This holds in
    // every mode that is not a shuffle; whether playback stops at the end of the list is decided
    // in trackFinished().
    if (czk::isShuffle(m_playMode))
        playItem(int(randomIndex()));
    else
        playItem(m_currentIndex + 1 < m_playlist.size() ? int(m_currentIndex + 1) : 0);
}

void AudioPlayerModel::previous()
{
    if (m_playlist.isEmpty())
        return;
    // In shuffle this draws a new track just as next() does; it does not go back to the one played
    // before.
    if (czk::isShuffle(m_playMode))
        playItem(int(randomIndex()));
    else
        playItem(m_currentIndex - 1 >= 0 ? int(m_currentIndex - 1) : int(m_playlist.size() - 1));
}

void AudioPlayerModel::trackFinished()
{
    m_isUserPaused = false;
    clearRememberedPosition(m_currentPickCode);
    // This also protects the 0 just sent: the next loadCurrent() flushes the history, and at
    // position 0 reportCondition() refuses, so the finished track's end position is not sent after
    // it.
    m_clock->setCurrentTime(0);
    using Mode = czk::AudioPlayMode;
    switch (m_playMode) {
    case Mode::listLoop:
        next();
        break;
    case Mode::shuffleLoop:
    case Mode::shuffle:
        playItem(int(randomIndex()));
        break;
    case Mode::singleLoop:
        if (m_currentEngine) {
            m_currentEngine->seek(0);
            requestPlay();
        }
        break;
    case Mode::sequential:
        if (m_currentIndex + 1 < m_playlist.size())
            playItem(int(m_currentIndex + 1));
        break;
    case Mode::single:
        break;
    }
}

void AudioPlayerModel::cyclePlayMode()
{
    m_playMode = czk::nextPlayMode(m_playMode);
    emit playModeChanged();
    if (platform::UserDefaults *d = defaults())
        d->set(kPlayModeKey, czk::toRaw(m_playMode));
    showToast(UiText::key(czk::displayName(m_playMode)));
}

// ---- Speed, volume, equaliser

QString AudioPlayerModel::speedText() const
{
    return czk::audioSpeedText(czk::kAudioSpeedRates[size_t(m_speedIndex)]);
}

// Refusing an index outside the table keeps the unchecked lookups in speedText() and startEngine()
// in range.
void AudioPlayerModel::setSpeedIndex(int index)
{
    if (index < 0 || index >= int(czk::kAudioSpeedRates.size()))
        return;
    if (setIfChanged(m_speedIndex, index))
        emit speedIndexChanged();
    if (m_currentEngine) {
        m_currentEngine->setRate(float(czk::kAudioSpeedRates[size_t(index)]));
        m_currentEngine->applyRate();
    }
    showToast(UiText::format(QStringLiteral("播放速度：%@x"), speedText()));
}

void AudioPlayerModel::setVolume(float volume)
{
    const float value = clampedVolume(double(volume));
    if (!setIfChanged(m_volume, value))
        return;
    emit volumeChanged();
    // Moving the volume above 0 ends muting; setting it to 0 leaves the mute flag alone.
    if (m_volume > 0 && m_muted)
        setMuted(false);
    applyOutputVolume();
    if (platform::UserDefaults *d = defaults())
        d->set(kVolumeKey, double(m_volume));
}

void AudioPlayerModel::setMuted(bool muted)
{
    if (!setIfChanged(m_muted, muted))
        return;
    emit mutedChanged();
    applyOutputVolume();
}

void AudioPlayerModel::toggleMute()
{
    setMuted(!m_muted);
    showToast(localKey(m_muted ? u"已静音" : u"取消静音"));
}

// The stored gains go to the engine only with the right number of bands; otherwise the engine's
// own gains are handed back to it. Runs for each opened track and after changes to the equaliser.
void AudioPlayerModel::applyEqualizer()
{
    if (!m_currentEngine)
        return;
    const std::vector<float> gains =
        m_eqGains.size() == size_t(czk::kEqualizerBandCount) ? m_eqGains : m_currentEngine->eqGains();
    m_currentEngine->setEqualizer(m_eqEnabled, 0, gains);
    m_currentEngine->applyEqualizer();
}

void AudioPlayerModel::saveEqualizer()
{
    platform::UserDefaults *d = defaults();
    if (!d)
        return;
    d->set(kEqEnabledKey, m_eqEnabled);
    d->set(kEqPresetKey, m_eqPresetName);
    QVariantList gains;
    for (float g : m_eqGains)
        gains << double(g);
    d->set(kEqGainsKey, gains);
}

void AudioPlayerModel::toggleEqualizer()
{
    m_eqEnabled = !m_eqEnabled;
    emit eqEnabledChanged();
    saveEqualizer();
    applyEqualizer();
    showToast(localKey(m_eqEnabled ? u"已开启均衡器" : u"已关闭均衡器"));
}

void AudioPlayerModel::selectEqualizerPreset(const QString &name)
{
    if (setIfChanged(m_eqPresetName, name))
        emit eqPresetNameChanged();
    // "自定义" stands for the user's own gains: choosing it keeps them as they are, and so does a
    // name for which equalizerGains() has no answer.
    if (name != QStringLiteral("自定义")) {
        if (auto gains = czk::equalizerGains(name)) {
            m_eqGains = std::move(*gains);
            emit eqGainsChanged();
        }
    }
    applyEqualizer();
    saveEqualizer();
}

void AudioPlayerModel::setEqualizerGain(int index, float value)
{
    // The sign is tested before the cast, since a negative index would turn into a huge one. NaN
    // is refused because std::clamp would let it through. A value of 15 ends up as 12.
    if (index < 0 || size_t(index) >= m_eqGains.size() || std::isnan(value))
        return;
    const float gain = std::clamp(value, -kMaxEqualizerGain, kMaxEqualizerGain);
    if (!setIfChanged(m_eqGains[size_t(index)], gain))
        return;
    emit eqGainsChanged();
    // After a change to one band the gains no longer match the named preset, so the name moves to
    // the custom one and is saved together with them.
    if (m_eqPresetName != QStringLiteral("自定义")) {
        m_eqPresetName = QStringLiteral("自定义");
        emit eqPresetNameChanged();
    }
    applyEqualizer();
    saveEqualizer();
}

QVariantList AudioPlayerModel::eqGainsList() const
{
    QVariantList list;
    for (float g : m_eqGains)
        list << double(g);
    return list;
}

// ---- Silence skipping and the sleep timer

void AudioPlayerModel::toggleSkipSilence()
{
    m_skipSilence = !m_skipSilence;
    emit skipSilenceChanged();
    if (platform::UserDefaults *d = defaults())
        d->set(kSkipSilenceKey, m_skipSilence);
    showToast(localKey(m_skipSilence ? u"已开启跳过所有静音" : u"已关闭跳过所有静音"));
}

void AudioPlayerModel::toggleSkipIntroSilence()
{
    m_skipIntroSilence = !m_skipIntroSilence;
    emit skipIntroSilenceChanged();
    if (platform::UserDefaults *d = defaults())
        d->set(kSkipIntroSilenceKey, m_skipIntroSilence);
    showToast(localKey(m_skipIntroSilence ? u"已开启跳过片头静音" : u"已关闭跳过片头静音"));
}

// For a silence from 30 to 33, a position of 30.1 jumps to 33; at 32.8 nothing happens, as only
// 0.2 seconds are left. Without that margin, reports just short of the end could seek to the same
// point again and again.
void AudioPlayerModel::skipSilenceIfNeeded(double t)
{
    if ((!m_skipSilence && !m_skipIntroSilence) || m_silenceSegments.isEmpty())
        return;
    for (const czk::SilenceSegment &segment : std::as_const(m_silenceSegments)) {
        if (segment.end - segment.start < kMinSilenceSeconds)
            continue;
        // Skipping all silences includes the intro, so the intro switch matters only while the
        // other is off. A segment must then begin within the first 0.05 seconds.
        const bool started = m_skipSilence ? t >= segment.start : segment.start <= kIntroSilenceStart && t >= segment.start;
        if (started && segment.end - kSilenceEndMargin > t) {
            if (m_currentEngine)
                m_currentEngine->seek(segment.end);
            m_clock->setCurrentTime(segment.end);
            return;
        }
    }
}

// Returns false only for a number that is too large, and then leaves a running timer as it is.
// Anything below 1 cancels the timer and counts as success.
bool AudioPlayerModel::setSleepTimer(qint64 minutes)
{
    // minutes x 60 must be a 64-bit count of seconds.
    if (minutes > std::numeric_limits<qint64>::max() / 60)
        return false;
    // The old countdown is ended first; two of them would both take seconds off m_sleepRemaining.
    m_sleepToken.cancel();
    setSleepMinutes(minutes < 1 ? 0 : minutes);
    if (minutes < 1) {
        setSleepRemaining(std::nullopt);
        showToast(localKey(u"已取消定时关闭"));
        return true;
    }
    setSleepRemaining(minutes * 60);
    showToast(UiText::format(QStringLiteral("定时关闭：%lld 分钟后"), minutes));
    m_sleepToken = platform::CancelToken();
    [](QPointer<AudioPlayerModel> self, std::shared_ptr<platform::Clock> clock, platform::CancelToken token) -> QCoro::Task<void> {
        while (self && self->m_sleepRemaining && *self->m_sleepRemaining > 0) {
            try {
                co_await clock->sleep(1, token);
            } catch (...) {
                platform::logCaught(audioLog(), "AudioPlayerModel: counting down the sleep timer");
                co_return;
            }
            // Checked again after the wait: the model may be gone, or a new timer may have put its
            // own time into m_sleepRemaining.
            if (!self || token.isCancelled())
                co_return;
            const qint64 remaining = self->m_sleepRemaining.value_or(0) - 1;
            self->setSleepRemaining(remaining);
            if (remaining <= 0) {
                self->setSleepRemaining(std::nullopt);
                self->setSleepMinutes(0);
                // Set before pause(), as in togglePlayPause(), so that a timer running out near
                // the track's end does not start the next one.
                self->m_isUserPaused = true;
                if (self->m_currentEngine)
                    self->m_currentEngine->pause();
                self->flushPlayHistory();
                self->showToast(localKey(u"定时关闭，播放已停止"));
                co_return;
            }
        }
    }(this, m_waitClock, m_sleepToken);
    return true;
}

// -1 means no timer. Very long timers are capped to what an int holds: 40000000 minutes are
// 2400000000 seconds and are given as 2147483647.
int AudioPlayerModel::sleepRemainingSeconds() const
{
    return m_sleepRemaining ? int(std::min<qint64>(*m_sleepRemaining, std::numeric_limits<int>::max())) : -1;
}

// ---- Play history

bool AudioPlayerModel::reportCondition() const
{
    // Shared files send no history. Position 0 is held back too, so a track that has just been
    // reset does not overwrite its saved position; sending 0 on purpose is left to
    // clearRememberedPosition().
    return !m_shareId && !m_currentPickCode.isEmpty() && m_clock->currentTime() > 0 && m_historyService;
}

QCoro::Task<void> AudioPlayerModel::sendHistory(QString pickCode, qint64 seconds)
{
    const auto service = m_historyService;
    try {
        co_await service->update(pickCode, seconds, czk::PlayHistoryService::kAudioCategory);
    } catch (...) {
        platform::logCaught(audioLog(), "AudioPlayerModel: sending the play history");
    }
}

QCoro::Task<void> AudioPlayerModel::reportPlayHistory()
{
    if (!reportCondition())
        co_return;
    // Seconds are whole, cut towards zero; a position past the 64-bit range is not sent.
    const double t = m_clock->currentTime();
    // Written as a negation so that NaN is refused too; 9.2e18 lies just under the largest 64-bit
    // value. A position of 83.9 is sent as 83.
    if (!(t < 9.2e18))
        co_return;
    co_await sendHistory(m_currentPickCode, qint64(t));
}

// The pick code and the seconds are copied at the call, so the caller may switch to another track
// right after it.
void AudioPlayerModel::flushPlayHistory()
{
    if (!reportCondition() || !(m_clock->currentTime() < 9.2e18))
        return;
    // Detached: the coroutine keeps its own reference to the service.
    [](std::shared_ptr<czk::PlayHistoryService> service, QString pickCode, qint64 seconds) -> QCoro::Task<void> {
        try {
            co_await service->update(pickCode, seconds, czk::PlayHistoryService::kAudioCategory);
        } catch (...) {
            platform::logCaught(audioLog(), "AudioPlayerModel: flushing the play history");
        }
    }(m_historyService, m_currentPickCode, qint64(m_clock->currentTime()));
}

void AudioPlayerModel::startHistoryReporting()
{
    // Cancelling the earlier loop first leaves one running, that of the newest track.
    m_reportToken.cancel();
    m_reportToken = platform::CancelToken();
    [](QPointer<AudioPlayerModel> self, std::shared_ptr<platform::Clock> clock, platform::CancelToken token) -> QCoro::Task<void> {
        for (;;) {
            try {
                co_await clock->sleep(kReportSeconds, token);
            } catch (...) {
                platform::logCaught(audioLog(), "AudioPlayerModel: waiting for the next history report");
                co_return;
            }
            if (token.isCancelled())
                co_return;
            if (self)
                co_await self->reportPlayHistory();
            if (token.isCancelled())
                co_return;
        }
    }(this, m_waitClock, m_reportToken);
}

// Sends the 0 directly, because reportCondition() would refuse it. For a shared file no position
// was reported, so there is nothing to clear.
void AudioPlayerModel::clearRememberedPosition(const QString &pickCode)
{
    if (m_shareId || pickCode.isEmpty() || !m_historyService)
        return;
    [](std::shared_ptr<czk::PlayHistoryService> service, QString pickCode) -> QCoro::Task<void> {
        try {
            co_await service->update(pickCode, 0, czk::PlayHistoryService::kAudioCategory);
        } catch (...) {
            platform::logCaught(audioLog(), "AudioPlayerModel: clearing the remembered position");
        }
    }(m_historyService, pickCode);
}

// Decides whether load() resumes at the saved position; positions are reported either way.
void AudioPlayerModel::toggleRememberPosition()
{
    m_rememberPosition = !m_rememberPosition;
    emit rememberPositionChanged();
    if (platform::UserDefaults *d = defaults())
        d->set(kRememberPositionKey, m_rememberPosition);
    showToast(localKey(m_rememberPosition ? u"已开启记住播放位置" : u"已关闭记住播放位置"));
}

QString AudioPlayerModel::titleLine() const
{
    const QString title = m_title.isEmpty() ? localText(u"未知音频") : m_title;
    return m_artist.isEmpty() ? title : title + QStringLiteral(" - ") + m_artist;
}

// ---- Lyrics

void AudioPlayerModel::updateLyricIndex(double seconds)
{
    if (m_lyricLines.isEmpty())
        return;
    m_clock->setCurrentLyricIndex(int(czk::lyricLineIndex(m_lyricLines, seconds)));
}

QStringList AudioPlayerModel::lyricTexts() const
{
    QStringList texts;
    for (const czk::LyricLine &line : m_lyricLines)
        texts << line.text;
    return texts;
}

QString AudioPlayerModel::lyricText(int index) const
{
    // An index outside the lyrics, such as the -1 that loadCurrent() sets for no current line,
    // gives an empty text.
    return index >= 0 && index < m_lyricLines.size() ? m_lyricLines[index].text : QString();
}

// ---- Published setters

void AudioPlayerModel::setEngineState(const czk::EngineState &state)
{
    // Like the setters below, this emits only when the value has changed, so callers can pass on
    // repeated reports without causing needless updates.
    if (setIfChanged(m_engineState, state))
        emit stateChanged();
}

void AudioPlayerModel::setDuration(double seconds)
{
    if (setIfChanged(m_duration, seconds))
        emit durationChanged();
}

void AudioPlayerModel::setErrorMessage(std::optional<QString> message)
{
    if (message == m_errorMessage)
        return;
    m_errorMessage = std::move(message);
    emit errorMessageChanged();
}

void AudioPlayerModel::setNeedsVIP(bool needs)
{
    if (setIfChanged(m_needsVIP, needs))
        emit needsVIPChanged();
}

void AudioPlayerModel::setSleepRemaining(std::optional<qint64> seconds)
{
    if (setIfChanged(m_sleepRemaining, seconds))
        emit sleepRemainingChanged();
}

void AudioPlayerModel::setSleepMinutes(qint64 minutes)
{
    if (setIfChanged(m_sleepMinutes, minutes))
        emit sleepMinutesChanged();
}

void AudioPlayerModel::setIsStarred(bool starred)
{
    if (setIfChanged(m_isStarred, starred))
        emit isStarredChanged();
}

} // namespace quorvel
