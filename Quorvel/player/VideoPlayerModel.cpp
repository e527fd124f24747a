/*
 * Runs the model's life from construction to stop: its stored settings, the one current model, the
 * numbering of loads, the engine state and the toast. beginLoad cancels the previous load's token
 * and hands out a new generation; asynchronous work keeps both and drops its result once they are
 * out of date. Engine states pass through setEngineState, which also decides whether the display
 * may sleep. stop makes running loads stale and lets the display sleep at once.
 */
#include "Quorvel/player/VideoPlayerModel.h"

#include "Quorvel/app/AppEnvironment.h"
#include "Quorvel/chrome/DisplaySleepBlocker.h"
#include "platform/async/Clock.h"

#include <QPointer>

namespace quorvel {

namespace {
// The pointer does not own the model. The newest one constructed takes the place of an earlier
// one.
QPointer<VideoPlayerModel> &currentModel()
{
    static QPointer<VideoPlayerModel> model;
    return model;
}
} // namespace

VideoPlayerModel *VideoPlayerModel::current()
{
    return currentModel();
}

PlayMode VideoPlayerModel::playMode(const QString &raw)
{
    if (raw == QLatin1String("singleLoop"))
        return PlayMode::singleLoop;
    if (raw == QLatin1String("listLoop"))
        return PlayMode::listLoop;
    if (raw == QLatin1String("singleOnce"))
        return PlayMode::singleOnce;
    // Any other text, such as an unknown or differently cased name, plays the list once through.
    return PlayMode::listSequential;
}

VideoPlayerModel::VideoPlayerModel(QObject *parent) : QObject(parent)
{
    currentModel() = this;
}

// Without an environment no settings are read and the members keep their defaults. The same holds
// for a single value that was not stored.
VideoPlayerModel::VideoPlayerModel(AppEnvironment *env, PlayMode mode, std::shared_ptr<ScreenSaverInhibitor> inhibitor,
                                   QObject *parent)
    : QObject(parent), m_env(env), m_mode(mode)
{
    m_sleepBlocker = std::make_unique<DisplaySleepBlocker>(kSleepBlockReason, std::move(inhibitor),
                                                           env ? env->clock() : nullptr);
    if (env) {
        const StoredVideoSettings stored = StoredVideoSettings::read(env->defaults());
        m_volume = stored.volume.value_or(m_volume);
        m_audioGain = stored.audioGain.value_or(m_audioGain);
        m_eqPreset = stored.eqPreset.value_or(m_eqPreset);
        m_eqCustomGains = stored.eqCustomGains;
    }
    currentModel() = this;
}

VideoPlayerModel::~VideoPlayerModel()
{
    m_toastToken.cancel();
    m_loadToken.cancel();
    if (m_sleepBlocker)
        m_sleepBlocker->releaseNow();
    // An older model destroyed after a newer one was made must not clear the newer one's entry.
    if (currentModel() == this)
        currentModel() = nullptr;
}

void VideoPlayerModel::stop()
{
    if (currentModel() == this)
        currentModel() = nullptr;
    // Raised along with the cancel, so an answer already on its way is recognised as stale too.
    ++m_loadGeneration;
    cancelTasks();
    m_stopped = true;
    setEngineState(czk::EngineState::idle());
    m_sleepBlockWanted = false;
    if (m_sleepBlocker)
        m_sleepBlocker->releaseNow();
}

void VideoPlayerModel::cancelTasks()
{
    m_loadToken.cancel();
    // A cancelled token stays cancelled for the tasks that hold it; the next load needs a fresh
    // one.
    m_loadToken = platform::CancelToken();
}

qint64 VideoPlayerModel::beginLoad()
{
    cancelTasks();
    return ++m_loadGeneration;
}

void VideoPlayerModel::setEngineState(const czk::EngineState &state)
{
    // Only a playing video keeps the display awake; a pause shorter than the blocker's delay
    // keeps the one inhibition.
    const bool wanted = state.kind == czk::EngineState::Kind::playing;
    // Compared with the last wish, so repeated playing states do not activate the blocker again. A
    // model made by the plain constructor has no blocker.
    if (wanted != m_sleepBlockWanted && m_sleepBlocker) {
        m_sleepBlockWanted = wanted;
        m_sleepBlocker->setActive(wanted);
    }
    if (state == m_engineState)
        return;
    m_engineState = state;
    emit engineStateChanged();
}

void VideoPlayerModel::showToast(const QString &text)
{
    // The same text again emits nothing, but its time on screen starts over below.
    if (m_toast != text) {
        m_toast = text;
        emit toastChanged();
    }
    // The previous toast's timer is cancelled; left running, it would clear the new text too
    // early.
    m_toastToken.cancel();
    m_toastToken = platform::CancelToken();
    const std::shared_ptr<platform::Clock> clock = m_env ? m_env->clock() : platform::SystemClock::shared();
    [](QPointer<VideoPlayerModel> self, std::shared_ptr<platform::Clock> clock, platform::CancelToken token) -> QCoro::Task<void> {
        try {
            co_await clock->sleep(kToastSeconds, token);
        } catch (...) {
            co_return;
        }
        if (self && !token.isCancelled() && self->m_toast) {
            self->m_toast.reset();
            emit self->toastChanged();
        }
    }(this, clock, m_toastToken);
}

AppEnvironment *VideoPlayerModel::env() const
{
    return m_env;
}

QCoro::Task<void> VideoPlayerModel::reportPlayHistory()
{
    co_return;
}

void VideoPlayerModel::openVideo(const QString &pickCode, const QString &name, qint64 startSeconds, bool fromShare)
{
    m_openedVideo = VideoOpen{pickCode, name, startSeconds, fromShare};
}

void VideoPlayerModel::openDisc(const czk::FileItem &item, const czk::FileSort &sort)
{
    listSort = sort;
    m_openedDisc = item;
}

} // namespace quorvel
