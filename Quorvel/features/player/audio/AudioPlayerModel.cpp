/*
 * Turns a playlist entry into sound: it finds the stream address, opens it in the engine and turns
 * the engine's reports into published state. loadCurrent() resets the state and starts load(),
 * which waits for the address and, where used, the metadata and remembered position, then ends in
 * startEngine() or loadFailed(). From then on the engine's callbacks move the clock, set the
 * duration and lead through trackFinished() to the next track. Each load has its own generation
 * number and cancel token, and live() rejects what belongs to an earlier load or arrives after
 * stop().
 */
#include "Quorvel/features/player/audio/AudioPlayerModel.h"

#include "CoreZarnKit/player/PlayerDiagLog.h"
#include "Quorvel/foundation/chrome/AppLogs.h"
#include "Quorvel/foundation/log/AppLog.h"
#include "Quorvel/features/player/video/EngineFailureText.h"
#include "Quorvel/foundation/ui/ErrorText.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"
#include "Quorvel/foundation/ui/UiLanguage.h"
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

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace quorvel {

namespace {

QString localText(const char16_t *key)
{
    return czk::AppLanguageBundle::localized(QString::fromUtf16(key));
}

// Keeps the key instead of the translated words, so the text can be worded again when the language
// changes.
UiText localKey(const char16_t *key)
{
    return UiText::key(QString::fromUtf16(key));
}

// The share id as the metadata call takes it: an optional sign and digits, anything else 0.
qint64 numericShareId(const std::optional<QString> &shareId)
{
    // The pattern settles which forms count before the conversion: "+42" gives 42 and "12a" gives
    // 0. A digit string too large for 64 bits passes the pattern but fails in toLongLong(), which
    // also gives 0.
    static const QRegularExpression decimal(QStringLiteral("^[+-]?[0-9]+$"));
    if (!shareId || !decimal.match(*shareId).hasMatch())
        return 0;
    bool ok = false;
    const qint64 value = shareId->toLongLong(&ok);
    return ok ? value : 0;
}

// Metadata is optional to playback, so a failure is logged and becomes nullopt instead of ending
// the load. The arguments are taken by value because the coroutine can outlive the caller's
// variables.
QCoro::Task<std::optional<czk::MusicMetadata>> fetchMetadata(std::shared_ptr<czk::MusicInfoService> service, QString pickCode,
                                                             qint64 shareId, platform::CancelToken token)
{
    try {
        co_return co_await service->fetch(pickCode, shareId, true, token);
    } catch (...) {
        platform::logCaught(AppLog::audioPlayer(), "AudioPlayerModel：读取元数据");
        co_return std::nullopt;
    }
}

} // namespace

// ---- Construction and settings

AudioPlayerModel::AudioPlayerModel(QObject *parent)
    : QObject(parent), m_waitClock(platform::SystemClock::shared()), m_clock(new PlaybackClock(this))
{
    makeParts({}, 0);
}

// m_waitClock is read from the member m_services, since the parameter has been moved from by then.
// m_services must therefore stay declared before m_waitClock.
AudioPlayerModel::AudioPlayerModel(std::optional<ScreenServices> services, QList<czk::FileItem> playlist, qsizetype startIndex,
                                   czk::PlayerEngineFactory engines, std::optional<QString> shareId, bool isDisc,
                                   std::optional<czk::VideoPlayInfo> preparedDiscSource, QObject *parent)
    : QObject(parent), m_services(std::move(services)),
      m_waitClock(m_services ? m_services->clock : platform::SystemClock::shared()),
      m_engines(std::move(engines)), m_clock(new PlaybackClock(this)), m_shareId(std::move(shareId)), m_isDisc(isDisc),
      m_preparedDiscSource(std::move(preparedDiscSource))
{
    if (m_services) {
        czk::APIClient &client = m_services->api;
        m_musicService = std::make_shared<czk::MusicService>(client);
        m_videoPlayService = std::make_shared<czk::VideoPlayService>(client);
        m_musicInfoService = std::make_shared<czk::MusicInfoService>(client);
        m_fileService = std::make_shared<czk::FileService>(client);
    }
    makeParts(std::move(playlist), startIndex);
    // The stored settings go into the parts, so this has to follow makeParts().
    if (platform::UserDefaults *d = defaults()) {
        m_queue->restore(*d);
        m_silence->restore(*d);
        m_history->restore(*d);
        m_sound->restore(*d);
    }
}

// Both constructors come through here, so the parts exist even without services and the other
// methods use them without a null check. Only the history's service may be null.
void AudioPlayerModel::makeParts(QList<czk::FileItem> playlist, qsizetype startIndex)
{
    connect(this, &AudioPlayerModel::titleChanged, this, &AudioPlayerModel::titleLineChanged);
    connect(&UiLanguage::shared(), &UiLanguage::languageChanged, this, [this] {
        if (m_errorMessage.reword())
            emit errorMessageChanged();
    });
    connect(this, &AudioPlayerModel::artistChanged, this, &AudioPlayerModel::titleLineChanged);
    m_queue = std::make_unique<AudioQueue>(*this, std::move(playlist), startIndex);
    m_track = std::make_unique<AudioTrackInfo>(*this);
    m_sound = std::make_unique<AudioSound>(*this);
    m_silence = std::make_unique<AudioSilenceSkipping>(*this);
    m_sleep = std::make_unique<AudioSleepTimer>(*this, [this] { pauseForSleep(); });
    std::shared_ptr<czk::PlayHistoryService> history;
    if (m_services)
        history = std::make_shared<czk::PlayHistoryService>(m_services->api);
    m_history = std::make_unique<AudioPlayHistory>(*this, std::move(history));
}

// Work still waiting holds a QPointer to the model and finds it null afterwards. The engine is
// stopped through m_engine because stop() clears m_currentEngine but keeps the engine object.
AudioPlayerModel::~AudioPlayerModel()
{
    m_openToken.cancel();
    m_history->cancel();
    m_sleep->cancel();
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
    // Made on first use. It dereferences m_services, so callers must know that services exist;
    // load() does, because loadCurrent() returns early without them.
    if (!m_shareService)
        m_shareService = std::make_shared<czk::FamilyShareService>(m_services->api);
    return *m_shareService;
}

bool AudioPlayerModel::live(qint64 generation) const
{
    // If load 3 is followed by load 4, a late report carrying 3 fails the comparison and changes
    // nothing.
    return !m_stopped && generation == m_loadGeneration;
}

bool AudioPlayerModel::isLoading() const
{
    return m_engineState.kind == czk::EngineState::Kind::loading || m_engineState.kind == czk::EngineState::Kind::buffering;
}

// ---- Loading

void AudioPlayerModel::loadCurrent()
{
    const std::optional<czk::FileItem> current = m_queue->currentFile();
    if (!current || !m_services)
        return;
    const czk::FileItem &item = *current;
    const QString pickCode = item.pickCode.value_or(QString());
    if (pickCode.isEmpty()) {
        setErrorMessage(localKey(u"文件缺少提取码，无法播放"));
        return;
    }
    // The report takes the current position, so it must go out before the clock is set to 0 below.
    flushPlayHistory();
    m_openToken.cancel();
    m_history->cancel();
    // From here on, reports from the previous track carry an old number and are ignored, even
    // while the engine still has that track open.
    ++m_loadGeneration;
    m_currentPickCode = pickCode;

    m_track->showItem(item);
    m_resumedAt = 0;
    setEngineState(czk::EngineState::loading());
    m_clock->setCurrentTime(0);
    m_pendingSeekTarget.reset();
    m_pendingSeekDeadline.reset();
    setDuration(0);
    setErrorMessage(std::nullopt);
    setNeedsVIP(false);

    // The token cancelled above cannot serve again: load() checks its token after each wait and
    // would give up at once.
    m_openToken = platform::CancelToken();
    load(QPointer<AudioPlayerModel>(this), item, m_loadGeneration, m_openToken);
}

QCoro::Task<AudioPlayerModel::Source> AudioPlayerModel::discSource(QPointer<AudioPlayerModel> self, QString pickCode,
                                                                  platform::CancelToken token)
{
    czk::VideoPlayInfo info;
    // The prepared information is taken out on first use, so loading the same disc again asks the
    // service for a new address.
    if (self->m_preparedDiscSource) {
        info = *std::exchange(self->m_preparedDiscSource, std::nullopt);
    } else {
        // The local copy keeps the service alive during the wait, and `self` is not touched after
        // it, since the model may be gone by then.
        const auto service = self->m_videoPlayService;
        info = co_await service->resolvePlayInfo(pickCode, token);
    }
    // The original file is preferred to the download address. With neither, the exception reaches
    // the catch in load() and is shown as a failed load.
    const auto address = info.originFileURL ? info.originFileURL : info.downloadURL;
    if (!address)
        throw czk::APIError::decoding(QStringLiteral("服务端未返回可播放直链"));
    AppLog::audioPlayer().info(QStringLiteral("SACD ISO 取到播放直链 origin=%1 local=%2")
                        .arg(info.originFileURL ? 1 : 0)
                        .arg(info.downloadURL ? 1 : 0));
    co_return Source{*address, info.cdnCookies};
}

// A coroutine that may outlive the model, hence the QPointer and the arguments by value. After
// waiting, `current` must be checked before `self` is used: it is false once the model is gone,
// stopped, loading something else or cancelled.
QCoro::Task<void> AudioPlayerModel::load(QPointer<AudioPlayerModel> self, czk::FileItem item, qint64 generation,
                                         platform::CancelToken token)
{
    const QString pickCode = *item.pickCode;
    const auto current = [&] { return self && self->live(generation) && !token.isCancelled(); };
    try {
        if (self->m_isDisc) {
            const Source source = co_await discSource(self, pickCode, token);
            if (!current())
                co_return;
            self->startEngine(source.url, source.cookies, item.ext, generation, 0);
            co_return;
        }
        // A QCoro task starts running when it is called, so this request proceeds while the
        // address is being fetched and is only collected later.
        auto metadata = fetchMetadata(self->m_musicInfoService, pickCode, numericShareId(self->m_shareId), token);
        if (self->m_shareId) {
            // The share's address first; the metadata request runs on by itself.
            self->shareService();
            const auto shares = self->m_shareService;
            const auto address = co_await shares->downloadURL(pickCode, *self->m_shareId, token);
            const auto info = co_await std::move(metadata);
            if (!current())
                co_return;
            self->m_track->applyMetadata(info);
            self->startEngine(address.url, address.cookies, item.ext, generation, 0);
            co_return;
        }
        // Three requests now overlap, so the wait is roughly that of the slowest instead of their
        // sum. The disc and share branches never ask for a position and start at 0.
        auto position = self->m_history->rememberedPosition(pickCode, token);
        const auto music = self->m_musicService;
        const QUrl url = co_await music->downloadURL(pickCode, QStringLiteral("apple_tv"), token);
        const auto info = co_await std::move(metadata);
        const auto remembered = co_await std::move(position);
        if (!current())
            co_return;
        self->m_track->applyMetadata(info);
        double resumeAt = 0;
        // All three conditions are needed to resume: the setting is on, the service has a
        // position, and it lies beyond the minimum. Otherwise the track starts at 0 and no toast
        // is shown.
        if (self->m_history->rememberPosition() && remembered && double(*remembered) > kMinResumeSeconds)
            resumeAt = double(*remembered);
        if (resumeAt > 0)
            self->showToast(UiText::format(QStringLiteral("已从 %@ 继续播放"), czk::formatAudioTime(resumeAt)));
        // Kept for engineDurationChanged(), which can judge whether the position is too near the
        // end only once the length is known.
        self->m_resumedAt = resumeAt;
        self->startEngine(url, {}, item.ext, generation, resumeAt);
    } catch (...) {
        // A load that has been replaced or cancelled fails silently, so its error does not appear
        // over the newer track.
        if (current())
            self->loadFailed(std::current_exception());
    }
}

void AudioPlayerModel::loadFailed(const std::exception_ptr &error)
{
    // The exception is rethrown twice: here to log its text, and below to recognise one particular
    // server error.
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        AppLog::audioPlayer().error(QStringLiteral("音频取流失败: ") + QString::fromUtf8(e.what()));
    } catch (...) {
        AppLog::audioPlayer().error(QStringLiteral("音频取流失败"));
    }
    // Idle rather than failed, and togglePlayPause() answers idle with a fresh loadCurrent(), so
    // pressing play tries again.
    setEngineState(czk::EngineState::idle());
    try {
        std::rethrow_exception(error);
    } catch (const czk::APIError &e) {
        if (e.kind() == czk::APIError::Case::server && e.serverCode() == kNeedsVIPCode) {
            // This case is published through the flag alone; the early return keeps a general
            // error message from appearing beside it.
            setNeedsVIP(true);
            return;
        }
    } catch (...) {
    }
    // The service's words stay as they came; the program's own read in the language shown.
    setErrorMessage(UiText::composed([error] { return errorText(error, localText(u"播放失败")); }));
}

