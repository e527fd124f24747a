/*
 * Presents the log's groups as a flat list in which day headers and group lines share one set of
 * roles. A change of groups rebuilds the rows with a model reset, while a change of selection or
 * language only announces new data for the existing rows. Texts and selection are not stored:
 * data() works them out at each read from the row, the model and the clock.
 */
#include "Quorvel/features/recycle/RecentOperationRows.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/foundation/components/DisplayFormatters.h"
#include "Quorvel/foundation/components/filelist/FileThumbIcon.h"
#include "Quorvel/foundation/ui/UiLanguage.h"
#include "platform/async/Clock.h"

#include <algorithm>
#include <array>

namespace quorvel {

// data() hands the model's selection state to QML as a plain int, so both enums have to keep the
// same values.
static_assert(int(RecentOperationsViewModel::SelectionState::none) == RecentOperationRows::DayNoneSelected
                  && int(RecentOperationsViewModel::SelectionState::some) == RecentOperationRows::DaySomeSelected
                  && int(RecentOperationsViewModel::SelectionState::all) == RecentOperationRows::DayAllSelected,
              "the rows publish the days' selection as it is");

using czk::AppLanguageBundle;

RecentOperationRows::RecentOperationRows(RecentOperationsViewModel &model, std::shared_ptr<platform::Clock> clock,
                                         QObject *parent)
    : QAbstractListModel(parent), m_model(&model), m_clock(std::move(clock))
{
    connect(&model, &RecentOperationsViewModel::groupsChanged, this, &RecentOperationRows::rebuild);
    // The rows' texts are looked up as they are read: a new language shows in the rows in place.
    connect(&UiLanguage::shared(), &UiLanguage::languageChanged, this, [this] {
        if (!m_rows.isEmpty())
            emit dataChanged(index(0), index(int(m_rows.size()) - 1));
    });
    // One selected line also changes its day header, so the whole range is announced, but limited
    // to the two roles that depend on the selection.
    connect(&model, &RecentOperationsViewModel::selectionChanged, this, [this] {
        if (!m_rows.isEmpty())
            emit dataChanged(index(0), index(int(m_rows.size()) - 1), {DayStateRole, SelectedRole});
    });
    // The signal reports only later changes; the groups already in the model are taken here.
    rebuild();
}

void RecentOperationRows::rebuild()
{
    beginResetModel();
    m_rows = m_model ? RecentOperationsLayout::buildRows(m_model->groups()) : QList<RecentOperationRow>();
    // The current day is fixed at each rebuild, in the display time zone. Section titles are
    // worked out against it until the next rebuild, while relative times use the clock at each
    // read.
    m_today = m_clock->now().toTimeZone(displayTimeZone()).date();
    endResetModel();
}

int RecentOperationRows::rowCount(const QModelIndex &parent) const
{
    // A flat list: only the invisible root has children, so a valid parent has none.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariantMap RecentOperationRows::fileEntry(const czk::RecentOperationItem &item, int position, double thumbSide)
{
    const czk::FileItem &file = item.file;
    return {{QStringLiteral("position"), position},
            {QStringLiteral("name"), file.name},
            {QStringLiteral("sizeText"), file.size >= 1 ? formatFileSize(file.size) : QString()},
            {QStringLiteral("thumb"), QVariant::fromValue(FileThumbIcon::describe(file, thumbSide, true))},
            {QStringLiteral("parentId"), file.parentId},
            {QStringLiteral("oldName"), item.oldFileName.value_or(QString())},
            {QStringLiteral("progress"), RecentOperationsLayout::playProgressText(file).value_or(QString())}};
}

QVariant RecentOperationRows::data(const QModelIndex &index, int role) const
{
    if (!m_model || !index.isValid() || index.row() >= m_rows.size())
        return {};
    const RecentOperationRow &row = m_rows.at(index.row());
    // Null for a header, and for a row whose index no longer lies within the model's groups. The
    // group roles below then return an empty value or false.
    const czk::RecentOperationGroup *group =
        row.isHeader || row.index >= m_model->groups().size() ? nullptr : &m_model->groups().at(row.index);
    using Layout = RecentOperationsLayout::Layout;
    switch (role) {
    case RowIdRole:
        return row.id();
    case IsHeaderRole:
        return row.isHeader;
    case DateRole:
        return row.date;
    case TitleRole:
        return row.isHeader ? RecentOperationsLayout::sectionTitle(row.date, m_today) : QString();
    case CountTextRole:
        return row.isHeader ? AppLanguageBundle::localizedFormat(QStringLiteral("%lld条记录"), row.count) : QString();
    case DayStateRole:
        // Group lines have no day state and report DayNoneSelected.
        return row.isHeader ? int(m_model->selectionState(row.date)) : int(DayNoneSelected);
    case GroupIndexRole:
        return row.index;
    case LayoutRole: {
        if (!group)
            return QString();
        static const std::array<const char *, 4> names = {"A", "B", "C", "D"};
        // The layout's enum value is the index: 0 gives "A" and 3 gives "D". A new layout needs a
        // name here too.
        return QString::fromLatin1(names[size_t(RecentOperationsLayout::layoutOf(*group))]);
    }
    case LabelRole:
        // Only the tab title goes through the language lookup; the behavior type standing in for
        // an empty one is shown as it is.
        return !group ? QString() : (group->tabTitle.isEmpty() ? group->behaviorType : AppLanguageBundle::localized(group->tabTitle));
    case TimeTextRole:
        return group ? formatRelativeTime(group->updateTime, m_clock->now()) : QString();
    case FilesRole: {
        QVariantList files;
        if (!group)
            return files;
        const Layout layout = RecentOperationsLayout::layoutOf(*group);
        const double side = layout == Layout::single ? 46 : (layout == Layout::imageStrip ? 56 : 26);
        // Limited by both the layout and the files delivered: with 2 files in a layout that shows
        // 4, 2 entries are made.
        const int shown = std::min<int>(int(group->items.size()), RecentOperationsLayout::shownFiles(layout));
        for (int i = 0; i < shown; ++i)
            files.append(fileEntry(group->items[i], i, side));
        return files;
    }
    case OverflowRole:
        return group ? RecentOperationsLayout::overflowText(*group) : QString();
    case SelectedRole: {
        // all_of is true for an empty range, so without this check a group without files would
        // show as selected.
        if (!group || group->items.isEmpty())
            return false;
        const QSet<QString> &selected = m_model->selectedIds();
        // A line counts as selected only when each of its items is: with 2 of 3 ids in the set it
        // is not.
        return std::all_of(group->items.begin(), group->items.end(),
                           [&](const czk::RecentOperationItem &item) { return selected.contains(item.id()); });
    }
    default:
        return {};
    }
}

QHash<int, QByteArray> RecentOperationRows::roleNames() const
{
    // These names are what QML delegates bind to, so a renamed one has to change there as well.
    return {{RowIdRole, "rowId"},        {IsHeaderRole, "isHeader"},   {DateRole, "date"},
            {TitleRole, "title"},        {CountTextRole, "countText"}, {DayStateRole, "dayState"},
            {GroupIndexRole, "groupIndex"}, {LayoutRole, "layout"},    {LabelRole, "label"},
            {TimeTextRole, "timeText"},  {FilesRole, "files"},         {OverflowRole, "overflow"},
            {SelectedRole, "selected"}};
}

} // namespace quorvel
