/*
 * Runs one medium through the core on a serial queue: opening, seeking, track switches and closing
 * are posted there, and their results return to the creating thread through hop(). Opening creates
 * the core, publishes the track lists, starts the reader and then a 40 ms timer whose ticks pump
 * pictures, sound and subtitles in turn. A seek or track switch drops what is decoded, moves the
 * core, sets the timebase and restarts that timer. Seek requests are numbered, so a newer one
 * supersedes an older one at each stage. Closing marks and aborts on the calling thread, then
 * tears down on the queue.
 */
#include "CoreZarnKit/playback/FFPlaybackSession.h"

#include "CoreZarnKit/player/PlayerDiagLog.h"
#include "CoreZarnKit/player/VideoLanguageCatalog.h"
#include "CoreZarnKit/playback/FFCoreFailure.h"
#include "CoreZarnKit/playback/FFTimebase.h"
#include "CoreZarnKit/playback/StreamCacheMaintenance.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "CoreZarnKit/support/KitDefaults.h"
#include "platform/async/ThreadContext.h"
#include "platform/memory/FreedMemory.h"

#include <QElapsedTimer>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace czk {

namespace {

constexpr double kSeekRetryStepSeconds = 0.25;
constexpr int kSeekRetries = 2;
constexpr double kAudioTrackRetrySeconds = 0.8;
constexpr double kFillIntervalSeconds = 0.04;
// Two tick intervals. A tick slower than this, or one that leaves less sound than
// kLowAudioSeconds, only counts towards the diagnostic log; the pumping does not depend on it.
constexpr double kSlowTickSeconds = 0.08;
constexpr double kLowAudioSeconds = 0.5;

// A text of the core's byte buffer: up to its first NUL, invalid UTF-8 repaired.
QString coreText(const char *buffer, qsizetype capacity)
{
    // The scan is bounded by the capacity, so a buffer filled to its last byte without a NUL is
    // read no further than its end.
    return QString::fromUtf8(buffer, qstrnlen(buffer, size_t(capacity)));
}

// An absent value and an empty one both give an empty array; runOpen() tells them apart by testing
// the optional itself.
QByteArray optionText(const std::optional<QString> &value)
{
    return value ? value->toUtf8() : QByteArray();
}

// The shortest decimal text that reads back as the value, with ".0" on whole numbers.
QString shortest(double value)
{
    // 12 gives "12.0" and 12.5 stays "12.5"; a text with an exponent, an infinity or a NaN gets no
    // ".0".
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    if (std::isfinite(value) && !text.contains(u'.') && !text.contains(u'e'))
        text += QStringLiteral(".0");
    return text;
}

} // namespace

std::shared_ptr<FFPlaybackSession> FFPlaybackSession::create(std::shared_ptr<FFDisplayLayer> layer,
                                                             std::shared_ptr<FFTimebase> timebase,
                                                             std::shared_ptr<FFDisplayLayer> subtitleLayer)
{
    // The constructor is private, which std::make_shared cannot reach. The session has to live in
    // a shared_ptr, because its queue blocks and hops take weak_from_this().
    return std::shared_ptr<FFPlaybackSession>(
        new FFPlaybackSession(std::move(layer), std::move(timebase), std::move(subtitleLayer)));
}

// Must run on the owner's thread, since the context taken here is where hop() delivers. The parts
// receive the layers, the timebase and the queue by way of members declared before them, which are
// therefore built first; moving a part above those members would hand it something not yet
// constructed.
FFPlaybackSession::FFPlaybackSession(std::shared_ptr<FFDisplayLayer> layer, std::shared_ptr<FFTimebase> timebase,
                                     std::shared_ptr<FFDisplayLayer> subtitleLayer)
    : m_ownerContext(platform::currentThreadContext()), m_layer(std::move(layer)), m_timebase(std::move(timebase)),
      m_subtitleLayer(std::move(subtitleLayer)), m_seekFunction(ffcore_seek), m_video(*this, m_layer, m_queue),
      m_audio(*this, m_timebase), m_subtitles(*this, m_subtitleLayer, m_timebase)
{
}

