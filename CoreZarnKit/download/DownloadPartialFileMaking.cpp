#include "CoreZarnKit/download/DownloadPartialFileMaking.h"

#include "CoreZarnKit/download/DownloadCommon.h"
#include "CoreZarnKit/download/DownloadPartialFiles.h"
#include "CoreZarnKit/download/DownloadTaskBook.h"

namespace czk {

DownloadPartialFileMaking::DownloadPartialFileMaking(DownloadTaskBook &book, Launch launch, QObject *parent)
    : QObject(parent), m_book(book), m_launch(std::move(launch))
{
}

void DownloadPartialFileMaking::make(const QString &id, const DownloadActiveAddress &active, qint64 size,
                                     QList<DownloadSegment> segments)
{
    const bool making = m_waits.contains(id);
    m_waits.insert(id, PlannedLaunch{active, size, std::move(segments)});
    if (!making)
        run(QPointer<DownloadPartialFileMaking>(this), id);
}

QCoro::Task<void> DownloadPartialFileMaking::run(QPointer<DownloadPartialFileMaking> self, QString id)
{
    // A name that the record does not name yet is written to the store before the file is
    // made: a run that ends at any moment leaves no file of its own that its record does not
    // name (which the next run would take for another program's and leave behind).
    for (;;) {
        const auto task = self->m_book.task(id);
        if (!task) {
            self->m_waits.remove(id);
            co_return;
        }
        DownloadPartialFiles::dropEarlierEmptyFile(*task);
        const QString chosen = DownloadPartialFiles::freeName(
            task->destinationPath, DownloadPartialFiles::claimed(self->m_book.tasks(), id));
        if (DownloadPartialFiles::named(*task) != chosen) {
            self->m_book.updateTask(id, [&](DownloadTaskState &changed) {
                changed.partialPath = chosen;
                changed.partialFileId.reset();
            });
            self->m_book.partSyncs().reset(id);
            co_await self->m_book.writeAndWait();
            if (!self)
                co_return;
            // Looked at again: the task may have gone, or the name been taken meanwhile.
            continue;
        }
        const DownloadPartialFiles::Making made = DownloadPartialFiles::make(chosen, self->m_waits.value(id).size);
        if (made.outcome == DownloadPartialFiles::Outcome::made) {
            // Known by this from now on: a file at the name that is another is not the task's.
            self->m_book.updateTask(id, [&](DownloadTaskState &changed) { changed.partialFileId = made.id; });
            self->m_book.schedulePersist();
        }
        if (made.outcome != DownloadPartialFiles::Outcome::taken)
            break;
        DownloadCommon::engineLog().info(QStringLiteral("临时文件名已被占用，换用下一个：%{public}s"), chosen);
    }
    // A task paused meanwhile keeps the file it made for its next start.
    PlannedLaunch launch = self->m_waits.take(id);
    if (const auto task = self->m_book.task(id); task && task->status == DownloadTaskState::Status::running)
        self->m_launch(id, launch.active, launch.size, std::move(launch.segments));
}

bool DownloadPartialFileMaking::leaveIfNotOwn(const QString &id)
{
    const auto task = m_book.task(id);
    const auto named = task ? DownloadPartialFiles::named(*task) : std::nullopt;
    if (!named || DownloadPartialFiles::standing(*named, task->partialFileId) != DownloadPartialFiles::Standing::foreign)
        return false;
    leave(id);
    return true;
}

void DownloadPartialFileMaking::startOver(const QString &id)
{
    leave(id);
    m_book.updateTask(id, [](DownloadTaskState &changed) {
        if (changed.status == DownloadTaskState::Status::running)
            changed.status = DownloadTaskState::Status::waiting;
    });
}

void DownloadPartialFileMaking::leave(const QString &id)
{
    const auto task = m_book.task(id);
    if (!task)
        return;
    DownloadCommon::engineLog().info(QStringLiteral("临时文件已不是本任务的文件，原样保留，从头下载到新的临时文件：%{public}s"),
                                     task->partialFilePath());
    m_book.partSyncs().reset(id);
    m_book.updateTask(id, [](DownloadTaskState &changed) {
        changed.partialPath.reset();
        changed.partialFileId.reset();
        changed.segments.reset();
        changed.receivedBytes = 0;
    });
    m_book.schedulePersist();
}

} // namespace czk
