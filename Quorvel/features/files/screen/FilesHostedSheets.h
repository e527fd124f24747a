#pragma once

#include "CoreZarnKit/fileops/DuplicateFile.h"
#include "CoreZarnKit/files/FileItem.h"
#include "Quorvel/features/files/details/duplicates/DuplicateFilesSheetModel.h"
#include "Quorvel/features/files/details/properties/FilePropertiesModel.h"
#include "Quorvel/features/files/details/rating/RatingSheetModel.h"
#include "Quorvel/features/files/details/remark/RemarkEditorSheetModel.h"
#include "Quorvel/foundation/ui/LabelDialogModel.h"
#include "Quorvel/features/files/screen/FilesScreenPart.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqml.h>

#include <functional>
#include <optional>

class QQuickWindow;

namespace quorvel {

class FilesViewModel;
class FilePropertiesModel;

// The sheets of other subsystems that the file list screen hosts (`FilesView.sheets`): the
// folder picker, move conflicts, rating, remark, labels, properties, duplicates, cover picker,
// tree export and shared folder management. Each opens while its state is set and every way
// of closing it clears the state (the pane's own requests are cleared here when their sheet
// closes). Main thread.
class FilesHostedSheets : public quorvel::FilesScreenPart {
    Q_OBJECT
    QUORVEL_FILES_SCREEN_PART
    // The dialogs that work on chosen files: each opens while its state is set and every way
    // of closing it clears the state (the pane's own requests are cleared here when their sheet
    // closes). The views are plain until their subsystems bring their own.
    Q_PROPERTY(bool showsFolderPicker READ showsFolderPicker NOTIFY sheetStateChanged FINAL)
    // The picker's purpose, as FolderPickerViewModel's PickerMode names it.
    Q_PROPERTY(int folderPickerMode READ folderPickerMode NOTIFY sheetStateChanged FINAL)
    Q_PROPERTY(QStringList folderPickerBlockedIds READ folderPickerBlockedIds NOTIFY sheetStateChanged FINAL)
    Q_PROPERTY(int folderPickerItemCount READ folderPickerItemCount NOTIFY sheetStateChanged FINAL)
    Q_PROPERTY(bool showsRatingSheet READ showsRatingSheet NOTIFY sheetStateChanged FINAL)
    // The open rating sheet's state; none while it is closed.
    Q_PROPERTY(quorvel::RatingSheetModel *rating READ rating NOTIFY sheetStateChanged FINAL)
    Q_PROPERTY(bool showsRemarkEditor READ showsRemarkEditor NOTIFY sheetStateChanged FINAL)
    // The open remark editor's state; none while it is closed.
    Q_PROPERTY(quorvel::RemarkEditorSheetModel *remark READ remark NOTIFY sheetStateChanged FINAL)
    Q_PROPERTY(bool showsLabelDialog READ showsLabelDialog NOTIFY sheetStateChanged FINAL)
    // The open label dialog's state; none while it is closed.
    Q_PROPERTY(quorvel::LabelDialogModel *labels READ labels NOTIFY sheetStateChanged FINAL)
    Q_PROPERTY(bool showsPropertiesSheet READ showsPropertiesSheet NOTIFY sheetStateChanged FINAL)
    // The open properties sheet's content; none while it is closed.
    Q_PROPERTY(quorvel::FilePropertiesModel *properties READ properties NOTIFY sheetStateChanged FINAL)
    Q_PROPERTY(bool showsDuplicatesSheet READ showsDuplicatesSheet NOTIFY sheetStateChanged FINAL)
    Q_PROPERTY(quorvel::DuplicateFilesSheetModel *duplicates READ duplicates NOTIFY sheetStateChanged FINAL)
    Q_PROPERTY(bool showsCoverPicker READ showsCoverPicker NOTIFY sheetStateChanged FINAL)
    // The names of the items of the open item sheet, one a line.
    Q_PROPERTY(QString sheetItemNames READ sheetItemNames NOTIFY sheetStateChanged FINAL)
    // The pane's own requests: move conflicts ({key, name, isFolder} per conflict), the tree
    // export's options and result, the shared folder to manage.
    Q_PROPERTY(bool showsMoveConflictSheet READ showsMoveConflictSheet NOTIFY sheetStateChanged FINAL)
    Q_PROPERTY(QVariantList moveConflictRows READ moveConflictRows NOTIFY sheetStateChanged FINAL)
    Q_PROPERTY(bool showsTreeExportOptions READ showsTreeExportOptions NOTIFY sheetStateChanged FINAL)
    Q_PROPERTY(bool showsTreeExport READ showsTreeExport NOTIFY sheetStateChanged FINAL)
    Q_PROPERTY(QString treeExportTitle READ treeExportTitle NOTIFY sheetStateChanged FINAL)
    Q_PROPERTY(QString treeExportText READ treeExportText NOTIFY sheetStateChanged FINAL)
    // The items of the export waiting for its options, how many and where the file goes; where the
    // finished export's file went.
    Q_PROPERTY(int treeExportItemCount READ treeExportItemCount NOTIFY sheetStateChanged FINAL)
    Q_PROPERTY(QString treeExportItemsText READ treeExportItemsText NOTIFY sheetStateChanged FINAL)
    Q_PROPERTY(QString treeExportSavedText READ treeExportSavedText NOTIFY sheetStateChanged FINAL)
    Q_PROPERTY(bool showsShareManagement READ showsShareManagement NOTIFY sheetStateChanged FINAL)
    Q_PROPERTY(QString shareManagementName READ shareManagementName NOTIFY sheetStateChanged FINAL)
public:
    // Shows and acts on the requests of the pane given by setPane (none: the sheets do nothing).
    explicit FilesHostedSheets(QObject *parent = nullptr);

