// The upload and receive history lists: their pages, the names of the records' folders, the
// way back from a folder opened out of them, and deleting and clearing their records.
#include "Quorvel/files/model/FilesViewModel.h"

#include "CoreZarnKit/files/FileListCache.h"
#include "CoreZarnKit/fileops/FileService.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/app/AppEnvironment.h"
#include "platform/defaults/UserDefaults.h"

namespace quorvel {

namespace {
const QString kRoot = QStringLiteral("0");
// The page of a history list in scroll mode.
constexpr qint64 kHistoryScrollPageSize = 100;
// Records deleted by one request when a history list is cleared.
constexpr qint64 kHistoryDeleteBatch = 200;
} // namespace

QCoro::Task<FilesViewModel::HistoryPage> FilesViewModel::fetchHistoryPage(qint64 offset)
{
    if (!m_historyKind || !m_fileService)
        co_return HistoryPage{};
    // The pager's configured size or the scroll mode's 100; it counts records asked of the
    // service, not rows that survive the filter.
    const qint64 size = usesPagedLists() ? configuredPageSize() : kHistoryScrollPageSize;
    QPointer<FilesViewModel> self(this);
    auto service = m_fileService;
    const bool received = *m_historyKind == HistoryKind::receive;
    // Read once, so that the requests making up one page agree on the filter even if the user
    // changes it in between. The service and token are likewise local copies, usable while the
    // pane's own members may be gone.
    const czk::FileTypeFilter filter = m_sorting->typeFilter();
    const platform::CancelToken lifetime = m_lifetime;
    // A page of the pager (200 by default) takes several requests: the service answers at most
    // kHistoryRequestLimit records each.
    HistoryPage result;
    qint64 fetched = 0;
    while (fetched < size) {
        // The last request asks only for the rest. If the limit were 100, a size of 250 would be
        // asked as 100, 100 and 50.
        const qint64 ask = std::min(czk::FileService::kHistoryRequestLimit, size - fetched);
        const czk::FilePage page = received
                                       ? co_await service->listReceivedFiles(offset + fetched, ask, filter, lifetime)
                                       : co_await service->listUploadHistory(offset + fetched, ask, filter, lifetime);
        if (!self)
            co_return HistoryPage{};
        result.items.append(filterHistoryItems(page.items));
        result.totalCount = page.totalCount;
        // Counts the records received, before filtering, because offsets address the service's
        // list. The result can therefore hold fewer than size rows.
        fetched += page.items.size();
        // A short answer means the list has ended. This also stops the loop on an empty answer,
        // which would otherwise leave fetched unchanged and repeat the same request.
        if (page.items.size() < ask || offset + fetched >= page.totalCount)
            break;
    }
    co_return result;
}

QList<czk::FileItem> FilesViewModel::filterHistoryItems(const QList<czk::FileItem> &items) const
{
    // Without a type filter the records pass unchanged; with one, folder rows are dropped here and
    // the files kept.
    if (m_sorting->typeFilter() == czk::FileTypeFilter::all)
        return items;
    QList<czk::FileItem> files;
    for (const auto &item : items) {
        if (!item.isFolder)
            files.append(item);
    }
    return files;
}

void FilesViewModel::resolveHistoryParentNames()
{
    if (!m_historyKind || !m_fileService)
        return;
    // The plain receive list goes without folder names; a search result opened in such a pane does
    // get them.
    if (*m_historyKind == HistoryKind::receive && !m_search->isSearchResult())
        return;
    const QSet<QString> missing = m_folderNames->missing(m_items);
    if (missing.isEmpty())
        return;
    QPointer<FilesFolderNames> names(m_folderNames.get());
    // The task holds a guarded pointer to the names object rather than to the pane, so it does
    // nothing if that object is destroyed before the task starts.
    startTask([names, missing]() -> QCoro::Task<void> {
        if (names)
            co_await names->fetch(missing);
    });
}

void FilesViewModel::returnToHistoryList()
{
    if (!m_historyKind)
        return;
    // The pending return is used up first; then folder, selection and extension filter are reset,
    // so the reload at the end starts from the history list's own state and not from the folder
    // that was open.
    setHistoryReturnPending(false);
    setCurrentDirectoryId(kRoot);
    setSelection({});
    setIsHistoryList(true);
    m_sorting->setExtFilter(QString());
    startReloadTask();
}

QString FilesViewModel::historyEmptyText(bool isReceive)
{
    return czk::AppLanguageBundle::localized(isReceive ? QStringLiteral("还没有接收记录") : QStringLiteral("还没有上传记录"));
}

// ---- deleting records

void FilesViewModel::deleteHistoryRecords(const QList<czk::FileItem> &items)
{
    QStringList recordIds;
    for (const auto &item : items) {
        // Deletion goes by record id, so rows without one are left out; if none has one, no
        // request is made.
        if (item.historyId)
            recordIds.append(*item.historyId);
    }
    if (recordIds.isEmpty() || !m_fileService)
        return;
    startTask([this, recordIds]() -> QCoro::Task<void> {
        // A false result leaves the selection and the list untouched, so the user can try again
        // with the same rows.
        if (!co_await changeFiles([&](czk::FileService &service) { return service.deleteHistory(recordIds); },
                                  QStringLiteral("操作失败：")))
            co_return;
        QPointer<FilesViewModel> self(this);
        setSelection({});
        co_await reload(false);
        if (self)
            showToast(UiText::format(QStringLiteral("已删除 %lld 条记录"), qint64(recordIds.size())),
                      false);
    });
}

// Collects the records before deleting any, since deleting in between would shift the offsets of
// the pages still to be read. Source files go next, while the collected items still give their ids
// and parents, and the records themselves last.
QCoro::Task<void> FilesViewModel::clearHistory(bool deletingSourceFiles)
{
    if (!m_fileService)
        co_return;
    QPointer<FilesViewModel> self(this);
    auto service = m_fileService;
    setLoading(true);
    // A failure to read the records or to delete them stops the clearing and is shown.
    std::exception_ptr failure;
    // Stays false both when there was nothing to clear and when a step threw; in either case the
    // list is not reloaded and no success message appears.
    bool cleared = false;
    try {
        QList<czk::FileItem> collected;
        qint64 offset = 0;
        for (;;) {
            const HistoryPage page = co_await fetchHistoryPage(offset);
            // Checked after each page, as the pane can be closed during a long read; nothing has
            // been deleted by then.
            if (!self)
                co_return;
            collected.append(page.items);
            offset += page.items.size();
            if (page.items.isEmpty() || collected.size() >= page.totalCount)
                break;
        }
        if (collected.isEmpty()) {
            showToast(UiText::key(QStringLiteral("没有记录")), false);
        } else {
            if (deletingSourceFiles) {
                // deleteFiles() takes one parent folder per call, so the ids are grouped first.
                // Items a and b in folder 5 and c in folder 7 make two calls.
                QMap<QString, QStringList> byParent;
                for (const auto &item : collected)
                    byParent[item.parentId].append(item.id);
                for (auto it = byParent.cbegin(); it != byParent.cend(); ++it) {
                    try {
                        co_await service->deleteFiles(it.value(), it.key(), false);
                    } catch (...) {
                        // The clearing goes on; the folder's pages are dropped all the same.
                    }
                    if (!self)
                        co_return;
                    invalidate(it.key());
                }
            }
            QStringList recordIds;
            for (const auto &item : collected) {
                if (item.historyId)
                    recordIds.append(*item.historyId);
            }
            // mid() cuts the last batch to what is left: 450 ids go out as 200, 200 and 50. A
            // throwing batch skips the remaining ones.
            for (qsizetype start = 0; start < recordIds.size(); start += kHistoryDeleteBatch)
                co_await service->deleteHistory(recordIds.mid(start, kHistoryDeleteBatch));
            cleared = true;
        }
    } catch (...) {
        // Kept for later, because showing it needs the pane, and whether that still exists is
        // checked just below.
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure)
        showOperationError(failure);
    // The loading flag raised at the start is lowered here, or after the reload on the success
    // path.
    if (!cleared) {
        setLoading(false);
        co_return;
    }
    setSelection({});
    co_await reload(false);
    if (!self)
        co_return;
    showToast(UiText::key(deletingSourceFiles ? QStringLiteral("已清空历史记录并删除源文件")
                                                                    : QStringLiteral("已清空历史记录")),
              false);
    setLoading(false);
}

void FilesViewModel::showOperationError(const std::exception_ptr &error)
{
    showPrefixedError(QStringLiteral("操作失败："), error);
}

} // namespace quorvel
