/*
 * Follows one archive extraction at a time and publishes its name and percentage. start pushes the
 * archive, polls until it is unpacked, lists its top level and adds the extraction; track joins at
 * the last stage, with an id already known. Both end in runProgress, which announces completion by
 * a toast and an event. Each replaces the running task's token, and a coroutine whose token is
 * cancelled leaves the shared state to its successor. The coroutines hold the object by QPointer,
 * since it may be destroyed while they wait.
 */
#include "Quorvel/foundation/ui/BackgroundExtraction.h"

#include "CoreZarnKit/archive/ExtractService.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/foundation/ui/AppEvents.h"
#include "Quorvel/foundation/membership/MembershipPrompts.h"
#include "platform/log/LogCaught.h"

namespace quorvel {

BackgroundExtraction::BackgroundExtraction(czk::APIClient &api, MembershipPrompts &membership, AppEvents &events,
                                           std::shared_ptr<platform::Clock> clock, platform::CancelToken lifetime,
                                           QObject *parent)
    : QObject(parent), m_api(api), m_membership(membership), m_events(events), m_clock(std::move(clock)),
      m_lifetime(std::move(lifetime))
{
}

void BackgroundExtraction::setShown(std::optional<Shown> shown)
{
    // An unchanged value emits nothing, so polling the same percentage twice notifies once.
    if (m_shown == shown)
        return;
    m_shown = std::move(shown);
    emit shownChanged();
}

void BackgroundExtraction::clearCompletedToast()
{
    if (!m_completedToast)
        return;
    m_completedToast.reset();
    emit completedToastChanged();
}

void BackgroundExtraction::clearPendingArchiveReopen()
{
    if (!m_pendingArchiveReopen)
        return;
    m_pendingArchiveReopen.reset();
    emit pendingArchiveReopenChanged();
}

void BackgroundExtraction::shutdown()
{
    if (m_task)
        m_task->cancel();
}

// Cancels the running task before handing out a new token, so that the old coroutine, which holds
// its own copy, can tell it has been replaced.
platform::CancelToken BackgroundExtraction::replaceTask()
{
    if (m_task)
        m_task->cancel();
    m_task = m_lifetime.child();
    return *m_task;
}

// The pick code is checked here because runExtract dereferences it unconditionally. The extraction
// id stays empty until addExtract has answered.
void BackgroundExtraction::start(const czk::FileItem &archive, std::optional<QString> password)
{
    if (!archive.pickCode || archive.pickCode->isEmpty())
        return;
    // The extraction the old task may have started on the service goes on unfollowed.
    const platform::CancelToken token = replaceTask();
    m_extractId.reset();
    setShown(Shown{archive.name, 0});
    runExtract(this, archive, std::move(password), token);
}

// The id is known from the start, so cancel can name the extraction to the service at once.
void BackgroundExtraction::track(const QString &extractId, const QString &fileName, const QString &targetFolderId)
{
    const platform::CancelToken token = replaceTask();
    m_extractId = extractId;
    setShown(Shown{fileName, 0});
    runProgress(this, extractId, fileName, targetFolderId, token);
}

void BackgroundExtraction::cancel()
{
    if (m_task) {
        m_task->cancel();
        m_task.reset();
    }
    // sendCancel takes its own copy of the id, so resetting the member below does not disturb the
    // request.
    if (m_extractId)
        sendCancel(this, *m_extractId);
    m_extractId.reset();
    setShown(std::nullopt);
}

QCoro::Task<void> BackgroundExtraction::sendCancel(QPointer<BackgroundExtraction> self, QString extractId)
{
    // The answer and any error of the cancel request are of no use.
    if (!self)
        co_return;
    try {
        czk::ExtractService extract(self->m_api);
        // Uses the lifetime token: the task's own has just been cancelled and would end this
        // request too.
        co_await extract.cancelExtract(extractId, self->m_lifetime);
    } catch (...) {
        platform::logCaught("BackgroundExtraction：取消解压");
    }
}

// A cancelled token means the task was cancelled or replaced, so the id and the shown state may
// already belong to another one and are left alone. Otherwise both are cleared before the error
// goes to the membership prompts.
void BackgroundExtraction::endWithError(const std::exception_ptr &error, const platform::CancelToken &token)
{
    if (token.isCancelled())
        return;
    m_extractId.reset();
    setShown(std::nullopt);
    m_membership.presentSpaceGuideIfNeeded(error);
}

QCoro::Task<void> BackgroundExtraction::runExtract(QPointer<BackgroundExtraction> self, czk::FileItem archive,
                                                   std::optional<QString> password, platform::CancelToken token)
{
    const QString pickCode = *archive.pickCode;
    QString extractId;
    try {
        czk::ExtractService extract(self->m_api);
        czk::UnzipStatus status = co_await extract.pushExtract(pickCode, password, token);
        // Only these two statuses mean waiting; any other ends the loop, and success alone leads
        // on to the listing.
        while (status == czk::UnzipStatus::notPushed || status == czk::UnzipStatus::unzipping) {
            co_await self->m_clock->sleep(kStatusInterval, token);
            if (!self)
                co_return;
            czk::ExtractService poll(self->m_api);
            status = (co_await poll.fetchStatus(pickCode, token)).status;
            if (!self)
                co_return;
        }
        if (!self)
            co_return;
        if (status != czk::UnzipStatus::success) {
            // Archives that need the user (a password, an unsupported format) go back to the
            // archive preview.
            if (token.isCancelled())
                co_return;
            self->setShown(std::nullopt);
            self->m_pendingArchiveReopen = archive;
            emit self->pendingArchiveReopenChanged();
            co_return;
        }
        // The whole top level, at most 500 pages of 100 entries.
        QList<czk::ExtractEntry> entries;
        // Taken from the last page read, not accumulated like the entries; the parts "a" and "b"
        // are later joined to "a/b".
        QStringList paths;
        QString marker;
        for (qint64 page = 0; page < kMaxPages; ++page) {
            czk::ExtractService listing(self->m_api);
            const czk::ExtractInfoPage info = co_await listing.fetchPage(pickCode, kPageSize, marker,
                                                                         std::nullopt, std::nullopt, token);
            if (!self)
                co_return;
            entries << info.list;
            paths = info.paths;
            // The first page is asked for with an empty marker, so going on with one would start
            // the listing over.
            if (!info.hasMore || info.nextMarker.isEmpty())
                break;
            marker = info.nextMarker;
        }
        if (token.isCancelled())
            co_return;
        QStringList files;
        QStringList dirs;
        // Names of folders and of files are sent as separate lists.
        for (const auto &entry : entries)
            (entry.isFolder ? dirs : files) << entry.fileName;
        czk::ExtractService adding(self->m_api);
        extractId = co_await adding.addExtract(pickCode, files, dirs, archive.parentId, paths.join(QLatin1Char('/')),
                                               token);
        if (!self)
            co_return;
    } catch (...) {
        if (self)
            self->endWithError(std::current_exception(), token);
        co_return;
    }
    // While addExtract was under way, cancel had no id to send, so a cancellation from that time
    // is passed to the service here, with the id just received.
    if (token.isCancelled()) {
        sendCancel(self, extractId);
        co_return;
    }
    // Stored before the progress loop, so that cancel can reach the extraction from now on.
    self->m_extractId = extractId;
    co_await runProgress(self, extractId, archive.name, archive.parentId, token);
}

// Polls until the percentage reaches 100: an answer of 40 is shown and followed by a pause, while
// 100 is shown and leaves the loop. An exception ends the task through endWithError, without a
// toast or event.
QCoro::Task<void> BackgroundExtraction::runProgress(QPointer<BackgroundExtraction> self, QString extractId,
                                                    QString fileName, QString targetFolderId,
                                                    platform::CancelToken token)
{
    try {
        for (;;) {
            if (!self)
                co_return;
            czk::ExtractService extract(self->m_api);
            const qint64 percent = co_await extract.extractProgress(extractId, token);
            if (!self || token.isCancelled())
                co_return;
            if (self->m_shown) {
                // Changed in a copy: setShown compares with the member, so editing that in place
                // would look like no change and emit nothing.
                auto shown = *self->m_shown;
                shown.progress = percent;
                self->setShown(shown);
            }
            if (percent >= 100)
                break;
            co_await self->m_clock->sleep(kProgressInterval, token);
        }
    } catch (...) {
        if (self)
            self->endWithError(std::current_exception(), token);
        co_return;
    }
    // The running state is cleared first, so receivers of the toast and of extractionCompleted no
    // longer see an extraction under way.
    self->m_extractId.reset();
    self->setShown(std::nullopt);
    self->m_completedToast = czk::AppLanguageBundle::localizedFormat(QStringLiteral("「%@」已解压完成"), fileName);
    emit self->completedToastChanged();
    emit self->m_events.extractionCompleted(targetFolderId);
}

} // namespace quorvel