std::map<QString, QString> AudioPlayerModel::requestHeaders(const QUrl &address, const QMap<QString, QString> &cdnCookies) const
{
    if (!m_services)
        return czk::audioStreamHeaders(address, {}, cdnCookies, {}, {});
    const czk::APIClient &client = m_services->api;
    return czk::audioStreamHeaders(address, client.cookieHeader(), cdnCookies, client.clientInfo().userAgent(),
                                   client.hosts().serviceDomains());
}

void AudioPlayerModel::startEngine(const QUrl &url, const QMap<QString, QString> &cookies, const QString &ext,
                                   qint64 generation, double startAt)
{
    m_currentURL = url;
    m_currentCDNCookies = cookies;
    m_currentExt = ext;
    m_isUserPaused = false;
    // The engine is made for the first track and reused for later ones, so a change of track is
    // another open() on the same object.
    if (!m_engine)
        m_engine = m_engines.make();
    czk::PlayerEngine *engine = m_engine.get();
    if (m_currentEngine && m_currentEngine != engine)
        m_currentEngine->stop();
    m_currentEngine = engine;
    // The callbacks are set anew for each track, because each carries its load's generation, and
    // before open(), so that early reports are not missed. The QPointer covers a report that
    // arrives after the model is gone.
    const QPointer<AudioPlayerModel> self(this);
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
    // A local file is passed as a plain path, any other address as a full URL with its request
    // headers.
    engine->open(url.isLocalFile() ? url.toLocalFile() : url.toString(), requestHeaders(url, cookies), startAt);
    m_sound->applyRate();
    m_sound->applyOutputVolume();
    requestPlay();
    m_sound->applyEqualizer();
    startHistoryReporting();
}

