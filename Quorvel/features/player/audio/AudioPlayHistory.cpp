/*
 * Reads and writes the audio player's saved positions through the play history service, and holds
 * the switch for remembering them. A loop asks the player to report at intervals, flush() saves at
 * once without being awaited, and clearRememberedPosition() stores 0. Exceptions from the service
 * are logged and go no further, so playback code does not have to handle them.
 */
#include "Quorvel/features/player/audio/AudioPlayHistory.h"

#include "Quorvel/foundation/log/AppLog.h"
#include "Quorvel/features/player/audio/AudioPlayerModel.h"

#include "CoreZarnKit/video/PlayHistoryService.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/log/LogCaught.h"

#include <QPointer>

namespace quorvel {

namespace {

const QString kRememberPositionKey = QStringLiteral("audioPlayer.rememberPosition");

UiText localKey(const char16_t *key)
{
    return UiText::key(QString::fromUtf16(key));
}

// The arguments are taken by value, because the coroutine may still be suspended when the caller's
// own are gone. A failed read gives nullopt.
QCoro::Task<std::optional<qint64>> fetchPosition(std::shared_ptr<czk::PlayHistoryService> service, QString pickCode,
                                                 platform::CancelToken token)
{
    try {
        co_return co_await service->fetch(pickCode, czk::PlayHistoryService::kAudioCategory, token);
    } catch (...) {
        platform::logCaught(AppLog::audioPlayer(), "AudioPlayerModel：读取保存的播放位置");
        co_return std::nullopt;
    }
}

} // namespace

AudioPlayHistory::AudioPlayHistory(AudioPlayerModel &player, std::shared_ptr<czk::PlayHistoryService> service)
    : m_player(player), m_service(std::move(service))
{
}

void AudioPlayHistory::restore(platform::UserDefaults &d)
{
    // Without a stored key the member keeps the value it was built with.
    if (d.contains(kRememberPositionKey))
        m_rememberPosition = d.boolValue(kRememberPositionKey);
}

void AudioPlayHistory::toggleRememberPosition()
{
    m_player.flipStoredSwitch(m_rememberPosition, kRememberPositionKey, &AudioPlayerModel::rememberPositionChanged,
                              localKey(u"已开启记住播放位置"), localKey(u"已关闭记住播放位置"));
}

QCoro::Task<std::optional<qint64>> AudioPlayHistory::rememberedPosition(QString pickCode, platform::CancelToken token) const
{
    return fetchPosition(m_service, std::move(pickCode), std::move(token));
}

bool AudioPlayHistory::reportCondition() const
{
    // A position of 0 is not reported, since 0 is what clearRememberedPosition() stores to wipe an
    // entry.
    return !m_player.shareId() && !m_player.currentPickCode().isEmpty() && m_player.clock()->currentTime() > 0 && m_service;
}

QCoro::Task<void> AudioPlayHistory::send(QString pickCode, qint64 seconds)
{
    // The local copy keeps the service alive across the wait, even if this object is destroyed
    // meanwhile.
    const auto service = m_service;
    try {
        co_await service->update(pickCode, seconds, czk::PlayHistoryService::kAudioCategory);
    } catch (...) {
        platform::logCaught(AppLog::audioPlayer(), "AudioPlayerModel：发送播放记录");
    }
}

QCoro::Task<void> AudioPlayHistory::report()
{
    if (!reportCondition())
        co_return;
    // Seconds are whole, cut towards zero; a position past the 64-bit range is not sent.
    const double t = m_player.clock()->currentTime();
    // The limit lies just under 2^63, about 9.223e18, so the cast to qint64 stays in range; 83.9
    // is sent as 83. Written as a negation, the test also turns NaN away.
    if (!(t < 9.2e18))
        co_return;
    co_await send(m_player.currentPickCode(), qint64(t));
}

void AudioPlayHistory::flush()
{
    // The pick code and the position are read during this call, so a change of track right after
    // it does not alter what is saved.
    if (!reportCondition() || !(m_player.clock()->currentTime() < 9.2e18))
        return;
    // Detached: the coroutine keeps its own reference to the service.
    [](std::shared_ptr<czk::PlayHistoryService> service, QString pickCode, qint64 seconds) -> QCoro::Task<void> {
        try {
            co_await service->update(pickCode, seconds, czk::PlayHistoryService::kAudioCategory);
        } catch (...) {
            platform::logCaught(AppLog::audioPlayer(), "AudioPlayerModel：保存播放记录");
        }
    }(m_service, m_player.currentPickCode(), qint64(m_player.clock()->currentTime()));
}

void AudioPlayHistory::startReporting()
{
    // Ends the loop of an earlier call. The new loop needs a token of its own, as the old one is
    // now cancelled.
    m_reportToken.cancel();
    m_reportToken = platform::CancelToken();
    [](QPointer<AudioPlayerModel> self, std::shared_ptr<platform::Clock> clock, platform::CancelToken token) -> QCoro::Task<void> {
        for (;;) {
            try {
                co_await clock->sleep(AudioPlayerModel::kReportSeconds, token);
            } catch (...) {
                platform::logCaught(AppLog::audioPlayer(), "AudioPlayerModel：等待下次上报播放记录");
                co_return;
            }
            // Checked after the sleep and again after the report, because startReporting() may run
            // during either wait and two loops would then report side by side.
            if (token.isCancelled())
                co_return;
            // The player may have been destroyed during the sleep, hence the QPointer.
            if (self)
                co_await self->reportPlayHistory();
            if (token.isCancelled())
                co_return;
        }
    }(&m_player, m_player.waitClock(), m_reportToken);
}

void AudioPlayHistory::clearRememberedPosition(const QString &pickCode)
{
    // Unlike reportCondition(), this ignores the current position, as the entry to clear need not
    // be the track playing.
    if (m_player.shareId() || pickCode.isEmpty() || !m_service)
        return;
    [](std::shared_ptr<czk::PlayHistoryService> service, QString pickCode) -> QCoro::Task<void> {
        try {
            co_await service->update(pickCode, 0, czk::PlayHistoryService::kAudioCategory);
        } catch (...) {
            platform::logCaught(AppLog::audioPlayer(), "AudioPlayerModel：清除记住的播放位置");
        }
    }(m_service, pickCode);
}

} // namespace quorvel
