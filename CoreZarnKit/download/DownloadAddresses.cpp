#include "CoreZarnKit/download/DownloadAddresses.h"

#include "CoreZarnKit/download/DownloadEngine.h"
#include "CoreZarnKit/net/NetworkReachabilityMonitor.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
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

bool isRetryable(const std::exception &error)
{
    if (const auto *api = dynamic_cast<const APIError *>(&error))
        return (api->kind() == APIError::Case::server && api->serverCode() == kExpiredAddressCode)
            || api->isTransient();
    return NetworkReachabilityMonitor::isConnectivityError(error);
}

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

DownloadAddresses::DownloadAddresses(DownloadEngine &engine, const DownloadEngineDefaults &defaults)
    : m_engine(engine), m_addressRetryMaxAttempts(defaults.addressRetryMaxAttempts),
      m_addressRetryBaseDelay(defaults.addressRetryBaseDelay),
      m_addressBatchSize(
          std::clamp<qint64>(defaults.addressBatchSize, 1, DownloadEngineDefaults::kMaxAddressBatchSize)),
      m_downloadURLMaxAge(defaults.downloadURLMaxAge), m_intermediateURLMaxAge(defaults.intermediateURLMaxAge),
      m_addressLookaheadRounds(defaults.addressLookaheadRounds),
      m_downloadURLExpirySafetyMargin(defaults.downloadURLExpirySafetyMargin),
      m_addressPrefetchRetryAfter(defaults.addressPrefetchRetryAfter)
{
}

std::optional<DownloadAddresses::CachedAddress> DownloadAddresses::cachedAddressEntry(const QString &id) const
{
    const auto found = m_downloadInfoCache.constFind(id);
    return found == m_downloadInfoCache.constEnd() ? std::nullopt : std::optional<CachedAddress>(*found);
}

void DownloadAddresses::forgetTask(const QString &id)
{
    m_downloadInfoCache.remove(id);
    m_resolvers.remove(id);
}

