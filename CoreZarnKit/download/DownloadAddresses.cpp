/*
 * Gets the download address for each task, from the cache, a task's own source or a request shared
 * by many tasks. acquireAddress is the way in: it tries the cache, then fetches with retries, and
 * exchanges an intermediate address for the final one. startAddressBatch fills a request with
 * other tasks that need an address, and runAddressBatch puts the answers in the cache where those
 * tasks find them. prefetchAddressesIfNeeded starts such a request ahead of need. The coroutines
 * hold a guarded owner and check it after each wait before they touch self again.
 */
#include "CoreZarnKit/download/DownloadAddresses.h"

#include "CoreZarnKit/download/DownloadCommon.h"
#include "CoreZarnKit/download/DownloadTaskBook.h"
#include "CoreZarnKit/net/NetworkReachabilityMonitor.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "CoreZarnKit/transfer/TransferFailureLogger.h"
#include "CoreZarnKit/transfer/WithException.h"
#include "platform/net/NetworkAccess.h"

#include <limits>

namespace czk {

namespace {

using Status = DownloadTaskState::Status;

// The service code of a link that expired; worth another attempt.
constexpr qint64 kExpiredAddressCode = 990002;
// The engine's own code for a batch answer without the asked pick code.
constexpr qint64 kMissingAddressCode = 70004;
// The shortest pause of the prefetcher after a failed prefetch.
constexpr double kMinPrefetchPause = 0.2;
// Waiting-list entries one batch build or prefetch visits, per pick code of a batch.
constexpr qint64 kScanFactor = 4;

// An APIError is judged by its code and kind alone; the connectivity test is for other exceptions.
bool isRetryable(const std::exception &error)
{
    if (const auto *api = dynamic_cast<const APIError *>(&error))
        return (api->kind() == APIError::Case::server && api->serverCode() == kExpiredAddressCode)
            || api->isTransient();
    return NetworkReachabilityMonitor::isConnectivityError(error);
}

// Only labels the retry trace; the pause before the next attempt is the same either way. The text
// searched for is the word for "frequent" in the server's message.
bool isRateLimited(const std::exception &error)
{
    const auto *api = dynamic_cast<const APIError *>(&error);
    if (!api)
        return false;
    if (api->kind() == APIError::Case::http)
        return api->httpStatus() == 429 || api->httpStatus() == 405;
    return api->kind() == APIError::Case::server && api->text().contains(QStringLiteral("频繁"));
}

} // namespace

DownloadAddresses::DownloadAddresses(Host &host, const DownloadPartContext &context,
                                     const DownloadEngineDefaults &defaults)
    : m_host(host), m_context(context), m_addressRetryMaxAttempts(defaults.addressRetryMaxAttempts),
      m_addressRetryBaseDelay(defaults.addressRetryBaseDelay),
      m_addressBatchSize(
          std::clamp<qint64>(defaults.addressBatchSize, 1, DownloadEngineDefaults::kMaxAddressBatchSize)),
      m_downloadURLMaxAge(defaults.downloadURLMaxAge), m_intermediateURLMaxAge(defaults.intermediateURLMaxAge),
      m_addressLookaheadRounds(defaults.addressLookaheadRounds),
      m_downloadURLExpirySafetyMargin(defaults.downloadURLExpirySafetyMargin),
      m_addressPrefetchRetryAfter(defaults.addressPrefetchRetryAfter)
{
}

// Gives the entry as stored, with no freshness check and no eviction, unlike cachedAddress.
std::optional<DownloadAddresses::CachedAddress> DownloadAddresses::cachedAddressEntry(const QString &id) const
{
    const auto found = m_downloadInfoCache.constFind(id);
    return found == m_downloadInfoCache.constEnd() ? std::nullopt : std::optional<CachedAddress>(*found);
}

// Drops what is stored under the id; a batch already in flight that includes it is left running.
void DownloadAddresses::forgetTask(const QString &id)
{
    m_downloadInfoCache.remove(id);
    m_resolvers.remove(id);
}

void DownloadAddresses::clear()
{
    m_downloadInfoCache.clear();
    // Every pick code of a batch holds a copy of the same token, so a batch of ten is cancelled
    // through ten entries.
    for (const AddressBatch &batch : std::as_const(m_addressBatches))
        batch.token.cancel();
    m_addressBatches.clear();
    if (m_addressPrefetchMonitor)
        m_addressPrefetchMonitor->cancel();
    m_addressPrefetchMonitor.reset();
    // The distant past lifts any pause after a failed prefetch, so the next queue can prefetch at
    // once.
    m_addressPrefetchRetryAfter = DownloadEngineDefaults::distantPast();
    m_resolvers.clear();
    m_recoveryAddressIds.clear();
    m_pendingAddressIds.clear();
}

// ---- acquisition

void DownloadAddresses::finishAcquisition(const QString &id)
{
    m_recoveryAddressIds.remove(id);
    m_pendingAddressIds.remove(id);
}

// The task is taken by value because the coroutine outlasts the call. Throws a cancelled error
// once the engine is gone or the task no longer runs, and otherwise the last fetch error when
// retrying is of no use or the attempts are used up.
QCoro::Task<DownloadInfo> DownloadAddresses::acquireAddress(QPointer<QObject> owner, DownloadAddresses *self,
                                                            DownloadTaskState task)
{
    const QString id = task.id;
    co_await self->m_host.waitForCDNCircuit(id);
    if (!owner)
        throw APIError::cancelled();
    // Local copies keep the clock and the token alive through a sleep even if the engine is
    // destroyed meanwhile.
    const auto clock = self->m_context.clock;
    const auto lifetime = self->m_context.lifetime;

    if (const auto cached = self->cachedAddress(id)) {
        const DownloadInfo exchanged = co_await exchangeIntermediate(owner, self, *cached, id);
        if (!owner)
            throw APIError::cancelled();
        // Checked again because the exchange can return a final address with an expiry of its own.
        // With a margin of 300 s, one that has 240 s left is dropped and the loop below fetches
        // another.
        const auto expiry = exchanged.expiresAt();
        if (!expiry
            || self->m_context.now() < expiry->addMSecs(-qint64(self->m_downloadURLExpirySafetyMargin * 1000))) {
            self->finishAcquisition(id);
            co_return exchanged;
        }
        self->m_downloadInfoCache.remove(id);
        self->m_host.appendRetryTrace(QStringLiteral("url:prefetch-near-expiry"), id);
    }

    qint64 attempt = 0;
    while (true) {
        ++attempt;
        self->m_addressAttempts.insert(id, attempt);
        std::optional<DownloadInfo> address;
        // The error is carried out of the handler, since a coroutine cannot co_await inside a
        // catch block and the pause comes later.
        std::exception_ptr error;
        try {
            DownloadInfo fetched;
            if (task.subtitleSource) {
                fetched = co_await self->m_host.downloadService().subtitleDownloadInfo(*task.subtitleSource, lifetime);
                if (!owner)
                    throw APIError::cancelled();
                // Subtitle and resolver addresses are cached here, while runAddressBatch caches
                // the batched ones itself.
                self->m_downloadInfoCache.insert(id, {fetched, self->m_context.now()});
            } else if (const auto resolver = self->m_resolvers.value(id)) {
                fetched = co_await resolver();
                if (!owner)
                    throw APIError::cancelled();
                self->m_downloadInfoCache.insert(id, {fetched, self->m_context.now()});
            } else {
                fetched = co_await batchedAddress(owner, self, id);
                if (!owner)
                    throw APIError::cancelled();
            }
            self->m_addressAttempts.remove(id);
            // The exchange is inside the try, so its failure counts as a failed attempt and the
            // next round fetches anew.
            address = co_await exchangeIntermediate(owner, self, fetched, id);
        } catch (...) {
            error = std::current_exception();
        }
        if (!owner)
            throw APIError::cancelled();
        if (address) {
            self->finishAcquisition(id);
            co_return *address;
        }

        bool retry = false;
        double pause = 0;
        withException(error, [&](const std::exception &e) {
            // With a maximum of 3, the first and second failures are followed by a pause and the
            // third is thrown.
            if (!isRetryable(e) || attempt >= self->m_addressRetryMaxAttempts)
                return;
            retry = true;
            const auto classified = TransferFailureLogger::classify(e);
            QString entry = classified.category;
            if (classified.code)
                entry += u':' + QString::number(*classified.code);
            if (isRateLimited(e))
                entry.prepend(QStringLiteral("ratelimit:"));
            self->m_host.appendRetryTrace(entry, id);
            DownloadCommon::engineLog().info(
                QStringLiteral("取下载地址瞬时失败(第%ld次/共%ld次)，退避后重试：%{public}s"), attempt,
                self->m_addressRetryMaxAttempts, DownloadCommon::errorText(e).source());
            // The pause grows with the attempt: a base of 2 s gives 2, 4, 6 s. A negative base
            // gives no pause.
            pause = std::max(0.0, static_cast<double>(attempt) * self->m_addressRetryBaseDelay);
        });
        if (!retry)
            std::rethrow_exception(error);
        co_await clock->sleep(pause, lifetime);
        if (!owner)
            throw APIError::cancelled();
        // The task may have been paused or removed during the sleep, so its state is read from the
        // book again and not from the copy.
        const auto current = self->m_host.book().task(id);
        if (!current || current->status != Status::running)
            throw APIError::cancelled();
    }
}

std::shared_ptr<QNetworkAccessManager> DownloadAddresses::redirectProbeSession()
{
    // An exchange in flight may hold the last reference and drop it while its reply is still
    // emitting (an abort at cancellation): the manager, and with it the reply, goes later.
    if (!m_redirectProbeSession)
        m_redirectProbeSession
            = std::shared_ptr<QNetworkAccessManager>(platform::makeNetworkAccessManager().release(),
                                                     [](QNetworkAccessManager *session) { session->deleteLater(); });
    return m_redirectProbeSession;
}

// Returns a final address untouched. The pick code is the cache key, which acquireAddress fills
// with the task's id.
QCoro::Task<DownloadInfo> DownloadAddresses::exchangeIntermediate(QPointer<QObject> owner, DownloadAddresses *self,
                                                                  DownloadInfo info, QString pickCode)
{
    if (!info.isIntermediate)
        co_return info;
    if (!owner)
        throw APIError::cancelled();
    // The session outlives a destroyed engine while the exchange is in flight; the service's
    // exchange takes what it needs before it waits, since the service (with the environment)
    // may be gone by the time the answer comes.
    const auto session = self->redirectProbeSession();
    DownloadService *service = &self->m_host.downloadService();
    std::optional<DownloadInfo> final;
    std::exception_ptr error;
    try {
        final = co_await service->resolveFinalURL(info, *session, self->m_context.lifetime);
    } catch (...) {
        error = std::current_exception();
    }
    if (!owner)
        throw APIError::cancelled();
    if (!final) {
        // An intermediate address that could not be exchanged leaves the cache, so that the next
        // attempt does not meet it again.
        self->m_downloadInfoCache.remove(pickCode);
        std::rethrow_exception(error);
    }
    // The final address replaces the intermediate one with a new fetch time, so from now on the
    // longer-lived kind's age limit and its own expiry apply.
    self->m_downloadInfoCache.insert(pickCode, {*final, self->m_context.now()});
    co_return *final;
}

// Looks up an address that can still be used. This is more than a read: a stale entry is erased,
// and a stale intermediate one also lowers the lookahead, so the scans that call it can change
// both.
std::optional<DownloadInfo> DownloadAddresses::cachedAddress(const QString &pickCode)
{
    const auto found = m_downloadInfoCache.find(pickCode);
    if (found == m_downloadInfoCache.end())
        return std::nullopt;
    const QDateTime current = m_context.now();
    const DownloadInfo &info = found->info;
    const double maxAge = info.isIntermediate ? m_intermediateURLMaxAge : m_downloadURLMaxAge;
    const auto expiry = info.expiresAt();
    // Both tests must hold. With a margin of 300 s, an address fetched a minute ago that expires
    // in 300 s is already stale, since more than the margin must remain.
    const bool fresh = DownloadCommon::secondsBetween(found->fetchedAt, current) <= maxAge
        && (!expiry || DownloadCommon::secondsBetween(current, *expiry) > m_downloadURLExpirySafetyMargin);
    if (fresh)
        return info;
    // Copied before the erase, which leaves info referring to a removed entry.
    const bool intermediate = info.isIntermediate;
    m_downloadInfoCache.erase(found);
    // An intermediate address that went stale unused shows that too many were fetched ahead. The
    // rounds halve each time, 8 to 4 to 2 to 1, and stay at 1.
    if (intermediate && m_addressLookaheadRounds >= 2) {
        m_addressLookaheadRounds /= 2;
        DownloadCommon::engineLog().info(QStringLiteral("预取地址未及使用即过期，前瞻轮数降到 %{public}ld"),
                                         m_addressLookaheadRounds);
    }
    return std::nullopt;
}

// The smallest of three limits, and at least 1. Three concurrent tasks with 4 rounds want 12
// addresses; if the service currently takes 10 and the engine's cap is 50, the result is 10.
qint64 DownloadAddresses::effectiveBatchSize() const
{
    const qint64 concurrent = m_host.maxConcurrent() < 2 ? 1 : m_host.maxConcurrent();
    qint64 lookahead = 0;
    // An overflowing product counts as no limit of its own, leaving the other two to decide.
    if (__builtin_mul_overflow(concurrent, m_addressLookaheadRounds, &lookahead))
        lookahead = std::numeric_limits<qint64>::max();
    const qint64 size = std::min({lookahead, m_host.downloadService().currentBatchSize(), m_addressBatchSize});
    return std::max<qint64>(size, 1);
}

// False also for an id the book does not know, so callers may index the book's tasks after a true
// answer.
bool DownloadAddresses::isRegularWaitingTask(const QString &id)
{
    const auto index = m_host.book().indexOfTask(id);
    return index && m_host.book().tasks()[*index].status == Status::waiting
        && !m_host.book().tasks()[*index].isFolderPlaceholder();
}

// Builds and starts one request led by the given pick code. Running tasks that lack an address
// come first, since they are held up now; waiting tasks fill the places left. The lead itself is
// not checked, so the caller must know that no batch is in flight for it.
platform::SharedTask<DownloadAddresses::BatchResult> DownloadAddresses::startAddressBatch(const QString &lead)
{
    const qint64 limit = effectiveBatchSize();
    QStringList batch{lead};
    // Whether a pick code can join: not the lead, not from another source, not asked already,
    // without a fresh address, and its task needs one.
    const auto joins = [&](const QString &pickCode, Status wanted, bool allowPlaceholder) {
        if (pickCode == lead || m_resolvers.contains(pickCode) || m_addressBatches.contains(pickCode)
            || cachedAddress(pickCode) || batch.contains(pickCode))
            return false;
        const auto index = m_host.book().indexOfTask(pickCode);
        if (!index)
            return false;
        const DownloadTaskState &task = m_host.book().tasks()[*index];
        return !task.subtitleSource && task.status == wanted && (allowPlaceholder || !task.isFolderPlaceholder());
    };
    // A set has no fixed order, so sorting makes the choice repeatable when more tasks are in need
    // than fit.
    QStringList needy = (m_recoveryAddressIds | m_pendingAddressIds).values();
    needy.sort();
    for (const QString &pickCode : std::as_const(needy)) {
        if (batch.size() >= limit)
            break;
        // A running folder placeholder may join here, while the waiting scan below leaves
        // placeholders out.
        if (joins(pickCode, Status::running, true))
            batch << pickCode;
    }
    m_host.sortWaitingList();
    qint64 visited = 0;
    for (auto it = m_host.book().waitingList().crbegin(); it != m_host.book().waitingList().crend(); ++it) {
        // Bounds the scan when few entries can join: a limit of 10 looks at no more than 40
        // entries, counting those that are refused.
        if (batch.size() >= limit || visited >= kScanFactor * limit)
            break;
        ++visited;
        if (joins(it->id, Status::waiting, false))
            batch << it->id;
    }
    DownloadCommon::engineLog().info(QStringLiteral("批量取址：本批 %ld 个提取码（上限 %ld）"), qint64(batch.size()),
                                     m_addressBatchSize);
    const quint64 serial = ++m_addressBatchSerial;
    // A child token lets clear cancel this batch alone, while the end of the engine's lifetime
    // still cancels it too.
    const platform::CancelToken token = m_context.lifetime.child();
    platform::SharedTask<BatchResult> task(
        runAddressBatch(m_context.guard(), this, &m_host.downloadService(), batch, serial, m_context.clock, token));
    // A request that ended before it could suspend has nothing left to share.
    if (!task.isFinished()) {
        // Any of these pick codes now leads to the same task. A finished batch has already run its
        // forget step, so entries added for it would stay and keep handing out the old result.
        for (const QString &pickCode : std::as_const(batch))
            m_addressBatches.insert(pickCode, AddressBatch{task, serial, token});
    }
    return task;
}

// The service, clock and token come as arguments, so that self is needed only after the owner
// check. Cancelling the token ends the request, and the failure goes to everyone who awaits the
// shared task.
QCoro::Task<DownloadAddresses::BatchResult>
DownloadAddresses::runAddressBatch(QPointer<QObject> owner, DownloadAddresses *self, DownloadService *service,
                                   QStringList pickCodes, quint64 serial, std::shared_ptr<platform::Clock> clock,
                                   platform::CancelToken token)
{
    const QDateTime start = clock->now();
    const auto elapsed = [&] { return QString::number(DownloadCommon::secondsBetween(start, clock->now()), 'f', 2); };
    // Only this batch's entries leave the map (a store switch may have started others).
    const auto forget = [&] {
        if (!owner)
            return;
        // Matching by serial spares an entry that a later batch has made for the same pick code.
        self->m_addressBatches.removeIf(
            [serial](const QHash<QString, AddressBatch>::iterator &entry) { return entry.value().serial == serial; });
    };
    std::optional<BatchResult> result;
    std::exception_ptr error;
    try {
        result = co_await service->downloadInfos(pickCodes, token);
    } catch (...) {
        error = std::current_exception();
    }
    if (!result) {
        withException(error, [&](const std::exception &e) {
            DownloadCommon::engineLog().info(QStringLiteral("批量取址失败：%ld 个，耗时 %{public}ss，%{public}s"),
                                             qint64(pickCodes.size()), elapsed(), DownloadCommon::errorText(e).source());
        });
        // The entries go before the error reaches the waiting tasks, so a retry starts a new
        // request and does not join the failed one.
        forget();
        std::rethrow_exception(error);
    }
    DownloadCommon::engineLog().info(QStringLiteral("批量取址完成：%ld 个，耗时 %{public}ss"), qint64(pickCodes.size()),
                                     elapsed());
    if (owner) {
        const QDateTime fetchedAt = self->m_context.now();
        for (const auto &[pickCode, entry] : *result) {
            // Only addresses are cached. An error for a single pick code stays in the result,
            // where batchedAddress throws it for that task alone.
            if (const auto *info = std::get_if<DownloadInfo>(&entry))
                self->m_downloadInfoCache.insert(pickCode, {*info, fetchedAt});
        }
    }
    forget();
    co_return *result;
}

// Joins the request in flight for the pick code or starts one with it as the lead. A failure of
// the whole request is thrown from the co_await.
QCoro::Task<DownloadInfo> DownloadAddresses::batchedAddress(QPointer<QObject> owner, DownloadAddresses *self,
                                                            QString pickCode)
{
    if (!owner)
        throw APIError::cancelled();
    const auto found = self->m_addressBatches.constFind(pickCode);
    // A copy of the shared task, because the map entry is removed before the batch ends.
    const platform::SharedTask<BatchResult> batch = found != self->m_addressBatches.constEnd()
        ? found->task
        : self->startAddressBatch(pickCode);
    const BatchResult result = co_await batch;
    const auto entry = result.find(pickCode);
    if (entry == result.end())
        throw APIError::server(kMissingAddressCode, QStringLiteral("获取下载地址失败"));
    if (const auto *info = std::get_if<DownloadInfo>(&entry->second))
        co_return *info;
    throw std::get<APIError>(entry->second);
}

// Scans the waiting tasks and starts a batch at the first one without an address, unless enough
// ready ones come before it. It does nothing while a batch or its monitor is active, a circuit is
// open, or the pause after a failed prefetch lasts.
void DownloadAddresses::prefetchAddressesIfNeeded()
{
    if (m_host.book().waitingTotal() < 1 || m_host.anyCircuitOpen()
        || !m_addressBatches.isEmpty() || m_addressPrefetchMonitor || m_context.now() < m_addressPrefetchRetryAfter)
        return;
    const qint64 limit = effectiveBatchSize();
    // With a limit of 1 the batch would hold its lead alone and the threshold would be 0.
    if (limit < 2)
        return;
    const qint64 concurrent = m_host.maxConcurrent() < 2 ? 1 : m_host.maxConcurrent();
    // Three concurrent tasks and a limit of 12 give a threshold of 3: a fourth ready address ends
    // the scan, while a gap met after three or fewer starts a batch. The limit less one keeps the
    // threshold within what one batch can supply.
    const qint64 threshold = std::min(concurrent, limit - 1);
    qint64 ready = 0;
    qint64 examined = 0;
    m_host.sortWaitingList();
    for (auto it = m_host.book().waitingList().crbegin(); it != m_host.book().waitingList().crend(); ++it) {
        // Only regular waiting tasks count here, in contrast to the scan in startAddressBatch,
        // which counts each entry it visits.
        if (examined >= kScanFactor * limit)
            return;
        if (!isRegularWaitingTask(it->id))
            continue;
        ++examined;
        const DownloadTaskState &task = m_host.book().tasks()[*m_host.book().indexOfTask(it->id)];
        // These tasks fetch from a source of their own, so they count neither as ready nor as a
        // gap.
        if (m_resolvers.contains(it->id) || task.subtitleSource)
            continue;
        if (cachedAddress(it->id)) {
            if (++ready > threshold)
                return;
            continue;
        }
        DownloadCommon::engineLog().info(
            QStringLiteral("下载地址缓存低水位 ready=%{public}ld threshold=%{public}ld，预取下一批"), ready, threshold);
        // Copied because starting the batch sorts the waiting list again, after which the iterator
        // may point elsewhere.
        const QString lead = it->id;
        const auto batch = startAddressBatch(lead);
        const platform::CancelToken token = m_context.lifetime.child();
        // Set before the monitor starts: if the batch has already ended, the monitor may run to
        // its end at once and reset this, and setting it afterwards would block further
        // prefetches.
        m_addressPrefetchMonitor = token;
        monitorPrefetch(m_context.guard(), this, batch, token);
        return;
    }
}

QCoro::Task<void> DownloadAddresses::monitorPrefetch(QPointer<QObject> owner, DownloadAddresses *self,
                                                     platform::SharedTask<BatchResult> batch,
                                                     platform::CancelToken token)
{
    bool failed = false;
    try {
        // The addresses themselves are ignored here, as the batch has cached them; only success or
        // failure matters.
        co_await batch;
    } catch (...) {
        failed = true;
    }
    // A cancelled token means clear has run, and the monitor and pause stored now may belong to a
    // newer prefetch.
    if (!owner || token.isCancelled())
        co_return;
    if (failed) {
        // The floor keeps a base delay of 0 from causing one failed prefetch right after another:
        // the next waits at least 0.2 s.
        self->m_addressPrefetchRetryAfter = self->m_context.now().addMSecs(
            qint64(std::max(self->m_addressRetryBaseDelay, kMinPrefetchPause) * 1000));
        DownloadCommon::engineLog().info(QStringLiteral("下一批下载地址预取失败，转为任务启动时按需取址"));
    } else {
        self->m_addressPrefetchRetryAfter = DownloadEngineDefaults::distantPast();
    }
    self->m_addressPrefetchMonitor.reset();
}

} // namespace czk
