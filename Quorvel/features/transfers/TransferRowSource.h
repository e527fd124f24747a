#pragma once

#include "Quorvel/features/transfers/TransferRows.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <optional>

namespace czk {
class UploadEngine;
class DownloadEngine;
} // namespace czk

namespace platform {
class Clock;
}

namespace quorvel {

// The transfer page's rows as both engines publish them: each sub-list's rows and the counts,
// built when first read and kept until the next refresh drops them; a row with its blocks for
// the detail sheet; the download folders' progress floors, which keep a folder's bar from going
// back; and the tallies of unfinished work. Main thread.
class TransferRowSource {
public:
    TransferRowSource(czk::UploadEngine &uploads, czk::DownloadEngine &downloads, std::shared_ptr<platform::Clock> clock);

    czk::UploadEngine &uploads() const { return m_uploads; }
    czk::DownloadEngine &downloads() const { return m_downloads; }

    // A refresh: every cached row and count is built again when next read.
    void drop();
    // All rows of a kind's sub-list, unfiltered, in the engines' order.
    const QList<TransferItem> &rows(TransferKind kind, TransferGroup group);
    qint64 count(TransferKind kind, TransferGroup group);
    // Unfinished tasks, an unfinished folder counting once.
    qint64 activeCount(bool isDownload) const;
    std::optional<TransferGroup> group(const QString &id, bool isDownload) const;

    std::optional<TransferItem> item(const QString &id, TransferKind kind);
    QList<TransferBlock> detailBlocks(const QString &id, TransferKind kind, qint64 limit);

    std::optional<double> progressFloor(const QString &groupId) const;
    void forgetProgressFloor(const QString &groupId) { m_downloadFolderProgressFloors.erase(groupId); }
    void forgetProgressFloors() { m_downloadFolderProgressFloors.clear(); }
    // The folder of a local path, remembered per path.
    QString directory(const QString &path);

private:
    QList<TransferItem> uploadItems(TransferGroup group);
    QList<TransferItem> downloadItems(TransferGroup group);
    const std::map<TransferGroup, qint64> &uploadCounts();
    const std::map<TransferGroup, qint64> &downloadCounts();

    czk::UploadEngine &m_uploads;
    czk::DownloadEngine &m_downloads;
    std::shared_ptr<platform::Clock> m_clock;
    std::map<QString, double> m_downloadFolderProgressFloors;
    std::map<TransferGroup, QList<TransferItem>> m_cachedUploadItems;
    std::map<TransferGroup, QList<TransferItem>> m_cachedDownloadItems;
    std::optional<std::map<TransferGroup, qint64>> m_cachedUploadCounts;
    std::optional<std::map<TransferGroup, qint64>> m_cachedDownloadCounts;
    QHash<QString, QString> m_fileDirectoryCache;
};

} // namespace quorvel
