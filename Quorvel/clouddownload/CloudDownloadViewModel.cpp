#include "Quorvel/clouddownload/CloudDownloadViewModel.h"

#include "CoreZarnKit/clouddownload/CloudDownloadService.h"
#include "Quorvel/app/AppNotifications.h"
#include "platform/notify/NotificationCenter.h"

#include <QPointer>

namespace quorvel {

namespace {

// Keeps the service alive in the request's own frame.
QCoro::Task<CloudTaskCounts> fetchCountsWith(std::shared_ptr<czk::CloudDownloadService> service,
                                            platform::CancelToken token)
{
    co_return co_await service->fetchCounts(std::move(token));
}

} // namespace

CloudDownloadViewModel::CountFetcher CloudDownloadViewModel::serviceCountFetcher(czk::APIClient &client)
{
    auto service = std::make_shared<czk::CloudDownloadService>(client);
    return [service](platform::CancelToken token) { return fetchCountsWith(service, std::move(token)); };
}

CloudDownloadViewModel::CloudDownloadViewModel(std::shared_ptr<platform::Clock> clock, CountFetcher fetchCounts,
                                               QObject *parent)
    : PlaceholderScreenModel(QStringLiteral("云下载"), std::move(clock), parent), m_fetchCounts(std::move(fetchCounts))
{
}

CloudDownloadViewModel::~CloudDownloadViewModel()
{
    if (m_countTask)
        m_countTask->cancel();
}

void CloudDownloadViewModel::setAutoAddPrefill(std::optional<QString> text)
{
    if (m_autoAddPrefill == text)
        return;
    m_autoAddPrefill = std::move(text);
    emit autoAddPrefillChanged();
}

void CloudDownloadViewModel::appendAutoAddPrefill(const QString &text)
{
    if (text.isEmpty())
        return;
    if (m_autoAddPrefill && !m_autoAddPrefill->isEmpty())
        setAutoAddPrefill(*m_autoAddPrefill + QLatin1Char('\n') + text);
    else
        setAutoAddPrefill(text);
}

void CloudDownloadViewModel::setCounts(const CloudTaskCounts &counts)
{
    if (m_counts == counts)
        return;
    m_counts = counts;
    emit countsChanged();
}

void CloudDownloadViewModel::startCountTimer()
{
    if (m_countTask)
        m_countTask->cancel();
    if (!m_fetchCounts)
        return;
    platform::CancelToken token;
    m_countTask = token;
    runCounts(this, token);
}

QCoro::Task<void> CloudDownloadViewModel::runCounts(QPointer<CloudDownloadViewModel> self, platform::CancelToken token)
{
    while (self && !token.isCancelled()) {
        try {
            const CloudTaskCounts counts = co_await self->m_fetchCounts(token);
            if (!self || token.isCancelled())
                co_return;
            if (self->m_lastFinished && counts.finished > *self->m_lastFinished)
                platform::NotificationCenter::defaultCenter().post(AppNotification::spaceUsageDidChange);
            self->m_lastFinished = counts.finished;
            self->setCounts(counts);
        } catch (...) {
            // A failed fetch leaves the counts as they were.
            if (!self || token.isCancelled())
                co_return;
        }
        if (self->m_counts.downloading <= 0)
            co_return;
        std::shared_ptr<platform::Clock> clock = self->m_clock;
        try {
            co_await clock->sleep(kCountInterval, token);
        } catch (...) {
            co_return;
        }
    }
}

QCoro::Task<void> CloudDownloadViewModel::parseLocalTorrent(QUrl url)
{
    m_parsedTorrents << url;
    co_return;
}

bool CloudDownloadViewModel::prepareTorrentTask(const czk::FileItem &torrent)
{
    if (!torrent.sha1 || torrent.sha1->isEmpty()) {
        m_torrentError = QStringLiteral("无法解析该种子（缺少文件校验信息）");
        m_preparedTorrent.reset();
        return false;
    }
    m_torrentError.reset();
    m_preparedTorrent = torrent;
    return true;
}

} // namespace quorvel
