#include "CoreZarnKit/download/DownloadPartialFiles.h"

#include "CoreZarnKit/download/DownloadCommon.h"
#include "CoreZarnKit/download/DownloadPaths.h"

#include <QFile>

#include <map>

namespace czk {

namespace {

bool holdsPartialFile(const DownloadTaskState &task)
{
    return task.status != DownloadTaskState::Status::completed && !task.isFolderPlaceholder();
}

} // namespace

QSet<QString> DownloadPartialFiles::claimed(const QList<DownloadTaskState> &tasks, const QString &except)
{
    QSet<QString> claimed;
    claimed.reserve(tasks.size());
    for (const DownloadTaskState &task : tasks) {
        if (holdsPartialFile(task) && task.id != except)
            claimed.insert(task.partialFilePath());
    }
    return claimed;
}

void DownloadPartialFiles::takeOwn(DownloadTaskState &task, QSet<QString> &claimed)
{
    task.partialPath = DownloadPaths::freePartialPath(task.destinationPath, claimed);
    QFile::remove(*task.partialPath);
}

QSet<QString> DownloadPartialFiles::separateShared(QList<DownloadTaskState> &tasks)
{
    std::map<QString, QList<qsizetype>> holders;
    for (qsizetype i = 0; i < tasks.size(); ++i) {
        if (holdsPartialFile(tasks[i]))
            holders[tasks[i].partialFilePath()] << i;
    }
    QSet<QString> claimed;
    for (const auto &[partial, positions] : holders) {
        if (positions.size() == 1)
            claimed.insert(partial);
    }
    QSet<QString> separated;
    for (const auto &[partial, positions] : holders) {
        if (positions.size() < 2)
            continue;
        QFile::remove(partial);
        DownloadCommon::engineLog().info(QStringLiteral("%ld 个下载任务共用一个临时文件，各自从头下载：%{public}s"),
                                         qint64(positions.size()), partial);
        for (const qsizetype i : positions) {
            DownloadTaskState &task = tasks[i];
            task.segments.reset();
            task.receivedBytes = 0;
            takeOwn(task, claimed);
            separated.insert(task.id);
        }
    }
    return separated;
}

} // namespace czk
