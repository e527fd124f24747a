// How a waiting task becomes a prepared transfer: the disk-space preflight, the address (cache,
// subtitle source, resolver or a shared batch, with retries and the intermediate exchange),
// the address prefetch, and the preparation of the task for its transfer.
#include "CoreZarnKit/download/DownloadEngine.h"

#include "CoreZarnKit/download/DownloadLinkLimits.h"
#include "CoreZarnKit/download/DownloadPaths.h"
#include "CoreZarnKit/net/NetworkReachabilityMonitor.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "CoreZarnKit/transfer/WithException.h"
#include "platform/net/NetworkAccess.h"

#include <QFile>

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
        return (api->kind() == APIError::Case::server && api->serverCode() == kExpiredAddressCode) || api->isTransient();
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

qint64 saturatingSum(qint64 a, qint64 b)
{
    qint64 sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    return sum;
}

} // namespace

// ---- start

bool DownloadEngine::lacksDiskSpace(const QString &id, qint64 needed, const QString &path) const
{
    if (needed < 1)
        return false;
    const auto free = m_availableDiskCapacity ? m_availableDiskCapacity(nearestExistingFolder(path)) : std::nullopt;
    if (!free)
        return false;
    const qint64 demand = saturatingSum(saturatingSum(needed, outstandingBytes(path, id)), m_diskSpaceSafetyMargin);
    return *free < demand;
}

void DownloadEngine::failForLackOfDiskSpace(const QString &id)
{
    PendingFailure failure;
    failure.phase = QStringLiteral("preflight");
    failure.category = QStringLiteral("disk");
    failTransfer(id, failure, localized(QStringLiteral("磁盘空间不足")));
}

void DownloadEngine::startTask(const DownloadTaskState &task)
{
    const QString id = task.id;
    const qint64 needed = task.totalBytes - task.receivedBytes;
    if (needed > 0 && lacksDiskSpace(id, needed, task.destinationPath)) {
        failForLackOfDiskSpace(id);
        return;
    }
    if (!m_speedBytes.contains(id))
        m_speedBytes.insert(id, task.receivedBytes);
    QStringList speedKeys{id};
    if (task.groupId) {
        if (!m_groupSpeedBytes.contains(*task.groupId)) {
            const auto stats = m_groupStats.find(*task.groupId);
            m_groupSpeedBytes.insert(*task.groupId, stats != m_groupStats.end() ? stats->second.doneBytes : task.receivedBytes);
        }
        speedKeys << *task.groupId;
    }
    m_speedTracker.forget(speedKeys);
    markRunning(id);
    m_pendingAddressIds.insert(id);
    if (!m_taskStartedAt.contains(id))
        m_taskStartedAt.insert(id, now());
    // The run starts at the next turn of the event loop, never inside the caller's pass.
    QMetaObject::invokeMethod(
        this, [self = QPointer<DownloadEngine>(this), task] { runTask(self, task); }, Qt::QueuedConnection);
}

QCoro::Task<void> DownloadEngine::runTask(QPointer<DownloadEngine> self, DownloadTaskState task)
{
    if (!self)
        co_return;
    std::optional<DownloadInfo> info;
    std::exception_ptr error;
    try {
        info = co_await acquireAddress(self, task);
    } catch (...) {
        error = std::current_exception();
    }
    if (!self)
        co_return;
    if (info)
        self->prepareTransfer(task.id, *info, task);
    else
        self->handleAddressFailure(task.id, error);
}

void DownloadEngine::handleAddressFailure(const QString &id, const std::exception_ptr &error)
{
    m_pendingAddressIds.remove(id);
    m_recoveryAddressIds.remove(id);
    if (const auto current = task(id); current && current->status == Status::running) {
        withException(error, [&](const std::exception &e) {
            PendingFailure failure = classifiedFailure(id, QStringLiteral("address"), e);
            failure.attempt = m_addressAttempts.value(id, 1);
            m_pendingFailure.insert(id, failure);
            failTask(id, e);
        });
    }
    m_addressAttempts.remove(id);
    pump();
}

// ---- address acquisition

void DownloadEngine::finishAcquisition(const QString &id)
{
    m_recoveryAddressIds.remove(id);
    m_pendingAddressIds.remove(id);
}