void AudioPlayerModel::requestPlay()
{
    // The engine starts by itself once its first frame is ready; play() only when it already is.
    if (!m_currentEngine)
        return;
    m_currentEngine->play();
}

// ---- Engine reports

void AudioPlayerModel::engineTimeChanged(double seconds, qint64 generation)
{
    if (!live(generation))
        return;
    if (m_pendingSeekTarget) {
        // After a seek from 30 s to 120 s the engine may still report 30.2. Such a report is
        // dropped while it is outside the tolerance and the deadline has not passed, or the clock
        // would jump back. The first report near the target, or any after the deadline, ends the
        // filter.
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
    // Written as !(seconds > 0) so that NaN is turned away along with zero and negative lengths.
    if (!live(generation) || !(seconds > 0))
        return;
    setDuration(seconds);
    // A position remembered close to the end would finish the track at once, so it starts over. If
    // the minimum were 10 s, a 200 s track resumed at 195 would go back to 0 (195 >= 190), while
    // one resumed at 150 would play on. Clearing m_resumedAt keeps later duration reports from
    // seeking again.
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
    using Kind = czk::EngineState::Kind;
    // The engine has come back from its failure (a seek out of a song's damaged data into what
    // can be read): the failure's text goes with it.
    if (m_engineState.kind == Kind::failed && state.kind != Kind::failed)
        setErrorMessage(std::nullopt);
    // Set after the comparison with the old state above and before the cases below:
    // trackFinished() may load the next track and set loading, which a later assignment would
    // overwrite.
    setEngineState(state);
    switch (state.kind) {
    case Kind::paused:
        // A pause the user did not ask for, this near the end, counts as the end of the track. The
        // duration check matters before the length is known: with both values at 0 the last
        // comparison would hold at the very start.
        if (!m_isUserPaused && m_duration > 0 && m_clock->currentTime() >= m_duration - kEndPauseSeconds)
            trackFinished();
        break;
    case Kind::ended:
        trackFinished();
        break;
    case Kind::failed:
        AppLog::audioPlayer().error(QStringLiteral("音频引擎播放失败: ") + state.message);
        setErrorMessage(UiText::composed([failure = state.failure] { return engineFailureText(failure); }));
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
        // Set before pause(), so that the paused report, whenever it comes, is not taken for the
        // end of the track.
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
    case Kind::failed:
        loadCurrent();
        break;
    }
}

void AudioPlayerModel::resume()
{
    m_isUserPaused = false;
    // After the end the engine has to go back to the start before it can play again.
    if (m_engineState.kind == czk::EngineState::Kind::ended && m_currentEngine)
        m_currentEngine->seek(0);
    requestPlay();
}

void AudioPlayerModel::seek(double seconds)
{
    if (m_currentEngine)
        m_currentEngine->seek(seconds);
    // The clock and lyrics move at once instead of waiting for the engine, and the report sent at
    // the end then carries the new position.
    m_clock->setCurrentTime(seconds);
    updateLyricIndex(seconds);
    m_pendingSeekTarget = seconds;
    // Measured on the monotonic clock, so a change of the system time neither shortens nor
    // prolongs the filter.
    m_pendingSeekDeadline = m_waitClock->monotonic()
        + std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::duration<double>(kSeekFilterSeconds));
    flushPlayHistory();
}

