/*
 * Turns the recycle bin's view model into what a page can show and drive. The row model exposes
 * the displayed entries by role, while the page model derives titles, counts and flags, and turns
 * clicks, keys and marquee drags into new selections on the shared view model. Both listen to the
 * view model's signals, so a change made through a setter comes back as a refresh. Deleting and
 * cleaning go through a pending action, a confirmation and, for a protected bin, a password sheet.
 * Tasks that outlive a call hold weak pointers and check them after waiting.
 */
#include "Quorvel/features/recycle/RecycleBinPageModel.h"

#include "CoreZarnKit/files/MarqueeSelection.h"
#include "CoreZarnKit/medialibrary/MediaLibraryEntries.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/foundation/components/DisplayFormatters.h"
#include "Quorvel/foundation/components/Icons.h"
#include "Quorvel/foundation/components/SortFilterOptions.h"
#include "Quorvel/foundation/components/SuffixFilterDialogModel.h"
#include "Quorvel/foundation/components/filelist/FileTypeIcon.h"
#include "Quorvel/features/recycle/RecycleBinViewModel.h"
#include "Quorvel/foundation/components/SecurityVerifyViewModel.h"
#include "Quorvel/foundation/ui/CallHelpers.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"
#include "Quorvel/foundation/ui/SheetHost.h"
#include "Quorvel/foundation/ui/UiLanguage.h"
#include "platform/async/Clock.h"
#include "platform/log/LogCaught.h"

#include <QQuickItem>

#include <algorithm>
#include <cmath>

