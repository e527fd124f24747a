#pragma once

#include "CoreZarnKit/files/FileItem.h"
#include "Quorvel/features/files/model/FilesPaneRequests.h"
#include "Quorvel/features/files/screen/FilesScreenPart.h"
#include "Quorvel/foundation/components/SecurityVerifyViewModel.h"
#include "platform/async/CancelToken.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqml.h>

#include <chrono>
#include <optional>
#include <qcoro/qcorotask.h>

namespace quorvel {

class FilesViewModel;

// The file list screen's naming, delete and hidden-mode dialogs (`FilesView.naming`): the
// new-folder and rename dialogs, the batch-rename sheet and the confirmation of a large move;
// the delete and history-clear confirmations; the hidden-mode key prompt, its toolbar button and
// the exit and hide confirmations. Each presentation is open while its piece of state is set,
// and every way of closing it clears that state. Texts follow the pane and the language
// (`changed`). Main thread.
class FilesNaming : public quorvel::FilesScreenPart {
    Q_OBJECT
    QUORVEL_FILES_SCREEN_PART
    Q_PROPERTY(bool showNewFolder READ showNewFolder WRITE setShowNewFolder NOTIFY changed FINAL)
    Q_PROPERTY(bool showsRenameDialog READ showsRenameDialog NOTIFY changed FINAL)
    Q_PROPERTY(QString renameText READ renameText NOTIFY changed FINAL)
    Q_PROPERTY(QString renameSuffix READ renameSuffix NOTIFY changed FINAL)
    // Why the name confirmed in the new-folder or rename dialog is not sent, in the interface
    // language: the dialog stays open with the typed name. Empty otherwise.
    Q_PROPERTY(QString namingProblem READ namingProblem NOTIFY changed FINAL)
    Q_PROPERTY(bool showsBatchRenameSheet READ showsBatchRenameSheet NOTIFY changed FINAL)
    Q_PROPERTY(QString batchRenameNames READ batchRenameNames NOTIFY changed FINAL)
    Q_PROPERTY(bool showsPathMoveConfirm READ showsPathMoveConfirm NOTIFY changed FINAL)
    Q_PROPERTY(QString pathMoveMessage READ pathMoveMessage NOTIFY changed FINAL)
    Q_PROPERTY(bool showsDeleteConfirm READ showsDeleteConfirm NOTIFY changed FINAL)
    Q_PROPERTY(QString deleteConfirmTitle READ deleteConfirmTitle NOTIFY changed FINAL)
    Q_PROPERTY(bool canConfirmDelete READ canConfirmDelete NOTIFY changed FINAL)
    Q_PROPERTY(bool showsShareDeleteWarning READ showsShareDeleteWarning NOTIFY changed FINAL)
    Q_PROPERTY(QString shareDeleteTitle READ shareDeleteTitle NOTIFY changed FINAL)
    Q_PROPERTY(bool showsRecordDeleteConfirm READ showsRecordDeleteConfirm NOTIFY changed FINAL)
    Q_PROPERTY(QString recordDeleteTitle READ recordDeleteTitle NOTIFY changed FINAL)
    Q_PROPERTY(bool showClearUploadHistory READ showClearUploadHistory WRITE setShowClearUploadHistory NOTIFY
                   changed FINAL)
    Q_PROPERTY(QString clearHistoryTitle READ clearHistoryTitle NOTIFY changed FINAL)
    Q_PROPERTY(bool showsHideConfirm READ showsHideConfirm NOTIFY changed FINAL)
    Q_PROPERTY(QString hideConfirmTitle READ hideConfirmTitle NOTIFY changed FINAL)
    Q_PROPERTY(QString hideConfirmButton READ hideConfirmButton NOTIFY changed FINAL)
    Q_PROPERTY(QString hideConfirmMessage READ hideConfirmMessage NOTIFY changed FINAL)
    Q_PROPERTY(bool showExitHiddenConfirm READ showExitHiddenConfirm WRITE setShowExitHiddenConfirm NOTIFY
                   changed FINAL)
    Q_PROPERTY(bool showsHiddenModeButton READ showsHiddenModeButton NOTIFY changed FINAL)
    // The key prompt's model while the pane asks for the key; none otherwise.
    Q_PROPERTY(quorvel::SecurityVerifyViewModel *hiddenModePrompt READ hiddenModePrompt NOTIFY changed FINAL)
public:
    // The most items one batch rename takes.
    static constexpr qsizetype kBatchRenameCap = 500;

    // Acts on the pane given by setPane (none: the dialogs do nothing).
    explicit FilesNaming(QObject *parent = nullptr);

    // Requests (keyboard, menus, context menus, selection bar).
    // The new-folder dialog, starting with an empty name.
    Q_INVOKABLE void beginNewFolder();
    // Opens the rename dialog: a file's name is split at its last dot unless that dot leads
    // the name; a folder keeps its whole name.
    void beginRename(const czk::FileItem &item);
    // Opens the batch-rename sheet for the items, or refuses more than the cap with a toast.
    void beginBatchRename(const QList<czk::FileItem> &items);
    // The rename dialog's "高级模式": closes it, and 0.2 s later asks for a batch rename of it.
    void switchRenameToBatch(const czk::FileItem &item);
    Q_INVOKABLE void switchRenameToBatch();
    // The selection to the delete confirmation (history records in a history list); nothing
    // while a delete runs or without a selection.
    void requestDeleteSelection();
    // Asks to hide or unhide the items (the hide confirmation).
    void requestHide(const QList<czk::FileItem> &items, bool toHidden);
    std::chrono::milliseconds batchSwitchDelay{200};