QCoro::Task<DownloadInfo> DownloadEngine::acquireAddress(QPointer<DownloadEngine> self, DownloadTaskState task)
{
    const QString id = task.id;
    co_await waitForCDNCircuit(self, id);
    if (!self)
        throw APIError::cancelled();
    const auto clock = self->m_clock;
    const auto lifetime = self->m_lifetime;

    if (const auto cached = self->cachedAddress(id)) {
        const DownloadInfo exchanged = co_await exchangeIntermediate(self, *cached, id);
        if (!self)
            throw APIError::cancelled();
        const auto expiry = exchanged.expiresAt();
        if (!expiry || self->now() < expiry->addMSecs(-qint64(self->m_downloadURLExpirySafetyMargin * 1000))) {
            self->finishAcquisition(id);
            co_return exchanged;
        }
        self->m_downloadInfoCache.remove(id);
        self->appendRetryTrace(QStringLiteral("url:prefetch-near-expiry"), id);
    }

    qint64 attempt = 0;
    while (true) {
        ++attempt;
        self->m_addressAttempts.insert(id, attempt);
        std::optional<DownloadInfo> address;
        std::exception_ptr error;
        try {
            DownloadInfo fetched;
            if (task.subtitleSource) {
                fetched = co_await self->m_downloadService.subtitleDownloadInfo(*task.subtitleSource, lifetime);
                if (!self)
                    throw APIError::cancelled();
                self->m_downloadInfoCache.insert(id, {fetched, self->now()});
            } else if (const auto resolver = self->m_resolvers.value(id)) {
                fetched = co_await resolver();
                if (!self)
                    throw APIError::cancelled();
                self->m_downloadInfoCache.insert(id, {fetched, self->now()});
            } else {
                fetched = co_await batchedAddress(self, id);
                if (!self)
                    throw APIError::cancelled();
            }
            self->m_addressAttempts.remove(id);
            address = co_await exchangeIntermediate(self, fetched, id);
        } catch (...) {
            error = std::current_exception();
        }
        if (!self)
            throw APIError::cancelled();
        if (address) {
            self->finishAcquisition(id);
            co_return *address;
        }

        bool retry = false;
        double pause = 0;
        withException(error, [&](const std::exception &e) {
            if (!isRetryable(e) || attempt >= self->m_addressRetryMaxAttempts)
                return;
            retry = true;
            const auto classified = TransferFailureLogger::classify(e);
            QString entry = classified.category;
            if (classified.code)
                entry += u':' + QString::number(*classified.code);
            if (isRateLimited(e))
                entry.prepend(QStringLiteral("ratelimit:"));
            self->appendRetryTrace(entry, id);
            engineLog().info(QStringLiteral("取下载地址瞬时失败(第%ld次/共%ld次)，退避后重试：%{public}s"), attempt,
                             self->m_addressRetryMaxAttempts, errorText(e));
            pause = std::max(0.0, static_cast<double>(attempt) * self->m_addressRetryBaseDelay);
        });
        if (!retry)
            std::rethrow_exception(error);
        co_await clock->sleep(pause, lifetime);
        if (!self)
            throw APIError::cancelled();
        const auto current = self->task(id);
        if (!current || current->status != Status::running)
            throw APIError::cancelled();
    }
}

std::shared_ptr<QNetworkAccessManager> DownloadEngine::redirectProbeSession()
{
    // An exchange in flight may hold the last reference and drop it while its reply is still
    // emitting (an abort at cancellation): the manager, and with it the reply, goes later.
    if (!m_redirectProbeSession)
        m_redirectProbeSession = std::shared_ptr<QNetworkAccessManager>(
            platform::makeNetworkAccessManager().release(), [](QNetworkAccessManager *session) { session->deleteLater(); });
    return m_redirectProbeSession;
}