void AudioPlayerModel::skip(double delta)
{
    // With a duration of 0 the clamp below would send every skip to 0. An infinite or NaN step is
    // refused too.
    if (!(m_duration > 0) || !std::isfinite(delta))
        return;
    // Clamped to the track: at 5 s a step of -15 lands on 0. The toast still names the 15 seconds
    // asked for, not the 5 moved.
    seek(std::max(0.0, std::min(m_clock->currentTime() + delta, m_duration)));
    // The cap keeps the conversion from double to qint64 within range.
    const qint64 whole = qint64(std::min(std::abs(delta), 1e15));
    showToast(UiText::format(delta > 0 ? QStringLiteral("快进 %lld 秒") : QStringLiteral("快退 %lld 秒"),
                                                      whole));
}

void AudioPlayerModel::stop()
{
    // The last report comes first, while the position is still current. m_stopped is then set
    // before the engine stops, so what the engine reports while stopping is ignored; that is why
    // idle is set directly at the end.
    flushPlayHistory();
    m_stopped = true;
    m_openToken.cancel();
    m_history->cancel();
    m_sleep->cancel();
    m_toast.cancel();
    if (m_currentEngine)
        m_currentEngine->stop();
    m_currentEngine = nullptr;
    setEngineState(czk::EngineState::idle());
}

