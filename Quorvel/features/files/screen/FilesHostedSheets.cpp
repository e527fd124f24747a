// FilesHostedSheets: the sheets of other subsystems that the screen hosts (folder picker, move
// conflicts, rating, remark, labels, properties, duplicates, cover picker, tree export, shared
// folder management): their state and what each does when it reports back.
#include "Quorvel/features/files/screen/FilesHostedSheets.h"

#include "CoreZarnKit/fileops/MoveConflictAction.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/features/files/details/properties/DuplicateLookupRun.h"
#include "Quorvel/features/files/details/properties/FilePropertiesModel.h"
#include "Quorvel/features/files/model/FilesViewModel.h"
#include "Quorvel/foundation/components/PlainTextCopy.h"
#include "Quorvel/features/files/sheets/ExportTreeTexts.h"
#include "Quorvel/foundation/ui/UiLanguage.h"
#include "Quorvel/foundation/webwindow/WebEngineLink.h"


namespace quorvel {

using czk::AppLanguageBundle;

namespace {
// Stores a sheet's state; the views hear of every change that opens, closes or replaces one.
template<typename T>
void assign(std::optional<T> &slot, std::optional<T> value, FilesHostedSheets *sheets)
{
    // Read before the slot is overwritten, since closing a sheet can only be told from what was
    // there before. Open to closed, closed to open and one item to another all emit; closed to
    // closed stays silent.
    const bool was = slot.has_value();
    slot = std::move(value);
    if (was || slot.has_value())
        emit sheets->sheetStateChanged();
}
// What a sheet was opened on, taken as it closes to act on it: none while it is not open or no
// pane is shown.
template<typename T>
std::optional<T> take(std::optional<T> &slot, FilesHostedSheets *sheets, bool hasPane)
{
    // Without a pane the slot is left untouched, so the sheet stays open rather than losing its
    // target with nothing done.
    if (!slot || !hasPane)
        return std::nullopt;
    // Moving from an optional leaves it engaged with a moved-from value, so the slot still has to
    // be emptied. That is also why assign below still sees an open sheet and emits.
    std::optional<T> taken = std::move(slot);
    assign(slot, std::optional<T>(), sheets);
    return taken;
}
} // namespace

FilesHostedSheets::FilesHostedSheets(QObject *parent)
    : FilesScreenPart(parent)
{
    // The sheets' texts made here (the tree export's) follow a change of language.
    connect(&UiLanguage::shared(), &UiLanguage::languageChanged, this, &FilesHostedSheets::sheetStateChanged);
}

void FilesHostedSheets::paneDidChange(FilesViewModel *pane)
{
    if (!pane)
        return;
    // The pane's own requests open their sheets.
    relay(pane, {&FilesViewModel::manageShareRequestChanged}, this, &FilesHostedSheets::paneRequestsChanged);
    relay(pane->operations(),
          {&FilesOperationRunner::moveConflictPromptChanged, &FilesOperationRunner::treeExportRequestChanged,
           &FilesOperationRunner::treeExportChanged},
          this, &FilesHostedSheets::paneRequestsChanged);
}

void FilesHostedSheets::setFolderPicker(std::optional<FolderPickerRequest> request)
{
    assign(m_folderPicker, std::move(request), this);
}

// Only the folders among the picked items are listed, for a move and a copy alike; files cannot be
// destinations. Items of folder `a` and file `b` give just `a`.
QStringList FilesHostedSheets::folderPickerBlockedIds() const
{
    QStringList ids;
    if (m_folderPicker) {
        for (const czk::FileItem &item : m_folderPicker->items)
            if (item.isFolder)
                ids << item.id;
    }
    return ids;
}

void FilesHostedSheets::pickFolder(const QString &folderId)
{
    if (!m_folderPicker || !m_pane)
        return;
    // Copied first, because closing the picker on the next line empties the optional. The picker
    // closes before the operation starts, so a sheet the operation brings up, such as the move
    // conflicts, does not meet it still open.
    const FolderPickerRequest request = *m_folderPicker;
    setFolderPicker(std::nullopt);
    if (request.mode == FolderPickerMode::move) {
        m_pane->operations()->moveItems(request.items, folderId);
    } else if (!request.items.isEmpty()) {
        // The copy runs on by itself; its task is not awaited and no result is looked at here.
        auto task = m_pane->edits()->copyItems(request.items, folderId);
        Q_UNUSED(task);
    }
}

// `actions` maps the "key" of each row from moveConflictRows, the source's id, to the chosen
// action's name. A conflict that is absent from the map gets no policy entry.
void FilesHostedSheets::confirmMoveConflict(const QVariantMap &actions)
{
    if (!m_pane || !m_pane->operations()->moveConflictPrompt())
        return;
    // The prompt is copied before it is cleared, since resolving still needs it. Clearing it first
    // closes the sheet and makes a second confirm return at the check above.
    const MoveConflictPrompt prompt = *m_pane->operations()->moveConflictPrompt();
    m_pane->operations()->setMoveConflictPrompt(std::nullopt);
    QMap<QString, czk::MoveConflictAction> policies;
    for (auto it = actions.cbegin(); it != actions.cend(); ++it) {
        const QString raw = it.value().toString();
        if (raw == QLatin1String("replace"))
            policies.insert(it.key(), czk::MoveConflictAction::replace);
        else if (raw == QLatin1String("merge"))
            policies.insert(it.key(), czk::MoveConflictAction::merge);
        else
            policies.insert(it.key(), czk::MoveConflictAction::keepBoth);
    }
    auto task = m_pane->operations()->resolveMoveConflict(prompt, policies);
    Q_UNUSED(task);
}

void FilesHostedSheets::cancelMoveConflict()
{
    if (m_pane)
        m_pane->operations()->setMoveConflictPrompt(std::nullopt);
}

void FilesHostedSheets::setRatingTargets(std::optional<QList<czk::FileItem>> targets)
{
    // The sheet may be closing itself: its state goes once it has returned.
    if (m_rating)
        m_rating->deleteLater();
    m_rating = nullptr;
    if (targets) {
        // The callback holds the pane the sheet was opened on, so scores go to that pane even if
        // the screen shows another by then, and are dropped once it is deleted.
        QPointer<FilesViewModel> pane(m_pane);
        m_rating = new RatingSheetModel(*targets, [pane](const czk::FileItem &item, int score) {
            if (!pane)
                return;
            auto task = pane->edits()->setScore(score, item);
            Q_UNUSED(task);
        }, this);
    }
    // Last on purpose: `targets` is read above and moved away here, and views woken by the signal
    // already find the new model, or none. The setters below keep the same order.
    assign(m_ratingTargets, std::move(targets), this);
}

// Opening by the user passes this check; setRemarkTarget itself does not make it, and closing must
// work regardless.
void FilesHostedSheets::showRemarkEditor(const czk::FileItem &item)
{
    if (weblink::mayOpenPages())
        setRemarkTarget(item);
}

void FilesHostedSheets::setRemarkTarget(std::optional<czk::FileItem> item)
{
    // The sheet may be closing itself: its state goes once it has returned.
    if (m_remark)
        m_remark->deleteLater();
    m_remark = nullptr;
    if (item) {
        // The sheet reports its end through this callback, which leads back into the setter with
        // no item. The guarded pointer covers a callback that arrives after this object is gone.
        QPointer<FilesHostedSheets> self(this);
        m_remark = new RemarkEditorSheetModel(m_pane, *item, [self] {
            if (self)
                self->closeRemarkEditor();
        }, this);
    }
    assign(m_remarkTarget, std::move(item), this);
}

void FilesHostedSheets::setLabelTargets(std::optional<QList<czk::FileItem>> targets)
{
    // The dialog may be closing itself: its state goes once it has returned.
    if (m_labels)
        m_labels->deleteLater();
    m_labels = nullptr;
    if (targets && m_pane) {
        QPointer<FilesHostedSheets> self(this);
        m_labels = new LabelDialogModel(m_pane->labels(), *targets, [self] {
            if (self)
                self->closeLabelDialog();
        }, this);
    }
    assign(m_labelTargets, std::move(targets), this);
}

void FilesHostedSheets::setPropertiesItem(std::optional<czk::FileItem> item)
{
    // The content may be closing itself (a leaving action): it goes once it has returned.
    if (m_properties)
        m_properties->deleteLater();
    m_properties = nullptr;
    if (item) {
        // A copy of its own, because `item` is moved into the slot at the end while the actions
        // keep using the file for as long as the sheet lives.
        const czk::FileItem shown = *item;
        QPointer<FilesHostedSheets> self(this);
        // Turns an action on this object and the shown file into a callback without arguments that
        // does nothing once this object is gone. Each callback carries its own copy of the file.
        auto on = [self, shown](auto act) -> std::function<void()> {
            return [self, shown, act] {
                if (self)
                    act(*self, shown);
            };
        };
        FilePropertiesModel::Actions actions;
        // Renaming is supplied from outside; while it is not set, the action stays empty.
        if (renameItem)
            actions.rename = on([](FilesHostedSheets &sheets, const czk::FileItem &it) { sheets.renameItem(it); });
        // Opens the label dialog with a list of one file and leaves the properties sheet's state
        // as it is, so both can be set at once.
        actions.editTags = on([](FilesHostedSheets &sheets, const czk::FileItem &it) {
            sheets.setLabelTargets(QList<czk::FileItem>{it});
        });
        actions.editCover = on([](FilesHostedSheets &sheets, const czk::FileItem &it) { sheets.showCoverPicker(it); });
        // Uses the pane shown when the action runs, not the one the sheet was opened on.
        actions.openLocation = [self](const QString &folderId) {
            if (self && self->m_pane)
                self->m_pane->navigate(folderId);
        };
        actions.dismiss = on([](FilesHostedSheets &sheets, const czk::FileItem &) { sheets.closePropertiesSheet(); });
        m_properties = new FilePropertiesModel(m_pane, shown, std::move(actions), this);
    }
    assign(m_propertiesItem, std::move(item), this);
}

void FilesHostedSheets::setDuplicateLookup(std::optional<DuplicateLookup> lookup)
{
    // The sheet may be closing itself: its model goes once it has returned.
    if (m_duplicates)
        m_duplicates->deleteLater();
    m_duplicates = nullptr;
    if (lookup) {
        QPointer<FilesHostedSheets> self(this);
        m_duplicates = new DuplicateFilesSheetModel(m_pane, lookup->source.id, lookup->files, [self](const QString &folderId) {
            if (self)
                self->openDuplicateLocation(folderId);
        }, this);
    }
    // Set directly instead of through assign, so the signal goes out even when no lookup was open
    // before.
    m_duplicateLookup = std::move(lookup);
    emit sheetStateChanged();
}

void FilesHostedSheets::openDuplicateLocation(const QString &folderId)
{
    // The sheet closes before the pane navigates. This runs inside the sheet model's own callback,
    // which works because the setter deletes the model only later, through the event loop. Without
    // a pane the sheet just closes.
    setDuplicateLookup(std::nullopt);
    if (m_pane)
        m_pane->navigate(folderId);
}

void FilesHostedSheets::setDuplicateLookupError(std::optional<QString> error)
{
    assign(m_duplicateLookupError, std::move(error), this);
}

void FilesHostedSheets::presentDuplicateLookupError(QQuickWindow *window)
{
    // The title is a key to be translated, while the error is shown word for word. Dismissing the
    // alert clears the error, so the next call presents nothing.
    if (m_duplicateLookupError)
        presentAlertOnce(window, UiText::key(QStringLiteral("查找重复文件失败")), UiText::verbatim(*m_duplicateLookupError),
                         [this] { setDuplicateLookupError(std::nullopt); });
}

void FilesHostedSheets::setCoverPickerTarget(std::optional<czk::FileItem> item)
{
    assign(m_coverPickerTarget, std::move(item), this);
}

void FilesHostedSheets::pickCover(const QString &imageId)
{
    // Taking the target closes the picker first and leaves a copy to work on. It also answers
    // nothing without a pane, which is what makes the use of m_pane inside the branch valid.
    if (const std::optional<czk::FileItem> target = take(m_coverPickerTarget, this, m_pane)) {
        auto task = m_pane->edits()->setCover(imageId, *target);
        Q_UNUSED(task);
    }
}

void FilesHostedSheets::exportTree(int depth)
{
    if (!m_pane || !m_pane->operations()->treeExportRequest())
        return;
    // Zero or less stands for the whole tree: -1 is passed on as depth 0 with `all` true, 3 as
    // depth 3 with `all` false. The request is not cleared here.
    const bool all = depth <= 0;
    m_pane->operations()->startTreeExport(*m_pane->operations()->treeExportRequest(), all ? 0 : depth, all);
}

void FilesHostedSheets::closeTreeExportOptions()
{
    // The options are open exactly while the pane's operations hold a request, so closing means
    // clearing it there; no copy is kept in this object. The tree export and share management work
    // the same way.
    if (m_pane)
        m_pane->operations()->setTreeExportRequest(std::nullopt);
}

void FilesHostedSheets::closeTreeExport()
{
    if (m_pane)
        m_pane->operations()->setTreeExport(std::nullopt);
}

void FilesHostedSheets::closeShareManagement()
{
    if (m_pane)
        m_pane->setManageShareRequest(std::nullopt);
}

// One name per line for the first open sheet in this order, not for all of them. Labels come
// before properties because the label dialog can be opened from the properties sheet, and both
// then concern the same file.
QString FilesHostedSheets::sheetItemNames() const
{
    QStringList names;
    auto add = [&](const QList<czk::FileItem> &items) {
        for (const czk::FileItem &item : items)
            names << item.name;
    };
    if (m_folderPicker)
        add(m_folderPicker->items);
    else if (m_ratingTargets)
        add(*m_ratingTargets);
    else if (m_labelTargets)
        add(*m_labelTargets);
    else if (m_remarkTarget)
        names << m_remarkTarget->name;
    else if (m_propertiesItem)
        names << m_propertiesItem->name;
    else if (m_duplicateLookup) {
        // The file looked up, then each copy found with its folder.
        names << m_duplicateLookup->source.name;
        for (const czk::DuplicateFile &copy : m_duplicateLookup->files)
            names << duplicateCopyLine(copy);
    }
    else if (m_coverPickerTarget)
        names << m_coverPickerTarget->name;
    return names.join(QLatin1Char('\n'));
}

bool FilesHostedSheets::showsMoveConflictSheet() const
{
    return m_pane && m_pane->operations()->moveConflictPrompt().has_value();
}

QVariantList FilesHostedSheets::moveConflictRows() const
{
    QVariantList rows;
    if (!m_pane || !m_pane->operations()->moveConflictPrompt())
        return rows;
    for (const czk::MoveConflict &conflict : m_pane->operations()->moveConflictPrompt()->check.conflicts)
        rows << QVariantMap{{QStringLiteral("key"), conflict.sourceFid},
                            {QStringLiteral("name"), conflict.sourceName},
                            {QStringLiteral("isFolder"), conflict.sourceIsFolder}};
    return rows;
}

bool FilesHostedSheets::showsTreeExportOptions() const
{
    return m_pane && m_pane->operations()->treeExportRequest().has_value();
}

bool FilesHostedSheets::showsTreeExport() const
{
    return m_pane && m_pane->operations()->treeExport().has_value();
}

QString FilesHostedSheets::treeExportTitle() const
{
    // showsTreeExport checks both the pane and the optional, which is what allows the dereference;
    // the getters below rely on their own checks in the same way.
    return showsTreeExport() ? m_pane->operations()->treeExport()->fileName : QString();
}

QString FilesHostedSheets::treeExportText() const
{
    return showsTreeExport() ? m_pane->operations()->treeExport()->text : QString();
}

int FilesHostedSheets::treeExportItemCount() const
{
    // Counts the items the export was asked for, known while the options are open; it says nothing
    // about how many entries the finished tree has.
    return showsTreeExportOptions() ? int(m_pane->operations()->treeExportRequest()->items.size()) : 0;
}

QString FilesHostedSheets::treeExportItemsText() const
{
    return showsTreeExportOptions() ? exportTreeItemsSentence(*m_pane->operations()->treeExportRequest()) : QString();
}

QString FilesHostedSheets::treeExportSavedText() const
{
    return showsTreeExport() ? exportTreeSavedText(*m_pane->operations()->treeExport()) : QString();
}

void FilesHostedSheets::copyTreeExport()
{
    // Copies the same text the sheet shows, read from the pane at the moment of the call.
    copyPlainText(treeExportText());
}

bool FilesHostedSheets::showsShareManagement() const
{
    return m_pane && m_pane->manageShareRequest().has_value();
}

QString FilesHostedSheets::shareManagementName() const
{
    return showsShareManagement() ? m_pane->manageShareRequest()->fileName : QString();
}

} // namespace quorvel
