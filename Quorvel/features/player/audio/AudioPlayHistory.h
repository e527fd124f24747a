#pragma once

#include "platform/async/CancelToken.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace czk {
class PlayHistoryService;
} // namespace czk

namespace platform {
class UserDefaults;
}

namespace quorvel {

class AudioPlayerModel;

// The audio player's play history: whether positions are remembered (kept in the user
// defaults), the remembered position a track opens at, and the reports of the playing position
// (every few seconds while a track plays, and at once on a pause, a seek or a change of track).
// Nothing is reported in share mode or without a service; failures are only logged. Main thread.
class AudioPlayHistory {
public:
    // `service` is none for a model without a service.
    AudioPlayHistory(AudioPlayerModel &player, std::shared_ptr<czk::PlayHistoryService> service);

    void restore(platform::UserDefaults &defaults);

    bool rememberPosition() const { return m_rememberPosition; }
    void toggleRememberPosition();

    // The position the service remembers for `pickCode`; none when it has none or fails.
    QCoro::Task<std::optional<qint64>> rememberedPosition(QString pickCode, platform::CancelToken token) const;

    // Reports the current position and returns when the request has ended.
    QCoro::Task<void> report();
    // Reports the current position without waiting for the answer.
    void flush();
    // Reports every few seconds from now on (the model's reportPlayHistory()), until the next
    // start or cancel().
    void startReporting();
    void cancel() { m_reportToken.cancel(); }
    // The service forgets the position of `pickCode` (a track played to its end).
    void clearRememberedPosition(const QString &pickCode);

private:
    bool reportCondition() const;
    QCoro::Task<void> send(QString pickCode, qint64 seconds);

    AudioPlayerModel &m_player;
    std::shared_ptr<czk::PlayHistoryService> m_service;
    bool m_rememberPosition = true;
    platform::CancelToken m_reportToken;
};

} // namespace quorvel
