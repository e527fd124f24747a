/*
 * Posts desktop notices and folds a burst of finished uploads into one. recordUploadCompletion()
 * adds to the batch and starts a loop if none runs; once the last completion is old enough, the
 * loop calls flushUploadNotice(), which empties the batch and goes through post(). Cancelling
 * m_lifetime ends the loop without a notice.
 */
#include "Quorvel/shell/app/TransferNotifier.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "platform/defaults/UserDefaults.h"

#include <QVariantMap>

namespace quorvel {

TransferNotifier::TransferNotifier(platform::UserDefaults &defaults,
                                   std::shared_ptr<platform::DesktopNotifications> notifications,
                                   std::shared_ptr<platform::Clock> clock, QObject *parent)
    : QObject(parent), m_defaults(defaults), m_notifications(std::move(notifications)), m_clock(std::move(clock))
{
    m_defaults.registerDefaults(QVariantMap{{kNotifyDone.key(), true}, {kNotifySound.key(), false}});
}

TransferNotifier::~TransferNotifier()
{
    m_lifetime.cancel();
}

void TransferNotifier::shutdown()
{
    m_lifetime.cancel();
}

void TransferNotifier::post(const QString &title, const QString &body)
{
    if (!kNotifyDone.read(m_defaults))
        return;
    // Reached with notices switched on, so permission is not asked for while they are off.
    if (!m_didRequestAuthorization) {
        m_didRequestAuthorization = true;
        m_notifications->requestAuthorization();
    }
    m_notifications->post(platform::DesktopNotice{title, body, kNotifySound.read(m_defaults)});
}

void TransferNotifier::recordUploadCompletion(const QString &name)
{
    ++m_pendingUploadCount;
    if (!m_firstPendingUploadName)
        m_firstPendingUploadName = name;
    m_lastUploadCompletionAt = m_clock->now();
    // The running loop reads the new time at its next tick, which extends the wait.
    if (m_uploadFlushRunning)
        return;
    m_uploadFlushRunning = true;
    runUploadFlushLoop(QPointer(this), m_clock, m_lifetime, m_flushGeneration);
}

QCoro::Task<void> TransferNotifier::runUploadFlushLoop(QPointer<TransferNotifier> self,
                                                       std::shared_ptr<platform::Clock> clock,
                                                       platform::CancelToken lifetime, quint64 generation)
{
    for (;;) {
        try {
            co_await clock->sleep(kUploadQuietSeconds, lifetime);
        } catch (const platform::CancellationError &) {
            // A sleep cut short counts as done; a notifier that is gone ends the loop below.
        }
        // Tested before self is used: the notifier may have gone during the sleep, or a direct
        // flush may have raised the generation and left the next batch to a newer loop.
        if (!self || lifetime.isCancelled() || self->m_flushGeneration != generation)
            co_return;
        if (!self->m_lastUploadCompletionAt)
            continue;
        const qint64 quietMs = self->m_lastUploadCompletionAt->msecsTo(clock->now());
        // With completions at 0 s and 0.4 s, the tick at 1 s finds 600 ms and waits again; the
        // tick at 2 s finds 1600 ms and flushes.
        if (quietMs >= qint64(kUploadQuietSeconds * 1000)) {
            self->flushUploadNotice();
            co_return;
        }
    }
}

void TransferNotifier::flushUploadNotice()
{
    // The batch is copied and cleared before posting, so the next completion starts a fresh count
    // and loop.
    const qint64 count = m_pendingUploadCount;
    const std::optional<QString> name = m_firstPendingUploadName;
    m_pendingUploadCount = 0;
    m_firstPendingUploadName.reset();
    m_lastUploadCompletionAt.reset();
    m_uploadFlushRunning = false;
    ++m_flushGeneration;
    if (count < 1)
        return;
    const QString body = count == 1 && name ? *name
                                            : czk::AppLanguageBundle::localizedFormat(QStringLiteral("%lld 个文件"), count);
    post(czk::AppLanguageBundle::localized(QStringLiteral("上传完成")), body);
}

} // namespace quorvel