QCoro::Task<DownloadInfo> DownloadEngine::exchangeIntermediate(QPointer<DownloadEngine> self, DownloadInfo info,
                                                               QString pickCode)
{
    if (!info.isIntermediate)
        co_return info;
    if (!self)
        throw APIError::cancelled();
    // The session outlives a destroyed engine while the exchange is in flight; the service's
    // exchange takes what it needs before it waits, since the service (with the environment)
    // may be gone by the time the answer comes.
    const auto session = self->redirectProbeSession();
    DownloadService *service = &self->m_downloadService;
    std::optional<DownloadInfo> final;
    std::exception_ptr error;
    try {
        final = co_await service->resolveFinalURL(info, *session, self->m_lifetime);
    } catch (...) {
        error = std::current_exception();
    }
    if (!self)
        throw APIError::cancelled();
    if (!final) {
        self->m_downloadInfoCache.remove(pickCode);
        std::rethrow_exception(error);
    }
    self->m_downloadInfoCache.insert(pickCode, {*final, self->now()});
    co_return *final;
}

// ---- address cache, batches and prefetch

std::optional<DownloadInfo> DownloadEngine::cachedAddress(const QString &pickCode)
{
    const auto found = m_downloadInfoCache.find(pickCode);
    if (found == m_downloadInfoCache.end())
        return std::nullopt;
    const QDateTime current = now();
    const DownloadInfo &info = found->info;
    const double maxAge = info.isIntermediate ? m_intermediateURLMaxAge : m_downloadURLMaxAge;
    const auto expiry = info.expiresAt();
    const bool fresh = secondsBetween(found->fetchedAt, current) <= maxAge
        && (!expiry || secondsBetween(current, *expiry) > m_downloadURLExpirySafetyMargin);
    if (fresh)
        return info;
    const bool intermediate = info.isIntermediate;
    m_downloadInfoCache.erase(found);
    if (intermediate && m_addressLookaheadRounds >= 2) {
        m_addressLookaheadRounds /= 2;
        engineLog().info(QStringLiteral("预取地址未及使用即过期，前瞻轮数降到 %{public}ld"), m_addressLookaheadRounds);
    }
    return std::nullopt;
}

qint64 DownloadEngine::effectiveBatchSize() const
{
    const qint64 concurrent = m_maxConcurrent < 2 ? 1 : m_maxConcurrent;
    qint64 lookahead = 0;
    if (__builtin_mul_overflow(concurrent, m_addressLookaheadRounds, &lookahead))
        lookahead = std::numeric_limits<qint64>::max();
    const qint64 size = std::min({lookahead, m_downloadService.currentBatchSize(), m_addressBatchSize});
    return std::max<qint64>(size, 1);
}

bool DownloadEngine::isRegularWaitingTask(const QString &id)
{
    const auto index = taskIndex(id);
    return index && m_tasks[*index].status == Status::waiting && !m_tasks[*index].isFolderPlaceholder();
}

platform::SharedTask<DownloadEngine::BatchResult> DownloadEngine::startAddressBatch(const QString &lead)
{
    const qint64 limit = effectiveBatchSize();
    QStringList batch{lead};
    // Whether a pick code can join: not the lead, not from another source, not asked already,
    // without a fresh address, and its task needs one.
    const auto joins = [&](const QString &pickCode, Status wanted, bool allowPlaceholder) {
        if (pickCode == lead || m_resolvers.contains(pickCode) || m_addressBatches.contains(pickCode)
            || cachedAddress(pickCode) || batch.contains(pickCode))
            return false;
        const auto index = taskIndex(pickCode);
        if (!index)
            return false;
        const DownloadTaskState &task = m_tasks[*index];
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
    sortWaitingListIfDirty();
    qint64 visited = 0;
    for (auto it = m_waitingList.crbegin(); it != m_waitingList.crend(); ++it) {
        if (batch.size() >= limit || visited >= kScanFactor * limit)
            break;
        ++visited;
        if (joins(it->id, Status::waiting, false))
            batch << it->id;
    }
    engineLog().info(QStringLiteral("批量取址：本批 %ld 个提取码（上限 %ld）"), qint64(batch.size()), m_addressBatchSize);
    const quint64 serial = ++m_addressBatchSerial;
    const platform::CancelToken token = m_lifetime.child();
    platform::SharedTask<BatchResult> task(
        runAddressBatch(QPointer<DownloadEngine>(this), &m_downloadService, batch, serial, m_clock, token));
    // A request that ended before it could suspend has nothing left to share.
    if (!task.isFinished()) {
        for (const QString &pickCode : std::as_const(batch))
            m_addressBatches.insert(pickCode, AddressBatch{task, serial, token});
    }
    return task;
}

QCoro::Task<DownloadEngine::BatchResult> DownloadEngine::runAddressBatch(QPointer<DownloadEngine> self,
                                                                        DownloadService *service, QStringList pickCodes,
                                                                        quint64 serial,
                                                                        std::shared_ptr<platform::Clock> clock,
                                                                        platform::CancelToken token)
{
    const QDateTime start = clock->now();
    const auto elapsed = [&] { return QString::number(secondsBetween(start, clock->now()), 'f', 2); };
    // Only this batch's entries leave the map (a store switch may have started others).
    const auto forget = [&] {
        if (!self)
            return;
        self->m_addressBatches.removeIf([serial](const QHash<QString, AddressBatch>::iterator &entry) {
            return entry.value().serial == serial;
        });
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
            engineLog().info(QStringLiteral("批量取址失败：%ld 个，耗时 %{public}ss，%{public}s"), qint64(pickCodes.size()),
                             elapsed(), errorText(e));
        });
        forget();
        std::rethrow_exception(error);
    }
    engineLog().info(QStringLiteral("批量取址完成：%ld 个，耗时 %{public}ss"), qint64(pickCodes.size()), elapsed());
    if (self) {
        const QDateTime fetchedAt = self->now();
        for (const auto &[pickCode, entry] : *result) {
            if (const auto *info = std::get_if<DownloadInfo>(&entry))
                self->m_downloadInfoCache.insert(pickCode, {*info, fetchedAt});
        }
    }
    forget();
    co_return *result;
}