    enum class FolderPickerMode { move, copy, select };
    struct FolderPickerRequest {
        FolderPickerMode mode = FolderPickerMode::move;
        QList<czk::FileItem> items;
    };
    struct DuplicateLookup {
        QUuid id = QUuid::createUuid();
        czk::FileItem source;
        QList<czk::DuplicateFile> files;
    };

    const std::optional<FolderPickerRequest> &folderPicker() const { return m_folderPicker; }
    void setFolderPicker(std::optional<FolderPickerRequest> request);
    bool showsFolderPicker() const { return m_folderPicker.has_value(); }
    int folderPickerMode() const { return m_folderPicker ? int(m_folderPicker->mode) : 0; }
    // The folders among the items: not offered as targets.
    QStringList folderPickerBlockedIds() const;
    int folderPickerItemCount() const { return m_folderPicker ? int(m_folderPicker->items.size()) : 0; }
    // The picker's choice: a move in move mode, otherwise a copy of the items (none: nothing);
    // the picker closes.
    Q_INVOKABLE void pickFolder(const QString &folderId);
    Q_INVOKABLE void closeFolderPicker() { setFolderPicker(std::nullopt); }

    // The move-conflict sheet: confirming clears the prompt before the move goes on with the
    // choices (conflict key to "replace", "keepBoth" or "merge"); cancelling clears it.
    Q_INVOKABLE void confirmMoveConflict(const QVariantMap &actions);
    Q_INVOKABLE void cancelMoveConflict();

    const std::optional<QList<czk::FileItem>> &ratingTargets() const { return m_ratingTargets; }
    void setRatingTargets(std::optional<QList<czk::FileItem>> targets);
    bool showsRatingSheet() const { return m_ratingTargets.has_value(); }
    RatingSheetModel *rating() const { return m_rating; }
    Q_INVOKABLE void closeRatingSheet() { setRatingTargets(std::nullopt); }

    const std::optional<czk::FileItem> &remarkTarget() const { return m_remarkTarget; }
    void setRemarkTarget(std::optional<czk::FileItem> item);
    // The editor is a web page: where pages cannot open the user is told why and no sheet shows.
    void showRemarkEditor(const czk::FileItem &item);
    bool showsRemarkEditor() const { return m_remarkTarget.has_value(); }
    // The editor over the pane: it reads the remark afresh at every opening.
    RemarkEditorSheetModel *remark() const { return m_remark; }
    Q_INVOKABLE void closeRemarkEditor() { setRemarkTarget(std::nullopt); }

