/*
 * Keeps a snapshot of what the sort and filter panel displays and passes the panel's choices to
 * the pane. The pane's signals lead to refresh(), which reads a new State and announces the values
 * that differ. The choosing methods write to the pane and not to the snapshot, so the panel
 * follows through those signals. Sort and type indices refer to the same option tables when read
 * and when chosen.
 */
#include "Quorvel/features/files/toolbar/SortFilterPanelModel.h"

#include "Quorvel/foundation/ui/AppEvents.h"

namespace quorvel {

namespace {

using Field = czk::FileSort::Field;
using SortFilterOptions::sortOptionTable;
using SortFilterOptions::typeOptionTable;

} // namespace

// An option without a field of its own follows the time column: with the opened column it means
// openTime. read() and chooseSort() both resolve through here, so the option just chosen is also
// the one found active.
czk::FileSort::Field SortFilterPanelModel::resolvedField(const SortOption &option, FilesSorting::TimeColumn column)
{
    if (option.field)
        return *option.field;
    switch (column) {
    case FilesSorting::TimeColumn::created:
        return Field::createTime;
    case FilesSorting::TimeColumn::opened:
        return Field::openTime;
    case FilesSorting::TimeColumn::modified:
        break;
    }
    return Field::updateTime;
}

SortFilterPanelModel::SortFilterPanelModel(FilesViewModel *pane, AppEvents *events, QObject *parent)
    : QObject(parent), m_pane(pane), m_events(events)
{
    if (pane) {
        // The loop works because these signals share one signature; a signal with other parameters
        // needs its own connect.
        for (auto signal : {&FilesSorting::viewModeChanged, &FilesSorting::folderPinChanged,
                            &FilesSorting::showCoverChanged, &FilesSorting::sortChanged,
                            &FilesSorting::timeColumnChanged, &FilesSorting::typeFilterChanged,
                            &FilesSorting::extFilterChanged})
            connect(pane->sorting(), signal, this, &SortFilterPanelModel::refresh);
        connect(pane, &FilesViewModel::isHistoryListChanged, this, &SortFilterPanelModel::refresh);
        connect(pane->search(), &FilesSearch::isSearchResultChanged, this, &SortFilterPanelModel::refresh);
        connect(pane->hiddenMode(), &FilesHiddenMode::showChanged, this, &SortFilterPanelModel::refresh);
    }
    // Assigned directly and not through refresh(), as nothing can be connected to this object's
    // signals yet.
    m_state = read();
}

SortFilterPanelModel::State SortFilterPanelModel::read() const
{
    State state;
    if (!m_pane)
        return state;
    const FilesViewModel &pane = *m_pane;
    state.gridMode = pane.sorting()->viewMode() == czk::FileListViewMode::grid;
    state.hiddenModeOn = pane.hiddenMode()->show() == 1;
    state.folderPin = pane.sorting()->folderPin();
    state.showCover = pane.sorting()->showCover();
    // A history list offers no sorting unless it is showing search results.
    state.showsSortSection = !pane.isHistoryList() || pane.search()->isSearchResult();
    const auto &sorts = sortOptionTable();
    for (size_t i = 0; i < sorts.size(); ++i) {
        const czk::FileSort option{resolvedField(sorts[i], pane.sorting()->timeColumn()), sorts[i].ascending};
        // There is no break, so if two options resolved to the same sort, the later one would be
        // active. Without a match the index keeps State's default.
        if (option == pane.sorting()->sort())
            state.activeSortIndex = int(i);
    }
    // While a suffix filter is set no type pill is active, not even "全部".
    const auto &types = typeOptionTable();
    for (size_t i = 0; i < types.size() && pane.sorting()->extFilter().isEmpty(); ++i) {
        if (types[i].type == pane.sorting()->typeFilter())
            state.activeTypeIndex = int(i);
    }
    state.suffixActive = !pane.sorting()->extFilter().isEmpty();
    // The suffix filter is held without its dot: "pdf" is labelled ".pdf".
    state.suffixLabel = state.suffixActive ? QLatin1Char('.') + pane.sorting()->extFilter() : QStringLiteral("其他");
    return state;
}

void SortFilterPanelModel::refresh()
{
    // The new state is stored before the first signal, so a slot that reads any property sees the
    // new values, and a nested refresh() compares against them.
    const State before = std::exchange(m_state, read());
    if (m_state.gridMode != before.gridMode)
        emit gridModeChanged();
    if (m_state.hiddenModeOn != before.hiddenModeOn)
        emit hiddenModeOnChanged();
    if (m_state.folderPin != before.folderPin)
        emit folderPinChanged();
    if (m_state.showCover != before.showCover)
        emit showCoverChanged();
    if (m_state.showsSortSection != before.showsSortSection)
        emit showsSortSectionChanged();
    if (m_state.activeSortIndex != before.activeSortIndex)
        emit activeSortIndexChanged();
    if (m_state.activeTypeIndex != before.activeTypeIndex)
        emit activeTypeIndexChanged();
    if (m_state.suffixLabel != before.suffixLabel)
        emit suffixLabelChanged();
    if (m_state.suffixActive != before.suffixActive)
        emit suffixActiveChanged();
}

void SortFilterPanelModel::chooseViewMode(bool grid)
{
    if (!m_pane)
        return;
    // Read before the setter overwrites it, because viewModeDidChange() takes the previous mode.
    const auto old = m_pane->sorting()->viewMode();
    m_pane->sorting()->setViewMode(grid ? czk::FileListViewMode::grid : czk::FileListViewMode::list);
    m_pane->sorting()->viewModeDidChange(old);
}

void SortFilterPanelModel::setHiddenMode(bool on)
{
    if (!m_pane)
        return;
    if (on) {
        // Turning the mode on only asks for the password; hiddenModeOn changes when the pane
        // reports it through showChanged.
        m_pane->hiddenMode()->setNeedEnterPassword(true);
        return;
    }
    // Started, not awaited: the task runs on by itself and reports its own outcome.
    auto leaving = m_pane->hiddenMode()->exit();
    Q_UNUSED(leaving);
}

void SortFilterPanelModel::setFolderPin(bool pin)
{
    if (!m_pane)
        return;
    const bool old = m_pane->sorting()->folderPin();
    m_pane->sorting()->setFolderPin(pin);
    m_pane->sorting()->folderPinDidChange(old);
}

void SortFilterPanelModel::setShowCover(bool show)
{
    if (m_pane)
        m_pane->sorting()->setShowCover(show);
}

void SortFilterPanelModel::chooseSort(int index)
{
    const auto &sorts = sortOptionTable();
    // An index outside the table, -1 included, is ignored.
    if (!m_pane || index < 0 || size_t(index) >= sorts.size())
        return;
    const czk::FileSort old = m_pane->sorting()->sort();
    const SortOption &option = sorts[size_t(index)];
    // The time column is resolved now, so the pane receives a concrete field and not the option.
    m_pane->sorting()->setSort({resolvedField(option, m_pane->sorting()->timeColumn()), option.ascending});
    m_pane->sorting()->sortDidChange(old);
}

void SortFilterPanelModel::chooseType(int index)
{
    const auto &types = typeOptionTable();
    if (!m_pane || index < 0 || size_t(index) >= types.size())
        return;
    m_pane->sorting()->applyTypeFilter(types[size_t(index)].type);
}

// Only raises the request for the suffix dialog; a suffix set later arrives through
// extFilterChanged.
void SortFilterPanelModel::chooseSuffix()
{
    if (m_pane)
        m_pane->sorting()->setRequestExtFilterDialog(true);
}

// Goes through the application's events and not the pane, so it works without one.
void SortFilterPanelModel::showShortcutHelp()
{
    if (m_events)
        emit m_events->filesMenuActionTriggered(FilesMenuAction::shortcutHelp);
}

} // namespace quorvel