    // Naming dialogs.
    bool showNewFolder() const { return m_showNewFolder; }
    void setShowNewFolder(bool show);
    QString newFolderName;
    const std::optional<czk::FileItem> &renameTarget() const { return m_renameTarget; }
    bool showsRenameDialog() const { return m_renameTarget.has_value(); }
    QString renameText() const { return m_renameText; }
    QString renameSuffix() const { return m_renameSuffix; }
    QString namingProblem() const { return m_namingProblem; }
    const std::optional<BatchRenameRequest> &batchRenameRequest() const { return m_batchRenameRequest; }
    bool showsBatchRenameSheet() const { return m_batchRenameRequest.has_value(); }
    // One name a line.
    QString batchRenameNames() const;
    // The dialogs' answers: the text as edited.
    Q_INVOKABLE void confirmNewFolder(const QString &name);
    Q_INVOKABLE void cancelNewFolder() { setShowNewFolder(false); }
    Q_INVOKABLE void confirmRename(const QString &text);
    Q_INVOKABLE void cancelRename();
    void batchRenameFinished(qint64 count);
    void batchRenameRestored(qint64 count);
    void endBatchRename(UiText toast);
    Q_INVOKABLE void cancelBatchRename();
    // Shows the batch-rename dialog over the window while a request stands (once per request).
    Q_INVOKABLE void presentBatchRename(QQuickWindow *window);
    bool showsPathMoveConfirm() const;
    QString pathMoveMessage() const;
    Q_INVOKABLE void confirmPathMove();
    Q_INVOKABLE void cancelPathMove();

    // Delete and history-clear confirmations.
    const QList<czk::FileItem> &deleteTargets() const { return m_deleteTargets; }
    void setDeleteTargets(QList<czk::FileItem> items);
    const QList<czk::FileItem> &recentRecordDeleteTargets() const { return m_recentRecordDeleteTargets; }
    void setRecentRecordDeleteTargets(QList<czk::FileItem> items);
    bool showsDeleteConfirm() const { return !m_deleteTargets.isEmpty(); }
    QString deleteConfirmTitle() const;
    bool canConfirmDelete() const;
    Q_INVOKABLE void confirmDelete();
    Q_INVOKABLE void cancelDelete() { setDeleteTargets({}); }
    bool showsShareDeleteWarning() const;
    QString shareDeleteTitle() const;
    Q_INVOKABLE void confirmShareDelete();
    Q_INVOKABLE void cancelShareDelete();
    bool showsRecordDeleteConfirm() const { return !m_recentRecordDeleteTargets.isEmpty(); }
    QString recordDeleteTitle() const;
    Q_INVOKABLE void confirmRecordDelete();
    Q_INVOKABLE void cancelRecordDelete() { setRecentRecordDeleteTargets({}); }
    bool showClearUploadHistory() const { return m_showClearUploadHistory; }
    void setShowClearUploadHistory(bool show);
    QString clearHistoryTitle() const;
    // "仅清空记录" (false) or "清空并删除源文件" (true).
    Q_INVOKABLE void clearHistory(bool deleteSources);

    // Hidden mode.
    // The screen came on screen: reads the account's hidden-mode state.
    void loadHiddenModeState();
    SecurityVerifyViewModel *hiddenModePrompt() const { return m_hiddenModePrompt; }
    // The prompt's check: none when the key opened hidden mode, else the text to show. The key
    // is passed on and never kept.
    QCoro::Task<std::optional<QString>> verifyHiddenModeKey(QString key);
    void showKeyResetHint();
    bool showsHiddenModeButton() const;
    bool showExitHiddenConfirm() const { return m_showExitHiddenConfirm; }
    void setShowExitHiddenConfirm(bool show);
    Q_INVOKABLE void confirmExitHiddenMode();
    const std::optional<HideConfirmRequest> &hideConfirm() const { return m_hideConfirm; }
    void setHideConfirm(std::optional<HideConfirmRequest> request);
    bool showsHideConfirm() const { return m_hideConfirm.has_value(); }
    QString hideConfirmTitle() const;
    QString hideConfirmButton() const;
    QString hideConfirmMessage() const;
    Q_INVOKABLE void confirmHide();
    Q_INVOKABLE void cancelHide() { setHideConfirm(std::nullopt); }

signals:
    void changed();

private:
    void paneDidChange(FilesViewModel *pane) override;
    void hiddenModePromptDidChange();

    bool m_showNewFolder = false;
    std::optional<czk::FileItem> m_renameTarget;
    QString m_renameText;
    QString m_renameSuffix;
    QString m_namingProblem;
    std::optional<BatchRenameRequest> m_batchRenameRequest;
    QList<czk::FileItem> m_deleteTargets;
    QList<czk::FileItem> m_recentRecordDeleteTargets;
    bool m_showClearUploadHistory = false;
    std::optional<HideConfirmRequest> m_hideConfirm;
    bool m_showExitHiddenConfirm = false;
    QPointer<SecurityVerifyViewModel> m_hiddenModePrompt;
    bool m_batchRenameShown = false;
    // Ends the shown batch-rename dialog when its request is cleared.
    platform::CancelToken m_batchRenameToken;
};

} // namespace quorvel
