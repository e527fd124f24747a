/*
 * Sends edits of cloud items to the file service through the host's changeFiles and, after a
 * success, patches the affected rows in place or has the host list the folder again. Rating, cover
 * display and play-duration changes first take a turn for their item ids, so that overlapping
 * requests go out in order; the other edits do not wait. A refresh can outlive this object, so
 * code that needs members after one holds a QPointer and checks it. Switching covers on also
 * starts a detached series of background re-reads, which a cancel token ends.
 */
#include "Quorvel/features/files/model/FilesItemEdits.h"

#include "CoreZarnKit/fileops/FileService.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/foundation/ui/AppEvents.h"
#include "platform/async/Clock.h"
#include "platform/log/LogCaught.h"

#include <QPointer>

namespace quorvel {

namespace {
// Keeps the order of first appearance and skips items without a parent id: parents 5, 7, 5 and an
// empty one give 5, 7.
QStringList distinctParents(const QList<czk::FileItem> &items)
{
    QStringList parents;
    for (const auto &item : items) {
        if (!item.parentId.isEmpty() && !parents.contains(item.parentId))
            parents.append(item.parentId);
    }
    return parents;
}
} // namespace


FilesItemEdits::FilesItemEdits(FilesPaneHost &pane, FilesItemEditsHost &host, std::shared_ptr<czk::FileService> service,
                               platform::CancelToken lifetime, QObject *parent)
    : QObject(parent), m_pane(pane), m_host(host), m_service(std::move(service)), m_lifetime(std::move(lifetime))
{
}

FilesItemEdits::~FilesItemEdits()
{
    // Ends the pending cover re-reads even when the lifetime token itself has not been cancelled.
    m_coverRefreshTask.cancel();
}

// ---- copy, star, pin, rating, remark, hide

QCoro::Task<void> FilesItemEdits::copyItems(QList<czk::FileItem> items, QString targetId)
{
    // Capturing items and targetId by reference works because both are by-value parameters in this
    // coroutine's frame, which stays suspended until changeFiles has finished.
    if (!co_await m_host.changeFiles(
            [&](czk::FileService &service) { return service.copy(idsOf(items), targetId); },
            std::nullopt))
        co_return;
    // Copies take up storage, so views of the used space are told; a pane may have no event hub.
    if (AppEvents *events = m_pane.appEvents())
        emit events->spaceUsageChanged();
    m_host.setSelection({});
    // The target is usually not the shown folder, so it has to be named for its cached pages to be
    // dropped as well.
    co_await m_host.refresh({targetId});
}

// Takes the items by value because their parent ids are needed after the wait for the service. A
// failed change leaves the listing as it is.
QCoro::Task<void> FilesItemEdits::changeThenRefreshParents(QList<czk::FileItem> items, FileChange change)
{
    if (!co_await m_host.changeFiles(std::move(change), std::nullopt))
        co_return;
    co_await m_host.refresh(distinctParents(items));
}

QCoro::Task<void> FilesItemEdits::setStarred(QList<czk::FileItem> items, bool starred)
{
    // The ids are taken out before items is moved into the call, and the lambda owns its copy of
    // them.
    const QStringList ids = idsOf(items);
    co_await changeThenRefreshParents(std::move(items), [ids, starred](czk::FileService &service) {
        return service.setStarred(ids, starred);
    });
}

QCoro::Task<void> FilesItemEdits::setPinned(QList<czk::FileItem> items, bool pinned)
{
    const QStringList ids = idsOf(items);
    co_await changeThenRefreshParents(std::move(items), [ids, pinned](czk::FileService &service) {
        return service.setTop(ids, pinned);
    });
}

void FilesItemEdits::applyStarredLocally(const QString &id, bool isStarred)
{
    for (const auto &item : m_host.items()) {
        if (item.id == id) {
            // Updating may alter the list this loop walks through, so the loop ends right here.
            m_host.updateItemEverywhere(item, [isStarred](czk::FileItem &changed) { changed.isStarred = isStarred; });
            return;
        }
    }
}

QCoro::Task<void> FilesItemEdits::setScore(qint64 score, czk::FileItem item)
{
    // The turn is taken before the first wait, so two ratings given in quick succession are queued
    // in the order of the calls. When the turn cannot be reached, nothing is sent.
    auto turn = m_turns.take({item.id});
    if (!co_await m_turns.reach(turn))
        co_return;
    const bool changed = co_await m_host.changeFiles(
        [&](czk::FileService &service) { return service.setScore(item.id, score); }, std::nullopt);
    // Given back as soon as the service has answered, on success and on failure, so that the next
    // change of this item need not wait for the row update.
    turn.reset();
    if (!changed)
        co_return;
    m_host.updateItemEverywhere(item, [score](czk::FileItem &changed) { changed.score = score; });
    announceRowChanged(item);
}

QCoro::Task<void> FilesItemEdits::setRemark(QString text, czk::FileItem item)
{
    if (!co_await m_host.changeFiles(
            [&](czk::FileService &service) { return service.setDescription(item.id, text); },
            std::nullopt))
        co_return;
    // A remark of nothing but blanks is sent as typed, yet the row is marked as having none.
    const bool hasRemark = !text.trimmed().isEmpty();
    m_host.updateItemEverywhere(item, [hasRemark](czk::FileItem &changed) { changed.hasRemark = hasRemark; });
    announceRowChanged(item);
}

// The row changed in place here; the other panes on its folder list it again to show it.
void FilesItemEdits::announceRowChanged(const czk::FileItem &item)
{
    // An item that carries no parent id is taken to lie in the folder the pane shows.
    m_pane.announceFolderContentsChanged({item.parentId.isEmpty() ? m_pane.currentDirectoryId() : item.parentId});
}

QCoro::Task<QString> FilesItemEdits::loadRemark(czk::FileItem item)
{
    if (!m_service)
        co_return QString();
    // The local copy keeps the service alive across the waits even if this object goes away.
    auto service = m_service;
    // The properties are asked first, and their text is returned even when it is empty. The
    // separate description request is made only when the properties request throws.
    try {
        const czk::FileProperties properties = co_await service->fetchProperties(item.id, item.isFolder);
        co_return properties.desc;
    } catch (...) {
        platform::logCaught("FilesItemEdits：读取备注所需的属性");
    }
    try {
        co_return co_await service->fetchDescription(item.id);
    } catch (...) {
        platform::logCaught("FilesItemEdits：读取描述");
    }
    co_return QString();
}

QCoro::Task<void> FilesItemEdits::setHidden(QList<czk::FileItem> items, bool hidden)
{
    if (!co_await m_host.changeFiles(
            [&](czk::FileService &service) { return service.setHidden(idsOf(items), hidden); },
            QStringLiteral("操作失败：")))
        co_return;
    // The toast goes through m_pane, which may be gone once the refresh returns.
    QPointer<FilesItemEdits> self(this);
    co_await m_host.refresh({});
    if (!self)
        co_return;
    UiText text = UiText::key(hidden ? QStringLiteral("已加密隐藏") : QStringLiteral("已取消加密"));
    // The count is added from two items on: hiding three appends （共3个）, hiding one appends
    // nothing.
    if (items.size() >= 2)
        text = text.followedBy(UiText::format(QStringLiteral("（共%lld个）"), qint64(items.size())));
    m_pane.showToast(std::move(text), false);
}

// ---- covers and play durations

QCoro::Task<void> FilesItemEdits::setCover(QString coverFileId, czk::FileItem folder)
{
    if (!co_await m_host.changeFiles(
            [&](czk::FileService &service) { return service.setCover(folder.id, coverFileId); },
            QStringLiteral("设置封面失败：")))
        co_return;
    QPointer<FilesItemEdits> self(this);
    co_await m_host.refresh({});
    if (self)
        m_pane.showToast(UiText::key(QStringLiteral("封面已更新")), false);
}

QCoro::Task<void> FilesItemEdits::setCoverDisplay(QList<czk::FileItem> items, bool on)
{
    // changeFiles reports no more than success, so the lambda writes the service's answer into
    // this local for the toast below.
    czk::CoverDisplayResult result;
    auto turn = m_turns.take(idsOf(items));
    if (!co_await m_turns.reach(turn))
        co_return;
    const bool changed = co_await m_host.changeFiles(
        [&](czk::FileService &service) -> QCoro::Task<void> {
            result = co_await service.setCoverDisplay(idsOf(items), on);
        },
        QString());
    turn.reset();
    if (!changed)
        co_return;
    QPointer<FilesItemEdits> self(this);
    co_await m_host.refresh({});
    if (!self)
        co_return;
    // A positive affected count means covers are still being extracted, so re-reads are scheduled.
    // With zero there is nothing to wait for, and switching off needs no re-read beyond the
    // refresh above.
    if (!on) {
        m_pane.showToast(UiText::key(QStringLiteral("已关闭封面")), false);
    } else if (result.affected > 0) {
        m_pane.showToast(UiText::format(
                             QStringLiteral("已开启封面（%lld 个媒体文件），封面提取中…"), qint64(result.affected)),
                         false);
        scheduleCoverRefresh();
    } else {
        m_pane.showToast(UiText::key(QStringLiteral("已开启封面")), false);
    }
}

void FilesItemEdits::scheduleCoverRefresh()
{
    // A new request replaces the running series, so two series never re-read the folder side by
    // side.
    m_coverRefreshTask.cancel();
    m_coverRefreshTask = m_lifetime.child();
    QPointer<FilesItemEdits> self(this);
    // The lambda captures nothing and gets its state as parameters: the closure is destroyed at
    // the end of this statement, while parameters are kept in the coroutine frame.
    auto task = [](QPointer<FilesItemEdits> self, std::shared_ptr<platform::Clock> clock,
                   platform::CancelToken token) -> QCoro::Task<void> {
        // The service extracts covers in the background; these re-reads pick them up.
        for (const double wait : {1.5, 2.5, 4.0, 6.0}) {
            // Each wait starts after the previous re-read has finished, so the reads begin at
            // least 1.5, 4, 8 and 14 seconds after scheduling.
            try {
                co_await clock->sleep(wait, token);
            } catch (...) {
                platform::logCaught("FilesItemEdits：等待重新读取封面");
                co_return;
            }
            if (token.isCancelled())
                co_return;
            if (self)
                co_await self->m_host.refreshInBackground();
        }
    }(self, m_pane.clock(), m_coverRefreshTask);
    // A QCoro task starts at once and runs on after its handle is dropped, so the loop continues
    // when this method has returned.
    Q_UNUSED(task);
}

QCoro::Task<void> FilesItemEdits::setShowsPlayDuration(bool show, czk::FileItem folder)
{
    auto turn = m_turns.take({folder.id});
    if (!co_await m_turns.reach(turn))
        co_return;
    const bool changed = co_await m_host.changeFiles(
        [&](czk::FileService &service) { return service.setShowPlayLength(folder.id, show); },
        QStringLiteral("操作失败："));
    turn.reset();
    if (!changed)
        co_return;
    // The row is patched without a new listing; the host is told separately because the setting
    // also concerns the folder when it is the one being shown.
    m_host.updateItemEverywhere(folder, [show](czk::FileItem &item) { item.showsPlayDuration = show; });
    m_host.playDurationShownDidChange(folder.id, show);
    m_pane.showToast(UiText::key(show ? QStringLiteral("已显示视频时长")
                                                            : QStringLiteral("已取消显示时长")),
                     false);
}

} // namespace quorvel
