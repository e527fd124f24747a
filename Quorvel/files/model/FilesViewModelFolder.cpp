// The last folder a pane showed, the periodic re-read of a folder with running uploads, and the
// pane's upload intake, folder creation and rename.
#include "Quorvel/files/model/FilesViewModel.h"

#include "CoreZarnKit/fileops/FileService.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "CoreZarnKit/upload/UploadEngine.h"
#include "Quorvel/app/AppEnvironment.h"
#include "Quorvel/files/intake/FilesUploadIntake.h"
#include "Quorvel/ui/AppNotifications.h"
#include "platform/async/Clock.h"
#include "platform/defaults/UserDefaults.h"

#include <QFileInfo>

namespace quorvel {

namespace {
// The listing root's id; saveLastDirectory() may store it, but restoreLastDirectory() never
// navigates to it.
const QString kRoot = QStringLiteral("0");
} // namespace

// ---- upload calibration

void FilesViewModel::startUploadCalibration()
{
    if (!m_env)
        return;
    QPointer<FilesViewModel> self(this);
    // The closure is a temporary, while the coroutine outlives this call. The guarded pointer,
    // clock, interval and token are therefore passed as parameters, which the coroutine frame
    // copies; captures would be gone after the first suspension.
    auto task = [](QPointer<FilesViewModel> self, std::shared_ptr<platform::Clock> clock, double interval,
                   platform::CancelToken token) -> QCoro::Task<void> {
        for (;;) {
            try {
                co_await clock->sleep(interval, token);
            } catch (...) {
            }
            // A sleep that throws and one that returns both arrive here, so the token alone
            // decides whether the loop ends.
            if (token.isCancelled())
                co_return;
            if (self)
                co_await self->calibrateUploads();
        }
    }(self, clock(), m_uploadCalibrationInterval, m_lifetime);
    Q_UNUSED(task);
}

// True only for a plain folder listing of a pane that takes part in calibration. Starred,
// filtered, search, history and label listings do not show simply what m_currentDirectoryId
// contains, so a re-read for its uploads would not fit them.
bool FilesViewModel::canUploadHere() const
{
    return m_participatesInUploadCalibration && !m_starredOnly && !m_sorting->hasActiveFilter() && !m_search->isSearchResult()
           && !m_isHistoryList && !m_labels->filter();
}

QCoro::Task<void> FilesViewModel::calibrateUploads()
{
    if (!m_env || !canUploadHere() || m_isCalibrating)
        co_return;
    // The activeUploadCount hook, when set, replaces the engine's count. Either one is asked about
    // the shown folder, so uploads into other folders cause no reload.
    const qint64 active = activeUploadCount ? activeUploadCount(m_currentDirectoryId)
                                            : m_env->uploadEngine().activeCount(m_currentDirectoryId);
    if (active <= 0)
        co_return;
    QPointer<FilesViewModel> self(this);
    // Held across the suspension in reload(), so a call arriving meanwhile leaves at the first
    // check and does not start a second re-read. The pane may be gone afterwards, hence the reset
    // through self.
    m_isCalibrating = true;
    co_await reload(false);
    if (self)
        m_isCalibrating = false;
}

// ---- last folder

void FilesViewModel::restoreLastDirectory()
{
    if (!m_env || !m_remembersLastDirectory || m_starredOnly || m_historyKind)
        return;
    const auto stored = defaults()->string(userScopedKey(QStringLiteral("lastDirectory_")));
    // Nothing stored, an empty value and the root all leave the current folder as it is. The flag
    // is raised only when a stored folder was really taken; recoverFromGoneDirectory() lowers it.
    if (stored && !stored->isEmpty() && *stored != kRoot) {
        setCurrentDirectoryId(*stored);
        m_restoringLastDirectory = true;
    }
}

void FilesViewModel::saveLastDirectory()
{
    // The same conditions as in restoreLastDirectory(): a starred or history pane neither reads
    // the stored folder nor overwrites it.
    if (!m_env || !m_remembersLastDirectory || m_starredOnly || m_historyKind)
        return;
    defaults()->set(userScopedKey(QStringLiteral("lastDirectory_")), m_currentDirectoryId);
}

// Falls back to the root and stores it at once, so that the next restore does not lead to the gone
// folder again. The root's remembered sort is applied before the reload, which then runs with it.
QCoro::Task<void> FilesViewModel::recoverFromGoneDirectory(QString directoryId)
{
    invalidate(directoryId);
    m_restoringLastDirectory = false;
    setCurrentDirectoryId(kRoot);
    saveLastDirectory();
    m_sorting->applyRememberedSort(kRoot);
    selectNothing();
    co_await reload(false);
}

// ---- upload intake

void FilesViewModel::uploadLocalItems(const QList<QUrl> &urls, std::optional<QString> directoryId)
{
    // Fixed before any task starts: folder uploads go on after this call, when the pane may
    // already show another folder.
    const QString target = directoryId.value_or(m_currentDirectoryId);
    QList<QUrl> files;
    QList<QUrl> folders;
    qint64 unresolvable = 0;
    for (const auto &url : urls) {
        // A symbolic link stands for what it points to; a link to nothing is skipped.
        const QFileInfo info(url.toLocalFile());
        // Empty when the path does not exist, which covers dangling links and missing files alike.
        // Given a file, a link to a folder and a web address, the loop yields one file, one folder
        // and a count of 1.
        const QString resolved = info.canonicalFilePath();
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
        // A task for each folder, with the URL and target copied in because the loop variable ends
        // before the task does; plain files go together in one call.
        startTask([this, folder, target]() -> QCoro::Task<void> { co_await uploadFolder(folder, target); });
    }
    if (unresolvable > 0)
        showToast(UiText::format(QStringLiteral("已跳过 %lld 个无效的符号链接"), unresolvable),
                  true);
}

void FilesViewModel::uploadFiles(const QList<QUrl> &files, const QString &directoryId)
{
    FilesUploadIntake::uploadPlainFiles(*this, files, directoryId);
}

QCoro::Task<void> FilesViewModel::uploadFolder(QUrl folder, QString directoryId)
{
    co_await FilesUploadIntake::uploadFolder(this, std::move(folder), std::move(directoryId));
}

// ---- folder creation and rename

QCoro::Task<void> FilesViewModel::createFolder(QString name)
{
    // Copied before the request: the user can navigate while it runs, and the pages to drop are
    // those of the folder the request was sent for.
    const QString parent = m_currentDirectoryId;
    QString created;
    // The lambda writes the new id into created by reference, which holds because this coroutine
    // stays suspended until changeFiles() is done. A false result ends here, with no pages dropped
    // and no navigation.
    if (!co_await changeFiles([&](czk::FileService &service) -> QCoro::Task<void> {
            created = co_await service.createFolder(parent, name);
        }))
        co_return;
    invalidate(parent);
    navigate(created);
}

QCoro::Task<void> FilesViewModel::rename(czk::FileItem item, QString newName)
{
    if (!co_await changeFiles([&](czk::FileService &service) { return service.rename(item.id, newName); }))
        co_return;
    QPointer<FilesViewModel> self(this);
    // The item's parent is named explicitly, since in a search or starred list it can differ from
    // the current folder that refresh() invalidates anyway.
    co_await refresh({item.parentId});
    if (!self)
        co_return;
    platform::NotificationCenter::defaultCenter().post(AppNotification::fileDidRename,
                                                       {{AppNotification::kDirIdKey, item.parentId}}, this);
}

} // namespace quorvel
