/*
 * Holds the list of copies behind the duplicates sheet together with its selection, rubber band,
 * pending delete and running delete. The texts and rows are computed from that state on each read,
 * so methods that alter it emit changed to make QML read again. A delete goes from a request
 * method to m_pendingDelete, then through confirmDelete into m_deleting and the coroutine
 * deleting. While m_deleting is non-empty, selection changes and new deletes are refused. The
 * source file is kept out by filtering through deletableIDs.
 */
#include "Quorvel/features/files/details/duplicates/DuplicateFilesSheetModel.h"

#include "CoreZarnKit/files/MarqueeSelection.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/foundation/components/DisplayFormatters.h"
#include "Quorvel/foundation/components/filelist/FileTypeIcon.h"
#include "Quorvel/features/files/details/properties/DuplicateLookupRun.h"
#include "Quorvel/features/files/details/properties/FilePropertiesModel.h"
#include "Quorvel/features/files/details/properties/FilePropertiesText.h"
#include "Quorvel/features/files/model/FilesViewModel.h"
#include "Quorvel/foundation/ui/UiLanguage.h"

#include <QFileInfo>
#include <QVariantMap>

namespace quorvel {

using czk::AppLanguageBundle;

namespace {
QString extensionOf(const czk::DuplicateFile &copy)
{
    // The suffix is what follows the last dot, so "a.tar.gz" gives "gz"; a name without one falls
    // back to the icon code.
    const QString suffix = QFileInfo(copy.name).suffix();
    return suffix.isEmpty() ? copy.icon : suffix;
}
} // namespace

// The flag m_initiallyHadFiles is read from m_files, not from the moved-from parameter, which
// relies on m_files being declared first. A language change only needs changed, because the
// localized texts are rebuilt when read.
DuplicateFilesSheetModel::DuplicateFilesSheetModel(FilesViewModel *pane, QString sourceFileId,
                                                   QList<czk::DuplicateFile> files,
                                                   std::function<void(const QString &)> openLocation, QObject *parent)
    : QObject(parent), m_pane(pane), m_sourceFileId(std::move(sourceFileId)), m_files(std::move(files)),
      m_openLocation(std::move(openLocation)), m_initiallyHadFiles(!m_files.isEmpty()), m_zone(displayTimeZone())
{
    connect(&UiLanguage::shared(), &UiLanguage::languageChanged, this, &DuplicateFilesSheetModel::changed);
}

czk::FileItem DuplicateFilesSheetModel::fileItem(const czk::DuplicateFile &copy)
{
    czk::FileItem item;
    item.id = copy.id;
    item.parentId = copy.parentId;
    item.name = copy.name;
    item.size = copy.size;
    item.sha1 = copy.sha1;
    item.pickCode = copy.pickCode;
    item.modifiedTime = copy.uploadTime;
    item.ext = extensionOf(copy).toLower();
    return item;
}

QString DuplicateFilesSheetModel::kindText(const czk::DuplicateFile &copy)
{
    const QString ext = extensionOf(copy);
    const QString file = AppLanguageBundle::localized(QStringLiteral("文件"));
    return ext.isEmpty() ? file : ext.toUpper() + QLatin1Char(' ') + file;
}

const czk::DuplicateFile *DuplicateFilesSheetModel::find(const QString &id) const
{
    for (const czk::DuplicateFile &copy : m_files)
        if (copy.id == id)
            return &copy;
    return nullptr;
}

// Rebuilt from m_files on each call, so copies already removed drop out by themselves.
QSet<QString> DuplicateFilesSheetModel::deletableIDs() const
{
    QSet<QString> ids;
    for (const czk::DuplicateFile &copy : m_files)
        if (copy.id != m_sourceFileId)
            ids.insert(copy.id);
    return ids;
}

QSet<QString> DuplicateFilesSheetModel::selectedDeletableIDs() const
{
    return m_selected & deletableIDs();
}

bool DuplicateFilesSheetModel::allOthersSelected() const
{
    const QSet<QString> deletable = deletableIDs();
    // Without the emptiness test, a list holding only the source file would compare two empty sets
    // and count as fully selected.
    return !deletable.isEmpty() && deletable == selectedDeletableIDs();
}

int DuplicateFilesSheetModel::otherCopiesCount() const
{
    return int(std::count_if(m_files.cbegin(), m_files.cend(),
                             [&](const czk::DuplicateFile &copy) { return copy.id != m_sourceFileId; }));
}

QVariantList DuplicateFilesSheetModel::rows() const
{
    QVariantList rows;
    for (const czk::DuplicateFile &copy : m_files) {
        const czk::FileItem item = fileItem(copy);
        rows.append(QVariantMap{
            {QStringLiteral("id"), copy.id},
            {QStringLiteral("name"), stripLineBreaks(copy.name)},
            {QStringLiteral("sizeText"), formatFileSize(copy.size)},
            {QStringLiteral("kindText"), kindText(copy)},
            {QStringLiteral("timeText"), copy.uploadTime ? duplicateListTimeText(copy.uploadTime, m_zone)
                                                         : QStringLiteral("—")},
            {QStringLiteral("locationText"), duplicateCopyFolder(copy)},
            {QStringLiteral("isCurrent"), copy.id == m_sourceFileId},
            {QStringLiteral("selected"), m_selected.contains(copy.id)},
            {QStringLiteral("deleting"), m_deleting.contains(copy.id)},
            {QStringLiteral("assetName"), FileTypeIcon::assetName(item)},
        });
    }
    return rows;
}

QString DuplicateFilesSheetModel::subtitle() const
{
    const int others = otherCopiesCount();
    if (others < 1)
        return AppLanguageBundle::localized(QStringLiteral("没有其他重复文件"));
    return AppLanguageBundle::localizedFormat(QStringLiteral("%lld 个可删除副本，当前文件默认保留"), qint64(others));
}

QString DuplicateFilesSheetModel::selectionSummary() const
{
    const qsizetype count = selectedDeletableIDs().size();
    if (count == 0)
        return AppLanguageBundle::localized(QStringLiteral("选择要删除的文件"));
    return AppLanguageBundle::localizedFormat(QStringLiteral("已选中 %lld 个文件"), qint64(count));
}

QString DuplicateFilesSheetModel::deleteButtonTitle() const
{
    const qsizetype count = selectedDeletableIDs().size();
    if (count == 0)
        return AppLanguageBundle::localized(QStringLiteral("删除所选文件"));
    return AppLanguageBundle::localizedFormat(QStringLiteral("删除所选文件（%lld）"), qint64(count));
}

bool DuplicateFilesSheetModel::canDeleteSelected() const
{
    return !selectedDeletableIDs().isEmpty() && m_deleting.isEmpty();
}

int DuplicateFilesSheetModel::allOthersState() const
{
    // The full case is tested first, since a full selection is also non-empty and would otherwise
    // read as SomeSelected.
    if (allOthersSelected())
        return AllSelected;
    return selectedDeletableIDs().isEmpty() ? NoneSelected : SomeSelected;
}

QString DuplicateFilesSheetModel::emptyTitle() const
{
    // Tells a list that was emptied by deleting from one that held nothing at the start.
    return m_initiallyHadFiles ? QStringLiteral("其他重复文件已移入回收站") : QStringLiteral("未找到重复文件");
}

QString DuplicateFilesSheetModel::emptySubtitle() const
{
    return m_initiallyHadFiles ? QStringLiteral("当前文件已保留") : QStringLiteral("当前文件在网盘中没有内容相同的副本");
}

QString DuplicateFilesSheetModel::confirmationTitle() const
{
    if (m_pendingDelete.size() == 1)
        return AppLanguageBundle::localized(QStringLiteral("删除这个重复文件？"));
    return AppLanguageBundle::localizedFormat(QStringLiteral("删除选中的 %lld 个重复文件？"), qint64(m_pendingDelete.size()));
}

// ---- selection

void DuplicateFilesSheetModel::handleNameClick(const QString &id, int modifiers)
{
    const QSet<QString> deletable = deletableIDs();
    if (!deletable.contains(id) || !m_deleting.isEmpty())
        return;
    // Shift wins over Ctrl and replaces the selection with the range. With rows A, B (source), C,
    // D and anchor A, a click on D selects A, C and D. The anchor stays, so the next Shift-click
    // measures from A again.
    if ((modifiers & Qt::ShiftModifier) && m_anchor) {
        qsizetype anchorIndex = -1;
        qsizetype clickedIndex = -1;
        for (qsizetype i = 0; i < m_files.size(); ++i) {
            if (anchorIndex < 0 && m_files[i].id == *m_anchor)
                anchorIndex = i;
            if (clickedIndex < 0 && m_files[i].id == id)
                clickedIndex = i;
        }
        // The anchor can name a copy that has since been deleted; its index then stays -1 and the
        // click is handled as a Ctrl or plain click.
        if (anchorIndex >= 0 && clickedIndex >= 0) {
            QSet<QString> range;
            for (qsizetype i = std::min(anchorIndex, clickedIndex); i <= std::max(anchorIndex, clickedIndex); ++i)
                range.insert(m_files[i].id);
            m_selected = range & deletable;
            emit changed();
            return;
        }
    }
    if (modifiers & Qt::ControlModifier) {
        toggleSelection(id);
        return;
    }
    m_selected = {id};
    m_anchor = id;
    emit changed();
}

void DuplicateFilesSheetModel::toggleSelection(const QString &id)
{
    if (!deletableIDs().contains(id) || !m_deleting.isEmpty())
        return;
    if (m_selected.remove(id)) {
        // Unticking the anchor row drops the anchor, so a following Shift-click acts as a plain or
        // Ctrl click. Unticking another row leaves it in place.
        if (m_anchor == id)
            m_anchor.reset();
    } else {
        m_selected.insert(id);
        m_anchor = id;
    }
    emit changed();
}

void DuplicateFilesSheetModel::toggleAllOthers()
{
    if (!m_deleting.isEmpty())
        return;
    // A partial selection is completed first; only a full one is cleared.
    if (allOthersSelected())
        m_selected.subtract(deletableIDs());
    else
        m_selected.unite(deletableIDs());
    emit changed();
}

void DuplicateFilesSheetModel::updateMarquee(QPointF from, QPointF to, bool toggles)
{
    if (!m_deleting.isEmpty())
        return;
    // Taken once per drag, so a change of the Ctrl key midway has no effect. Each move is computed
    // from this base and not from m_selected, so rows the band has left don't stay selected
    // because of an earlier move.
    if (!m_marqueeBase)
        m_marqueeBase = toggles ? selectedDeletableIDs() : QSet<QString>();
    const QRectF rect = czk::MarqueeSelection::rect(from, to);
    QStringList ids;
    // The source file stays in this list because the rows are found by position: at a pitch of 63,
    // the third row starts at 126. It is removed from the result afterwards.
    for (const czk::DuplicateFile &copy : m_files)
        ids << copy.id;
    m_selected = czk::MarqueeSelection::listResult(ids, *m_marqueeBase, kRowPitch, rect).selection & deletableIDs();
    m_marqueeRect = rect;
    emit changed();
}

void DuplicateFilesSheetModel::endMarquee()
{
    // The selection stays as the drag left it; clearing the base lets the next drag take a new
    // one.
    m_marqueeRect.reset();
    m_marqueeBase.reset();
    emit changed();
}

// ---- delete

void DuplicateFilesSheetModel::requestDelete(const QString &id)
{
    if (!deletableIDs().contains(id) || !m_deleting.isEmpty())
        return;
    // Replaces any pending set and ignores the selection, so a row's own delete button affects
    // that row alone.
    m_pendingDelete = {id};
    emit changed();
}

void DuplicateFilesSheetModel::requestDeleteSelected()
{
    if (!m_deleting.isEmpty())
        return;
    // With nothing selected the pending set is empty, so no confirmation appears.
    m_pendingDelete = selectedDeletableIDs();
    emit changed();
}

void DuplicateFilesSheetModel::cancelDelete()
{
    m_pendingDelete.clear();
    emit changed();
}

void DuplicateFilesSheetModel::confirmDelete()
{
    // Filtered again because the list may have changed since the request. Clearing the pending set
    // closes the confirmation on either path below.
    const QSet<QString> ids = m_pendingDelete & deletableIDs();
    m_pendingDelete.clear();
    if (ids.isEmpty() || !m_deleting.isEmpty()) {
        emit changed();
        return;
    }
    QList<czk::DuplicateFile> targets;
    for (const czk::DuplicateFile &copy : m_files)
        if (ids.contains(copy.id) && copy.id != m_sourceFileId)
            targets.append(copy);
    // Set before the coroutine starts, so the rows show as deleting and further changes are locked
    // out from its first step.
    m_deleting = ids;
    emit changed();
    auto task = deleting(ids, targets);
    Q_UNUSED(task);
}

// The parameters are taken by value because they must live in the coroutine's frame across the
// wait.
QCoro::Task<void> DuplicateFilesSheetModel::deleting(QSet<QString> ids, QList<czk::DuplicateFile> targets)
{
    QPointer<DuplicateFilesSheetModel> self(this);
    QPointer<FilesViewModel> pane = m_pane;
    std::exception_ptr failure;
    try {
        if (pane)
            co_await pane->deletion()->deleteDuplicates(targets);
    } catch (...) {
        failure = std::current_exception();
    }
    // The sheet may have been destroyed during the wait, so this comes before any member is used.
    if (!self)
        co_return;
    // On success the rows and their selection go together; on failure both stay, so the user can
    // try again.
    if (!failure) {
        m_files.removeIf([&](const czk::DuplicateFile &copy) { return ids.contains(copy.id); });
        m_selected.subtract(ids);
    } else {
        m_deleteError = duplicateFailureText(failure, pane);
    }
    // Cleared on success and failure alike; otherwise the sheet would stay locked.
    m_deleting.clear();
    emit changed();
}

void DuplicateFilesSheetModel::closeDeleteError()
{
    if (!m_deleteError)
        return;
    m_deleteError.reset();
    emit changed();
}

void DuplicateFilesSheetModel::openLocation(const QString &id)
{
    const czk::DuplicateFile *copy = find(id);
    if (!copy || !m_openLocation)
        return;
    const QString folder = copy->parentId.isEmpty() ? QStringLiteral("0") : copy->parentId;
    // The callback may close and destroy this sheet, so a copy is called: the function object must
    // outlive its own call.
    const auto open = m_openLocation;
    open(folder);
}

void DuplicateFilesSheetModel::openProperties(const QString &id)
{
    const czk::DuplicateFile *copy = find(id);
    if (!copy)
        return;
    // Closing first keeps at most one properties model open at a time.
    closeProperties();
    QPointer<DuplicateFilesSheetModel> self(this);
    FilePropertiesModel::Actions actions;
    actions.openLocation = m_openLocation;
    // The weak pointer makes a late dismiss do nothing once the sheet is gone.
    actions.dismiss = [self] {
        if (self)
            self->closeProperties();
    };
    m_properties = new FilePropertiesModel(m_pane, fileItem(*copy), std::move(actions), this);
    // Set before propertiesChanged, so the first times shown already use the sheet's zone.
    m_properties->setTimeZone(m_zone);
    emit propertiesChanged();
}

FilePropertiesModel *DuplicateFilesSheetModel::properties() const { return m_properties; }

void DuplicateFilesSheetModel::closeProperties()
{
    if (!m_properties)
        return;
    // The properties may be closing themselves: they go once they have returned.
    m_properties->deleteLater();
    // Cleared at once, without waiting for the deferred deletion, so QML reads none and a repeated
    // close returns early.
    m_properties = nullptr;
    emit propertiesChanged();
}

} // namespace quorvel
