#pragma once

#include "CoreZarnKit/files/FileItem.h"
#include "Quorvel/features/files/screen/FilesHostedSheets.h"
#include "Quorvel/features/files/screen/FilesMenuSource.h"
#include "Quorvel/features/files/screen/FilesScreenPart.h"
#include "Quorvel/features/files/screen/RowMenuEntry.h"
#include "Quorvel/features/files/screen/SelectionBarFit.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QtQml/qqml.h>

#include <optional>

#include <qcoro/qcorotask.h>

namespace quorvel {

class FilesView;

// The file list screen's row and selection operations (`FilesView.operations`): what a file's
// context menu, a row's more button, the selection bar and its "更多" menu offer (the keys and
// the file menu call them too), and what those menus and the bar hold (the menus part shows
// them: FilesMenuSource). Each operation sets the state that opens its sheet or confirmation
// in another part of the screen, or asks the pane, which reports the outcome as a toast;
// operations given no items do nothing. It owns the duplicate lookup in flight and the family
// share asked to end. Main thread.
class FilesOperations : public quorvel::FilesScreenPart, public FilesMenuSource {
    Q_OBJECT
    QUORVEL_FILES_SCREEN_PART
    Q_PROPERTY(QString duplicateLookupTargetId READ duplicateLookupTargetIdText NOTIFY stateChanged FINAL)
    // The folder whose family share is asked to end ({name}), null while none is.
    Q_PROPERTY(QVariant cancelShareTarget READ cancelShareTargetValue NOTIFY stateChanged FINAL)
public:
    using FolderPickerMode = FilesHostedSheets::FolderPickerMode;

    // The screen whose parts the operations reach; it outlives the part.
    explicit FilesOperations(FilesView &screen, QObject *parent = nullptr);

    void openFolder(const czk::FileItem &item);
    void openEnclosingFolder(const czk::FileItem &item);
    void share(const QList<czk::FileItem> &items);
    void shareItem(const czk::FileItem &item) { share({item}); }
    void download(const QList<czk::FileItem> &items);
    // Stars the items unless all are starred, which unstars them.
    void toggleStar(const QList<czk::FileItem> &items, bool allStarred);
    void togglePin(const QList<czk::FileItem> &items, bool allPinned);
    void createSharedFolder(const czk::FileItem &folder);
    void requestCancelFamilyShare(const czk::FileItem &folder);
    const std::optional<czk::FileItem> &cancelShareConfirm() const { return m_cancelShareConfirm; }
    Q_INVOKABLE void confirmCancelFamilyShare();
    Q_INVOKABLE void dismissCancelFamilyShare();
    void presentFolderPicker(FolderPickerMode mode, const QList<czk::FileItem> &items);
    void showRating(const QList<czk::FileItem> &items);
    void showLabels(const QList<czk::FileItem> &items);
    void showProperties(const czk::FileItem &item);
    void addShortcut(const czk::FileItem &folder);
    // Only while the store can reach the service; the entry goes at once.
    void removeShortcut(const czk::FileItem &folder);
    // Adds the folders that are not shortcuts yet, or removes all when all are.
    void toggleShortcuts(const QList<czk::FileItem> &folders, bool allShortcuts);
    void enableCovers(const QList<czk::FileItem> &items);
    void togglePlayDurationDisplay(const czk::FileItem &folder);
    // One lookup at a time per screen, for files only and where the embedder allows it: the
    // copies open the duplicates sheet; an expired login signs out, a cancellation shows
    // nothing, other failures the alert "查找重复文件失败".
    void lookUpDuplicates(const czk::FileItem &item) override;
    bool looksUpDuplicatesOf(const QString &id) const override { return m_duplicateLookupTargetID == id; }
    const std::optional<QString> &duplicateLookupTargetID() const { return m_duplicateLookupTargetID; }
    QString duplicateLookupTargetIdText() const { return m_duplicateLookupTargetID.value_or(QString()); }
    void requestDelete(const QList<czk::FileItem> &items);
    void requestRecordDelete(const QList<czk::FileItem> &items);
    // The bar's delete: records in a history list, else files; whether a delete runs or not.
    void requestBarDelete(const QList<czk::FileItem> &items) override;

    // What the menus hold (FilesMenuSource).
    QList<RowMenuEntry> rowContextMenu(const czk::FileItem &item) override;
    QList<SelOp> selectionOperations(const QList<czk::FileItem> &items) override;
    QList<RowMenuEntry> selectionMoreMenu(const QList<SelOp> &core, const QList<SelOp> &info,
                                          const QList<czk::FileItem> &items) override;
    std::optional<czk::FileItem> duplicateLookupCandidate() const override;

signals:
    void stateChanged();

protected:
    void paneDidChange(FilesViewModel *) override {}

private:
    void setDuplicateLookupTargetID(std::optional<QString> id);
    QCoro::Task<void> runDuplicateLookup(czk::FileItem item);
    QVariant cancelShareTargetValue() const;

    FilesView &m_screen;
    std::optional<QString> m_duplicateLookupTargetID;
    std::optional<czk::FileItem> m_cancelShareConfirm;
};

} // namespace quorvel