void AudioPlayerModel::toggleStar()
{
    const std::optional<czk::FileItem> current = m_queue->currentFile();
    if (!current || !m_fileService)
        return;
    const bool old = m_track->isStarred();
    // The star flips on screen at once, without waiting for the service.
    m_track->setIsStarred(!old);
    // The lambda captures nothing and takes its values as parameters, which are copied into the
    // coroutine. Captures would vanish with the temporary lambda at the end of this statement,
    // while the request is still running.
    [](QPointer<AudioPlayerModel> self, std::shared_ptr<czk::FileService> service, QString id, bool star) -> QCoro::Task<void> {
        bool ok = true;
        try {
            co_await service->setStarred({id}, star);
        } catch (...) {
            platform::logCaught(AppLog::audioPlayer(), "AudioPlayerModel：星标文件");
            ok = false;
        }
        if (!self)
            co_return;
        if (ok) {
            self->showToast(localKey(star ? u"已星标" : u"已取消星标"));
        } else {
            self->m_track->setIsStarred(!star);
            self->showToast(localKey(u"星标操作失败"));
        }
    }(this, m_fileService, current->id, !old);
}

void AudioPlayerModel::showToast(UiText text)
{
    m_toast.show(std::move(text), m_waitClock);
}

void AudioPlayerModel::flipStoredSwitch(bool &value, const QString &key, void (AudioPlayerModel::*changed)(),
                                        UiText onToast, UiText offToast)
{
    // `value` has to be the field that the `changed` signal announces: it is flipped before the
    // signal, so listeners read the new value. Without services the switch still works but is not
    // stored.
    value = !value;
    emit (this->*changed)();
    if (platform::UserDefaults *d = defaults())
        d->set(key, value);
    showToast(value ? std::move(onToast) : std::move(offToast));
}

