#pragma once

#include "Quorvel/mainwindow/PlaceholderScreenModel.h"
#include "CoreZarnKit/clouddownload/CloudTask.h"
#include "CoreZarnKit/files/FileItem.h"
#include "platform/async/CancelToken.h"

#include <QUrl>

namespace czk {
class APIClient;
} // namespace czk

#include <algorithm>
#include <functional>
#include <optional>

namespace quorvel {

using CloudTaskCounts = czk::CloudTaskCounts;

// The offline (cloud) download page's state, as far as the main window uses it: the text the
// add-task field starts with, the task counts of the sidebar badge and the torrents handed
// over. The page and its service come with their own subsystem. Main thread.
class CloudDownloadViewModel : public PlaceholderScreenModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the main window")
    Q_PROPERTY(QString autoAddPrefill READ autoAddPrefillText NOTIFY autoAddPrefillChanged FINAL)
    Q_PROPERTY(int downloadingCount READ downloadingCountForView NOTIFY countsChanged FINAL)
public:
    // Running tasks are counted again this often (seconds).
    static constexpr double kCountInterval = 120;

    using CountFetcher = std::function<QCoro::Task<CloudTaskCounts>(platform::CancelToken)>;

    // Counts from the offline download service over the client (which must outlive the fetcher).
    static CountFetcher serviceCountFetcher(czk::APIClient &client);

    // Without a fetcher the counts stay at zero.
    explicit CloudDownloadViewModel(std::shared_ptr<platform::Clock> clock, CountFetcher fetchCounts = {},
                                    QObject *parent = nullptr);
    ~CloudDownloadViewModel() override;

    const std::optional<QString> &autoAddPrefill() const { return m_autoAddPrefill; }
    QString autoAddPrefillText() const { return m_autoAddPrefill.value_or(QString()); }
    void setAutoAddPrefill(std::optional<QString> text);
    // Ignores an empty text; appends it after a line feed when the prefill holds text.
    void appendAutoAddPrefill(const QString &text);

    const CloudTaskCounts &counts() const { return m_counts; }
    qint64 downloadingCount() const { return m_counts.downloading; }
    int downloadingCountForView() const { return int(std::clamp<qint64>(m_counts.downloading, 0, 99999)); }
    // Publishes fetched counts.
    void setCounts(const CloudTaskCounts &counts);
    // Fetches the counts now and again every kCountInterval seconds while tasks run; a larger
    // finished count than the last fetch's posts Quorvel.spaceUsageDidChange. Returns at once.
    void startCountTimer();

    // Parses a local torrent file into the page's file selection.
    QCoro::Task<void> parseLocalTorrent(QUrl url);
    const QList<QUrl> &parsedTorrents() const { return m_parsedTorrents; }

    // A BT task from a torrent file stored in the drive: one without its content hash is
    // refused with "无法解析该种子（缺少文件校验信息）" (published in torrentError); otherwise the
    // file waits in preparedTorrent for the add-task sheet. Answers whether it was taken.
    bool prepareTorrentTask(const czk::FileItem &torrent);
    const std::optional<czk::FileItem> &preparedTorrent() const { return m_preparedTorrent; }
    const std::optional<QString> &torrentError() const { return m_torrentError; }

    // Set by the main window: show a finished task's files in the drive.
    std::function<void(const QString &folderId)> onViewFile;

signals:
    void autoAddPrefillChanged();
    void countsChanged();

private:
    static QCoro::Task<void> runCounts(QPointer<CloudDownloadViewModel> self, platform::CancelToken token);

    CountFetcher m_fetchCounts;
    std::optional<QString> m_autoAddPrefill;
    CloudTaskCounts m_counts;
    std::optional<qint64> m_lastFinished;
    std::optional<platform::CancelToken> m_countTask;
    QList<QUrl> m_parsedTorrents;
    std::optional<czk::FileItem> m_preparedTorrent;
    std::optional<QString> m_torrentError;
};

} // namespace quorvel
