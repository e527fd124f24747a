#pragma once

#include "CoreZarnKit/download/DownloadActiveAddress.h"
#include "CoreZarnKit/download/DownloadDefaults.h"
#include "CoreZarnKit/download/DownloadPartContext.h"
#include "platform/async/CancelToken.h"
#include "platform/async/Clock.h"

#include <QDateTime>
#include <QHash>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace czk {

class DownloadTaskBook;

// The renewal of a running task's address before it expires: a lead of a fifth of its life
// (1 s to the safety margin) before its expiry, or the margin before the engine's age limit. Then
// the task's requests stop, its cached address goes and the task starts again over a new one.
// Main thread; the waits run on the engine's clock and end with the engine.
class DownloadAddressRefresh {
public:
    // What a renewal reads and does.
    class Host {
    public:
        virtual ~Host() = default;
        virtual const DownloadTaskBook &book() const = 0;
        virtual std::optional<DownloadActiveAddress> activeDownload(const QString &id) const = 0;
        virtual bool isRetryPending(const QString &id) const = 0;
        virtual void setRetryPending(const QString &id) = 0;
        virtual void appendRetryTrace(const QString &entry, const QString &id) = 0;
        virtual void noteNeedsRecovery(const QString &id) = 0;
        virtual void forgetCachedAddress(const QString &id) = 0;
        virtual void stopTransfers(const QString &id) = 0;
        virtual void restartAfterDelay(const QString &id, double delay) = 0;
    };

    DownloadAddressRefresh(Host &host, const DownloadPartContext &context, const DownloadEngineDefaults &defaults);

    // When the address is renewed.
    std::optional<QDateTime> addressRefreshTime(const DownloadActiveAddress &active) const;
    // Replaces the task's renewal with one for `active` (none without an address).
    void schedule(const QString &taskId, const std::optional<DownloadActiveAddress> &active);
    void cancel(const QString &taskId);
    // Forgets every renewal (another user's queue).
    void clear();

private:
    void refreshNow(const QString &taskId, const DownloadActiveAddress &expected);
    static QCoro::Task<void> refreshAfter(QPointer<QObject> owner, DownloadAddressRefresh *self, QString taskId,
                                          DownloadActiveAddress expected, double delay,
                                          std::shared_ptr<platform::Clock> clock, platform::CancelToken token);

    Host &m_host;
    DownloadPartContext m_context;
    double m_downloadURLMaxAge = 1800;
    double m_downloadURLExpirySafetyMargin = 300;
    QHash<QString, platform::CancelToken> m_proactiveRefreshTasks;
};

} // namespace czk
