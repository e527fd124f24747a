#pragma once

#include "platform/async/CancelToken.h"
#include "platform/async/Clock.h"
#include "Quorvel/foundation/components/TransferDesktopPreferences.h"
#include "platform/notify/DesktopNotifications.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace platform {
class UserDefaults;
}

namespace quorvel {

// Tells the user that transfers have finished, through the desktop's notifications. Downloads
// are announced at once, one notice per file or folder; finished uploads are gathered and
// announced together once none has finished for a second. "notifyDone" switches the notices,
// "notifySound" their sound. The first notice of a run asks the desktop for permission once.
// Main thread; waits run on the injected clock.
class TransferNotifier : public QObject {
    Q_OBJECT
public:
    static inline const platform::Preference<bool> &kNotifyDone = TransferDesktopKeys::notifyDone;
    static inline const platform::Preference<bool> &kNotifySound = TransferDesktopKeys::notifySound;
    // The quiet time that ends an upload burst, checked on a tick of the same length.
    static constexpr double kUploadQuietSeconds = 1.0;

    // Registers "notifyDone" true and "notifySound" false.
    TransferNotifier(platform::UserDefaults &defaults, std::shared_ptr<platform::DesktopNotifications> notifications,
                     std::shared_ptr<platform::Clock> clock = platform::SystemClock::shared(),
                     QObject *parent = nullptr);
    ~TransferNotifier() override;

    // Shows one notice now, unless "notifyDone" is off.
    void post(const QString &title, const QString &body);
    // Counts one finished upload; the notice follows 1 to 2 seconds after the last one.
    void recordUploadCompletion(const QString &name);
    // Announces and forgets the uploads gathered so far.
    void flushUploadNotice();
    // The program quits: the wait for the end of an upload burst ends now, announcing nothing.
    void shutdown();

    bool didRequestAuthorization() const { return m_didRequestAuthorization; }
    qint64 pendingUploadCount() const { return m_pendingUploadCount; }
    const std::optional<QString> &firstPendingUploadName() const { return m_firstPendingUploadName; }
    bool isFlushLoopRunning() const { return m_uploadFlushRunning; }

private:
    static QCoro::Task<void> runUploadFlushLoop(QPointer<TransferNotifier> self, std::shared_ptr<platform::Clock> clock,
                                                platform::CancelToken lifetime, quint64 generation);

    platform::UserDefaults &m_defaults;
    std::shared_ptr<platform::DesktopNotifications> m_notifications;
    std::shared_ptr<platform::Clock> m_clock;
    platform::CancelToken m_lifetime;
    bool m_didRequestAuthorization = false;
    qint64 m_pendingUploadCount = 0;
    std::optional<QString> m_firstPendingUploadName;
    std::optional<QDateTime> m_lastUploadCompletionAt;
    bool m_uploadFlushRunning = false;
    // Each flush ends the loop that was running: a loop of an older generation stops.
    quint64 m_flushGeneration = 0;
};

} // namespace quorvel