QCoro::Task<DownloadInfo> DownloadEngine::batchedAddress(QPointer<DownloadEngine> self, QString pickCode)
{
    if (!self)
        throw APIError::cancelled();
    const auto found = self->m_addressBatches.constFind(pickCode);
    const platform::SharedTask<BatchResult> batch =
        found != self->m_addressBatches.constEnd() ? found->task : self->startAddressBatch(pickCode);
    const BatchResult result = co_await batch;
    const auto entry = result.find(pickCode);
    if (entry == result.end())
        throw APIError::server(kMissingAddressCode, AppLanguageBundle::localized(QStringLiteral("获取下载地址失败")));
    if (const auto *info = std::get_if<DownloadInfo>(&entry->second))
        co_return *info;
    throw std::get<APIError>(entry->second);
}

void DownloadEngine::prefetchAddressesIfNeeded()
{
    if (m_waitingTotal < 1 || longestCDNCooldown(now()) || !m_addressBatches.isEmpty() || m_addressPrefetchMonitor
        || now() < m_addressPrefetchRetryAfter)
        return;
    const qint64 limit = effectiveBatchSize();
    if (limit < 2)
        return;
    const qint64 concurrent = m_maxConcurrent < 2 ? 1 : m_maxConcurrent;
    const qint64 threshold = std::min(concurrent, limit - 1);
    qint64 ready = 0;
    qint64 examined = 0;
    sortWaitingListIfDirty();
    for (auto it = m_waitingList.crbegin(); it != m_waitingList.crend(); ++it) {
        if (examined >= kScanFactor * limit)
            return;
        if (!isRegularWaitingTask(it->id))
            continue;
        ++examined;
        const DownloadTaskState &task = m_tasks[*taskIndex(it->id)];
        if (m_resolvers.contains(it->id) || task.subtitleSource)
            continue;
        if (cachedAddress(it->id)) {
            if (++ready > threshold)
                return;
            continue;
        }
        engineLog().info(QStringLiteral("下载地址缓存低水位 ready=%{public}ld threshold=%{public}ld，预取下一批"), ready,
                         threshold);
        const QString lead = it->id;
        const auto batch = startAddressBatch(lead);
        const platform::CancelToken token = m_lifetime.child();
        m_addressPrefetchMonitor = token;
        monitorPrefetch(QPointer<DownloadEngine>(this), batch, token);
        return;
    }
}

QCoro::Task<void> DownloadEngine::monitorPrefetch(QPointer<DownloadEngine> self, platform::SharedTask<BatchResult> batch,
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
        self->m_addressPrefetchRetryAfter = self->now().addMSecs(
            qint64(std::max(self->m_addressRetryBaseDelay, kMinPrefetchPause) * 1000));
        engineLog().info(QStringLiteral("下一批下载地址预取失败，转为任务启动时按需取址"));
    } else {
        self->m_addressPrefetchRetryAfter = DownloadEngineDefaults::distantPast();
    }
    self->m_addressPrefetchMonitor.reset();
}