namespace quorvel {

using czk::AppLanguageBundle;

// ---- rows

RecycleBinRows::RecycleBinRows(RecycleBinViewModel &model, QObject *parent) : QAbstractListModel(parent), m_model(&model)
{
    // A new display list resets the whole model, because a search or sort can move any row. The
    // text cache is emptied at the new length and texts() fills it again row by row.
    connect(&model, &RecycleBinViewModel::displayChanged, this, [this] {
        beginResetModel();
        m_texts.assign(size_t(m_model ? m_model->displayItems().size() : 0), std::nullopt);
        endResetModel();
    });
    connect(&model, &RecycleBinViewModel::selectionChanged, this, [this] {
        // With no rows, index(rowCount() - 1) would be index(-1), an invalid index, so nothing is
        // emitted. Otherwise all rows are reported but for one role, which spares the views the
        // other texts.
        if (rowCount() > 0)
            emit dataChanged(index(0), index(rowCount() - 1), {SelectedRole});
    });
    // The root's name is the interface's.
    connect(&UiLanguage::shared(), &UiLanguage::languageChanged, this, [this] {
        if (rowCount() > 0)
            emit dataChanged(index(0), index(rowCount() - 1), {LocationRole});
    });
}

int RecycleBinRows::rowCount(const QModelIndex &parent) const
{
    // A flat list: a valid parent is a row, and rows have no children.
    return parent.isValid() || !m_model ? 0 : int(m_model->displayItems().size());
}

QString RecycleBinRows::sizeText(const czk::RecycleBinItem &item)
{
    // A folder of size 0 reads 0B without going to formatFileSize; a file of size 0 still goes
    // there.
    return item.isFolder && item.size == 0 ? QStringLiteral("0B") : formatFileSize(item.size);
}

// Formats a row's texts on first request and keeps them until the next reset. The reference points
// into m_texts, so it must be used before the vector is resized or reassigned; data() copies a
// field out of it at once.
const RecycleBinRows::Texts &RecycleBinRows::texts(int row) const
{
    // Grows the cache when the display list is longer than at the last reset, so the access below
    // stays in range.
    if (size_t(row) >= m_texts.size())
        m_texts.resize(size_t(row) + 1);
    std::optional<Texts> &cached = m_texts[size_t(row)];
    if (!cached) {
        const czk::RecycleBinItem &item = m_model->displayItems().at(row);
        const QString ext = czk::medialibrary::pathExtension(item.fileName);
        cached = Texts{ext, sizeText(item), formatDateTime(item.deletedTime),
                       Icons::bundleImage(FileTypeIcon::assetName(item.isFolder, ext), QStringLiteral("svg"), {})};
    }
    return *cached;
}

QVariant RecycleBinRows::data(const QModelIndex &index, int role) const
{
    // A view may still ask with an index from a longer list; such a row gets an empty value
    // instead of an out-of-range read.
    if (!m_model || !index.isValid() || index.row() >= m_model->displayItems().size())
        return {};
    const czk::RecycleBinItem &item = m_model->displayItems().at(index.row());
    switch (role) {
    case IdRole:
        return item.id;
    case NameRole:
        return item.fileName;
    case IsFolderRole:
        return item.isFolder;
    case ExtRole:
        return texts(index.row()).ext;
    case SizeTextRole:
        return texts(index.row()).sizeText;
    case TimeTextRole:
        return texts(index.row()).timeText;
    case IconSourceRole:
        return texts(index.row()).iconSource;
    // Worked out at each request and not cached with the other texts, since the shown name can
    // change with the interface language without a reset.
    case LocationRole:
        return shownFolderName(item.parentId, item.parentName);
    case ParentIdRole:
        return item.parentId;
    case SelectedRole:
        // Read live from the view model's selection, so the selectionChanged handler has only to
        // announce the role.
        return m_model->selection().contains(item.id);
    default:
        return {};
    }
}

QHash<int, QByteArray> RecycleBinRows::roleNames() const
{
    // QML reserves the word id, so delegates read the entry's id as itemId.
    return {{IdRole, "itemId"},          {NameRole, "name"},         {IsFolderRole, "isFolder"},
            {ExtRole, "ext"},            {SizeTextRole, "sizeText"}, {TimeTextRole, "timeText"},
            {LocationRole, "location"},  {ParentIdRole, "parentId"}, {SelectedRole, "selected"},
            {IconSourceRole, "iconSource"}};
}

RecycleBinPageModel::RecycleBinPageModel(RecycleBinViewModel &model, std::shared_ptr<platform::Clock> clock,
                                         QObject *parent)
    : QObject(parent), m_model(&model), m_rows(new RecycleBinRows(model, this)), m_clock(std::move(clock))
{
    // The rows object was built in the initializer list and connected first. Qt runs slots in the
    // order of connection, so on displayChanged the rows are already reset when the page hears
    // changed.
    connect(&model, &RecycleBinViewModel::stateChanged, this, &RecycleBinPageModel::changed);
    connect(&model, &RecycleBinViewModel::displayChanged, this, &RecycleBinPageModel::changed);
    connect(&model, &RecycleBinViewModel::selectionChanged, this, &RecycleBinPageModel::changed);
    // A search, sort or new page moves the current entry's place (or hides it).
    connect(&model, &RecycleBinViewModel::displayChanged, this, &RecycleBinPageModel::currentChanged);
    // The counts and titles made here follow a change of language.
    connect(&UiLanguage::shared(), &UiLanguage::languageChanged, this, &RecycleBinPageModel::changed);
}

RecycleBinPageModel::~RecycleBinPageModel()
{
    // Ends the waits that were given this token: the delay before the password sheet and the
    // suffix dialog.
    m_lifetime.cancel();
}

// ---- what the page shows

QString RecycleBinPageModel::body() const
{
    // The order of the tests matters. A reload over entries already loaded keeps showing them;
    // loading appears only when there are none. If a filter leaves nothing to show while a further
    // page is on its way, the body is loading and not empty.
    if (!m_model)
        return QStringLiteral("empty");
    if (m_model->isLoading() && m_model->listState().items.isEmpty())
        return QStringLiteral("loading");
    if (!m_model->displayItems().isEmpty())
        return m_model->gridMode() ? QStringLiteral("grid") : QStringLiteral("list");
    if (m_model->isLoadingMore())
        return QStringLiteral("loading");
    return QStringLiteral("empty");
}

QString RecycleBinPageModel::emptyTitle() const
{
    // Judged by the bin's total and not by the shown rows: a total of 12 with no row left by the
    // filter gives the no-match title.
    const bool binEmpty = !m_model || m_model->listState().totalCount == 0;
    return binEmpty ? QStringLiteral("回收站是空的") : QStringLiteral("没有匹配的文件");
}

QString RecycleBinPageModel::countText() const
{
    // The cast supplies the 64-bit integer that %lld expects.
    return AppLanguageBundle::localizedFormat(QStringLiteral("%lld 项"), qint64(m_model ? m_model->shownCount() : 0));
}

QString RecycleBinPageModel::selectedText() const
{
    return AppLanguageBundle::localizedFormat(QStringLiteral("已选 %lld 项"),
                                              qint64(m_model ? m_model->selectedItems().size() : 0));
}

QString RecycleBinPageModel::progressText() const
{
    // With 3 of 10 entries reverted this reads 3/10.
    return m_model ? QStringLiteral("%1/%2").arg(m_model->revertedCount()).arg(m_model->revertTotalCount()) : QString();
}

bool RecycleBinPageModel::canClear() const
{
    // Looks at the loaded entries before filtering, so a filter that hides them all does not block
    // cleaning the bin. askToClean() relies on the same test.
    return m_model && !m_model->listState().items.isEmpty() && !m_model->isRestoring();
}

bool RecycleBinPageModel::allSelected() const
{
    // An empty list never counts as all selected, although both sizes would then be 0.
    return m_model && !m_model->displayItems().isEmpty()
           && m_model->selection().size() == m_model->displayItems().size();
}

void RecycleBinPageModel::toggleSelectAll()
{
    if (!m_model)
        return;
    // Only the counts are compared: a selection made before a filter changed empties too.
    if (m_model->selection().size() != m_model->displayItems().size()) {
        // The new set replaces the old one, so ids that the filter now hides drop out of the
        // selection.
        QSet<QString> all;
        for (const auto &item : m_model->displayItems())
            all.insert(item.id);
        m_model->setSelection(std::move(all));
    } else {
        m_model->setSelection({});
    }
}

void RecycleBinPageModel::clearSelection()
{
    if (m_model)
        m_model->setSelection({});
}

void RecycleBinPageModel::restoreSelection()
{
    if (m_model)
        m_model->restore(m_model->selectedItems());
}

void RecycleBinPageModel::reload()
{
    // The task holds a weak pointer, so it ends quietly if the view model is gone when it runs.
    QPointer<RecycleBinViewModel> model = m_model;
    startQueuedTask(this, [model]() -> QCoro::Task<void> {
        if (model)
            co_await model->reload();
    });
}

void RecycleBinPageModel::locate(const QString &folderId)
{
    if (onLocate)
        onLocate(folderId);
}

// ---- selection, row actions, sort

int RecycleBinPageModel::sortField() const
{
    // The number is the SortField value itself, the same one sortHeaderTapped() takes back.
    return m_model ? int(m_model->sort().field) : 0;
}

bool RecycleBinPageModel::sortAscending() const
{
    return m_model && m_model->sort().ascending;
}

// A plain click leaves just this entry selected, or nothing if it already was the only one. With a
// and b selected, a click on a gives a alone, and a second click gives none. With command the
// entry is switched and the others stay. Either way it becomes the current entry and the anchor
// for a later extension.
void RecycleBinPageModel::handleClick(const QString &id, bool command)
{
    if (!m_model)
        return;
    setCurrent(id);
    m_anchorId = id;
    if (command) {
        toggleSelection(id);
        return;
    }
    const QSet<QString> alone{id};
    m_model->setSelection(m_model->selection() == alone ? QSet<QString>() : alone);
}

void RecycleBinPageModel::toggleSelection(const QString &id)
{
    if (!m_model)
        return;
    QSet<QString> selection = m_model->selection();
    // remove() returns false when the id was not in the set, and that is the case where it has to
    // be added.
    if (!selection.remove(id))
        selection.insert(id);
    m_model->setSelection(std::move(selection));
}

// Searches the shown list at each call, since the current entry is kept by id and its place shifts
// with sort, search and paging. Returns -1 while it is hidden; the id is kept, so the entry is
// current again once it reappears.
int RecycleBinPageModel::currentIndex() const
{
    if (!m_model || m_currentId.isEmpty())
        return -1;
    const QList<czk::RecycleBinItem> &shown = m_model->displayItems();
    for (qsizetype i = 0; i < shown.size(); ++i) {
        if (shown.at(i).id == m_currentId)
            return int(i);
    }
    return -1;
}

QString RecycleBinPageModel::currentId() const
{
    // Empty while the current entry is hidden, so keys cannot act on a row the user does not see.
    return currentIndex() >= 0 ? m_currentId : QString();
}

void RecycleBinPageModel::setCurrent(const QString &id)
{
    if (id == m_currentId)
        return;
    m_currentId = id;
    emit currentChanged();
}

// Moves the current entry by delta places in the shown order. Without extend the selection is left
// alone and the anchor follows. With extend the selection becomes the run from the anchor to the
// new place, so moving back towards the anchor shrinks it.
void RecycleBinPageModel::moveCurrent(int delta, bool extend)
{
    if (!m_model || delta == 0)
        return;
    const QList<czk::RecycleBinItem> &shown = m_model->displayItems();
    const int count = int(shown.size());
    if (count == 0)
        return;
    const int from = currentIndex();
    // With no visible current entry, a forward move starts at the first row and a backward move at
    // the last. Otherwise the target is held inside the list: from 2 by 4 in a list of 6 gives 5,
    // and from 2 by -4 gives 0.
    const int to = from < 0 ? (delta > 0 ? 0 : count - 1) : std::clamp(from + delta, 0, count - 1);
    const QString id = shown.at(to).id;
    if (!extend) {
        setCurrent(id);
        m_anchorId = id;
        return;
    }
    int anchor = -1;
    for (int i = 0; i < count && anchor < 0; ++i) {
        if (shown.at(i).id == m_anchorId)
            anchor = i;
    }
    // The anchor may be unset or hidden by a filter. The run then starts at the old current entry,
    // or at the target if there was none, and that row is remembered for the next extension.
    if (anchor < 0) {
        anchor = from >= 0 ? from : to;
        m_anchorId = shown.at(anchor).id;
    }
    QSet<QString> range;
    // Covers both directions: anchor 4 and target 2 select rows 2, 3 and 4. The previous selection
    // is replaced, not added to.
    for (int i = std::min(anchor, to); i <= std::max(anchor, to); ++i)
        range.insert(shown.at(i).id);
    setCurrent(id);
    m_model->setSelection(std::move(range));
}

void RecycleBinPageModel::selectCurrent(bool command)
{
    const QString id = currentId();
    if (!id.isEmpty())
        handleClick(id, command);
}

// Returns true when the key was used, so the caller can pass the others on. Up and Down move by a
// whole row of cells; Left and Right count only in a grid and are left unused in a single column.
bool RecycleBinPageModel::bodyKey(int key, int modifiers, int columns)
{
    // Arrow keys can carry the keypad modifier, on macOS for example; left in, it would make the
    // exact comparisons below fail.
    const auto held = Qt::KeyboardModifiers(modifiers) & ~Qt::KeypadModifier;
    columns = std::max(1, columns);
    const int step = key == Qt::Key_Down                   ? columns
                     : key == Qt::Key_Up                   ? -columns
                     : columns > 1 && key == Qt::Key_Right ? 1
                     : columns > 1 && key == Qt::Key_Left  ? -1
                                                           : 0;
    if (step != 0 && (held == Qt::NoModifier || held == Qt::ShiftModifier)) {
        moveCurrent(step, held == Qt::ShiftModifier);
        return true;
    }
    if (key == Qt::Key_Space && (held == Qt::NoModifier || held == Qt::ControlModifier)) {
        selectCurrent(held == Qt::ControlModifier);
        return true;
    }
    return false;
}

QString RecycleBinPageModel::idAt(int index) const
{
    if (!m_model || index < 0 || index >= m_model->displayItems().size())
        return {};
    return m_model->displayItems().at(index).id;
}

// Decides what a row's action applies to. On a selected row it is the whole selection, on another
// shown row just that one: with a and b selected, a gives both and c gives c alone. The selection
// itself is not changed. An id found in neither place gives an empty list.
QList<czk::RecycleBinItem> RecycleBinPageModel::actionTargets(const QString &id) const
{
    if (!m_model)
        return {};
    const QList<czk::RecycleBinItem> selected = m_model->selectedItems();
    for (const auto &item : selected) {
        if (item.id == id)
            return selected;
    }
    for (const auto &item : m_model->displayItems()) {
        if (item.id == id)
            return {item};
    }
    return {};
}

void RecycleBinPageModel::restoreEntry(const QString &id)
{
    if (m_model)
        m_model->restore(actionTargets(id));
}

void RecycleBinPageModel::askToDeleteEntry(const QString &id)
{
    if (!m_model || m_model->isRestoring())
        return;
    // The entries are fixed at this moment, so a later change of selection does not alter what the
    // confirmation covers.
    m_pending = DeleteItems{actionTargets(id)};
    emit pendingChanged();
}

void RecycleBinPageModel::sortHeaderTapped(int field)
{
    // The bound keeps the cast below within the three sort fields.
    if (!m_model || field < 0 || field > 2)
        return;
    RecycleBinViewModel::Sort sort = m_model->sort();
    const auto chosen = RecycleBinViewModel::SortField(field);
    // Tapping the sorted column flips its direction; tapping another keeps the direction. From
    // size descending, size gives size ascending, while name gives name descending.
    if (sort.field == chosen)
        sort.ascending = !sort.ascending;
    else
        sort.field = chosen;
    m_model->setSort(sort);
}

void RecycleBinPageModel::applyListMarquee(double minY, double maxY, bool command)
{
    if (!m_model)
        return;
    // Taken once per drag, at its first step, and reused until endMarquee(). Reading the live
    // selection at each step would feed one step's result into the next. For the same reason the
    // command flag counts only at the first step.
    if (!m_marqueeBase)
        m_marqueeBase = command ? m_model->selection() : QSet<QString>();
    const auto &shown = m_model->displayItems();
    QStringList ids;
    ids.reserve(shown.size());
    for (const auto &item : shown)
        ids.append(item.id);
    // The list passes just a vertical span, so the band gets a nominal width of 1. A reversed span
    // becomes height 0 instead of a negative one.
    const QRectF band(0, minY, 1, std::max(0.0, maxY - minY));
    m_model->setSelection(czk::MarqueeSelection::listResult(ids, *m_marqueeBase, kRowHeight, band).selection);
}

void RecycleBinPageModel::applyGridMarquee(double x0, double y0, double x1, double y1, bool command, int columns,
                                           double cellStride, double cellWidth)
{
    if (!m_model || columns < 1)
        return;
    if (!m_marqueeBase)
        m_marqueeBase = command ? m_model->selection() : QSet<QString>();
    const QRectF band = czk::MarqueeSelection::rect({x0, y0}, {x1, y1});
    const auto &shown = m_model->displayItems();
    // Only the cell rows the band spans can be hit.
    const qsizetype firstRow = std::max<qsizetype>(0, qsizetype(std::floor(band.top() / kCellHeight)));
    // A band from 2.5 to 4.2 cell heights covers rows 2 to 4, which with 4 columns are indexes 8
    // to 19. A band wholly above the grid gives a last row below the first, and the loop does not
    // run.
    const qsizetype lastRow = qsizetype(std::floor(band.bottom() / kCellHeight));
    QHash<QString, QRectF> frames;
    QSet<QString> current;
    for (qsizetype row = firstRow; row <= lastRow; ++row) {
        for (int column = 0; column < columns; ++column) {
            // Cells are numbered along the rows: with 4 columns, row 1 and column 2 is index 6.
            // The last row may be short, hence the bound below.
            const qsizetype index = row * columns + column;
            if (index >= shown.size())
                break;
            const QString &id = shown.at(index).id;
            // Cells start cellStride apart but are cellWidth wide, so a gap between columns
            // belongs to no frame. These are candidates; gridResult() makes the final choice.
            frames.insert(id, QRectF(column * cellStride, double(row) * kCellHeight, cellWidth, kCellHeight));
            current.insert(id);
        }
    }
    m_model->setSelection(czk::MarqueeSelection::gridResult(frames, current, *m_marqueeBase, band).selection);
}

void RecycleBinPageModel::endMarquee()
{
    // Has to run when a drag ends; otherwise the next drag would start from this one's base.
    m_marqueeBase.reset();
}

// ---- the sort and filter panel (the file lists' pills)

namespace {

// The recycle bin sorts by name, size or deletion time (the pills' time).
RecycleBinViewModel::SortField sortFieldOf(const SortFilterOptions::SortOption &option)
{
    // An option without a field is the time one. Of those with a field, size is matched by name
    // and the rest fall to name.
    if (!option.field)
        return RecycleBinViewModel::SortField::time;
    return *option.field == czk::FileSort::Field::size ? RecycleBinViewModel::SortField::size
                                                       : RecycleBinViewModel::SortField::name;
}

} // namespace

QVariantList RecycleBinPageModel::sortOptions()
{
    return SortFilterOptions::sortOptionList();
}

QVariantList RecycleBinPageModel::typeOptions()
{
    return SortFilterOptions::typeOptionList();
}

int RecycleBinPageModel::activeSortIndex() const
{
    if (!m_model)
        return -1;
    const auto &table = SortFilterOptions::sortOptionTable();
    // Field and direction must both match, as the table has its direction in each option; -1 marks
    // no pill.
    for (int i = 0; i < int(table.size()); ++i) {
        if (sortFieldOf(table[i]) == m_model->sort().field && table[i].ascending == m_model->sort().ascending)
            return i;
    }
    return -1;
}

int RecycleBinPageModel::activeTypeIndex() const
{
    // A suffix filter takes the place of the type pills, so none of them is active while it is
    // set.
    if (!m_model || !m_model->extFilter().isEmpty())
        return -1;
    const auto &table = SortFilterOptions::typeOptionTable();
    for (int i = 0; i < int(table.size()); ++i) {
        if (table[i].type == m_model->typeFilter())
            return i;
    }
    return -1;
}

QString RecycleBinPageModel::suffixLabel() const
{
    if (!m_model || m_model->extFilter().isEmpty())
        return QStringLiteral("其他");
    // The filter is held without its dot: pdf is shown as .pdf.
    return u'.' + m_model->extFilter();
}

bool RecycleBinPageModel::filterActive() const
{
    return m_model && (m_model->typeFilter() != czk::FileTypeFilter::all || !m_model->extFilter().isEmpty());
}

void RecycleBinPageModel::chooseSort(int index)
{
    const auto &table = SortFilterOptions::sortOptionTable();
    if (!m_model || index < 0 || index >= int(table.size()))
        return;
    m_model->setSort({sortFieldOf(table[index]), table[index].ascending});
}

void RecycleBinPageModel::chooseType(int index)
{
    const auto &table = SortFilterOptions::typeOptionTable();
    if (!m_model || index < 0 || index >= int(table.size()))
        return;
    // Type and suffix exclude each other: choosing a type drops the suffix, and askForSuffix()
    // sets the type back to all.
    m_model->setExtFilter(QString());
    m_model->setTypeFilter(table[index].type);
}

void RecycleBinPageModel::askForSuffix(QQuickItem *from)
{
    // The sheet needs the window of the item that asked; without one, nothing is opened and the
    // request flag stays as it was.
    SheetHost *host = from && from->window() ? SheetHost::of(from->window()) : nullptr;
    if (!m_model || !host)
        return;
    m_model->setRequestExtFilterDialog(true);
    // The lambda captures nothing and takes its state as parameters, which are copied into the
    // coroutine. Captures would die with the temporary lambda at the end of the statement, while
    // the dialog is still open.
    auto ask = [](QPointer<RecycleBinViewModel> model, SheetHost *host, platform::CancelToken token) -> QCoro::Task<void> {
        const std::optional<QString> suffix = co_await SuffixFilterDialogModel::ask(*host, model->extFilter(), token);
        // The view model can go while the dialog is open, so it is checked again before use.
        if (!model)
            co_return;
        // No value means no suffix was chosen, and both filters stay as they are.
        if (suffix) {
            model->setTypeFilter(czk::FileTypeFilter::all);
            model->setExtFilter(*suffix);
        }
        model->setRequestExtFilterDialog(false);
    }(m_model, host, m_lifetime);
    Q_UNUSED(ask);
}

// ---- the guarded actions

QString RecycleBinPageModel::actionId(const PendingAction &action)
{
    if (std::holds_alternative<CleanAll>(action))
        return QStringLiteral("cleanAll");
    QString id = QStringLiteral("delete-");
    for (const auto &item : std::get<DeleteItems>(action).items)
        id += item.id;
    return id;
}

QString RecycleBinPageModel::confirmationTitle() const
{
    if (!m_pending)
        return {};
    // For three entries the title asks about 3 items; the other kind of pending action is cleaning
    // the whole bin.
    if (const auto *deleting = std::get_if<DeleteItems>(&*m_pending))
        return AppLanguageBundle::localizedFormat(QStringLiteral("彻底删除 %lld 个项目？"), qint64(deleting->items.size()));
    return AppLanguageBundle::localized(QStringLiteral("清空整个回收站？"));
}

void RecycleBinPageModel::askToDeleteSelection()
{
    if (!m_model || m_model->isRestoring())
        return;
    // Holds the selected entries themselves, so the confirmation acts on this list whatever is
    // selected later.
    m_pending = DeleteItems{m_model->selectedItems()};
    emit pendingChanged();
}

void RecycleBinPageModel::askToClean()
{
    if (!canClear())
        return;
    m_pending = CleanAll{};
    emit pendingChanged();
}

void RecycleBinPageModel::cancelPending()
{
    if (!m_pending)
        return;
    m_pending.reset();
    emit pendingChanged();
}

void RecycleBinPageModel::confirmPendingAction()
{
    if (!m_pending || !m_model)
        return;
    // The action is taken out and the pending state cleared before any work starts, so a second
    // confirmation finds nothing to run.
    PendingAction action = std::move(*m_pending);
    m_pending.reset();
    emit pendingChanged();
    QPointer<RecycleBinPageModel> self = this;
    // Without a known password the request is tried straight away; performWithoutPassword() turns
    // to the sheet if the answer asks for a key.
    if (!m_model->hasPassword()) {
        startQueuedTask(this, [self, action]() -> QCoro::Task<void> {
            if (self)
                co_await self->performWithoutPassword(action);
        });
        return;
    }
    // The sheet opens once the alert has gone.
    auto open = [](QPointer<RecycleBinPageModel> self, std::shared_ptr<platform::Clock> clock, PendingAction action,
                   platform::CancelToken token) -> QCoro::Task<void> {
        try {
            co_await clock->sleep(kSheetDelay, token);
        } catch (...) {
            // The wait throws when the token is cancelled, as the destructor does; the action is
            // then dropped and no sheet opens.
            platform::logCaught("RecycleBinPageModel：等待打开面板");
            co_return;
        }
        if (self)
            self->openVerifier(std::move(action));
    }(self, m_clock, std::move(action), m_lifetime);
    Q_UNUSED(open);
}

QCoro::Task<void> RecycleBinPageModel::performWithoutPassword(PendingAction action)
{
    QPointer<RecycleBinPageModel> self = this;
    // Passes a copy of the action, because the original is still needed for the sheet if a key
    // turns out to be required.
    const std::optional<QString> failure = co_await perform(action, QString());
    // self comes first: after the wait this object may be gone, and m_model is one of its members.
    // No failure text means there is nothing to report.
    if (!self || !failure || !m_model)
        co_return;
    // A protected bin: from now on every delete asks for the key first.
    if (failure->contains(QStringLiteral("密钥"))) {
        m_model->setHasPassword(true);
        openVerifier(std::move(action));
        co_return;
    }
    // Failures that do not mention the key are shown as they came.
    m_model->setErrorMessage(*failure);
}

// Carries out the action and returns the failure text, or no value when there is none. After the
// inner wait it touches no member, so it can finish even if the page model has gone. The entries
// are moved out of its own copy.
QCoro::Task<std::optional<QString>> RecycleBinPageModel::perform(PendingAction action, QString password)
{
    QPointer<RecycleBinViewModel> model = m_model;
    if (!model)
        co_return std::nullopt;
    if (auto *deleting = std::get_if<DeleteItems>(&action))
        co_return co_await model->deleteItems(std::move(deleting->items), std::move(password));
    co_return co_await model->cleanAll(std::move(password));
}

void RecycleBinPageModel::openVerifier(PendingAction action)
{
    // Asking again for the same action keeps the open sheet; a different action replaces it.
    if (m_verifying && actionId(*m_verifying) == actionId(action))
        return;
    // Must come before the assignment below, since closing also clears m_verifying.
    closeVerifier();
    m_verifying = action;
    QPointer<RecycleBinPageModel> self = this;
    m_verifier = new SecurityVerifyViewModel(
        {QStringLiteral("删除或清空操作不可撤销，文件将被永久移除"), QStringLiteral("验证密码后可执行本次删除/清空操作"),
         QStringLiteral("此验证仅针对当前操作，下次操作需重新验证"), QStringLiteral("如非本人操作，请立即修改账号密码")},
        // The code serves this one request and is kept nowhere.
        [self, action](QString code) -> QCoro::Task<std::optional<QString>> {
            // This callback is a plain function and not a coroutine, so for a lost page model it
            // returns a task that is already finished.
            if (!self)
                return []() -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; }();
            // action is copied at each call, so the callback can run again with another code.
            return self->perform(action, std::move(code));
        },
        [self] {
            if (self)
                self->setShowForgotPasswordHelp(true);
        },
        [self] {
            if (self)
                self->closeVerifier();
        },
        6, this);
    emit verifierChanged();
}

void RecycleBinPageModel::closeVerifier()
{
    if (!m_verifier && !m_verifying)
        return;
    // Deletion is deferred because closing can be requested from the verifier's own callback;
    // deleting it at once would destroy the object while its code is still running.
    if (m_verifier)
        m_verifier->deleteLater();
    m_verifier = nullptr;
    m_verifying.reset();
    emit verifierChanged();
}

void RecycleBinPageModel::setShowForgotPasswordHelp(bool on)
{
    // The help flag shares the verifier's signal, which is sent only when the value really
    // changes.
    if (setIfChanged(m_showForgotPasswordHelp, on))
        emit verifierChanged();
}

} // namespace quorvel