FFPlaybackSession::~FFPlaybackSession()
{
    // An owner that did not close: the core's reader thread must not outlive the session.
    m_fillTimer.reset();
    // Null once runClose() has run, so a session that was closed does not destroy its core twice.
    if (m_core) {
        ffcore_destroy(m_core);
        m_core = nullptr;
        // The decoders' pictures and the packets read ahead were freed into the heap, which
        // keeps freed memory resident: a closed medium gives it back.
        platform::returnFreedMemory();
    }
    // Still set when no close released the claim, which includes an open that failed after
    // claiming the cache.
    if (m_ownedCachePath)
        StreamCacheMaintenance::releaseSessionCache(*m_ownedCachePath);
}

// The weak pointer is locked only on the owner's thread, so a waiting event does not keep the
// session alive and is dropped once the session is gone. A close is not tested here: an fn that
// must stay silent after one checks m_cancelled itself.
void FFPlaybackSession::hop(std::function<void(FFPlaybackSession &)> fn)
{
    platform::postTo(m_ownerContext.data(), [weak = weak_from_this(), fn = std::move(fn)] {
        if (const auto self = weak.lock())
            fn(*self);
    });
}

void FFPlaybackSession::setSeekFunctionForTesting(std::function<int(FFSession *, double)> seek)
{
    // Runs on the queue, where coreSeek() reads the function, so the swap cannot fall into the
    // middle of a seek.
    m_queue.sync([&] { m_seekFunction = std::move(seek); });
}

// Seeks and both kinds of track switch go through here, so a replaced seek function covers them
// all.
int FFPlaybackSession::coreSeek(double t)
{
    return m_seekFunction(m_core, t);
}

// A negative or non-finite clock reading counts as 0, which gives a track switch a usable position
// to seek back to.
double FFPlaybackSession::timebaseTime() const
{
    const double t = m_timebase->time();
    return std::isfinite(t) && t >= 0 ? t : 0;
}

// ---- Opening -------------------------------------------------------------------------

void FFPlaybackSession::open(const QString &url, const std::optional<QString> &userAgent,
                             const std::optional<QString> &cookie, const std::optional<QString> &referer,
                             double startAt)
{
    // The arguments are captured by value because the caller's references may be gone when the
    // block runs. The weak pointer lets an open still waiting lapse with its session.
    m_queue.async([weak = weak_from_this(), url, userAgent, cookie, referer, startAt] {
        if (const auto self = weak.lock())
            self->runOpen(url, userAgent, cookie, referer, startAt);
    });
}