// ---- preparing the transfer

void DownloadEngine::prepareTransfer(const QString &id, const DownloadInfo &info, const DownloadTaskState &started)
{
    const auto index = taskIndex(id);
    if (!index || m_tasks[*index].status != Status::running) {
        pump();
        return;
    }
    const DownloadTaskState current = m_tasks[*index];
    const auto cached = m_downloadInfoCache.constFind(id);
    const QDateTime fetchedAt = cached != m_downloadInfoCache.constEnd() ? cached->fetchedAt : now();
    const ActiveDownload active{info.url, info.cdnCookies, fetchedAt, info.expiresAt()};
    m_downloadURLs.insert(id, active);
    m_redirectCounts.insert(id, 0);
    const DownloadLinkLimits limits(info.url);
    m_currentUserBudget = limits.perUser;
    m_perLinkLimits.insert(id, limits.perLink);
    const qint64 size = info.fileSize > 0 ? info.fileSize : started.totalBytes;

    if (const auto sha1 = usableSHA1(info.expectedSHA1); sha1 && current.expectedSHA1 != sha1)
        setExpectedSHA1(id, sha1);
    if (current.needsNameResolution && !info.fileName.isEmpty()) {
        updateTask(id, [&](DownloadTaskState &task) {
            task.fileName = info.fileName;
            task.destinationPath = DownloadPaths::join(DownloadPaths::folderOf(task.destinationPath), info.fileName);
            if (task.relativePath) {
                const qsizetype slash = task.relativePath->lastIndexOf(u'/');
                task.relativePath = slash < 0 ? info.fileName : task.relativePath->left(slash + 1) + info.fileName;
            }
            task.needsNameResolution = false;
        });
    }

    const QString destination = task(id)->destinationPath;
    QList<DownloadSegment> segments = task(id)->segments.value_or(QList<DownloadSegment>());
    const bool hasProgress = std::any_of(segments.cbegin(), segments.cend(), [](const auto &s) { return s.received > 0; });
    if (!segments.isEmpty() && !QFile::exists(DownloadPaths::partialPath(destination))) {
        QList<DownloadSegment> fallback = segments;
        if (hasProgress) {
            // The partial file is gone: its progress means nothing any more.
            fallback.clear();
            m_salvageCounts.remove(id);
        }
        // A run that ended between the rename of its finished file and the save of the
        // completion left the task planned, without partial file, and the file under its final
        // name: that file is taken (after its SHA-1 check) instead of being fetched again.
        if (finishedFileMayBeThere(destination, size)) {
            takeFinishedFile(id, active, size, fallback);
            return;
        }
        segments = fallback;
    }
    planTransfer(id, active, size, segments);
}

void DownloadEngine::planTransfer(const QString &id, const ActiveDownload &active, qint64 size,
                                  QList<DownloadSegment> segments)
{
    if (!taskIndex(id))
        return;
    const QString destination = task(id)->destinationPath;
    if (segments.isEmpty() && size < 1)
        segments = {DownloadSegment{0, 0, -1, 0}};
    updateTask(id, [&](DownloadTaskState &task) {
        if (size > 0)
            task.totalBytes = size;
        task.segments = segments;
        qint64 received = 0;
        for (const auto &segment : std::as_const(segments))
            received += segment.received;
        task.receivedBytes = received;
    });

    const qint64 received = task(id)->receivedBytes;
    if (lacksDiskSpace(id, size - received, destination)) {
        failForLackOfDiskSpace(id);
        pump();
        return;
    }
    preallocatePartFile(destination, size);
    QList<DownloadSegment> unfinished;
    for (const DownloadSegment &segment : std::as_const(segments)) {
        if (segment.end < segment.start || segment.received < segment.end - segment.start + 1)
            unfinished << segment;
    }
    if (unfinished.isEmpty() && segmentsCoverFile(segments, size)) {
        beginCompletion(id);
        return;
    }
    m_httpAcceptedSegments.insert(id, {});
    launchSegments(id, active, unfinished);
    prefetchAddressesIfNeeded();
}

} // namespace czk
