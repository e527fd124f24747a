// The video player's streams: switching between the transcoded definitions and the file as
// uploaded, and the wait for a video the service has not transcoded yet.
#include "Quorvel/foundation/log/AppLog.h"
#include "Quorvel/features/player/video/VideoStreams.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "CoreZarnKit/video/VideoPlayService.h"
#include "CoreZarnKit/video/VideoSubtitleService.h"
#include "Quorvel/features/player/video/VideoPlayerModel.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"
#include "platform/async/Clock.h"
#include "platform/log/LogCaught.h"
#include "platform/log/Logger.h"

namespace quorvel {

// Keeps what the open video can be played as and moves playback from one stream to another. A
// switch starts a new load on the player, then either loads the known HLS address at once or first
// asks the service for play information. While a video has no transcoded stream, a loop reads the
// queue, sleeps and reads again until the video is ready, has failed or is no longer wanted. Both
// the switch and the loop check the object, the load generation and a cancel token after waiting
// on the service, because the user may have opened something else meanwhile.
VideoStreams::VideoStreams(VideoPlayerModel &player) : QObject(&player), m_player(player) {}

void VideoStreams::offer(QList<czk::VideoDefinition> definitions, bool supportsOriginFile, DefinitionChoice current)
{
    m_definitions = std::move(definitions);
    m_supportsOriginFile = supportsOriginFile;
    m_currentDefinition = current;
    emit definitionsChanged();
}

void VideoStreams::offerOriginOnly()
{
    offer({}, true, DefinitionChoice::original());
}

void VideoStreams::setSupportsOriginFile(bool supports)
{
    if (setIfChanged(m_supportsOriginFile, supports))
        emit definitionsChanged();
}

void VideoStreams::setTranscodeState(bool waiting, bool failed, std::optional<QString> note)
{
    // The three values share one signal: it is sent once when at least one of them differs, and
    // not at all when none does.
    if (waiting == m_transcodeWaiting && failed == m_transcodeFailed && note == m_originFallbackNote)
        return;
    m_transcodeWaiting = waiting;
    m_transcodeFailed = failed;
    m_originFallbackNote = std::move(note);
    emit transcodeChanged();
}

void VideoStreams::setTranscodeStatus(std::optional<czk::TranscodeStatus> status)
{
    m_transcodeStatus = std::move(status);
    emit transcodeStatusChanged();
}

void VideoStreams::cancelTranscodeWait()
{
    // The polling loop ends at its next check of this token. A cancelled token is not used again;
    // beginTranscodeWait() makes a new one.
    m_transcodeToken.cancel();
    setTranscodeState(false, false, std::nullopt);
}

void VideoStreams::selectDefinition(const DefinitionChoice &choice)
{
    const std::optional<PlayerServices> services = m_player.services();
    if (choice == m_currentDefinition || !services)
        return;
    // Both values are read before the new load begins: the position is where the new stream
    // resumes, and the earlier failure decides where an error of the uploaded file is shown.
    const bool failedBefore = m_transcodeFailed;
    const double position = m_player.currentTime();
    m_currentDefinition = choice;
    emit definitionsChanged();
    // The preference is kept on the service on the side; nothing waits for it.
    [](std::shared_ptr<czk::VideoSubtitleService> service, qint64 definition) -> QCoro::Task<void> {
        try {
            co_await service->setPreferredDefinition(definition);
        } catch (...) {
            platform::logCaught(AppLog::player(), "VideoStreams：设置首选清晰度");
        }
    }(m_player.kit()->subtitles, choice.origin ? 0 : choice.bitrate);
    VideoPlayerModel &player = m_player;
    // Work started under an earlier generation fails its isCurrentLoad() check from here on, so a
    // late answer cannot replace this stream.
    const qint64 generation = player.beginLoad();
    player.setEngineState(czk::EngineState::loading());
    player.m_originRefreshed = false;
    player.m_hlsRefreshTried = false;

    // With an HLS address already at hand no request is needed. The position loses its fraction:
    // 83.7 resumes at 83.
    if (!choice.origin && player.m_currentInfo && player.m_currentInfo->videoURL) {
        const QUrl url = *player.m_currentInfo->videoURL;
        player.m_streamLoad = VideoPlayerModel::StreamLoad{
            czk::PlaybackSource::Kind::hls, url, playbackHeaders(services->screen.api, url, player.m_currentInfo->cdnCookies),
            qint64(position)};
        emit player.streamChosen();
        player.loadInto(*player.m_streamLoad, generation);
        return;
    }
    // The lambda captures nothing and takes its values as parameters, because a coroutine copies
    // parameters into its own frame, while captures would vanish with the temporary lambda at the
    // first wait.
    [](QPointer<VideoPlayerModel> self, bool origin, bool failedBefore, double position, qint64 generation,
       platform::CancelToken token) -> QCoro::Task<void> {
        const std::shared_ptr<czk::VideoPlayService> play = self->kit()->play;
        const QString pickCode = self->m_currentPickCode;
        std::optional<czk::VideoPlayInfo> info;
        std::exception_ptr error;
        try {
            if (origin)
                info = co_await VideoPlayerModel::fetchOriginPlayInfo(play, pickCode, token);
            else
                info = co_await play->playInfo(pickCode, false, token);
        } catch (...) {
            // The error is only kept here, so that the check below runs first: a failure of a load
            // that was cancelled or replaced is dropped without a message.
            error = std::current_exception();
        }
        if (!self || !self->isCurrentLoad(generation) || token.isCancelled())
            co_return;
        VideoStreams &streams = *self->streams();
        if (error) {
            self->setEngineState(czk::EngineState::idle());
            const UiText message = playbackError(error);
            // If transcoding had already failed, the reason the uploaded file does not play
            // becomes the fallback note beside that failure. Other errors go to the player's
            // general message.
            if (origin && failedBefore)
                streams.setTranscodeState(streams.m_transcodeWaiting, true, message.text());
            else
                self->setErrorMessage(message);
            co_return;
        }
        self->m_currentInfo = *info;
        // Only the origin request tells whether the uploaded file has an address, so the
        // transcoded path leaves the flag as it was.
        if (origin)
            streams.setSupportsOriginFile(info->originFileURL.has_value());
        self->startPlayback(*info, origin, generation, qint64(position));
    }(&player, choice.origin, failedBefore, position, generation, player.loadToken());
}

void VideoStreams::beginTranscodeWait(const std::optional<QUrl> &queueURL, qint64 generation)
{
    if (!queueURL) {
        m_player.setErrorMessage(UiText::key(QStringLiteral("视频尚未转码，请稍后重试")));
        return;
    }
    setTranscodeState(true, m_transcodeFailed, m_originFallbackNote);
    // An earlier loop is stopped before the new token is made, so two loops do not poll for the
    // same player.
    m_transcodeToken.cancel();
    m_transcodeToken = platform::CancelToken();
    pollTranscode(this, *queueURL, m_player.currentPickCode(), m_player.fileName(), generation, m_transcodeToken);
}

// Static, with its arguments by value and the object behind a QPointer, because the loop may
// outlive both the caller and the object. Each round runs only while the token and the generation
// still hold.
QCoro::Task<void> VideoStreams::pollTranscode(QPointer<VideoStreams> self, QUrl queueURL, QString pickCode,
                                              QString fileName, qint64 generation, platform::CancelToken token)
{
    using State = czk::TranscodeStatus::State;
    while (self && !token.isCancelled() && self->m_player.isCurrentLoad(generation)) {
        std::optional<czk::TranscodeStatus> status;
        const std::shared_ptr<czk::VideoPlayService> play = self->m_player.kit()->play;
        try {
            status = co_await play->transcodeStatus(queueURL, token);
        } catch (const std::exception &e) {
            AppLog::player().debug(QStringLiteral("转码轮询失败（继续）：") + QString::fromUtf8(e.what()));
        } catch (...) {
            platform::logCaught(AppLog::player(), "VideoStreams：轮询转码");
        }
        if (!self || token.isCancelled() || !self->m_player.isCurrentLoad(generation))
            co_return;
        // A read that threw leaves the status empty. The round then goes straight to the sleep, so
        // a network error delays the wait but does not end it.
        if (status) {
            self->setTranscodeStatus(status);
            if (status->state == State::done || status->state == State::success) {
                self->m_player.openVideo(pickCode, fileName, 0, false);
                co_return;
            }
            // Failure ends the loop and clears the waiting flag, but keeps the fallback note
            // already set.
            if (status->state == State::failed) {
                self->setTranscodeState(false, true, self->m_originFallbackNote);
                self->m_player.setEngineState(czk::EngineState::idle());
                co_return;
            }
        }
        try {
            // The token is handed to the sleep too. An exception out of it ends the loop rather
            // than polling again without a pause.
            co_await self->m_player.services()->screen.clock->sleep(VideoPlayerModel::kTranscodePollSeconds, token);
        } catch (...) {
            platform::logCaught(AppLog::player(), "VideoStreams：等待下次转码轮询");
            co_return;
        }
    }
}

void VideoStreams::accelerateTranscode()
{
    if (!m_player.services())
        return;
    [](QPointer<VideoStreams> self) -> QCoro::Task<void> {
        const std::shared_ptr<czk::VideoPlayService> service = self->m_player.kit()->play;
        try {
            co_await service->accelerateTranscode(self->m_player.currentPickCode());
        } catch (...) {
            if (self)
                self->m_player.setErrorMessage(playbackError(std::current_exception()));
            co_return;
        }
        // The video may have changed or closed during the request, so the queue address is looked
        // up again only now.
        if (!self || !self->m_player.currentInfo() || !self->m_player.currentInfo()->queueURL)
            co_return;
        try {
            // This single read only updates the shown status; acting on a finished or failed state
            // is left to pollTranscode().
            const czk::TranscodeStatus status = co_await service->transcodeStatus(*self->m_player.currentInfo()->queueURL);
            if (self)
                self->setTranscodeStatus(status);
        } catch (...) {
            platform::logCaught(AppLog::player(), "VideoStreams：读取转码状态");
        }
    }(this);
}

} // namespace quorvel
