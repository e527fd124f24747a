// The video player model's definitions: switching between the transcoded streams and the file
// as uploaded, and the wait for a video the service has not transcoded yet.
#include "Quorvel/player/VideoPlayerModel.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "CoreZarnKit/support/KitDefaults.h"
#include "CoreZarnKit/video/VideoPlayService.h"
#include "CoreZarnKit/video/VideoSubtitleService.h"
#include "Quorvel/app/AppEnvironment.h"
#include "Quorvel/player/PlayerLog.h"
#include "platform/async/Clock.h"
#include "platform/log/Logger.h"

namespace quorvel {

void VideoPlayerModel::setTranscodeState(bool waiting, bool failed, std::optional<QString> note)
{
    // A repeat of the same three values stops here, so listeners hear of real changes and callers
    // may set the state freely.
    if (waiting == m_transcodeWaiting && failed == m_transcodeFailed && note == m_originFallbackNote)
        return;
    m_transcodeWaiting = waiting;
    m_transcodeFailed = failed;
    m_originFallbackNote = std::move(note);
    emit transcodeChanged();
}

void VideoPlayerModel::setTranscodeStatus(std::optional<czk::TranscodeStatus> status)
{
    // Without a comparison, unlike setTranscodeState: each poll that brings a status emits the
    // signal, even when the status is the same as before.
    m_transcodeStatus = std::move(status);
    emit transcodeStatusChanged();
}

void VideoPlayerModel::selectDefinition(const DefinitionChoice &choice)
{
    // Choosing the running definition again would restart the stream for nothing; without an
    // environment there is no service to ask.
    if (choice == m_currentDefinition || !m_env)
        return;
    // Both values are read before the new load begins: the flag decides where a later error is
    // shown, and the position is where the new stream resumes. It is cut to whole seconds, so 83.9
    // resumes at 83.
    const bool failedBefore = m_transcodeFailed;
    const double position = m_currentTime;
    m_currentDefinition = choice;
    emit definitionsChanged();
    // The preference is kept on the service on the side; nothing waits for it.
    [](QPointer<AppEnvironment> env, qint64 definition) -> QCoro::Task<void> {
        if (!env)
            co_return;
        try {
            // The file as uploaded is stored as 0, a transcoded stream as its bitrate.
            co_await czk::VideoSubtitleService(env->apiClient()).setPreferredDefinition(definition);
        } catch (...) {
        }
    }(m_env, choice.origin ? 0 : choice.bitrate);
    // From here on, answers to the previous load are stale. The new number and the fresh
    // m_loadToken go along with whichever path follows.
    const qint64 generation = beginLoad();
    setEngineState(czk::EngineState::loading());
    m_originRefreshed = false;
    m_hlsRefreshTried = false;

    // With a stream address already at hand no request is made, and the load starts within this
    // call. The file as uploaded, or a missing stream address, takes the request below.
    if (!choice.origin && m_currentInfo && m_currentInfo->videoURL) {
        const QUrl url = *m_currentInfo->videoURL;
        m_streamLoad = StreamLoad{czk::PlaybackSource::Kind::hls, url,
                                  playbackHeaders(m_env->apiClient(), url, m_currentInfo->cdnCookies), qint64(position)};
        emit streamChosen();
        loadInto(*m_streamLoad, generation);
        return;
    }
    // The lambda captures nothing, since its object is gone once this statement ends while the
    // coroutine may still be suspended; parameters live on in the coroutine's frame.
    [](QPointer<VideoPlayerModel> self, bool origin, bool failedBefore, double position, qint64 generation,
       platform::CancelToken token) -> QCoro::Task<void> {
        AppEnvironment *env = self->m_env;
        const QString pickCode = self->m_currentPickCode;
        std::optional<czk::VideoPlayInfo> info;
        std::exception_ptr error;
        try {
            if (origin)
                info = co_await fetchOriginPlayInfo(env, pickCode, token);
            else
                info = co_await czk::VideoPlayService(env->apiClient()).playInfo(pickCode, false, token);
        } catch (...) {
            error = std::current_exception();
        }
        // During the wait the model may have been destroyed or another load begun, so self is
        // tested first and nothing of the model is touched before these checks pass.
        if (!self || !self->isCurrentLoad(generation) || token.isCancelled())
            co_return;
        if (error) {
            self->setEngineState(czk::EngineState::idle());
            const QString message = playbackErrorText(error);
            // After a failed transcode the uploaded file was the way out, so its error becomes the
            // note beside that failure. In the other cases it is an ordinary error message.
            if (origin && failedBefore)
                self->setTranscodeState(self->m_transcodeWaiting, true, message);
            else
                self->setErrorMessage(message);
            co_return;
        }
        self->m_currentInfo = *info;
        // The reply shows whether the uploaded file can be had; the list of definitions is
        // announced again if that differs from what was assumed.
        if (origin && info->originFileURL.has_value() != self->m_supportsOriginFile) {
            self->m_supportsOriginFile = info->originFileURL.has_value();
            emit self->definitionsChanged();
        }
        self->startPlayback(*info, origin, generation, qint64(position));
    }(this, choice.origin, failedBefore, position, generation, m_loadToken);
}

void VideoPlayerModel::beginTranscodeWait(const std::optional<QUrl> &queueURL, qint64 generation)
{
    if (!queueURL) {
        setErrorMessage(czk::AppLanguageBundle::localized(QStringLiteral("视频尚未转码，请稍后重试")));
        return;
    }
    // Only the waiting flag changes; an earlier failure and its note are passed back as they were.
    setTranscodeState(true, m_transcodeFailed, m_originFallbackNote);
    // The old poll is cancelled before its token is replaced; otherwise two loops could poll side
    // by side for one model.
    m_transcodeToken.cancel();
    m_transcodeToken = platform::CancelToken();
    pollTranscode(this, *queueURL, m_currentPickCode, m_fileName, generation, m_transcodeToken);
}

QCoro::Task<void> VideoPlayerModel::pollTranscode(QPointer<VideoPlayerModel> self, QUrl queueURL, QString pickCode,
                                                  QString fileName, qint64 generation, platform::CancelToken token)
{
    using State = czk::TranscodeStatus::State;
    // Asks at once, then once per interval, until the transcode ends either way, the token is
    // cancelled or another load takes over.
    while (self && !token.isCancelled() && self->isCurrentLoad(generation)) {
        std::optional<czk::TranscodeStatus> status;
        try {
            status = co_await czk::VideoPlayService(self->m_env->apiClient()).transcodeStatus(queueURL, token);
        } catch (const std::exception &e) {
            // One failed request does not end the wait: status stays empty, the block below is
            // skipped and the loop goes on to its sleep.
            playerLog().debug(QStringLiteral("转码轮询失败（继续）：") + QString::fromUtf8(e.what()));
        } catch (...) {
        }
        if (!self || token.isCancelled() || !self->isCurrentLoad(generation))
            co_return;
        if (status) {
            self->setTranscodeStatus(status);
            if (status->state == State::done || status->state == State::success) {
                // Opens by the pick code and name taken when the wait began, from second 0 and not
                // as a share.
                self->openVideo(pickCode, fileName, 0, false);
                co_return;
            }
            if (status->state == State::failed) {
                self->setTranscodeState(false, true, self->m_originFallbackNote);
                self->setEngineState(czk::EngineState::idle());
                co_return;
            }
        }
        try {
            // A cancelled sleep throws, which ends the loop without waiting out the interval.
            co_await self->m_env->clock()->sleep(kTranscodePollSeconds, token);
        } catch (...) {
            co_return;
        }
    }
}

void VideoPlayerModel::accelerateTranscode()
{
    if (!m_env)
        return;
    [](QPointer<VideoPlayerModel> self) -> QCoro::Task<void> {
        AppEnvironment *env = self->m_env;
        czk::VideoPlayService service(env->apiClient());
        try {
            co_await service.accelerateTranscode(self->m_currentPickCode);
        } catch (...) {
            if (self)
                self->setErrorMessage(playbackErrorText(std::current_exception()));
            co_return;
        }
        // Looked up again after the wait, because the play info may have been replaced or dropped
        // meanwhile.
        if (!self || !self->m_currentInfo || !self->m_currentInfo->queueURL)
            co_return;
        // One extra query shows the effect of the request without waiting for the next poll. If it
        // fails, the status shown before stays.
        try {
            const czk::TranscodeStatus status = co_await service.transcodeStatus(*self->m_currentInfo->queueURL);
            if (self)
                self->setTranscodeStatus(status);
        } catch (...) {
        }
    }(this);
}

} // namespace quorvel
