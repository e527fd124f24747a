// Changes made elsewhere that a pane hears of, the last folder it showed, the periodic re-read
// of a folder with running uploads, and the pane's folder creation, rename and upload intake.
#include "Quorvel/files/model/FilesViewModel.h"

#include "CoreZarnKit/files/FileListCache.h"
#include "CoreZarnKit/files/FileService.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "CoreZarnKit/upload/UploadEngine.h"
#include "Quorvel/app/AppEnvironment.h"
#include "Quorvel/app/AppNotifications.h"
#include "Quorvel/files/intake/FilesUploadIntake.h"
#include "platform/async/Clock.h"
#include "platform/defaults/UserDefaults.h"

#include <QFileInfo>

namespace quorvel {

namespace {
const QString kRoot = QStringLiteral("0");
const QString kDirIds = QStringLiteral("dirIds");
const QString kIds = QStringLiteral("ids");

// A list of texts, or nothing when the value is of another kind.
std::optional<QStringList> textList(const QVariant &value)
{
    if (!value.isValid())
        return std::nullopt;
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList();
    if (value.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    QStringList texts;
    for (const auto &element : value.toList()) {
        if (element.typeId() != QMetaType::QString)
            return std::nullopt;
        texts.append(element.toString());
    }
    return texts;
}

std::optional<QString> text(const QVariant &value)
{
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

} // namespace

void FilesViewModel::subscribe(const QString &name, std::function<void(const platform::Notification &)> handler)
{
    if (!m_env)
        return;
    QPointer<FilesViewModel> self(this);
    m_cancellables.push_back(platform::NotificationCenter::defaultCenter().addObserver(
        name, [self, handler = std::move(handler)](const platform::Notification &notification) {
            if (self)
                handler(notification);
        }));
}

void FilesViewModel::subscribeToNotifications()
{
    subscribe(AppNotification::uploadDirectorySettled,
              [this](const platform::Notification &n) { handleUploadDirectorySettled(n); });
    subscribe(AppNotification::extractTaskCompleted,
              [this](const platform::Notification &n) { handleExtractTaskCompleted(n); });
    subscribe(AppNotification::fileDidRename, [this](const platform::Notification &n) { handleFileDidRename(n); });
    subscribe(AppNotification::filesDidMove, [this](const platform::Notification &n) { handleFilesDidMove(n); });
    subscribe(AppNotification::shareReceiveDidComplete,
              [this](const platform::Notification &n) { handleShareReceiveDidComplete(n); });
}

void FilesViewModel::handleUploadDirectorySettled(const platform::Notification &notification)
{
    const auto directory = text(notification.userInfo.value(AppNotification::kDirIdKey));
    if (m_participatesInUploadCalibration && directory && *directory == m_currentDirectoryId)
        startReloadTask();
}

void FilesViewModel::reloadNotifiedDirectory(const platform::Notification &notification)
{
    const auto directory = text(notification.userInfo.value(AppNotification::kDirIdKey));
    if (!directory)
        return;
    invalidate(*directory);
    if (*directory == m_currentDirectoryId)
        startReloadTask();
}

void FilesViewModel::handleExtractTaskCompleted(const platform::Notification &notification)
{
    reloadNotifiedDirectory(notification);
}

void FilesViewModel::handleFileDidRename(const platform::Notification &notification)
{
    if (notification.object != this)
        reloadNotifiedDirectory(notification);
}

void FilesViewModel::handleFilesDidMove(const platform::Notification &notification)
{
    if (notification.object == this)
        return;
    const auto directories = textList(notification.userInfo.value(kDirIds));
    if (!directories || directories->isEmpty())
        return;
    if (const auto ids = textList(notification.userInfo.value(kIds)); ids && !ids->isEmpty()) {
        QSet<QString> kept = m_selection;
        for (const auto &id : *ids)
            kept.remove(id);
        setSelection(std::move(kept));
        if (m_selectionAnchorId && ids->contains(*m_selectionAnchorId))
            m_selectionAnchorId.reset();
        m_draggingIds.removeIf([&](const QString &id) { return ids->contains(id); });
    }
    for (const auto &directory : *directories)
        invalidate(directory);
    if (directories->contains(m_currentDirectoryId))
        startReloadTask();
}

void FilesViewModel::handleShareReceiveDidComplete(const platform::Notification &notification)
{
    // The receiving folder travels as "dirId": a notification's object is only an address here.
    const auto directory = text(notification.userInfo.value(AppNotification::kDirIdKey));
    if (directory)
        invalidate(*directory);
    if (m_historyKind == HistoryKind::receive)
        startReloadTask();
    else if (directory && !m_isHistoryList && *directory == m_currentDirectoryId)
        startReloadTask();
}

void FilesViewModel::handleSharedViewModeChange(const platform::Notification &notification)
{
    if (notification.object == this)
        return;
    const auto raw = text(notification.userInfo.value(QStringLiteral("mode")));
    const auto mode = raw ? czk::fileListViewModeFromRaw(*raw) : std::nullopt;
    if (!mode || *mode == m_viewMode)
        return;
    m_applyingSharedViewMode = true;
    setViewMode(*mode);
    m_applyingSharedViewMode = false;
}

// ---- upload calibration

void FilesViewModel::startUploadCalibration()
{
    if (!m_env)
        return;
    QPointer<FilesViewModel> self(this);
    auto task = [](QPointer<FilesViewModel> self, std::shared_ptr<platform::Clock> clock, double interval,
                   platform::CancelToken token) -> QCoro::Task<void> {
        for (;;) {
            try {
                co_await clock->sleep(interval, token);
            } catch (...) {
            }
            if (token.isCancelled())
                co_return;
            if (self)
                co_await self->calibrateUploads();
        }
    }(self, clock(), m_uploadCalibrationInterval, m_lifetime);
    Q_UNUSED(task);
}

bool FilesViewModel::canUploadHere() const
{
    return m_participatesInUploadCalibration && !m_starredOnly && !hasActiveFilter() && !m_isSearchResult
           && !m_isHistoryList && !m_labelFilter;
}

QCoro::Task<void> FilesViewModel::calibrateUploads()
{
    if (!m_env || !canUploadHere() || m_isCalibrating)
        co_return;
    const qint64 active = activeUploadCount ? activeUploadCount(m_currentDirectoryId)
                                            : m_env->uploadEngine().activeCount(m_currentDirectoryId);
    if (active <= 0)
        co_return;
    QPointer<FilesViewModel> self(this);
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
    if (stored && !stored->isEmpty() && *stored != kRoot) {
        setCurrentDirectoryId(*stored);
        m_restoringLastDirectory = true;
    }
}

void FilesViewModel::saveLastDirectory()
{
    if (!m_env || !m_remembersLastDirectory || m_starredOnly || m_historyKind)
        return;
    defaults()->set(userScopedKey(QStringLiteral("lastDirectory_")), m_currentDirectoryId);
}

QCoro::Task<void> FilesViewModel::recoverFromGoneDirectory(QString directoryId)
{
    invalidate(directoryId);
    m_restoringLastDirectory = false;
    setCurrentDirectoryId(kRoot);
    saveLastDirectory();
    applyRememberedSort(kRoot);
    selectNothing();
    co_await reload(false);
}

// ---- upload intake

void FilesViewModel::uploadLocalItems(const QList<QUrl> &urls, std::optional<QString> directoryId)
{
    const QString target = directoryId.value_or(m_currentDirectoryId);
    QList<QUrl> files;
    QList<QUrl> folders;
    qint64 unresolvable = 0;
    for (const auto &url : urls) {
        // A symbolic link stands for what it points to; a link to nothing is skipped.
        const QFileInfo info(url.toLocalFile());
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
        startTask([this, folder, target]() -> QCoro::Task<void> { co_await uploadFolder(folder, target); });
    }
    if (unresolvable > 0)
        showToast(czk::AppLanguageBundle::localizedFormat(QStringLiteral("已跳过 %lld 个无效的符号链接"), unresolvable),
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
    const QString parent = m_currentDirectoryId;
    QString created;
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
    co_await refresh({item.parentId});
    if (!self)
        co_return;
    platform::NotificationCenter::defaultCenter().post(AppNotification::fileDidRename,
                                                       {{AppNotification::kDirIdKey, item.parentId}}, this);
}

} // namespace quorvel