// ---- Play modes and succession

void AudioPlayerModel::playItem(int index)
{
    const bool valid = m_queue->contains(index);
    if (platform::UserDefaults *d = defaults(); d && czk::kAudioDebugLogEnabled.read(*d))
        audioDiagnosticLog().write(QStringLiteral("playItem index=%1 valid=%2").arg(index).arg(valid ? u"true" : u"false"));
    if (!valid)
        return;
    // The index comes first, because loadCurrent() reads the current file from the queue.
    m_queue->setIndex(index);
    loadCurrent();
}

void AudioPlayerModel::next()
{
    if (m_queue->tracks().isEmpty())
        return;
    playItem(int(m_queue->nextIndex()));
}

void AudioPlayerModel::previous()
{
    if (m_queue->tracks().isEmpty())
        return;
    playItem(int(m_queue->previousIndex()));
}

void AudioPlayerModel::trackFinished()
{
    m_isUserPaused = false;
    // m_currentPickCode still names the finished track here; starting the next one replaces it, so
    // the position must be cleared first.
    clearRememberedPosition(m_currentPickCode);
    m_clock->setCurrentTime(0);
    using Mode = czk::AudioPlayMode;
    switch (m_queue->playMode()) {
    case Mode::listLoop:
        next();
        break;
    case Mode::shuffleLoop:
    case Mode::shuffle:
        playItem(int(randomIndex()));
        break;
    case Mode::singleLoop:
        // Repeating seeks within the open track, without a new load, so the generation stays the
        // same and the callbacks remain valid.
        if (m_currentEngine) {
            m_currentEngine->seek(0);
            requestPlay();
        }
        break;
    case Mode::sequential:
        // Stops after the last track: with 3 tracks and index 2, 3 < 3 is false and nothing more
        // is loaded.
        if (m_queue->index() + 1 < m_queue->tracks().size())
            playItem(int(m_queue->index() + 1));
        break;
    case Mode::single:
        break;
    }
}

void AudioPlayerModel::cyclePlayMode()
{
    m_queue->cyclePlayMode();
    showToast(UiText::key(czk::displayName(m_queue->playMode())));
}

void AudioPlayerModel::pauseForSleep()
{
    // Counts as the user's own pause; otherwise a sleep pause near the end would be taken for the
    // end and could start the next track.
    m_isUserPaused = true;
    if (m_currentEngine)
        m_currentEngine->pause();
    flushPlayHistory();
    showToast(localKey(u"定时关闭，播放已停止"));
}

QCoro::Task<void> AudioPlayerModel::reportPlayHistory()
{
    co_await m_history->report();
}

// ---- Published setters

void AudioPlayerModel::setEngineState(const czk::EngineState &state)
{
    // Like the setters below, this signals only a real change, so repeated reports of the same
    // state do not make listeners update again.
    if (setIfChanged(m_engineState, state))
        emit stateChanged();
}

void AudioPlayerModel::setDuration(double seconds)
{
    if (setIfChanged(m_duration, seconds))
        emit durationChanged();
}

void AudioPlayerModel::setErrorMessage(std::optional<UiText> message)
{
    if (m_errorMessage.set(std::move(message)))
        emit errorMessageChanged();
}

void AudioPlayerModel::setNeedsVIP(bool needs)
{
    if (setIfChanged(m_needsVIP, needs))
        emit needsVIPChanged();
}

} // namespace quorvel
