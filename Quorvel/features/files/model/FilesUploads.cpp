/*
 * Takes dropped or picked local files into a folder and re-reads the shown folder while uploads
 * run into it. The two paths meet only at the pane: intake sorts links into files and folders and
 * passes them on, while a detached loop sleeps, wakes and asks for a reload. The loop ends with
 * the lifetime token, and a flag keeps two re-reads from overlapping.
 */
#include "Quorvel/features/files/model/FilesUploads.h"

#include "Quorvel/features/files/intake/FilesUploadIntake.h"
#include "Quorvel/features/files/model/FilesViewModel.h"
#include "platform/async/Clock.h"
#include "platform/log/LogCaught.h"

#include <QFileInfo>
#include <QPointer>

namespace quorvel {

FilesUploads::FilesUploads(FilesViewModel &pane, std::function<qint64(const QString &)> activeCount,
                           std::function<std::shared_ptr<platform::Clock>()> clock, platform::CancelToken lifetime,
                           QObject *parent)
    : QObject(parent), m_pane(pane), m_activeCount(std::move(activeCount)), m_clock(std::move(clock)),
      m_lifetime(std::move(lifetime))
{
}

// ---- re-reads while uploads run

void FilesUploads::startCalibration()
{
    if (!m_pane.services())
        return;
    QPointer<FilesUploads> self(this);
    // The pointer, clock and token are parameters, not captures: the closure dies at the end of
    // this statement, while parameters live on in the coroutine's frame.
    auto task = [](QPointer<FilesUploads> self, std::shared_ptr<platform::Clock> clock, double interval,
                   platform::CancelToken token) -> QCoro::Task<void> {
        for (;;) {
            try {
                co_await clock->sleep(interval, token);
            } catch (...) {
                // A failed wait is only logged. If the token is not cancelled, the loop goes on to
                // the re-read.
                platform::logCaught("FilesUploads：等待下次校准");
            }
            if (token.isCancelled())
                co_return;
            if (self)
                co_await self->calibrate();
        }
    }(self, m_clock(), m_calibrationInterval, m_lifetime);
    Q_UNUSED(task);
}

bool FilesUploads::canUploadHere() const
{
    return m_pane.participatesInUploadCalibration() && !m_pane.starredOnly() && !m_pane.sorting()->hasActiveFilter()
           && !m_pane.search()->isSearchResult() && !m_pane.isHistoryList() && !m_pane.labels()->filter();
}

QCoro::Task<void> FilesUploads::calibrate()
{
    if (!m_pane.services() || !canUploadHere() || m_isCalibrating)
        co_return;
    // With no upload running into the shown folder, the interval passes without a request.
    if (m_activeCount(m_pane.currentDirectoryId()) <= 0)
        co_return;
    QPointer<FilesUploads> self(this);
    m_isCalibrating = true;
    co_await m_pane.reload(false);
    // The pane and this part can go away during the reload, so the flag is touched only after the
    // check.
    if (self)
        m_isCalibrating = false;
}

// ---- upload intake

void FilesUploads::uploadLocalItems(const QList<QUrl> &urls, std::optional<QString> directoryId)
{
    // Only a missing id falls back to the shown folder. The target is fixed here, so later
    // navigation does not redirect folders still queued.
    const QString target = directoryId.value_or(m_pane.currentDirectoryId());
    QList<QUrl> files;
    QList<QUrl> folders;
    qint64 unresolvable = 0;
    for (const auto &url : urls) {
        // A symbolic link stands for what it points to; a link to nothing is skipped.
        const QFileInfo info(url.toLocalFile());
        const QString resolved = info.canonicalFilePath();
        // canonicalFilePath is empty for a link to nothing. A URL that is not local is counted
        // here too, so one dead link and one web address give a count of 2.
        if (!url.isLocalFile() || resolved.isEmpty() || !QFileInfo::exists(resolved)) {
            ++unresolvable;
            continue;
        }
        if (QFileInfo(resolved).isDir())
            folders.append(QUrl::fromLocalFile(resolved));
        else
            files.append(QUrl::fromLocalFile(resolved));
    }
    if (!files.isEmpty())
        uploadFiles(files, target);
    for (const auto &folder : folders) {
        // Each folder gets its own queued task, with its own copies of the URL and the target.
        startQueuedTask(&m_pane,
                        [this, folder, target]() -> QCoro::Task<void> { co_await uploadFolder(folder, target); });
    }
    if (unresolvable > 0)
        m_pane.showToast(UiText::format(QStringLiteral("已跳过 %lld 个无效的符号链接"), unresolvable), true);
}

void FilesUploads::uploadFiles(const QList<QUrl> &files, const QString &directoryId)
{
    FilesUploadIntake::uploadPlainFiles(m_pane, files, directoryId);
}

QCoro::Task<void> FilesUploads::uploadFolder(QUrl folder, QString directoryId)
{
    co_await FilesUploadIntake::uploadFolder(&m_pane, std::move(folder), std::move(directoryId));
}

} // namespace quorvel