// Blocks the queue for as long as the source takes to open, so whatever is posted meanwhile waits
// behind it; that is why close() aborts from outside the queue. Until m_core is set near the end,
// seeks and track switches return without effect.
void FFPlaybackSession::runOpen(const QString &url, const std::optional<QString> &userAgent,
                                const std::optional<QString> &cookie, const std::optional<QString> &referer,
                                double startAt)
{
    if (m_cancelled)
        return;
    FFSession *core = ffcore_create();
    if (!core) {
        hop([](FFPlaybackSession &s) {
            if (s.onError)
                s.onError({}, QStringLiteral("FFCore create failed"));
        });
        return;
    }
    // The options hold bare pointers into these arrays, so they must stay in scope until
    // ffcore_open() returns. An absent value is passed as null, a present but empty one as a
    // pointer to an empty string.
    const QByteArray ua = optionText(userAgent), ck = optionText(cookie), ref = optionText(referer);
    FFOpenOptions options{};
    options.user_agent = userAgent ? ua.constData() : nullptr;
    options.cookie = cookie ? ck.constData() : nullptr;
    options.referer = referer ? ref.constData() : nullptr;
    options.start_at = startAt;
    options.threaded = 1;
    // Holds the reader back until ffcore_start_reading() below, after the track lists have been
    // read.
    options.defer_reader = 1;
    // In microseconds: the default of 15 s is passed as 15000000.
    options.rw_timeout = readTimeout.count();
    options.is_iso = discISO ? 1 : 0;
    options.prefer_sacd = preferSACD ? 1 : 0;

    // Declared outside the branch because options.cache_path points into it during ffcore_open().
    QByteArray cachePath;
    // An address without a cache path, or a claim that yields no budget, leaves cache_path null
    // from the zeroed options, and the medium plays without the stream cache.
    if (const auto path = StreamCacheMaintenance::cachePath(url)) {
        if (const auto budget = StreamCacheMaintenance::claimSessionCache(*path)) {
            // Remembering the path is what makes runClose() or the destructor release the claim.
            m_ownedCachePath = *path;
            {
                // cacheMapPath() reads this from other threads. The path is not cleared on close,
                // so it can still be asked for afterwards.
                std::lock_guard lock(m_cacheMapLock);
                m_cacheMapPathStorage = *path + QStringLiteral(".map");
            }
            cachePath = path->toUtf8();
            options.cache_path = cachePath.constData();
            options.cache_budget = *budget;
        } else {
            KitLog::make(QStringLiteral("player"))
                .notice(QStringLiteral("[ffcore-diag] 磁盘剩余不足 15GB，本次播放禁用边下边播缓存"));
        }
    }

    {
        // Pairs with close(), which sets m_cancelled before it looks for this pointer. Publishing
        // first and testing m_cancelled second means that, however the two threads interleave, at
        // least one of them sees the other and aborts the core.
        std::lock_guard lock(m_coreLock);
        m_abortableCore = core;
    }
    // A close requested before this point aborts the open at once.
    if (m_cancelled)
        ffcore_abort(core);
    // The core keeps a bare pointer to the session. That holds because the core is destroyed
    // before the session's members go, by runClose() or at the latest by the destructor.
    ffcore_set_video_packet_callback(core, &FFPlaybackSession::videoPacketTrampoline, this);
    ffcore_set_read_break_callback(core, &FFPlaybackSession::readBreakTrampoline, this);
    const QByteArray address = url.toUtf8();
    const int rc = ffcore_open(core, address.constData(), &options);
    if (rc != 0 || m_cancelled) {
        // The message and the failure kind are copied out before ffcore_destroy(), as both are
        // read from the core. A core that opened successfully but was cancelled meanwhile is
        // thrown away here too.
        const QString message = rc != 0 ? coreText(ffcore_last_error(core), 256) : QStringLiteral("cancelled");
        const EngineFailure failure = coreFailure(core);
        {
            // Withdrawn before the core is destroyed, so that close() or updateCookie() on another
            // thread cannot reach a freed core.
            std::lock_guard lock(m_coreLock);
            m_abortableCore = nullptr;
        }
        ffcore_destroy(core);
        // Tested here and again on the owner's thread, because a close may arrive while the hop is
        // waiting.
        if (!m_cancelled) {
            hop([failure, message](FFPlaybackSession &s) {
                if (s.onError && !s.m_cancelled)
                    s.onError(failure, message);
            });
        }
        return;
    }

    // m_abortableCore keeps pointing to the same core, so close() can still interrupt a blocked
    // call and updateCookie() still has its target.
    m_core = core;
    ffcore_set_url_refresh_callback(m_core, &FFPlaybackSession::refreshTrampoline, this);
    const double duration = ffcore_duration(m_core);
    const bool hasVideo = ffcore_has_video(m_core) != 0;
    m_video.opened(hasVideo, ffcore_video_fps(m_core));
    // A negative rate is taken as 0 and the channel count as at least 1. The returned rate, not
    // the core's, is what the owner is told; 0 means there is no sound to play.
    const qint64 rate = m_audio.open(std::max(ffcore_audio_sample_rate(m_core), 0),
                                     std::max(ffcore_audio_channels(m_core), 1));

    QStringList audioTitles;
    // Filled before onOpened is posted, so its receiver already finds chapters() and
    // subtitleTracks() complete.
    readTrackLists(audioTitles);
    // Only now does the reader run: it holds the demuxer while a stalled network read waits
    // (up to the read timeout), and the reads above would wait behind it.
    ffcore_start_reading(m_core);

    if (!hasVideo && rate == 0) {
        // Nothing that can be played (an audio stream whose buffer could not be had).
        hop([](FFPlaybackSession &s) {
            if (s.onError && !s.m_cancelled)
                s.onError({EngineFailure::Kind::audioDecoding}, QStringLiteral("音频解码失败"));
        });
    }
    hop([duration, hasVideo, rate, audioTitles](FFPlaybackSession &s) {
        if (s.onOpened)
            s.onOpened(duration, hasVideo, rate, audioTitles);
    });
    startFillTimer();
    if (hasVideo) {
        registerDrain();
    } else if (rate > 0) {
        // With no picture to wait for, a medium of sound alone reports its first frame as soon as
        // it is open; with video the report comes from firstPictureShown().
        hop([](FFPlaybackSession &s) {
            if (s.onFirstFrame)
                s.onFirstFrame();
        });
    }
}

