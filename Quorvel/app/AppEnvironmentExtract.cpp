// Background extraction of an archive in the drive: prepared, listed and extracted by the
// service, followed here until it ends.
#include "Quorvel/app/AppEnvironment.h"

#include "CoreZarnKit/archive/ExtractService.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/ui/AppNotifications.h"
#include "platform/notify/NotificationCenter.h"

namespace quorvel {

platform::CancelToken AppEnvironment::replaceBackgroundExtractTask()
{
    if (m_backgroundExtractTask)
        m_backgroundExtractTask->cancel();
    m_backgroundExtractTask = m_lifetime.child();
    return *m_backgroundExtractTask;
}

void AppEnvironment::startBackgroundExtract(const czk::FileItem &archive, std::optional<QString> password)
{
    if (!archive.pickCode || archive.pickCode->isEmpty())
        return;
    // The extraction the old task may have started on the service goes on unfollowed.
    const platform::CancelToken token = replaceBackgroundExtractTask();
    m_backgroundExtractId.reset();
    setBackgroundExtract(BackgroundExtract{archive.name, 0});
    runBackgroundExtract(this, archive, std::move(password), token);
}

void AppEnvironment::trackBackgroundExtract(const QString &extractId, const QString &fileName,
                                            const QString &targetFolderId)
{
    const platform::CancelToken token = replaceBackgroundExtractTask();
    m_backgroundExtractId = extractId;
    setBackgroundExtract(BackgroundExtract{fileName, 0});
    runExtractProgress(this, extractId, fileName, targetFolderId, token);
}

void AppEnvironment::cancelBackgroundExtract()
{
    if (m_backgroundExtractTask) {
        m_backgroundExtractTask->cancel();
        m_backgroundExtractTask.reset();
    }
    if (m_backgroundExtractId) {
        // The answer and any error of the cancel request are of no use.
        [](QPointer<AppEnvironment> self, QString extractId) -> QCoro::Task<void> {
            if (!self)
                co_return;
            try {
                czk::ExtractService extract(self->apiClient());
                co_await extract.cancelExtract(extractId, self->m_lifetime);
            } catch (...) {
            }
        }(this, *m_backgroundExtractId);
    }
    m_backgroundExtractId.reset();
    setBackgroundExtract(std::nullopt);
}

void AppEnvironment::endBackgroundExtractWithError(const std::exception_ptr &error, const platform::CancelToken &token)
{
    if (token.isCancelled())
        return;
    m_backgroundExtractId.reset();
    setBackgroundExtract(std::nullopt);
    presentSpaceGuideIfNeeded(error);
}

QCoro::Task<void> AppEnvironment::runBackgroundExtract(QPointer<AppEnvironment> self, czk::FileItem archive,
                                                       std::optional<QString> password, platform::CancelToken token)
{
    const QString pickCode = *archive.pickCode;
    QString extractId;
    try {
        czk::ExtractService extract(self->apiClient());
        czk::UnzipStatus status = co_await extract.pushExtract(pickCode, password, token);
        while (status == czk::UnzipStatus::notPushed || status == czk::UnzipStatus::unzipping) {
            co_await self->m_clock->sleep(kExtractStatusInterval, token);
            if (!self)
                co_return;
            czk::ExtractService poll(self->apiClient());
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
            self->setBackgroundExtract(std::nullopt);
            self->m_pendingArchiveReopen = archive;
            emit self->pendingArchiveReopenChanged();
            co_return;
        }
        // The whole top level, at most 500 pages of 100 entries.
        QList<czk::ExtractEntry> entries;
        QStringList paths;
        QString marker;
        for (qint64 page = 0; page < kExtractMaxPages; ++page) {
            czk::ExtractService listing(self->apiClient());
            const czk::ExtractInfoPage info = co_await listing.fetchPage(pickCode, kExtractPageSize, marker,
                                                                         std::nullopt, std::nullopt, token);
            if (!self)
                co_return;
            entries << info.list;
            paths = info.paths;
            if (!info.hasMore || info.nextMarker.isEmpty())
                break;
            marker = info.nextMarker;
        }
        if (token.isCancelled())
            co_return;
        QStringList files;
        QStringList dirs;
        for (const auto &entry : entries)
            (entry.isFolder ? dirs : files) << entry.fileName;
        czk::ExtractService adding(self->apiClient());
        extractId = co_await adding.addExtract(pickCode, files, dirs, archive.parentId, paths.join(QLatin1Char('/')),
                                               token);
        if (!self)
            co_return;
    } catch (...) {
        if (self)
            self->endBackgroundExtractWithError(std::current_exception(), token);
        co_return;
    }
    if (token.isCancelled()) {
        [](QPointer<AppEnvironment> self, QString extractId) -> QCoro::Task<void> {
            try {
                if (self) {
                    czk::ExtractService extract(self->apiClient());
                    co_await extract.cancelExtract(extractId, self->m_lifetime);
                }
            } catch (...) {
            }
        }(self, extractId);
        co_return;
    }
    self->m_backgroundExtractId = extractId;
    co_await runExtractProgress(self, extractId, archive.name, archive.parentId, token);
}

QCoro::Task<void> AppEnvironment::runExtractProgress(QPointer<AppEnvironment> self, QString extractId,
                                                     QString fileName, QString targetFolderId,
                                                     platform::CancelToken token)
{
    try {
        for (;;) {
            if (!self)
                co_return;
            czk::ExtractService extract(self->apiClient());
            const qint64 percent = co_await extract.extractProgress(extractId, token);
            if (!self || token.isCancelled())
                co_return;
            if (self->m_backgroundExtract) {
                auto shown = *self->m_backgroundExtract;
                shown.progress = percent;
                self->setBackgroundExtract(shown);
            }
            if (percent >= 100)
                break;
            co_await self->m_clock->sleep(kExtractProgressInterval, token);
        }
    } catch (...) {
        if (self)
            self->endBackgroundExtractWithError(std::current_exception(), token);
        co_return;
    }
    self->m_backgroundExtractId.reset();
    self->setBackgroundExtract(std::nullopt);
    self->m_extractCompletedToast = czk::AppLanguageBundle::localizedFormat(QStringLiteral("「%@」已解压完成"), fileName);
    emit self->extractCompletedToastChanged();
    platform::NotificationCenter::defaultCenter().post(AppNotification::extractTaskCompleted,
                                                       {{AppNotification::kDirIdKey, targetFolderId}});
}

} // namespace quorvel
