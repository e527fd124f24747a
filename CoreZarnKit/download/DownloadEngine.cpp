// Construction, the stored tasks, the retry state, configuration, failure records, group
// completion, termination and the read-only queries of the download engine.
#include "CoreZarnKit/download/DownloadEngine.h"

#include "CoreZarnKit/api/APIClient.h"
#include "CoreZarnKit/download/DownloadPaths.h"
#include "CoreZarnKit/download/TransferStore.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "CoreZarnKit/support/DecimalText.h"
#include "CoreZarnKit/support/HashEntries.h"
#include "CoreZarnKit/transfer/SystemError.h"
#include "platform/net/UrlError.h"
#include "platform/defaults/UserDefaults.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <sys/stat.h>

namespace czk {

namespace {

constexpr int kSHA1Length = 40;

} // namespace

DownloadEngine::DownloadEngine(DownloadService &downloadService, const QString &storeDirectory,
                               std::shared_ptr<TransferFailureLogger> failureLogger,
                               std::shared_ptr<platform::Clock> clock, std::optional<DownloadEngineDefaults> defaults,
                               QObject *parent)
    : QObject(parent),
      m_defaults(defaults ? std::move(*defaults) : DownloadEngineDefaults::make(platform::UserDefaults::standard())),
      m_failureLogger(std::move(failureLogger)), m_downloadService(downloadService), m_clock(std::move(clock)),
      m_book(bookHooks(), storeDirectory, m_defaults, m_clock, m_lifetime), m_cdnCircuits(*this, m_defaults), m_rateLimit(*this, m_defaults),
      m_speeds(*this, m_defaults), m_failures(*this, m_defaults), m_addresses(*this, m_defaults),
      m_completion(*this, m_defaults), m_transfers(*this, m_defaults)
{
    const DownloadEngineDefaults &d = m_defaults;
    m_maxConcurrent = d.maxConcurrent;
    m_availableDiskCapacity = d.availableDiskCapacity;
    m_diskSpaceSafetyMargin = d.diskSpaceSafetyMargin;
    m_random = [] { return QRandomGenerator::global()->generateDouble(); };

    m_book.reset(loadStoredTasks());
    m_book.rebuildDerivedState();
    m_speeds.start();
    m_transfers.createSession({});
}

DownloadTaskBook::Hooks DownloadEngine::bookHooks()
{
    DownloadTaskBook::Hooks hooks;
    hooks.taskFailed = [this](const DownloadTaskState &task) {
        if (m_failureLogger)
            writeFailureRecord(task);
    };
    hooks.groupChanged = [this](const QString &groupId) { notifyGroupFinishedIfNeeded(groupId); };
    hooks.changed = [this] { emit changed(); };
    hooks.beforeSave = [this] { m_transfers.foldLiveProgress(); };
    return hooks;
}

DownloadEngine::~DownloadEngine()
{
    // Each woken coroutine finds the engine gone and ends.
    shutdown();
}

void DownloadEngine::shutdown()
{
    // Wakes every sleeping coroutine (speed ticks, debounced save, back-offs, cooldown wake,
    // retries, refreshes, the prefetch monitor) and cancels the address batches, whose tokens
    // are its children.
    m_lifetime.cancel();
}

QList<DownloadTaskState> DownloadEngine::loadStoredTasks()
{
    TransferStore::LoadResult loaded = m_book.store().load();
    QHash<QString, qsizetype> positions;
    positions.reserve(loaded.tasks.size());
    for (qsizetype i = 0; i < loaded.tasks.size(); ++i)
        positions.insert(loaded.tasks[i].id, i);
    for (const DownloadTaskState &counts : std::as_const(loaded.syncedCounts)) {
        if (const auto found = positions.constFind(counts.id); found != positions.constEnd())
            m_book.partSyncs().seed(loaded.tasks[*found], counts);
    }
    if (loaded.interruptedFolderPreparations.isEmpty())
        return loaded.tasks;
    if (m_failureLogger) {
        const QDateTime stamp = now();
        for (const DownloadTaskState &task : std::as_const(loaded.interruptedFolderPreparations)) {
            TransferFailure record = failureRecordBase(task);
            record.phase = QStringLiteral("enumerate");
            record.category = QStringLiteral("enumerate");
            record.error = task.errorMessage.value_or(localized(QStringLiteral("文件列表计算中断")));
            m_failureLogger->log(record, stamp);
        }
    }
    m_book.store().scheduleSave(loaded.tasks, m_book.partSyncsShared());
    return loaded.tasks;
}

TransferFailure DownloadEngine::failureRecordBase(const DownloadTaskState &task) const
{
    TransferFailure record;
    record.kind = TransferFailure::Kind::download;
    record.id = task.id;
    record.fileName = task.fileName;
    record.fileSize = task.totalBytes;
    record.doneBytes = task.receivedBytes;
    if (task.segments)
        record.segments = task.segments->size();
    record.relativePath = task.relativePath;
    record.groupName = task.groupName;
    if (m_networkReachable)
        record.networkReachable = m_networkReachable();
    record.concurrency = m_book.runningTotal();
    return record;
}

QString DownloadEngine::localized(const QString &key) const
{
    return AppLanguageBundle::localized(key);
}

void DownloadEngine::cancelEntry(QHash<QString, platform::CancelToken> &tasks, const QString &id)
{
    if (const auto found = tasks.find(id); found != tasks.end()) {
        found->cancel();
        tasks.erase(found);
    }
}

// ---- retry state

void DownloadEngine::clearRetryState(const QString &id, bool includingTrace)
{
    m_failures.clearRetryState(id, includingTrace);
    m_transfers.forgetRetrySegments(id);
    m_addresses.finishAcquisition(id);
    m_transfers.cancelAddressRefresh(id);
}

void DownloadEngine::forgetTransferState(const QString &id)
{
    clearRetryState(id, true);
    m_transfers.forgetPlan(id);
    m_failures.forgetResets(id);
    m_taskStartedAt.remove(id);
}

// ---- failure records, group completion and termination

void DownloadEngine::writeFailureRecord(const DownloadTaskState &task)
{
    const auto pending = m_failures.takePendingFailure(task.id);
    const auto startedAt = takeHashEntry(m_taskStartedAt, task.id);
    const QStringList trace = m_failures.takeRetryTrace(task.id);
    const auto traceTotal = m_failures.takeRetryTraceTotal(task.id);
    const QDateTime stamp = now();

    TransferFailure record = failureRecordBase(task);
    record.phase = pending && pending->phase ? *pending->phase : QStringLiteral("unknown");
    record.category = pending && pending->category ? *pending->category : QStringLiteral("unknown");
    record.error = task.errorMessage.value_or(localized(QStringLiteral("未知错误")));
    if (startedAt)
        record.elapsedMs = startedAt->msecsTo(stamp);
    if (!trace.isEmpty())
        record.trace = trace;
    if (pending) {
        record.attempt = pending->attempt;
        record.code = pending->code;
        record.underlying = pending->underlying;
        record.endpoint = pending->endpoint;
        record.segIndex = pending->segIndex;
        record.segRange = pending->segRange;
        record.httpOrigin = pending->httpOrigin;
        record.httpBody = pending->httpBody;
        record.redirects = pending->redirects;
        record.cookieCount = pending->cookieCount;
        record.cookieBytes = pending->cookieBytes;
        record.urlAgeMs = pending->urlAgeMs;
        record.expiresInMs = pending->expiresInMs;
        record.requestRange = pending->requestRange;
    }
    record.retryCount = pending && pending->retryCount ? pending->retryCount : traceTotal;
    m_failureLogger->log(record, stamp);
}

void DownloadEngine::notifyGroupFinishedIfNeeded(const QString &groupId)
{
    if (!m_sealedGroups.contains(groupId) || m_notifiedGroups.contains(groupId))
        return;
    const auto found = m_book.groupStats().find(groupId);
    if (found == m_book.groupStats().end())
        return;
    const DownloadGroupStats &stats = found->second;
    if (stats.realCount <= 0 || stats.hasUnfinishedMembers() || stats.realCompleted <= 0)
        return;
    m_notifiedGroups.insert(groupId);
    if (m_onGroupFinished)
        m_onGroupFinished(DownloadGroupCompletion{groupId, stats.groupName.value_or(groupId),
                                                  stats.firstRealDest.value_or(QString()), stats.firstRealRelDepth});
    m_speeds.forgetGroup(groupId);
}

QCoro::Task<void> DownloadEngine::prepareForTermination()
{
    if (!m_isTerminating) {
        m_isTerminating = true;
        m_book.voidPendingSave();
        QStringList active;
        for (const DownloadTaskState &task : std::as_const(m_book.tasks())) {
            if (isActiveWorkStatus(task.status))
                active << task.id;
        }
        pause(active);
    }
    co_await m_book.saveAndWait();
}

// ---- configuration

void DownloadEngine::setMaxConcurrent(qint64 count)
{
    m_maxConcurrent = count;
    pump();
}

void DownloadEngine::setSpeedLimitBytesPerSec(qint64 limit)
{
    m_rateLimit.setLimitBytesPerSec(limit);
}

// ---- statics

const platform::Logger &DownloadEngine::engineLog()
{
    return KitLog::downloadEngine();
}

double DownloadEngine::secondsBetween(const QDateTime &from, const QDateTime &to)
{
    return static_cast<double>(from.msecsTo(to)) / 1000.0;
}

QString DownloadEngine::errorText(const std::exception &error)
{
    if (const auto *api = dynamic_cast<const APIError *>(&error))
        return api->userMessage();
    if (const auto *network = dynamic_cast<const platform::NetworkError *>(&error))
        return APIClient::networkErrorText(network->code());
    return QString::fromUtf8(error.what());
}

std::optional<DownloadEngine::SegmentKey> DownloadEngine::parseSegmentKey(const QString &key)
{
    const qsizetype hash = key.lastIndexOf(u'#');
    if (hash < 0)
        return std::nullopt;
    const auto index = signedDecimal(QStringView(key).mid(hash + 1));
    if (!index)
        return std::nullopt;
    return SegmentKey{key.left(hash), *index};
}

QString DownloadEngine::segmentKey(const QString &taskId, qint64 index)
{
    return taskId + u'#' + QString::number(index);
}

bool DownloadEngine::isSegmentKey(const QString &key, const QString &taskId)
{
    const auto parsed = parseSegmentKey(key);
    return parsed && parsed->taskId == taskId;
}

QSet<QString> DownloadEngine::segmentKeys(const QSet<QString> &keys, const QString &taskId)
{
    QSet<QString> result;
    for (const QString &key : keys) {
        if (isSegmentKey(key, taskId))
            result.insert(key);
    }
    return result;
}

bool DownloadEngine::isUnfinishedStatus(Status status)
{
    return DownloadTaskBook::isPending(status);
}

bool DownloadEngine::isActiveWorkStatus(Status status)
{
    return DownloadTaskBook::isActive(status);
}

QString DownloadEngine::rangeText(qint64 start, qint64 end)
{
    if (end < start)
        return QString::number(start) + u'-';
    return QString::number(start) + u'-' + QString::number(end);
}

std::optional<QString> DownloadEngine::usableSHA1(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    const QString value = text->trimmed().toUpper();
    if (value.size() != kSHA1Length)
        return std::nullopt;
    for (const QChar c : value) {
        if (!((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F')))
            return std::nullopt;
    }
    return value;
}

QString DownloadEngine::nearestExistingFolder(const QString &path)
{
    QString folder = DownloadPaths::folderOf(QDir::cleanPath(path));
    while (folder != u"/" && !folder.isEmpty() && !QFileInfo::exists(folder))
        folder = DownloadPaths::folderOf(folder);
    return folder.isEmpty() || folder == u"." ? QStringLiteral("/") : folder;
}

std::optional<quint64> DownloadEngine::volumeOf(const QString &path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(nearestExistingFolder(path)).constData(), &info) != 0)
        return std::nullopt;
    return static_cast<quint64>(info.st_dev);
}

QString DownloadEngine::connectionErrorMessage(const std::exception &error)
{
    if (TransferFailureLogger::isTLSReset(error))
        return AppLanguageBundle::localized(
            QStringLiteral("无法连接下载服务器，连接被重置。请检查代理、VPN 或安全软件是否拦截"));
    const SystemErrorForm form = SystemErrorForm::of(error);
    if (form.isCertificateFailure())
        return AppLanguageBundle::localized(QStringLiteral("下载服务器证书校验失败，请检查系统时间与网络代理设置"));
    // A transport error reads as the program's own text of its URL error, never the
    // transfer library's English one.
    if (form.domain == SystemErrorForm::kURLDomain)
        return APIClient::networkErrorText(static_cast<int>(form.code));
    return QString::fromUtf8(error.what());
}

// ---- queries

qint64 DownloadEngine::outstandingBytes(const QString &path, const std::optional<QString> &excluding) const
{
    const auto volume = volumeOf(path);
    qint64 sum = 0;
    for (const DownloadTaskState &task : m_book.tasks()) {
        if (task.status != Status::running || (excluding && task.id == *excluding))
            continue;
        if (volume) {
            const auto other = volumeOf(task.destinationPath);
            if (other && *other != *volume)
                continue;
        }
        const qint64 remaining = task.totalBytes - task.receivedBytes;
        if (remaining >= 1)
            sum = remaining > std::numeric_limits<qint64>::max() - sum ? std::numeric_limits<qint64>::max() : sum + remaining;
    }
    return sum;
}

} // namespace czk