void FFPlaybackSession::readTrackLists(QStringList &audioTitles)
{
    // Each track gets a title even when its details cannot be read, so a title's position in the
    // list stays the core's index. The fallback counts from one: the track at index 2 is numbered
    // 3.
    const int audioCount = ffcore_audio_track_count(m_core);
    for (int i = 0; i < audioCount; ++i) {
        char layout[128] = {}, language[64] = {}, title[256] = {};
        int channels = 0;
        QString name;
        if (ffcore_audio_track_info(m_core, i, layout, sizeof layout, &channels, language, sizeof language, title,
                                    sizeof title)
            == 0) {
            const QString lang = coreText(language, sizeof language);
            name = VideoLanguageCatalog::audioTrackName(coreText(layout, sizeof layout), channels,
                                                        lang.isEmpty() ? std::nullopt : std::optional<QString>(lang),
                                                        coreText(title, sizeof title));
        }
        if (name.isEmpty())
            name = AppLanguageBundle::localizedFormat(QStringLiteral("音轨 %lld"), qint64(i + 1));
        audioTitles.append(name);
    }
    std::vector<FFSubtitleTrack> subtitles;
    const int subtitleCount = ffcore_subtitle_count(m_core);
    for (int j = 0; j < subtitleCount; ++j) {
        char name[256] = {};
        if (ffcore_subtitle_name(m_core, j, name, sizeof name) >= 0)
            subtitles.push_back({coreText(name, sizeof name), ffcore_subtitle_is_bitmap(m_core, j) == 1});
    }
    std::vector<FFChapter> chapters;
    const int chapterCount = ffcore_chapter_count(m_core);
    for (int k = 0; k < chapterCount; ++k) {
        double start = 0, end = 0;
        char title[256] = {};
        if (ffcore_chapter_info(m_core, k, &start, &end, title, sizeof title) >= 0)
            chapters.push_back({start, end, coreText(title, sizeof title)});
    }
    // The core was queried into local lists without the lock, so readers on other threads wait
    // only for these two moves.
    std::lock_guard lock(m_publishLock);
    m_subtitleTracks = std::move(subtitles);
    m_chapters = std::move(chapters);
}

void FFPlaybackSession::registerDrain()
{
    // The session holds the layer and the layer holds this block, so capturing the session
    // strongly would make a cycle that keeps both alive.
    m_layer->requestMediaDataWhenReady(m_queue, [weak = weak_from_this()] {
        if (const auto self = weak.lock())
            self->m_video.drain();
    });
}

// ---- Address refresh (reader thread) ---------------------------------------------------

const char *FFPlaybackSession::refreshTrampoline(void *user, const char *reason)
{
    return static_cast<FFPlaybackSession *>(user)->refreshURL(reason);
}

// Runs on the core's reader thread and calls the owner's callback right there, without a hop. Null
// tells the core that there is no new address; an empty answer counts as none.
const char *FFPlaybackSession::refreshURL(const char *reason)
{
    if (!onRequestFreshURL)
        return nullptr;
    const auto address = onRequestFreshURL(reason ? QString::fromUtf8(reason) : QString());
    if (!address || address->isEmpty())
        return nullptr;
    // The core gets a pointer into this member, because a local array would die on return. It
    // stays valid until the next refresh replaces it or runClose() clears it.
    std::lock_guard lock(m_refreshLock);
    m_refreshURLBuf = address->toUtf8();
    return m_refreshURLBuf.constData();
}

// ---- Closing --------------------------------------------------------------------------

void FFPlaybackSession::close()
{
    // Marked at once, so that an open still running is aborted and reports nothing.
    const bool first = !m_cancelled.exchange(true);
    // exchange() hands back the earlier value, so of several calls, even from different threads,
    // only the first posts the teardown.
    if (!first)
        return;
    {
        // Holding the lock across test and abort keeps the queue from destroying the core between
        // the two.
        std::lock_guard lock(m_coreLock);
        if (m_abortableCore)
            ffcore_abort(m_abortableCore);
    }
    // The block keeps the session alive until it has run.
    m_queue.async([self = shared_from_this()] { self->runClose(); });
}

