/*
 * Works out the list's header from a pane and turns clicks on it into sort changes. The free
 * functions hold the rules; the model object offers them to QML, reading the pane afresh on each
 * property read and keeping no copy of the cells. One signal, changed, covers the properties that
 * depend on the pane, so a new sort, time column, search state or pane makes them be read again.
 * Requests from QML arrive as plain ints and are checked before they become enum values.
 */
#include "Quorvel/features/files/list/FilesColumnHeaders.h"

#include "Quorvel/features/files/list/ScreenPaneFollower.h"
#include "Quorvel/features/files/model/FilesViewModel.h"
#include "Quorvel/features/files/screen/FilesView.h"
#include "Quorvel/foundation/ui/UiLanguage.h"

namespace quorvel {

namespace FilesColumnHeaders {

// The widths of the fixed columns decide how many fit: a plain pane has 110 + 170 = 280 beside the
// name, an unstarred receive history 110 + 170 + 150 + 90 = 520.
std::vector<Cell> cells(const FilesViewModel &pane)
{
    using Field = czk::FileSort::Field;
    std::vector<Cell> out;
    out.push_back({Kind::name, QStringLiteral("名称"), Field::name, 0, false});
    out.push_back({Kind::size, QStringLiteral("大小"), Field::size, 110, false});
    const std::optional<FilesViewModel::HistoryKind> history = pane.historyKind();
    // Search results use the pane's chosen time column even within a history, so the title menu
    // comes back there. The time cell has no sort field in either case, so it is not sorted
    // through sortByColumn.
    if (!history || pane.search()->isSearchResult())
        out.push_back({Kind::time, FilesSorting::title(pane.sorting()->timeColumn()), std::nullopt, 170, true});
    else
        out.push_back({Kind::time,
                       *history == FilesViewModel::HistoryKind::upload ? QStringLiteral("上传时间")
                                                                       : QStringLiteral("接收时间"),
                       std::nullopt, 170, false});
    if (pane.starredOnly())
        out.push_back({Kind::starTime, QStringLiteral("星标时间"), Field::starTime, 150, false});
    if (history)
        out.push_back({Kind::location, QStringLiteral("位置"), std::nullopt, 150, false});
    // An empty optional is unequal to any value, so this is false outside a history.
    if (history == FilesViewModel::HistoryKind::receive)
        out.push_back({Kind::status, QStringLiteral("状态"), std::nullopt, 90, false});
    return out;
}

// With 500 available and widths 110, 170 and 150, the name keeps 390 after the first and 220 after
// the second; the third would leave 70, below 160, so the result is 2.
int fittingColumns(double available, const QList<double> &widths)
{
    double used = 0;
    int shown = 0;
    for (double width : widths) {
        // Ends at the first column that does not fit, even if a narrower one follows, so the shown
        // columns are a prefix of the list and a count is enough to describe them.
        if (available - used - width < kMinNameWidth)
            break;
        used += width;
        ++shown;
    }
    return shown;
}

bool sortable(const FilesViewModel &pane)
{
    return !(pane.isHistoryList() && !pane.search()->isSearchResult());
}

czk::FileSort sortAfterClick(const czk::FileSort &old, czk::FileSort::Field clicked)
{
    if (old.field == clicked)
        return {clicked, !old.ascending};
    return {clicked, old.ascending};
}

void sortByColumn(FilesViewModel &pane, czk::FileSort::Field clicked)
{
    // Copied before setSort replaces it, because sortDidChange is told what the sort was.
    const czk::FileSort old = pane.sorting()->sort();
    pane.sorting()->setSort(sortAfterClick(old, clicked));
    pane.sorting()->sortDidChange(old);
}

QString timeDirectionTooltip(const FilesViewModel &pane)
{
    return pane.sorting()->sort().ascending ? QStringLiteral("升序（点击改降序）") : QStringLiteral("降序（点击改升序）");
}

} // namespace FilesColumnHeaders

FilesColumnHeaderModel::FilesColumnHeaderModel(QObject *parent) : QObject(parent)
{
    // Titles and tooltips are made when read, so a language switch has to announce them again.
    connect(&UiLanguage::shared(), &UiLanguage::languageChanged, this, &FilesColumnHeaderModel::changed);
}

QObject *FilesColumnHeaderModel::view() const
{
    return m_view;
}

void FilesColumnHeaderModel::setView(QObject *view)
{
    if (followScreenPane(this, m_view, view, &FilesColumnHeaderModel::bindPane))
        emit viewChanged();
}

void FilesColumnHeaderModel::bindPane()
{
    auto *screen = qobject_cast<FilesView *>(m_view.data());
    FilesViewModel *pane = screen ? screen->paneModel() : nullptr;
    // An unchanged pane ends here, which keeps repeated calls from connecting the same signals
    // twice.
    if (m_pane == pane)
        return;
    if (m_pane) {
        // Sorting and search send signals of their own, so cutting the pane alone would leave a
        // former pane still refreshing this header.
        disconnect(m_pane, nullptr, this, nullptr);
        disconnect(m_pane->sorting(), nullptr, this, nullptr);
        disconnect(m_pane->search(), nullptr, this, nullptr);
    }
    m_pane = pane;
    if (m_pane) {
        for (auto signal : {&FilesSorting::sortChanged, &FilesSorting::timeColumnChanged})
            connect(m_pane->sorting(), signal, this, &FilesColumnHeaderModel::changed);
        connect(m_pane->search(), &FilesSearch::isSearchResultChanged, this, &FilesColumnHeaderModel::changed);
        connect(m_pane, &FilesViewModel::isHistoryListChanged, this, &FilesColumnHeaderModel::changed);
    }
    // Also reached when the pane has become null, so the header empties.
    emit changed();
}

FilesViewModel *FilesColumnHeaderModel::pane() const
{
    return m_pane;
}

QVariantList FilesColumnHeaderModel::cells() const
{
    QVariantList list;
    const FilesViewModel *p = pane();
    if (!p)
        return list;
    const bool clicks = FilesColumnHeaders::sortable(*p);
    for (const FilesColumnHeaders::Cell &cell : FilesColumnHeaders::cells(*p)) {
        // The time cell has no field and so is never active here; its state comes from timeActive
        // and timeAscending.
        const bool active = cell.field && p->sorting()->sort().field == *cell.field;
        list << QVariantMap{{QStringLiteral("kind"), int(cell.kind)},
                            {QStringLiteral("title"), cell.title},
                            {QStringLiteral("field"), cell.field ? int(*cell.field) : -1},
                            {QStringLiteral("width"), cell.width},
                            {QStringLiteral("isTimeHeader"), cell.isTimeHeader},
                            {QStringLiteral("sortable"), bool(cell.field) && clicks},
                            {QStringLiteral("active"), active},
                            {QStringLiteral("ascending"), active ? QVariant(p->sorting()->sort().ascending) : QVariant()}};
    }
    return list;
}

QString FilesColumnHeaderModel::timeTitle() const
{
    return pane() ? FilesSorting::title(pane()->sorting()->timeColumn()) : QString();
}

bool FilesColumnHeaderModel::timeActive() const
{
    return pane() && pane()->sorting()->isSortedByTimeColumn();
}

QVariant FilesColumnHeaderModel::timeAscending() const
{
    // timeActive is false without a pane, so the pane is dereferenced only when there is one. The
    // invalid QVariant stands for having no direction to show.
    return timeActive() ? QVariant(pane()->sorting()->sort().ascending) : QVariant();
}

QString FilesColumnHeaderModel::timeTooltip() const
{
    return pane() ? FilesColumnHeaders::timeDirectionTooltip(*pane()) : QString();
}

QVariantList FilesColumnHeaderModel::timeMenu() const
{
    QVariantList list;
    if (!pane())
        return list;
    for (FilesSorting::TimeColumn column : pane()->sorting()->availableTimeColumns())
        list << QVariantMap{{QStringLiteral("column"), int(column)},
                            {QStringLiteral("title"), FilesSorting::title(column)},
                            {QStringLiteral("checked"), column == pane()->sorting()->timeColumn()}};
    return list;
}

void FilesColumnHeaderModel::sortByColumn(int field)
{
    // The range is checked before the cast: the -1 that cells gives a column without a field stops
    // here. A sort field numbered above starTime would be ignored until this bound moves. Asking
    // sortable again keeps a history list unsorted even if the view passes a click on.
    if (pane() && field >= 0 && field <= int(czk::FileSort::Field::starTime) && FilesColumnHeaders::sortable(*pane()))
        FilesColumnHeaders::sortByColumn(*pane(), czk::FileSort::Field(field));
}

void FilesColumnHeaderModel::toggleTimeSort()
{
    if (pane())
        pane()->sorting()->toggleTimeSort();
}

void FilesColumnHeaderModel::selectTimeColumn(int column)
{
    // The same kind of bound: opened is the highest column number accepted.
    if (pane() && column >= 0 && column <= int(FilesSorting::TimeColumn::opened))
        pane()->sorting()->selectTimeColumn(FilesSorting::TimeColumn(column));
}

int FilesColumnHeaderModel::fittingColumns(double available, const QVariantList &cells)
{
    QList<double> widths;
    for (const QVariant &cell : cells) {
        // A missing or unreadable width converts to 0 and is passed over like the name column's,
        // so the result counts fixed columns only.
        const double width = cell.toMap().value(QStringLiteral("width")).toDouble();
        if (width > 0)
            widths << width;
    }
    return FilesColumnHeaders::fittingColumns(available, widths);
}

} // namespace quorvel
