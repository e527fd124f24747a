/*
 * Keeps a map of folder play durations in step with the rows a pane shows. A refresh collects the
 * folders that ask for a duration, reads them in one call and replaces the whole map; a failed
 * read is logged and leaves the old map standing. `fetch` answers for a single folder and does not
 * touch the map.
 */
#include "Quorvel/features/files/model/FilesFolderDurations.h"

#include "CoreZarnKit/fileops/FileService.h"
#include "platform/log/LogCaught.h"

#include <QPointer>
#include <QStringList>

namespace quorvel {

FilesFolderDurations::FilesFolderDurations(std::function<const QList<czk::FileItem> &()> rows,
                                           std::shared_ptr<czk::FileService> service, QObject *parent)
    : QObject(parent), m_rows(std::move(rows)), m_service(std::move(service))
{
}

void FilesFolderDurations::publish(QMap<QString, qint64> durations)
{
    m_durations = std::move(durations);
    emit changed();
}

void FilesFolderDurations::refresh()
{
    QStringList folders;
    for (const auto &item : m_rows()) {
        if (item.isFolder && item.showsPlayDuration)
            folders.append(item.id);
    }
    if (folders.isEmpty()) {
        publish({});
        return;
    }
    if (!m_service)
        return;
    // The lambda captures nothing and takes parameters instead: they are copied into the
    // coroutine's frame, while captures would die with the lambda at the end of this statement.
    // The coroutine runs on after its task object is dropped.
    auto task = [](QPointer<FilesFolderDurations> self, std::shared_ptr<czk::FileService> service,
                   QStringList folders) -> QCoro::Task<void> {
        try {
            QMap<QString, qint64> durations = co_await service->folderPlayLengths(folders);
            if (self)
                self->publish(std::move(durations));
        } catch (...) {
            platform::logCaught("FilesViewModel：读取各文件夹播放时长");
        }
    }(QPointer<FilesFolderDurations>(this), m_service, folders);
    Q_UNUSED(task);
}

void FilesFolderDurations::shownDidChange(const QString &folderId, bool shown)
{
    if (shown) {
        refresh();
        return;
    }
    // Switching off needs no request: the entry is removed from a copy, which is then published so
    // that `changed` is emitted.
    QMap<QString, qint64> durations = m_durations;
    durations.remove(folderId);
    publish(std::move(durations));
}

QCoro::Task<std::optional<qint64>> FilesFolderDurations::fetch(QString folderId)
{
    if (!m_service)
        co_return std::nullopt;
    auto service = m_service;
    try {
        const QMap<QString, qint64> durations = co_await service->folderPlayLengths({folderId});
        // Tells a folder with a duration of 0 from one the service left out, which `value` alone
        // would also answer as 0.
        if (durations.contains(folderId))
            co_return durations.value(folderId);
    } catch (...) {
        platform::logCaught("FilesViewModel：读取文件夹播放时长");
    }
    co_return std::nullopt;
}

} // namespace quorvel