void FFPlaybackSession::runClose()
{
    // The timer goes first, then the pictures and the layer's request, so nothing is left to ask
    // the core for data when it is destroyed.
    m_fillTimer.reset();
    m_video.clear();
    m_layer->stopRequestingMediaData(m_queue);
    if (m_core) {
        {
            std::lock_guard lock(m_coreLock);
            m_abortableCore = nullptr;
        }
        ffcore_destroy(m_core);
        m_core = nullptr;
        // As in the destructor: the pictures and packets the core freed just now go back to
        // the system here, whenever the owner's own pass after the close comes.
        platform::returnFreedMemory();
    }
    {
        // Cleared only after the core is gone, since its reader thread may be using the address
        // until then.
        std::lock_guard lock(m_refreshLock);
        m_refreshURLBuf.clear();
    }
    if (m_ownedCachePath) {
        const QString path = *m_ownedCachePath;
        // Reset so that the destructor does not release the same claim a second time.
        m_ownedCachePath.reset();
        StreamCacheMaintenance::releaseSessionCache(path);
    }
}

void FFPlaybackSession::updateCookie(const QString &cookie)
{
    // Takes effect from the moment runOpen() publishes the core until the close withdraws it; a
    // cookie passed outside that span is dropped.
    std::lock_guard lock(m_coreLock);
    if (m_abortableCore)
        ffcore_set_cookie(m_abortableCore, cookie.toUtf8().constData());
}

std::optional<QString> FFPlaybackSession::cacheMapPath() const
{
    std::lock_guard lock(m_cacheMapLock);
    return m_cacheMapPathStorage;
}

// ---- Seeking --------------------------------------------------------------------------

void FFPlaybackSession::seek(double to)
{
    // The number is taken on the calling thread, so seeks still queued and retries still pending
    // are outdated at once, before this block runs.
    const qint64 id = m_seekRequests.next();
    // Raised before posting, so that a tick or picture read already running on the queue sees it
    // and ends early. Three quick seeks raise it to 3; the first two blocks merely lower it and
    // return from runSeek() as outdated, and the third one seeks.
    m_seeksWaiting.fetch_add(1);
    m_queue.async([weak = weak_from_this(), id, to] {
        if (const auto self = weak.lock()) {
            self->m_seeksWaiting.fetch_sub(1);
            self->runSeek(id, to, 0);
        }
    });
}

void FFPlaybackSession::runSeek(qint64 id, double to, int attempt)
{
    if (!m_seekRequests.isLatest(id) || m_cancelled || !m_core)
        return;
    ffcore_phase("seek begins on the playback queue");
    const int rc = coreSeek(to);
    // A newer seek may have been asked during the core's call. Its block is waiting on the queue
    // and does its own dropping and restarting, so this one leaves everything as it is.
    if (!m_seekRequests.isLatest(id))
        return;
    if (rc == 0) {
        // Decoded data goes before the clock moves, or pictures and sound of the old position
        // would be judged against the new time.
        dropDecoded();
        m_subtitles.flush();
        // The clock is anchored again by the first audio after the seek.
        m_audio.unanchor();
        m_video.restartAt(to);
        m_timebase->setTime(to);
        // Success is not reported yet. The number is held until a picture is shown, sound is
        // written in a medium without video, or the stream ends; a later successful seek
        // overwrites it.
        m_awaitingSeekRequestID = id;
        if (m_video.hasStream())
            registerDrain();
        startFillTimer();
        return;
    }
    const QString message = QStringLiteral("seek(%1) rc=%2 err=%3").arg(shortest(to)).arg(rc).arg(coreText(ffcore_last_error(m_core), 256));
    // Only the try-again code is retried. Attempts 0 and 1 lead to a retry; attempt 2 fails the
    // test, 3 being more than 2, and is reported to the owner.
    if (ffcore_is_eagain(rc) && attempt + 1 <= kSeekRetries) {
        playerDiagLog(message + QStringLiteral(" retry=%1/2").arg(attempt + 1));
        // The queue is not held during the wait, and a retry is not counted in m_seeksWaiting, so
        // ticks go on meanwhile.
        m_queue.asyncAfter((attempt + 1) * kSeekRetryStepSeconds, [weak = weak_from_this(), id, to, attempt] {
            const auto self = weak.lock();
            if (self && self->m_seekRequests.isLatest(id))
                self->runSeek(id, to, attempt + 1);
        });
        return;
    }
    playerDiagLog(message);
    // The failure is worked out here on the queue and carried by value, because the core may be
    // gone by the time the owner's thread runs this.
    hop([id, failure = coreFailure(m_core), message](FFPlaybackSession &s) {
        if (s.m_seekRequests.isLatest(id) && s.onSeekFailed)
            s.onSeekFailed(id, failure, message);
    });
}

