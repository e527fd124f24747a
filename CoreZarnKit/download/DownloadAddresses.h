#pragma once

#include "CoreZarnKit/download/DownloadDefaults.h"
#include "CoreZarnKit/download/DownloadInfo.h"
#include "CoreZarnKit/download/DownloadPartContext.h"
#include "CoreZarnKit/download/DownloadService.h"
#include "CoreZarnKit/download/DownloadTaskState.h"
#include "platform/async/CancelToken.h"
#include "platform/async/Clock.h"
#include "platform/async/SharedTask.h"

#include <QDateTime>
#include <QHash>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace czk {

class DownloadTaskBook;

// Where the download engine's tasks get their addresses: a cache of fresh addresses, the
// subtitle source, a caller's resolver or a batch of pick codes shared by the tasks that wait
// (the lead, the running tasks that need a new address, then the next waiting ones), with
// retries of transient failures, the exchange of an intermediate address for the final one,
// and the prefetch of the next batch while few of the next waiting tasks have an address.
// Main thread; its waits run on the engine's clock and end with the engine.
class DownloadAddresses {
public:
    // A caller-supplied address source (files of a shared folder).
    using Resolver = std::function<QCoro::Task<DownloadInfo>()>;

    struct CachedAddress {
        DownloadInfo info;
        QDateTime fetchedAt;
        bool operator==(const CachedAddress &) const = default;
    };

    // What the addresses read and ask of the engine.
    class Host {
    public:
        virtual ~Host() = default;
        virtual const DownloadTaskBook &book() const = 0;
        // The waiting list in the order tasks start (sorted when it changed).
        virtual void sortWaitingList() = 0;
        virtual DownloadService &downloadService() = 0;
        virtual qint64 maxConcurrent() const = 0;
        virtual bool anyCircuitOpen() const = 0;
        // Returns once no CDN circuit is open (DownloadCDNCircuits::waitForCDNCircuit).
        virtual QCoro::Task<void> waitForCDNCircuit(const QString &taskId) = 0;
        virtual void appendRetryTrace(const QString &entry, const QString &id) = 0;
    };

    DownloadAddresses(Host &host, const DownloadPartContext &context, const DownloadEngineDefaults &defaults);

    // The address of a running task once no CDN circuit is open: the cache, the subtitle
    // source, the task's resolver or a shared batch, each exchanged when intermediate. Throws
    // the last failure, or APIError::cancelled when the engine goes or the task stops running.
    QCoro::Task<DownloadInfo> acquireAddress(DownloadTaskState task)
    {
        return acquireAddress(m_context.guard(), this, std::move(task));
    }

    // A cached address that is still fresh; a stale one is dropped.
    std::optional<DownloadInfo> cachedAddress(const QString &pickCode);
    std::optional<CachedAddress> cachedAddressEntry(const QString &id) const;
    // Drops the task's cached address (a refused or expired one).
    void forgetAddress(const QString &id) { m_downloadInfoCache.remove(id); }
    // Fetches the next batch of addresses when few of the next waiting tasks have one.
    void prefetchAddressesIfNeeded();
    qint64 effectiveBatchSize() const;
    bool hasAddressBatchInFlight() const { return !m_addressBatches.empty(); }
    bool isAddressPrefetchRunning() const { return m_addressPrefetchMonitor.has_value(); }
    qint64 addressBatchSize() const { return m_addressBatchSize; }
    qint64 addressLookaheadRounds() const { return m_addressLookaheadRounds; }
    // Seconds a final address is used at most, and how long before its expiry it is renewed.
    double downloadURLMaxAge() const { return m_downloadURLMaxAge; }
    double downloadURLExpirySafetyMargin() const { return m_downloadURLExpirySafetyMargin; }

    // The resolver replaces any earlier one of the id.
    void setResolver(const QString &id, Resolver resolver) { m_resolvers.insert(id, std::move(resolver)); }
    // A removed or replaced task: its cached address and resolver go.
    void forgetTask(const QString &id);
    // A started task waits for its address until its acquisition ends.
    void noteAwaitingAddress(const QString &id) { m_pendingAddressIds.insert(id); }
    const QSet<QString> &pendingAddressIds() const { return m_pendingAddressIds; }
    // A running task needs a new address (it joins the next batch).
    void noteNeedsRecovery(const QString &id) { m_recoveryAddressIds.insert(id); }
    void finishAcquisition(const QString &id);
    // The attempt the task's acquisition is at (1 when none counted), and forgetting it.
    qint64 attemptCount(const QString &id) const { return m_addressAttempts.value(id, 1); }
    void forgetAttempts(const QString &id) { m_addressAttempts.remove(id); }
    // Forgets everything (another user's queue): batches and the prefetch are cancelled.
    void clear();

private:
    friend struct DownloadEngineProbe;

    using BatchResult = DownloadService::BatchResult;
    struct AddressBatch {
        platform::SharedTask<BatchResult> task;
        quint64 serial = 0;
        platform::CancelToken token;
    };

    platform::SharedTask<BatchResult> startAddressBatch(const QString &lead);
    bool isRegularWaitingTask(const QString &id);
    std::shared_ptr<QNetworkAccessManager> redirectProbeSession();
    static QCoro::Task<DownloadInfo> acquireAddress(QPointer<QObject> owner, DownloadAddresses *self,
                                                    DownloadTaskState task);
    static QCoro::Task<DownloadInfo> exchangeIntermediate(QPointer<QObject> owner, DownloadAddresses *self,
                                                          DownloadInfo info, QString pickCode);
    static QCoro::Task<DownloadInfo> batchedAddress(QPointer<QObject> owner, DownloadAddresses *self,
                                                    QString pickCode);
    static QCoro::Task<BatchResult> runAddressBatch(QPointer<QObject> owner, DownloadAddresses *self,
                                                    DownloadService *service, QStringList pickCodes, quint64 serial,
                                                    std::shared_ptr<platform::Clock> clock,
                                                    platform::CancelToken token);
    static QCoro::Task<void> monitorPrefetch(QPointer<QObject> owner, DownloadAddresses *self,
                                             platform::SharedTask<BatchResult> batch, platform::CancelToken token);

    Host &m_host;
    DownloadPartContext m_context;
    qint64 m_addressRetryMaxAttempts = 3;
    double m_addressRetryBaseDelay = 0.8;
    qint64 m_addressBatchSize = 15;
    double m_downloadURLMaxAge = 1800;
    double m_intermediateURLMaxAge = 600;
    qint64 m_addressLookaheadRounds = 3;
    double m_downloadURLExpirySafetyMargin = 300;

    QHash<QString, qint64> m_addressAttempts;
    QSet<QString> m_recoveryAddressIds;
    QSet<QString> m_pendingAddressIds;
    std::shared_ptr<QNetworkAccessManager> m_redirectProbeSession;
    QHash<QString, CachedAddress> m_downloadInfoCache;
    QHash<QString, AddressBatch> m_addressBatches;
    quint64 m_addressBatchSerial = 0;
    std::optional<platform::CancelToken> m_addressPrefetchMonitor;
    QDateTime m_addressPrefetchRetryAfter = DownloadEngineDefaults::distantPast();
    QHash<QString, Resolver> m_resolvers;
};

} // namespace czk