void DownloadAddresses::clear()
{
    m_downloadInfoCache.clear();
    for (const AddressBatch &batch : std::as_const(m_addressBatches))
        batch.token.cancel();
    m_addressBatches.clear();
    if (m_addressPrefetchMonitor)
        m_addressPrefetchMonitor->cancel();
    m_addressPrefetchMonitor.reset();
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

QCoro::Task<DownloadInfo> DownloadAddresses::acquireAddress(QPointer<DownloadEngine> self, DownloadTaskState task)
{
    const QString id = task.id;
    co_await DownloadCDNCircuits::waitForCDNCircuit(self, id);
    if (!self)
        throw APIError::cancelled();
    const auto clock = self->clock();
    const auto lifetime = self->lifetime();

    if (const auto cached = self->addresses().cachedAddress(id)) {
        const DownloadInfo exchanged = co_await exchangeIntermediate(self, *cached, id);
        if (!self)
            throw APIError::cancelled();
        const auto expiry = exchanged.expiresAt();
        if (!expiry
            || self->now() < expiry->addMSecs(-qint64(self->addresses().m_downloadURLExpirySafetyMargin * 1000))) {
            self->addresses().finishAcquisition(id);
            co_return exchanged;
        }
        self->addresses().m_downloadInfoCache.remove(id);
        self->failures().appendRetryTrace(QStringLiteral("url:prefetch-near-expiry"), id);
    }

    qint64 attempt = 0;
    while (true) {
        ++attempt;
        self->addresses().m_addressAttempts.insert(id, attempt);
        std::optional<DownloadInfo> address;
        std::exception_ptr error;
        try {
            DownloadInfo fetched;
            if (task.subtitleSource) {
                fetched = co_await self->downloadService().subtitleDownloadInfo(*task.subtitleSource, lifetime);
                if (!self)
                    throw APIError::cancelled();
                self->addresses().m_downloadInfoCache.insert(id, {fetched, self->now()});
            } else if (const auto resolver = self->addresses().m_resolvers.value(id)) {
                fetched = co_await resolver();
                if (!self)
                    throw APIError::cancelled();
                self->addresses().m_downloadInfoCache.insert(id, {fetched, self->now()});
            } else {
                fetched = co_await batchedAddress(self, id);
                if (!self)
                    throw APIError::cancelled();
            }
            self->addresses().m_addressAttempts.remove(id);
            address = co_await exchangeIntermediate(self, fetched, id);
        } catch (...) {
            error = std::current_exception();
        }
        if (!self)
            throw APIError::cancelled();
        if (address) {
            self->addresses().finishAcquisition(id);
            co_return *address;
        }

        bool retry = false;
        double pause = 0;
        withException(error, [&](const std::exception &e) {
            if (!isRetryable(e) || attempt >= self->addresses().m_addressRetryMaxAttempts)
                return;
            retry = true;
            const auto classified = TransferFailureLogger::classify(e);
            QString entry = classified.category;
            if (classified.code)
                entry += u':' + QString::number(*classified.code);
            if (isRateLimited(e))
                entry.prepend(QStringLiteral("ratelimit:"));
            self->failures().appendRetryTrace(entry, id);
            DownloadEngine::engineLog().info(
                QStringLiteral("取下载地址瞬时失败(第%ld次/共%ld次)，退避后重试：%{public}s"), attempt,
                self->addresses().m_addressRetryMaxAttempts, DownloadEngine::errorText(e));
            pause = std::max(0.0, static_cast<double>(attempt) * self->addresses().m_addressRetryBaseDelay);
        });
        if (!retry)
            std::rethrow_exception(error);
        co_await clock->sleep(pause, lifetime);
        if (!self)
            throw APIError::cancelled();
        const auto current = self->book().task(id);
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

QCoro::Task<DownloadInfo> DownloadAddresses::exchangeIntermediate(QPointer<DownloadEngine> self, DownloadInfo info,
                                                                  QString pickCode)
{
    if (!info.isIntermediate)
        co_return info;
    if (!self)
        throw APIError::cancelled();
    // The session outlives a destroyed engine while the exchange is in flight; the service's
    // exchange takes what it needs before it waits, since the service (with the environment)
    // may be gone by the time the answer comes.
    const auto session = self->addresses().redirectProbeSession();
    DownloadService *service = &self->downloadService();
    std::optional<DownloadInfo> final;
    std::exception_ptr error;
    try {
        final = co_await service->resolveFinalURL(info, *session, self->lifetime());
    } catch (...) {
        error = std::current_exception();
    }
    if (!self)
        throw APIError::cancelled();
    if (!final) {
        self->addresses().m_downloadInfoCache.remove(pickCode);
        std::rethrow_exception(error);
    }
    self->addresses().m_downloadInfoCache.insert(pickCode, {*final, self->now()});
    co_return *final;
}

std::optional<DownloadInfo> DownloadAddresses::cachedAddress(const QString &pickCode)
{
    const auto found = m_downloadInfoCache.find(pickCode);
    if (found == m_downloadInfoCache.end())
        return std::nullopt;
    const QDateTime current = m_engine.now();
    const DownloadInfo &info = found->info;
    const double maxAge = info.isIntermediate ? m_intermediateURLMaxAge : m_downloadURLMaxAge;
    const auto expiry = info.expiresAt();
    const bool fresh = DownloadEngine::secondsBetween(found->fetchedAt, current) <= maxAge
        && (!expiry || DownloadEngine::secondsBetween(current, *expiry) > m_downloadURLExpirySafetyMargin);
    if (fresh)
        return info;
    const bool intermediate = info.isIntermediate;
    m_downloadInfoCache.erase(found);
    if (intermediate && m_addressLookaheadRounds >= 2) {
        m_addressLookaheadRounds /= 2;
        DownloadEngine::engineLog().info(QStringLiteral("预取地址未及使用即过期，前瞻轮数降到 %{public}ld"),
                                         m_addressLookaheadRounds);
    }
    return std::nullopt;
}

qint64 DownloadAddresses::effectiveBatchSize() const
{
    const qint64 concurrent = m_engine.maxConcurrent() < 2 ? 1 : m_engine.maxConcurrent();
    qint64 lookahead = 0;
    if (__builtin_mul_overflow(concurrent, m_addressLookaheadRounds, &lookahead))
        lookahead = std::numeric_limits<qint64>::max();
    const qint64 size = std::min({lookahead, m_engine.downloadService().currentBatchSize(), m_addressBatchSize});
    return std::max<qint64>(size, 1);
}

bool DownloadAddresses::isRegularWaitingTask(const QString &id)
{
    const auto index = m_engine.book().indexOfTask(id);
    return index && m_engine.book().tasks()[*index].status == Status::waiting
        && !m_engine.book().tasks()[*index].isFolderPlaceholder();
}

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
        const auto index = m_engine.book().indexOfTask(pickCode);
        if (!index)
            return false;
        const DownloadTaskState &task = m_engine.book().tasks()[*index];
        return !task.subtitleSource && task.status == wanted && (allowPlaceholder || !task.isFolderPlaceholder());
    };
    QStringList needy = (m_recoveryAddressIds | m_pendingAddressIds).values();
    needy.sort();
    for (const QString &pickCode : std::as_const(needy)) {
        if (batch.size() >= limit)
            break;
        if (joins(pickCode, Status::running, true))
            batch << pickCode;
    }
    m_engine.book().sortWaitingListIfDirty();
    qint64 visited = 0;
    for (auto it = m_engine.book().waitingList().crbegin(); it != m_engine.book().waitingList().crend(); ++it) {
        if (batch.size() >= limit || visited >= kScanFactor * limit)
            break;
        ++visited;
        if (joins(it->id, Status::waiting, false))
            batch << it->id;
    }
    DownloadEngine::engineLog().info(QStringLiteral("批量取址：本批 %ld 个提取码（上限 %ld）"), qint64(batch.size()),
                                     m_addressBatchSize);
    const quint64 serial = ++m_addressBatchSerial;
    const platform::CancelToken token = m_engine.lifetime().child();
    platform::SharedTask<BatchResult> task(runAddressBatch(
        QPointer<DownloadEngine>(&m_engine), &m_engine.downloadService(), batch, serial, m_engine.clock(), token));
    // A request that ended before it could suspend has nothing left to share.
    if (!task.isFinished()) {
        for (const QString &pickCode : std::as_const(batch))
            m_addressBatches.insert(pickCode, AddressBatch{task, serial, token});
    }
    return task;
}

QCoro::Task<DownloadAddresses::BatchResult>
DownloadAddresses::runAddressBatch(QPointer<DownloadEngine> self, DownloadService *service, QStringList pickCodes,
                                   quint64 serial, std::shared_ptr<platform::Clock> clock, platform::CancelToken token)
{
    const QDateTime start = clock->now();
    const auto elapsed = [&] { return QString::number(DownloadEngine::secondsBetween(start, clock->now()), 'f', 2); };
    // Only this batch's entries leave the map (a store switch may have started others).
    const auto forget = [&] {
        if (!self)
            return;
        self->addresses().m_addressBatches.removeIf(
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
            DownloadEngine::engineLog().info(QStringLiteral("批量取址失败：%ld 个，耗时 %{public}ss，%{public}s"),
                                             qint64(pickCodes.size()), elapsed(), DownloadEngine::errorText(e));
        });
        forget();
        std::rethrow_exception(error);
    }
    DownloadEngine::engineLog().info(QStringLiteral("批量取址完成：%ld 个，耗时 %{public}ss"), qint64(pickCodes.size()),
                                     elapsed());
    if (self) {
        const QDateTime fetchedAt = self->now();
        for (const auto &[pickCode, entry] : *result) {
            if (const auto *info = std::get_if<DownloadInfo>(&entry))
                self->addresses().m_downloadInfoCache.insert(pickCode, {*info, fetchedAt});
        }
    }
    forget();
    co_return *result;
}