// ---- Track switches -------------------------------------------------------------------

void FFPlaybackSession::selectAudioTrack(int index, bool retried)
{
    m_queue.async([weak = weak_from_this(), index, retried] {
        if (const auto self = weak.lock())
            self->runSelectAudioTrack(index, retried);
    });
}

void FFPlaybackSession::runSelectAudioTrack(int index, bool retried)
{
    if (m_cancelled || !m_core)
        return;
    // Read before the switch: this is the position at which the new track takes over.
    const double t = timebaseTime();
    const int rc = ffcore_select_audio_track(m_core, index);
    if (rc != 0) {
        playerDiagLog(QStringLiteral("selectAudioTrack idx=%1 rc!=0 err=%2 retry=%3")
                          .arg(index)
                          .arg(coreText(ffcore_last_error(m_core), 256))
                          .arg(retried ? QStringLiteral("true") : QStringLiteral("false")));
        // One more attempt is made, whatever the error was. A failure is only logged, and the
        // owner gets no callback for it.
        if (!retried) {
            m_queue.asyncAfter(kAudioTrackRetrySeconds, [weak = weak_from_this(), index] {
                if (const auto self = weak.lock())
                    self->runSelectAudioTrack(index, true);
            });
        }
        return;
    }
    // Samples of the old track must go before the sound side is set to the new rate and channel
    // count.
    dropDecoded();
    const qint64 rate = ffcore_audio_sample_rate(m_core);
    const qint64 channels = std::max(ffcore_audio_channels(m_core), 1);
    m_audio.reconfigure(rate, channels);
    // A failed seek is logged and no more; pictures, clock and sound are still restarted at t
    // below.
    if (const int seekRc = coreSeek(t); seekRc != 0)
        playerDiagLog(QStringLiteral("selectAudioTrack 回灌 seek(%1) rc=%2 err=%3")
                          .arg(shortest(t))
                          .arg(seekRc)
                          .arg(coreText(ffcore_last_error(m_core), 256)));
    refillAt(t);
    const qint64 reportedRate = rate, reportedChannels = channels;
    hop([reportedRate, reportedChannels](FFPlaybackSession &s) {
        if (s.onAudioReconfigured)
            s.onAudioReconfigured(reportedRate, reportedChannels);
    });
}

void FFPlaybackSession::dropDecoded()
{
    m_video.drop();
    m_audio.drop();
}

// Differs from a seek in two ways: the sound is anchored at t at once instead of by the first
// audio to arrive, and no request number is set, so no onSeeked results.
void FFPlaybackSession::refillAt(double t)
{
    m_video.restartAt(t);
    m_timebase->setTime(t);
    m_audio.anchorAt(t);
    if (m_video.hasStream())
        registerDrain();
    startFillTimer();
}

void FFPlaybackSession::selectSubtitleTrack(int index, bool reseek)
{
    m_queue.async([weak = weak_from_this(), index, reseek] {
        if (const auto self = weak.lock())
            self->runSelectSubtitleTrack(index, reseek);
    });
}

