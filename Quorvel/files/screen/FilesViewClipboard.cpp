// FilesView: cut, copy and paste of cloud files through the application's clipboard, and the
// paste of files copied in the file manager as uploads. The desktop clipboard is only read:
// its change count tells whether something newer than our cut or copy was put there.
#include "Quorvel/files/screen/FilesView.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/app/AppEnvironment.h"
#include "Quorvel/app/PasteboardChangeCounter.h"
#include "Quorvel/files/drops/LocalFileUris.h"
#include "Quorvel/files/model/FilesViewModel.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>

namespace quorvel {

using czk::AppLanguageBundle;

namespace {

const QMimeData *clipboardData(const std::function<const QMimeData *()> &source)
{
    // A source that is set decides alone, even when it returns null; pasteLocalFiles accepts null
    // as no data. The system clipboard keeps ownership of its data, so the pointer is used at once
    // and not stored.
    if (source)
        return source();
    QClipboard *clipboard = QGuiApplication::clipboard();
    return clipboard ? clipboard->mimeData() : nullptr;
}

qint64 clipboardCount(const std::function<qint64()> &source)
{
    // Copy and paste must both count through here, as paste compares the two numbers with each
    // other.
    return source ? source() : PasteboardChangeCounter::general().changeCount();
}

} // namespace

void FilesView::connectClipboardAndDrops()
{
    // Unique connections let this method run more than once without doubling the signals. The
    // environment's connection is dropped and made anew instead, since the model may have another
    // environment by then.
    connect(this, &FilesView::dropStateChanged, this, &FilesView::dropOverlayChanged, Qt::UniqueConnection);
    connect(this, &FilesView::chromeChanged, this, &FilesView::dropOverlayChanged, Qt::UniqueConnection);
    disconnect(m_clipboardConnection);
    AppEnvironment *env = m_model ? m_model->env() : nullptr;
    if (!env)
        return;
    // Cut marks show in every pane: the rows are built again.
    m_clipboardConnection = connect(env, &AppEnvironment::filesClipboardChanged, this, &FilesView::bodySettingsChanged);
    // Counting starts before the first cut or copy, so that later changes are seen.
    if (!systemClipboardChangeCount)
        PasteboardChangeCounter::general();
}

void FilesView::copySelection(bool cut)
{
    AppEnvironment *env = m_model ? m_model->env() : nullptr;
    if (!env)
        return;
    const QList<czk::FileItem> selected = m_model->selectedItems();
    if (selected.isEmpty())
        return;
    // The set stays empty for a copy, so no item is passed on as cut.
    QSet<QString> cutIds;
    if (cut)
        for (const czk::FileItem &item : selected)
            cutIds.insert(item.id);
    // The present change count is stored with the files, and paste uses it to see whether the
    // desktop clipboard is newer. The selection is copied, not moved, because the toast still
    // needs its size.
    env->setFilesClipboard(FilesClipboardContent{selected, m_model->currentDirectoryId(), cut,
                                                 clipboardCount(systemClipboardChangeCount)},
                           std::move(cutIds));
    const QString text = cut ? QStringLiteral("已剪切 %lld 个文件，⌘V 移动到目标目录")
                             : QStringLiteral("已复制 %lld 个文件，⌘V 粘贴到目标目录");
    m_model->showToast(AppLanguageBundle::localizedFormat(text, qint64(selected.size())), false);
}

void FilesView::paste(bool asMove)
{
    AppEnvironment *env = m_model ? m_model->env() : nullptr;
    if (!env || m_model->isSearchResult() || m_model->isHistoryList())
        return;
    const std::optional<FilesClipboardContent> content = env->filesClipboard();
    // Files copied here at count 7 are used while the count is 7. Once another program copies
    // something and it becomes 8, local files go first; if the clipboard holds none, say just
    // text, the cloud files are pasted after all.
    if (!content || content->pasteboardChangeCount < clipboardCount(systemClipboardChangeCount)) {
        if (pasteLocalFiles(clipboardData(systemClipboardData)))
            return;
    }
    if (!content || content->items.isEmpty())
        return;
    const QString target = m_model->currentDirectoryId();
    // This check comes before both branches, so neither a move nor a copy runs within one
    // directory.
    if (content->sourceDirectoryId == target) {
        m_model->showToast(AppLanguageBundle::localized(QStringLiteral("目标目录与来源相同")), true);
        return;
    }
    // A move empties the clipboard, so a second paste cannot move the same items again. Copied
    // files stay and can be pasted into further directories, unless asMove turns the paste into a
    // move.
    if (content->isCut || asMove) {
        m_model->moveItems(content->items, target);
        env->setFilesClipboard(std::nullopt, {});
        return;
    }
    auto task = m_model->copyItems(content->items, target);
    Q_UNUSED(task);
    m_model->showToast(AppLanguageBundle::localizedFormat(QStringLiteral("已复制 %lld 个文件到当前目录"),
                                                          qint64(content->items.size())),
                       false);
}

bool FilesView::pasteLocalFiles(const QMimeData *data)
{
    const QString type = QString::fromLatin1(LocalFileUris::kMimeType);
    // False means that there are no local files to paste, and paste then goes on to the cloud
    // files. True is returned as soon as local files are listed, even if none exists any more: the
    // user gets a message instead of an older cloud copy.
    if (!m_model || !data || !data->hasFormat(type))
        return false;
    const QList<QUrl> listed = LocalFileUris::localFiles(data->data(type));
    if (listed.isEmpty())
        return false;
    // Of three listed files with one deleted, the other two are uploaded without a message; the
    // toast is for the case where none is left.
    QList<QUrl> existing;
    for (const QUrl &url : listed)
        if (QFileInfo::exists(url.toLocalFile()))
            existing << url;
    if (existing.isEmpty())
        m_model->showToast(AppLanguageBundle::localized(QStringLiteral("剪贴板中的文件已不存在")), true);
    else
        m_model->uploadLocalItems(existing);
    return true;
}

} // namespace quorvel