QCoro::Task<DownloadInfo> DownloadAddresses::batchedAddress(QPointer<DownloadEngine> self, QString pickCode)
{
    if (!self)
        throw APIError::cancelled();
    const auto found = self->addresses().m_addressBatches.constFind(pickCode);
    const platform::SharedTask<BatchResult> batch = found != self->addresses().m_addressBatches.constEnd()
        ? found->task
        : self->addresses().startAddressBatch(pickCode);
    const BatchResult result = co_await batch;
    const auto entry = result.find(pickCode);
    if (entry == result.end())
        throw APIError::server(kMissingAddressCode, AppLanguageBundle::localized(QStringLiteral("获取下载地址失败")));
    if (const auto *info = std::get_if<DownloadInfo>(&entry->second))
        co_return *info;
    throw std::get<APIError>(entry->second);
}

void DownloadAddresses::prefetchAddressesIfNeeded()
{
    if (m_engine.book().waitingTotal() < 1 || m_engine.cdnCircuits().longestCDNCooldown(m_engine.now())
        || !m_addressBatches.isEmpty() || m_addressPrefetchMonitor || m_engine.now() < m_addressPrefetchRetryAfter)
        return;
    const qint64 limit = effectiveBatchSize();
    if (limit < 2)
        return;
    const qint64 concurrent = m_engine.maxConcurrent() < 2 ? 1 : m_engine.maxConcurrent();
    const qint64 threshold = std::min(concurrent, limit - 1);
    qint64 ready = 0;
    qint64 examined = 0;
    m_engine.book().sortWaitingListIfDirty();
    for (auto it = m_engine.book().waitingList().crbegin(); it != m_engine.book().waitingList().crend(); ++it) {
        if (examined >= kScanFactor * limit)
            return;
        if (!isRegularWaitingTask(it->id))
            continue;
        ++examined;
        const DownloadTaskState &task = m_engine.book().tasks()[*m_engine.book().indexOfTask(it->id)];
        if (m_resolvers.contains(it->id) || task.subtitleSource)
            continue;
        if (cachedAddress(it->id)) {
            if (++ready > threshold)
                return;
            continue;
        }
        DownloadEngine::engineLog().info(
            QStringLiteral("下载地址缓存低水位 ready=%{public}ld threshold=%{public}ld，预取下一批"), ready, threshold);
        const QString lead = it->id;
        const auto batch = startAddressBatch(lead);
        const platform::CancelToken token = m_engine.lifetime().child();
        m_addressPrefetchMonitor = token;
        monitorPrefetch(QPointer<DownloadEngine>(&m_engine), batch, token);
        return;
    }
}

QCoro::Task<void> DownloadAddresses::monitorPrefetch(QPointer<DownloadEngine> self,
                                                     platform::SharedTask<BatchResult> batch,
                                                     platform::CancelToken token)
{
    bool failed = false;
    try {
        co_await batch;
    } catch (...) {
        failed = true;
    }
    if (!self || token.isCancelled())
        co_return;
    if (failed) {
        self->addresses().m_addressPrefetchRetryAfter = self->now().addMSecs(
            qint64(std::max(self->addresses().m_addressRetryBaseDelay, kMinPrefetchPause) * 1000));
        DownloadEngine::engineLog().info(QStringLiteral("下一批下载地址预取失败，转为任务启动时按需取址"));
    } else {
        self->addresses().m_addressPrefetchRetryAfter = DownloadEngineDefaults::distantPast();
    }
    self->addresses().m_addressPrefetchMonitor.reset();
}

} // namespace czk