void FFPlaybackSession::runSelectSubtitleTrack(int index, bool reseek)
{
    if (m_cancelled || !m_core)
        return;
    const int rc = ffcore_select_subtitle(m_core, index);
    QString line = QStringLiteral("selectSubtitleTrack idx=%1 rc=%2").arg(index).arg(rc);
    if (rc != 0)
        line += QStringLiteral(" err=") + coreText(ffcore_last_error(m_core), 256);
    playerDiagLog(line);
    // On failure the subtitle side keeps its former state.
    if (rc != 0)
        return;
    // A negative index turns the subtitles off, and then nothing is refilled, whatever reseek
    // says.
    m_subtitles.select(index >= 0);
    if (index < 0 || !reseek)
        return;
    const double t = timebaseTime();
    dropDecoded();
    coreSeek(t);
    refillAt(t);
}

// ---- Owner-visible values ---------------------------------------------------------------

std::vector<FFChapter> FFPlaybackSession::chapters() const
{
    std::lock_guard lock(m_publishLock);
    return m_chapters;
}

std::vector<FFSubtitleTrack> FFPlaybackSession::subtitleTracks() const
{
    std::lock_guard lock(m_publishLock);
    return m_subtitleTracks;
}

// The fuller of the two sides does not count: the result is the smaller share, from 0 to 1. A
// medium without video has a full picture share, so its sound decides; once the sound has reached
// its end, the pictures alone decide.
double FFPlaybackSession::bufferLevel(double target) const
{
    const double videoPart =
        m_video.hasStream() ? std::min(double(m_video.queueCount()) / m_video.queueLimit(), 1.0) : 1.0;
    double level = videoPart;
    const auto ring = m_audio.ring();
    const qint64 rate = m_audio.sampleRate();
    if (ring && rate > 0 && !m_audio.reachedEOF()) {
        // With 24000 frames at 48000 Hz and a target of 2 s the share is 24000 / 96000 = 0.25.
        // Targets under 0.1 s count as 0.1, which keeps the divisor above zero.
        const double audioPart = double(std::max<qint64>(ring->availableFrames(), 0)) / (std::max(target, 0.1) * double(rate));
        level = std::min(videoPart, audioPart);
    }
    // Comparisons with NaN are false, so std::clamp would let one through unchanged.
    if (std::isnan(level))
        return 0;
    return std::clamp(level, 0.0, 1.0);
}

// ---- The pump -------------------------------------------------------------------------

void FFPlaybackSession::startFillTimer()
{
    m_audio.restart();
    // The old timer is dropped before the new one starts, so one pump runs however often seeks and
    // switches come through here.
    m_fillTimer.reset();
    m_fillTimer = m_queue.startTimer(0, kFillIntervalSeconds, [weak = weak_from_this()] {
        if (const auto self = weak.lock())
            self->tick();
    });
}

void FFPlaybackSession::tick()
{
    // A seek waiting behind this tick drops whatever it would decode.
    if (m_seeksWaiting.load() > 0)
        return;
    QElapsedTimer elapsed;
    elapsed.start();
    if (m_core) {
        // Copied into atomics at each tick, so other threads can read them without touching the
        // core.
        m_netBytesTotal = ffcore_bytes_read(m_core);
        m_demuxReadPositionSec = ffcore_demuxed_until(m_core);
    }
    m_video.pump();
    // The video pump ends at its picture when a seek is asked; so does the rest of the tick.
    const auto ring = m_audio.ring();
    if (ring && !m_audio.reachedEOF() && !seekWaiting())
        m_audio.pump();
    if (m_subtitles.active() && !seekWaiting())
        m_subtitles.pump();

    const double seconds = double(elapsed.nsecsElapsed()) / 1e9;
    // Seconds of sound in the ring: 24000 frames at 48000 Hz are 0.5, which is just not low.
    // Without a ring it is -1, which the test below leaves out.
    const double level = ring ? double(ring->availableFrames()) / double(std::max<qint64>(1, m_audio.sampleRate())) : -1;
    if (seconds > kSlowTickSeconds || (ring && level >= 0 && level < kLowAudioSeconds)) {
        ++m_diagTickCount;
        // Logs the 1st, 6th, 11th such tick and so on, so a long shortage does not flood the log.
        if (m_diagTickCount % 5 == 1)
            playerDiagLog(QString::asprintf("tick %.0fms 音频水位 %.2fs videoQ=%d", seconds * 1000, level, m_video.queued()));
    }
}

bool FFPlaybackSession::awaitingPicture() const
{
    return !m_video.firstPictureShown() || m_awaitingSeekRequestID.has_value();
}