    const std::optional<QList<czk::FileItem>> &labelTargets() const { return m_labelTargets; }
    void setLabelTargets(std::optional<QList<czk::FileItem>> targets);
    bool showsLabelDialog() const { return m_labelTargets.has_value(); }
    Q_INVOKABLE void closeLabelDialog() { setLabelTargets(std::nullopt); }
    // The dialog over the pane as its host: it starts afresh at every opening.
    LabelDialogModel *labels() const { return m_labels; }

    const std::optional<czk::FileItem> &propertiesItem() const { return m_propertiesItem; }
    void setPropertiesItem(std::optional<czk::FileItem> item);
    bool showsPropertiesSheet() const { return m_propertiesItem.has_value(); }
    FilePropertiesModel *properties() const { return m_properties; }
    // The screen's rename, offered by the properties.
    std::function<void(const czk::FileItem &)> renameItem;
    Q_INVOKABLE void closePropertiesSheet() { setPropertiesItem(std::nullopt); }

    const std::optional<DuplicateLookup> &duplicateLookup() const { return m_duplicateLookup; }
    void setDuplicateLookup(std::optional<DuplicateLookup> lookup);
    bool showsDuplicatesSheet() const { return m_duplicateLookup.has_value(); }
    DuplicateFilesSheetModel *duplicates() const { return m_duplicates; }
    // A duplicate's folder: the sheet closes and the pane shows the folder.
    Q_INVOKABLE void openDuplicateLocation(const QString &folderId);
    Q_INVOKABLE void closeDuplicatesSheet() { setDuplicateLookup(std::nullopt); }
    const std::optional<QString> &duplicateLookupError() const { return m_duplicateLookupError; }
    void setDuplicateLookupError(std::optional<QString> error);
    // The alert "查找重复文件失败" with the error and "好", presented in `window` while there is one.
    Q_INVOKABLE void presentDuplicateLookupError(QQuickWindow *window);

    const std::optional<czk::FileItem> &coverPickerTarget() const { return m_coverPickerTarget; }
    void setCoverPickerTarget(std::optional<czk::FileItem> item);
    void showCoverPicker(const czk::FileItem &item) { setCoverPickerTarget(item); }
    bool showsCoverPicker() const { return m_coverPickerTarget.has_value(); }
    Q_INVOKABLE void pickCover(const QString &imageId);
    Q_INVOKABLE void closeCoverPicker() { setCoverPickerTarget(std::nullopt); }

    // The pane's tree export: the options (depth 1 to 25, 0 for all levels) start the export;
    // closing either sheet clears the pane's request or result.
    Q_INVOKABLE void exportTree(int depth);
    Q_INVOKABLE void closeTreeExportOptions();
    Q_INVOKABLE void closeTreeExport();
    // The exported text alone on the clipboard.
    Q_INVOKABLE void copyTreeExport();
    Q_INVOKABLE void closeShareManagement();

    QString sheetItemNames() const;
    bool showsMoveConflictSheet() const;
    QVariantList moveConflictRows() const;
    bool showsTreeExportOptions() const;
    bool showsTreeExport() const;
    QString treeExportTitle() const;
    QString treeExportText() const;
    int treeExportItemCount() const;
    QString treeExportItemsText() const;
    QString treeExportSavedText() const;
    bool showsShareManagement() const;
    QString shareManagementName() const;
    // The pane changed one of its own requests (heard from the pane and its operations).
    void paneRequestsChanged() { emit sheetStateChanged(); }

signals:
    void sheetStateChanged();

private:
    void paneDidChange(FilesViewModel *pane) override;

    std::optional<FolderPickerRequest> m_folderPicker;
    std::optional<QList<czk::FileItem>> m_ratingTargets;
    QPointer<RatingSheetModel> m_rating;
    std::optional<czk::FileItem> m_remarkTarget;
    QPointer<RemarkEditorSheetModel> m_remark;
    std::optional<QList<czk::FileItem>> m_labelTargets;
    QPointer<LabelDialogModel> m_labels;
    std::optional<czk::FileItem> m_propertiesItem;
    QPointer<FilePropertiesModel> m_properties;
    std::optional<DuplicateLookup> m_duplicateLookup;
    QPointer<DuplicateFilesSheetModel> m_duplicates;
    std::optional<QString> m_duplicateLookupError;
    std::optional<czk::FileItem> m_coverPickerTarget;

};

} // namespace quorvel
