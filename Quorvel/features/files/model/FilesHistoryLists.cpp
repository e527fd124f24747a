/*
 * Loads the pages of an upload or receive history, finds the folder names its rows need, and
 * deletes records. It works directly on the pane's parts: the listing, sorting, search and names.
 * Clearing reads the whole history through `fetchPage` first, deletes the source files if asked,
 * then the records, and reloads the pane at the end. Since the pane can close during any await,
 * the code holds a guarded pointer to it and its own share of the file service.
 */
#include "Quorvel/features/files/model/FilesHistoryLists.h"

#include "CoreZarnKit/fileops/FileService.h"
#include "CoreZarnKit/files/FileListCache.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/features/files/model/FilesViewModel.h"
#include "platform/log/LogCaught.h"

namespace quorvel {

namespace {
const QString kRoot = QStringLiteral("0");
} // namespace

QCoro::Task<HistoryPage> FilesHistoryLists::fetchPage(qint64 offset)
{
    FilesViewModel &pane = m_pane;
    if (!pane.m_historyKind || !pane.m_fileService)
        co_return HistoryPage{};
    const qint64 size = pane.m_listing->usesPagedLists() ? pane.m_listing->configuredPageSize() : kScrollPageSize;
    QPointer<FilesViewModel> self(&pane);
    auto service = pane.m_fileService;
    // Kind and filter are read once, so all requests for one page ask for the same list even if
    // the pane's settings change in between.
    const bool received = *pane.m_historyKind == FilesViewModel::HistoryKind::receive;
    const czk::FileTypeFilter filter = pane.m_sorting->typeFilter();
    const platform::CancelToken lifetime = pane.m_lifetime;
    // A page of the pager (200 by default) takes several requests: the service answers at most
    // kHistoryRequestLimit records each.
    HistoryPage result;
    qint64 fetched = 0;
    while (fetched < size) {
        // The last request asks only for the rest. If the limit were 150, a page of 200 would be
        // asked for as 150 and then 50.
        const qint64 ask = std::min(czk::FileService::kHistoryRequestLimit, size - fetched);
        const czk::FilePage page = received
                                       ? co_await service->listReceivedFiles(offset + fetched, ask, filter, lifetime)
                                       : co_await service->listUploadHistory(offset + fetched, ask, filter, lifetime);
        if (!self)
            co_return HistoryPage{};
        result.items.append(this->filter(page.items));
        result.totalCount = page.totalCount;
        // Counts the records as they arrived, before the filter drops folders, so the next request
        // starts right after the last record received.
        fetched += page.items.size();
        // Ends on a short answer or at the total: with offset 200, 30 records fetched and a total
        // of 230, no further request is made. An empty answer is always short, so the loop cannot
        // spin.
        if (page.items.size() < ask || offset + fetched >= page.totalCount)
            break;
    }
    co_return result;
}

QList<czk::FileItem> FilesHistoryLists::filter(const QList<czk::FileItem> &items) const
{
    // With a type chosen, folders are dropped from what the service answered; without one the list
    // passes unchanged.
    if (m_pane.m_sorting->typeFilter() == czk::FileTypeFilter::all)
        return items;
    QList<czk::FileItem> files;
    for (const auto &item : items) {
        if (!item.isFolder)
            files.append(item);
    }
    return files;
}

void FilesHistoryLists::resolveParentNames()
{
    FilesViewModel &pane = m_pane;
    if (!pane.m_historyKind || !pane.m_fileService)
        return;
    // A plain receive list looks up no folder names; search results in it do.
    if (*pane.m_historyKind == FilesViewModel::HistoryKind::receive && !pane.m_search->isSearchResult())
        return;
    const QSet<QString> missing = pane.m_folderNames->missing(pane.items());
    if (missing.isEmpty())
        return;
    // Guards the names object itself, as the task may start after the pane has dropped it.
    QPointer<FilesFolderNames> names(pane.m_folderNames.get());
    pane.startTask([names, missing]() -> QCoro::Task<void> {
        if (names)
            co_await names->fetch(missing);
    });
}

void FilesHistoryLists::returnToList()
{
    FilesViewModel &pane = m_pane;
    if (!pane.m_historyKind)
        return;
    pane.setHistoryReturnPending(false);
    pane.m_listing->setCurrentDirectoryId(kRoot);
    pane.setSelection({});
    pane.setIsHistoryList(true);
    pane.m_sorting->setExtFilter(QString());
    // Comes last, so that the reload runs with the root, the history flag and the cleared
    // extension filter already in place.
    pane.m_listing->startReloadTask();
}

QString FilesHistoryLists::emptyText(bool isReceive)
{
    return czk::AppLanguageBundle::localized(isReceive ? QStringLiteral("还没有接收记录") : QStringLiteral("还没有上传记录"));
}

// ---- deleting records

void FilesHistoryLists::deleteRecords(const QList<czk::FileItem> &items)
{
    FilesViewModel &pane = m_pane;
    QStringList recordIds;
    // Items without a record id are skipped; if none has one, no request is made.
    for (const auto &item : items) {
        if (item.historyId)
            recordIds.append(*item.historyId);
    }
    if (recordIds.isEmpty() || !pane.m_fileService)
        return;
    pane.startTask([panePtr = &pane, recordIds]() -> QCoro::Task<void> {
        FilesViewModel &pane = *panePtr;
        if (!co_await pane.changeFiles([&](czk::FileService &service) { return service.deleteHistory(recordIds); },
                                       QStringLiteral("操作失败：")))
            co_return;
        // Enough to take the pointer here: `changeFiles` answers true only while the pane exists.
        // The reload below is the next point where it can go away.
        QPointer<FilesViewModel> self(&pane);
        pane.setSelection({});
        co_await pane.reload(false);
        // The number is that of the records sent for deletion, which can be lower than the number
        // of items passed in.
        if (self)
            pane.showToast(UiText::format(QStringLiteral("已删除 %lld 条记录"), qint64(recordIds.size())), false);
    });
}

QCoro::Task<void> FilesHistoryLists::clear(bool deletingSourceFiles)
{
    FilesViewModel &pane = m_pane;
    if (!pane.m_fileService)
        co_return;
    QPointer<FilesViewModel> self(&pane);
    // The local share keeps the service alive, so a record deletion under way can go on after the
    // pane has closed.
    auto service = pane.m_fileService;
    pane.m_listing->setLoading(true);
    // A failure to read the records or to delete them stops the clearing and is shown.
    std::exception_ptr failure;
    bool cleared = false;
    try {
        QList<czk::FileItem> collected;
        qint64 offset = 0;
        for (;;) {
            const HistoryPage page = co_await fetchPage(offset);
            if (!self)
                co_return;
            collected.append(page.items);
            offset += page.items.size();
            if (page.items.isEmpty() || collected.size() >= page.totalCount)
                break;
        }
        if (collected.isEmpty()) {
            pane.showToast(UiText::key(QStringLiteral("没有记录")), false);
        } else {
            if (deletingSourceFiles) {
                // A delete call takes the files of one folder, so ids are grouped by parent: files
                // a and b in folder 7 and c in folder 9 make two calls.
                QMap<QString, QStringList> byParent;
                for (const auto &item : collected)
                    byParent[item.parentId].append(item.id);
                for (auto it = byParent.cbegin(); it != byParent.cend(); ++it) {
                    try {
                        co_await service->deleteFiles(it.value(), it.key(), false);
                    } catch (...) {
                        platform::logCaught("FilesHistoryLists：删除文件夹中的文件");
                        // The clearing goes on; the folder's pages are dropped all the same.
                    }
                    if (!self)
                        co_return;
                    pane.m_listing->invalidate(it.key());
                }
            }
            QStringList recordIds;
            for (const auto &item : collected) {
                if (item.historyId)
                    recordIds.append(*item.historyId);
            }
            // `mid` stops at the end of the list, so the last batch may be smaller: five ids in
            // batches of two go out as 2, 2 and 1. A batch that fails ends the loop, while the
            // earlier ones stay deleted.
            for (qsizetype start = 0; start < recordIds.size(); start += kDeleteBatch)
                co_await service->deleteHistory(recordIds.mid(start, kDeleteBatch));
            // Reached only when every batch went through. An empty history and a failure both
            // leave it false, which skips the reload and the closing message.
            cleared = true;
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // The calls above can also throw after the pane has closed, so this check must precede showing
    // the failure.
    if (!self)
        co_return;
    if (failure)
        pane.showPrefixedError(QStringLiteral("操作失败："), failure);
    // This early way out has to end the loading state itself, as the reload path does in its last
    // line.
    if (!cleared) {
        pane.m_listing->setLoading(false);
        co_return;
    }
    pane.setSelection({});
    co_await pane.reload(false);
    if (!self)
        co_return;
    pane.showToast(UiText::key(deletingSourceFiles ? QStringLiteral("已清空历史记录并删除源文件")
                                                   : QStringLiteral("已清空历史记录")),
                   false);
    pane.m_listing->setLoading(false);
}

} // namespace quorvel
