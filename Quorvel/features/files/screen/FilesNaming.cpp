// FilesNaming: rename, batch-rename and delete requests, the naming dialogs and the confirmation
// of a large move, the delete and history-clear confirmations, and the hidden-mode screens.
#include "Quorvel/features/files/screen/FilesNaming.h"

#include "CoreZarnKit/fileops/FileService.h"
#include "CoreZarnKit/files/FileNameRule.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/features/files/model/FilesViewModel.h"
#include "Quorvel/foundation/ui/Destinations.h"
#include "Quorvel/foundation/ui/SheetHost.h"
#include "Quorvel/foundation/ui/UiLanguage.h"
#include "platform/log/LogCaught.h"

#include <QTimer>

namespace quorvel {

using czk::AppLanguageBundle;

namespace {

// The names the pane lists in the folder `parentId` (the pages it has loaded).
QSet<QString> namesBeside(const QList<czk::FileItem> &listed, const QString &parentId)
{
    // Matching on parentId keeps an item that belongs to another folder from blocking a name. A
    // name on a page not loaded yet is missing from the set, so passing the check made with it
    // does not prove the name is free.
    QSet<QString> names;
    for (const czk::FileItem &item : listed)
        if (item.parentId == parentId)
            names.insert(item.name);
    return names;
}

// Blanks and tabs off both ends; line breaks stay.
QString trimmedBlanks(const QString &text)
{
    // Two positions close in from both ends: "  a b\t" has size 6, start stops at 2 and end at 5,
    // so mid(2, 3) gives "a b". For a text of blanks alone start reaches end, the second loop does
    // not run and the result is empty.
    qsizetype start = 0;
    qsizetype end = text.size();
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (start < end && blank(text.at(start)))
        ++start;
    while (end > start && blank(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

// The answer of a check that has nobody to ask any more.
QCoro::Task<std::optional<QString>> keyTaken()
{
    // No text means no problem to show, the same answer as for an accepted key.
    co_return std::nullopt;
}

} // namespace

FilesNaming::FilesNaming(QObject *parent)
    : FilesScreenPart(parent)
{
    // The titles and messages are localized when they are read, so a new language only has to
    // announce a change for them to be read again.
    connect(&UiLanguage::shared(), &UiLanguage::languageChanged, this, &FilesNaming::changed);
}

void FilesNaming::paneDidChange(FilesViewModel *pane)
{
    if (pane) {
        // Getters such as canConfirmDelete and showsShareDeleteWarning read the pane's state live
        // and keep no copy here. Each source they read has to be relayed to changed, or the screen
        // would keep an old answer; a new getter of this kind needs its signal added.
        relay(pane->deletion(), {&FilesDeletion::pendingShareDeleteChanged, &FilesDeletion::isDeletingChanged}, this,
              &FilesNaming::changed);
        relay(pane->hiddenMode(), {&FilesHiddenMode::showChanged}, this, &FilesNaming::changed);
        relay(pane->operations(), {&FilesOperationRunner::pendingPathMoveChanged}, this, &FilesNaming::changed);
        relay(pane->hiddenMode(), {&FilesHiddenMode::needEnterPasswordChanged}, this,
              &FilesNaming::hiddenModePromptDidChange);
    }
    // Runs without a pane too, so that a prompt opened for the former pane goes away. It reads
    // m_pane rather than the argument, so m_pane must already hold the new pane when this hook is
    // called.
    hiddenModePromptDidChange();
}

// ---- requests

void FilesNaming::beginRename(const czk::FileItem &item)
{
    m_renameTarget = item;
    m_namingProblem.clear();
    // Splits at the last dot so that only the base is edited and confirmRename puts the suffix
    // back: "a.tar.gz" gives "a.tar" and ".gz". A name without a dot (-1) or with its only dot in
    // front (0, as in ".env") stays whole, and so does a folder such as "v1.2".
    const qsizetype dot = item.name.lastIndexOf(u'.');
    if (item.isFolder || dot <= 0) {
        m_renameText = item.name;
        m_renameSuffix.clear();
    } else {
        m_renameText = item.name.left(dot);
        m_renameSuffix = item.name.mid(dot);
    }
    emit changed();
}

void FilesNaming::beginBatchRename(const QList<czk::FileItem> &items)
{
    // Exactly kBatchRenameCap items still pass. Above that nothing is cut down: the request is
    // refused as a whole and an earlier one stays as it was.
    if (items.size() > kBatchRenameCap) {
        if (m_pane)
            m_pane->showToast(UiText::format(QStringLiteral("批量重命名一次最多支持 %lld 个文件"),
                                                                  qint64(kBatchRenameCap)),
                               true);
        return;
    }
    m_batchRenameRequest = BatchRenameRequest{QUuid::createUuid(), items};
    emit changed();
}

void FilesNaming::switchRenameToBatch(const czk::FileItem &item)
{
    m_renameTarget.reset();
    emit changed();
    QTimer::singleShot(batchSwitchDelay, this, [this, item] { beginBatchRename({item}); });
}

void FilesNaming::switchRenameToBatch()
{
    if (m_renameTarget)
        switchRenameToBatch(*m_renameTarget);
}

void FilesNaming::requestDeleteSelection()
{
    if (!m_pane || m_pane->deletion()->isDeleting())
        return;
    QList<czk::FileItem> selected = m_pane->selectedItems();
    if (selected.isEmpty())
        return;
    // The two target lists lead to different confirmations: records end in the history's
    // deleteRecords, files in the deletion's deleteItems. Filling the wrong one would delete the
    // wrong kind of thing.
    if (m_pane->isHistoryList())
        setRecentRecordDeleteTargets(std::move(selected));
    else
        setDeleteTargets(std::move(selected));
}

void FilesNaming::requestHide(const QList<czk::FileItem> &items, bool toHidden)
{
    setHideConfirm(HideConfirmRequest{QUuid::createUuid(), items, toHidden});
}

// ---- naming dialogs

void FilesNaming::setShowNewFolder(bool show)
{
    // The problem text is shared with the rename dialog, so it is dropped whenever this dialog
    // opens or closes. Setting the same value again leaves a message that is on show alone.
    if (show != m_showNewFolder)
        m_namingProblem.clear();
    update(m_showNewFolder, show, &FilesNaming::changed);
}

void FilesNaming::beginNewFolder()
{
    // Emptied before the dialog is shown, so that whoever reacts to the opening does not read the
    // name typed last time.
    newFolderName.clear();
    setShowNewFolder(true);
}

QString FilesNaming::batchRenameNames() const
{
    QStringList names;
    if (m_batchRenameRequest)
        for (const czk::FileItem &item : m_batchRenameRequest->items)
            names << item.name;
    return names.join(QLatin1Char('\n'));
}

void FilesNaming::confirmNewFolder(const QString &name)
{
    // The text is kept as typed, blanks included, because the dialog stays open when the name is
    // refused; only the trimmed form is checked and created.
    newFolderName = name;
    const QString trimmed = trimmedBlanks(name);
    if (!trimmed.isEmpty() && m_pane) {
        const QString problem =
            czk::FileNameRule::messageFor(trimmed, namesBeside(m_pane->items(), m_pane->currentDirectoryId()));
        // Returning before setShowNewFolder(false) is what keeps the dialog open with its message.
        // A blank name skips both check and creation and simply closes it.
        if (!problem.isEmpty()) {
            m_namingProblem = problem;
            emit changed();
            return;
        }
        // The creation is started but not awaited: the dialog closes at once, whatever comes of
        // it.
        auto task = m_pane->createFolder(trimmed);
        Q_UNUSED(task);
    }
    setShowNewFolder(false);
}

void FilesNaming::confirmRename(const QString &text)
{
    m_renameText = text;
    const QString base = trimmedBlanks(text);
    // The suffix set aside by beginRename comes back here: for "report.pdf" the input " final "
    // gives the base "final" and the new name "final.pdf".
    const QString newName = base + m_renameSuffix;
    if (m_renameTarget && m_pane && !base.isEmpty() && newName != m_renameTarget->name) {
        QSet<QString> taken = namesBeside(m_pane->items(), m_renameTarget->parentId);
        // The item is no rival to itself. An identical new name has been filtered out above, so
        // this counts only where the rule compares more loosely than letter for letter.
        taken.remove(m_renameTarget->name);
        const QString problem = czk::FileNameRule::messageFor(newName, taken);
        if (!problem.isEmpty()) {
            m_namingProblem = problem;
            emit changed();
            return;
        }
    }
    m_namingProblem.clear();
    // Taking the item out closes the dialog and leaves a local copy for the rename. An empty base
    // or an unchanged name gets this far as well: the dialog closes and nothing is renamed.
    const std::optional<czk::FileItem> item = std::exchange(m_renameTarget, std::nullopt);
    if (item && m_pane && !base.isEmpty() && newName != item->name) {
        auto task = m_pane->rename(*item, newName);
        Q_UNUSED(task);
    }
    emit changed();
}

void FilesNaming::cancelRename()
{
    m_renameTarget.reset();
    m_namingProblem.clear();
    emit changed();
}

void FilesNaming::batchRenameFinished(qint64 count)
{
    endBatchRename(UiText::format(QStringLiteral("已成功重命名 %lld 个文件"), count));
}

void FilesNaming::batchRenameRestored(qint64 count)
{
    endBatchRename(UiText::format(QStringLiteral("已恢复 %lld 个文件的名称"), count));
}

// A batch rename that changed names: the dialog closes, the selection empties, the list reloads.
void FilesNaming::endBatchRename(UiText toast)
{
    // Comes before the pane check, so the request is cleared even when there is no pane left to
    // reload. The toast below does not wait for the refresh, which is only started.
    cancelBatchRename();
    if (!m_pane)
        return;
    m_pane->setSelection({});
    auto task = m_pane->refresh({});
    Q_UNUSED(task);
    m_pane->showToast(std::move(toast), false);
}

void FilesNaming::cancelBatchRename()
{
    // Closing the sheet answers here again: only a change is announced.
    if (!m_batchRenameRequest)
        return;
    // The sheet opened by presentBatchRename holds this token, so cancelling takes effect there
    // too when the request ends from this side.
    m_batchRenameToken.cancel();
    m_batchRenameRequest.reset();
    emit changed();
}

void FilesNaming::presentBatchRename(QQuickWindow *window)
{
    // m_batchRenameShown makes repeated calls harmless while a sheet is up. It falls back only
    // after the sheet's task has ended, not when the request is cleared.
    if (!m_batchRenameRequest || m_batchRenameShown || !window || !m_pane || !m_pane->services())
        return;
    SheetHost *host = SheetHost::of(window);
    if (!host)
        return;
    m_batchRenameShown = true;
    // Each sheet gets a token of its own, since the previous one may have been cancelled by
    // cancelBatchRename.
    m_batchRenameToken = platform::CancelToken();
    // The sheet's callbacks and the coroutine can outlive this object, so they hold a guarded
    // pointer and test it before use.
    QPointer<FilesNaming> self(this);
    auto finished = [self](qint64 count) {
        if (self)
            self->batchRenameFinished(count);
    };
    auto restored = [self](qint64 count) {
        if (self)
            self->batchRenameRestored(count);
    };
    // The lambda captures nothing on purpose. Parameters taken by value are copied into the
    // coroutine's frame, while captures would live in the closure, which is gone once this method
    // returns and the coroutine is still suspended. The destinations are passed by reference and
    // must outlive the sheet.
    auto show = [](QPointer<FilesNaming> self, Destinations &destinations, SheetHost *host, QQuickWindow *window,
                   QList<czk::FileItem> items, QSet<QString> folderNames, std::function<void(qint64)> finished,
                   std::function<void(qint64)> restored, platform::CancelToken token) -> QCoro::Task<void> {
        co_await destinations.renameInBatch(*host, window, std::move(items), std::move(folderNames),
                                            std::move(finished), std::move(restored), token);
        if (!self)
            co_return;
        // Reached however the sheet ended. If the user just dismissed it, the request is still set
        // and is cleared here; after a finished or restored rename this call finds nothing to do.
        self->m_batchRenameShown = false;
        self->cancelBatchRename();
    };
    const QList<czk::FileItem> &items = m_batchRenameRequest->items;
    // The names to avoid come from the folder of the first item alone, even if the items lie in
    // several folders.
    auto task = show(self, m_pane->services()->screen.destinations, host, window, items,
                     namesBeside(m_pane->items(), items.isEmpty() ? QString() : items.first().parentId),
                     std::move(finished), std::move(restored), m_batchRenameToken);
    Q_UNUSED(task);
}

bool FilesNaming::showsPathMoveConfirm() const
{
    return m_pane && m_pane->operations()->pendingPathMove().has_value();
}

QString FilesNaming::pathMoveMessage() const
{
    // Guards the dereferences below: without a pane or a pending move there is nothing to read.
    if (!showsPathMoveConfirm())
        return {};
    const PathMoveRequest &request = *m_pane->operations()->pendingPathMove();
    return AppLanguageBundle::localizedFormat(QStringLiteral("将移动 %lld 个文件到「%@」"), qint64(request.ids.size()),
                                              request.targetName);
}

void FilesNaming::confirmPathMove()
{
    if (!m_pane)
        return;
    // A copy, so the request stays valid whatever confirmPathMove does to the pending one. The
    // pending move is cleared in every case with a pane, including one without ids, where nothing
    // moves.
    const std::optional<PathMoveRequest> request = m_pane->operations()->pendingPathMove();
    if (request && !request->ids.isEmpty())
        m_pane->operations()->confirmPathMove(*request);
    m_pane->operations()->setPendingPathMove(std::nullopt);
}

void FilesNaming::cancelPathMove()
{
    if (m_pane)
        m_pane->operations()->setPendingPathMove(std::nullopt);
}

// ---- delete and history-clear confirmations

void FilesNaming::setDeleteTargets(QList<czk::FileItem> items)
{
    m_deleteTargets = std::move(items);
    emit changed();
}

void FilesNaming::setRecentRecordDeleteTargets(QList<czk::FileItem> items)
{
    m_recentRecordDeleteTargets = std::move(items);
    emit changed();
}

QString FilesNaming::deleteConfirmTitle() const
{
    return AppLanguageBundle::localizedFormat(QStringLiteral("删除 %lld 个项目？"), qint64(m_deleteTargets.size()));
}

bool FilesNaming::canConfirmDelete() const
{
    return m_pane && !m_pane->deletion()->isDeleting();
}

void FilesNaming::confirmDelete()
{
    // While another deletion runs, the targets are kept and the confirmation is not answered.
    if (!canConfirmDelete())
        return;
    // The second argument is false for a first attempt; confirmShareDelete repeats the call with
    // true once the user has accepted the warning about shared files. The targets are cleared only
    // after they have been handed over.
    m_pane->deletion()->deleteItems(m_deleteTargets, false);
    setDeleteTargets({});
}

bool FilesNaming::showsShareDeleteWarning() const
{
    return m_pane && m_pane->deletion()->pendingShareDelete().has_value();
}

QString FilesNaming::shareDeleteTitle() const
{
    // The warning's own message goes first; the general sentence stands in when it is empty.
    if (showsShareDeleteWarning() && !m_pane->deletion()->pendingShareDelete()->message.isEmpty())
        return m_pane->deletion()->pendingShareDelete()->message;
    return AppLanguageBundle::localized(QStringLiteral("文件内含共享文件，删除后成员将无法查看"));
}

void FilesNaming::confirmShareDelete()
{
    if (!m_pane)
        return;
    if (const std::optional<ShareDeleteWarning> warning = m_pane->deletion()->pendingShareDelete()) {
        // Cleared before the deletion is started again, because clearing afterwards would also
        // wipe a warning set by that second call. The local copy keeps the targets.
        m_pane->deletion()->setPendingShareDelete(std::nullopt);
        m_pane->deletion()->deleteItems(warning->targets, true);
    }
}

void FilesNaming::cancelShareDelete()
{
    if (m_pane)
        m_pane->deletion()->setPendingShareDelete(std::nullopt);
}

QString FilesNaming::recordDeleteTitle() const
{
    return AppLanguageBundle::localizedFormat(QStringLiteral("删除 %lld 条上传记录？"),
                                              qint64(m_recentRecordDeleteTargets.size()));
}

void FilesNaming::confirmRecordDelete()
{
    if (m_pane)
        m_pane->history()->deleteRecords(m_recentRecordDeleteTargets);
    // Runs without a pane too, so the confirmation closes in either case.
    setRecentRecordDeleteTargets({});
}

void FilesNaming::setShowClearUploadHistory(bool show)
{
    update(m_showClearUploadHistory, show, &FilesNaming::changed);
}

QString FilesNaming::clearHistoryTitle() const
{
    return AppLanguageBundle::localizedFormat(QStringLiteral("清空全部%@记录？"),
                                              historyKindText(QStringLiteral("最近接收"), QStringLiteral("最近上传")));
}

void FilesNaming::clearHistory(bool deleteSources)
{
    setShowClearUploadHistory(false);
    if (!m_pane)
        return;
    auto task = m_pane->history()->clear(deleteSources);
    Q_UNUSED(task);
}

// ---- hidden mode

void FilesNaming::loadHiddenModeState()
{
    const FilesServices *services = m_pane ? m_pane->services() : nullptr;
    if (!services)
        return;
    // Without captures for the same reason as the batch rename sheet: the frame owns its
    // parameters. The shared pointer keeps the service alive until the reply, and the guarded pane
    // may be gone by then.
    auto read = [](QPointer<FilesViewModel> pane, std::shared_ptr<czk::FileService> service) -> QCoro::Task<void> {
        try {
            const qint64 show = co_await service->fetchHiddenModeSetting();
            // Setting the value makes the pane announce it, and the relay set up in paneDidChange
            // passes that on, which updates showsHiddenModeButton.
            if (pane)
                pane->hiddenMode()->setShow(int(show));
        } catch (...) {
            platform::logCaught("FilesNaming：读取隐藏模式");
            // The pane keeps what it showed; nothing is reported.
        }
    };
    auto task = read(QPointer<FilesViewModel>(m_pane), std::make_shared<czk::FileService>(services->screen.api));
    Q_UNUSED(task);
}

void FilesNaming::hiddenModePromptDidChange()
{
    const bool wanted = m_pane && m_pane->hiddenMode()->needEnterPassword();
    // Comparing what is wanted with what exists keeps it to one prompt and makes repeated signals
    // harmless.
    if (wanted == bool(m_hiddenModePrompt))
        return;
    if (!wanted) {
        // Deletion is deferred because this can run from inside one of the prompt's own callbacks.
        // The pointer is emptied at once, so readers see no prompt from here on.
        m_hiddenModePrompt.data()->deleteLater();
        m_hiddenModePrompt = nullptr;
        emit changed();
        return;
    }
    QPointer<FilesNaming> self(this);
    m_hiddenModePrompt = new SecurityVerifyViewModel(
        {QStringLiteral("验证通过后将进入隐藏模式，加密文件重新显示"), QStringLiteral("密钥仅本地加密后用于校验，不会明文上传")},
        [self](QString key) -> QCoro::Task<std::optional<QString>> {
            return self ? self->verifyHiddenModeKey(std::move(key)) : keyTaken();
        },
        [self] {
            if (self)
                self->showKeyResetHint();
        },
        [self] {
            // Closing only lowers the pane's flag; its change signal leads back to
            // hiddenModePromptDidChange, which removes the prompt.
            if (self && self->m_pane)
                self->m_pane->hiddenMode()->setNeedEnterPassword(false);
        },
        6, this);
    emit changed();
}

QCoro::Task<std::optional<QString>> FilesNaming::verifyHiddenModeKey(QString key)
{
    // The pane that was asked is held across the wait, so the error read below belongs to it even
    // if the screen has switched panes meanwhile. No text as the answer means the key was
    // accepted; otherwise the text is what the prompt shows.
    QPointer<FilesViewModel> pane = m_pane;
    if (!pane)
        co_return std::nullopt;
    const bool accepted = co_await pane->hiddenMode()->enter(std::move(key));
    if (accepted)
        co_return std::nullopt;
    if (pane && pane->hiddenMode()->lastVerifyError() && !pane->hiddenMode()->lastVerifyError()->isEmpty())
        co_return *pane->hiddenMode()->lastVerifyError();
    co_return AppLanguageBundle::localized(QStringLiteral("安全密钥不正确"));
}

void FilesNaming::showKeyResetHint()
{
    if (m_pane)
        m_pane->showToast(UiText::key(
                               QStringLiteral("请前往 Quorvel网页版，在「设置 → 账号安全」中重置安全密钥。")),
                           false);
}

bool FilesNaming::showsHiddenModeButton() const
{
    return m_pane && m_pane->hiddenMode()->show() == 1;
}

void FilesNaming::setShowExitHiddenConfirm(bool show)
{
    update(m_showExitHiddenConfirm, show, &FilesNaming::changed);
}

void FilesNaming::confirmExitHiddenMode()
{
    setShowExitHiddenConfirm(false);
    if (!m_pane)
        return;
    auto task = m_pane->hiddenMode()->exit();
    Q_UNUSED(task);
}

void FilesNaming::setHideConfirm(std::optional<HideConfirmRequest> request)
{
    m_hideConfirm = std::move(request);
    emit changed();
}

QString FilesNaming::hideConfirmTitle() const
{
    if (!m_hideConfirm)
        return {};
    return AppLanguageBundle::localizedFormat(m_hideConfirm->toHidden ? QStringLiteral("加密隐藏 %lld 个项目？")
                                                                      : QStringLiteral("取消加密 %lld 个项目？"),
                                              qint64(m_hideConfirm->targets.size()));
}

QString FilesNaming::hideConfirmButton() const
{
    if (!m_hideConfirm)
        return {};
    return AppLanguageBundle::localized(m_hideConfirm->toHidden ? QStringLiteral("加密隐藏") : QStringLiteral("取消加密"));
}

QString FilesNaming::hideConfirmMessage() const
{
    // Only hiding needs an explanation; for taking items out of hiding the message is empty.
    if (!m_hideConfirm || !m_hideConfirm->toHidden)
        return {};
    return AppLanguageBundle::localized(QStringLiteral("加密后将从文件列表隐藏，需在「更多」中开启隐藏模式才能查看。"));
}

void FilesNaming::confirmHide()
{
    // Taking the request out first closes the confirmation and means a second call finds nothing,
    // so the change is not started twice. It closes even when there are no targets or no pane.
    const std::optional<HideConfirmRequest> request = std::exchange(m_hideConfirm, std::nullopt);
    emit changed();
    if (!request || request->targets.isEmpty() || !m_pane)
        return;
    auto task = m_pane->edits()->setHidden(request->targets, request->toHidden);
    Q_UNUSED(task);
}

} // namespace quorvel