// While the first picture after opening or a seek is awaited and the core had no packet for it,
// the pump runs again as soon as the reader queues one, rather than at the next tick.
void FFPlaybackSession::videoPacketTrampoline(void *user)
{
    // Called on the reader thread, so it only posts: awaitingPicture() reads state that belongs to
    // the queue and is tested there.
    auto *self = static_cast<FFPlaybackSession *>(user);
    self->m_queue.async([weak = self->weak_from_this()] {
        if (const auto session = weak.lock(); session && session->awaitingPicture())
            session->m_video.pump();
    });
}

// A read of a picture ends between its packets once a seek is asked: the seek waits for the read
// (both run on the queue), and whatever the read decoded then is dropped by it.
int FFPlaybackSession::readBreakTrampoline(void *user)
{
    return static_cast<FFPlaybackSession *>(user)->seekWaiting() ? 1 : 0;
}

void FFPlaybackSession::reportSeekCompletion()
{
    if (!m_awaitingSeekRequestID)
        return;
    const qint64 id = *m_awaitingSeekRequestID;
    // Cleared before reporting, because this is called again for later pictures and sound, which
    // must not report the same seek twice.
    m_awaitingSeekRequestID.reset();
    if (!m_seekRequests.isLatest(id))
        return;
    hop([id](FFPlaybackSession &s) {
        // Checked once more on the owner's thread, since a newer seek may have been asked while
        // the hop was waiting.
        if (s.m_seekRequests.isLatest(id) && s.onSeeked)
            s.onSeeked(id);
    });
}

// ---- The parts' events ------------------------------------------------------------------

void FFPlaybackSession::firstPictureShown(double time)
{
    playerDiagLog(QString::asprintf("首视频帧 pts=%.3f 时钟=%.3f 音频基准=%.3f", time, m_timebase->time(), m_audio.basePts()));
    hop([](FFPlaybackSession &s) {
        if (s.onFirstFrame)
            s.onFirstFrame();
    });
}

void FFPlaybackSession::unmappedHDRPicture()
{
    hop([](FFPlaybackSession &s) {
        if (s.onUnmappedHDRFrame)
            s.onUnmappedHDRFrame();
    });
}

void FFPlaybackSession::decodeFailed(const EngineFailure &failure, const QString &message)
{
    hop([failure, message](FFPlaybackSession &s) {
        if (s.onError)
            s.onError(failure, message);
    });
}

void FFPlaybackSession::videoEnded(double lastTime)
{
    // Must be read here, on the queue; the owner receives the plain result.
    const bool cutShort = m_core && ffcore_input_ended_early(m_core) == 1;
    if (cutShort)
        playerDiagLog(QString::asprintf("视频流提前结束：数据止于 %.1fs（时长 %.1fs），刷新已用尽", ffcore_demuxed_until(m_core),
                                        ffcore_duration(m_core)));
    // A seek to a time past the last picture gets no picture: it is done, at the end.
    reportSeekCompletion();
    hop([lastTime, cutShort](FFPlaybackSession &s) {
        if (s.onEOF)
            s.onEOF(lastTime, cutShort);
    });
}

void FFPlaybackSession::audioWritten()
{
    // With video a seek is done when its picture is shown, so written sound completes it only when
    // there are no pictures.
    if (!m_video.hasStream())
        reportSeekCompletion();
}

void FFPlaybackSession::audioEnded()
{
    if (m_video.hasStream())
        return; // the pictures' end is the medium's
    // No onEOF is sent from here; the owner can learn of the end through audioReachedEOF() and
    // isAudioDrained().
    if (m_audio.endedCutShort())
        playerDiagLog(QString::asprintf("音频流提前结束：数据止于 %.1fs（时长 %.1fs），刷新已用尽", ffcore_demuxed_until(m_core),
                                        ffcore_duration(m_core)));
    // A seek to a time past the last of the sound gets no sound: it is done, at the end.
    reportSeekCompletion();
}

void FFPlaybackSession::textCue(double start, double end, const QString &text)
{
    hop([start, end, text](FFPlaybackSession &s) {
        if (s.onSubtitleTextCue)
            s.onSubtitleTextCue(start, end, text);
    });
}

} // namespace czk
