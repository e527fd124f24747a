/*
 * Keeps which files of a torrent are chosen, along with running totals of count, bytes and files
 * per category. The constructor fills per-file arrays indexed by position in the torrent, and the
 * list of offered positions that the bulk actions walk. Changes of choice go through set, which
 * adjusts the flag and the totals together, so queries such as allVisibleSelected and
 * isCategorySelected compare counters instead of scanning files.
 */
#include "Quorvel/features/clouddownload/BtFileSelection.h"

namespace quorvel {

namespace Categories = czk::BtFileCategories;

BtFileSelection::BtFileSelection(const czk::TorrentInfo &info)
{
    const qsizetype count = info.files.size();
    m_sizes.resize(size_t(count));
    m_categories.resize(size_t(count), czk::BtFileCategory::other);
    m_offered.resize(size_t(count), 0);
    m_selected.resize(size_t(count), 0);
    for (qsizetype i = 0; i < count; ++i) {
        const czk::TorrentFileEntry &file = info.files[i];
        m_sizes[size_t(i)] = file.size;
        // A file that is not offered keeps its place in the arrays, so their indices still match
        // the torrent's, but it enters no count.
        if (file.wanted == -1)
            continue;
        m_offered[size_t(i)] = 1;
        m_visible.append(i);
        // Must come before set below, which counts the file under its stored category.
        m_categories[size_t(i)] = Categories::ofPath(file.path);
        ++m_categoryVisible[size_t(slot(m_categories[size_t(i)]))];
        if (file.wanted == 1)
            set(i, true);
    }
}

bool BtFileSelection::isSelected(qsizetype index) const
{
    return index >= 0 && size_t(index) < m_selected.size() && m_selected[size_t(index)];
}

void BtFileSelection::set(qsizetype index, bool selected)
{
    char &flag = m_selected[size_t(index)];
    // Setting the value a file already has must change nothing, or the totals would count it
    // twice.
    if (bool(flag) == selected)
        return;
    flag = selected;
    const qsizetype step = selected ? 1 : -1;
    m_selectedCount += step;
    // Clearing a chosen file of 700 bytes adds -1 * 700, undoing what choosing it added.
    m_selectedBytes += step * m_sizes[size_t(index)];
    m_categorySelected[size_t(slot(m_categories[size_t(index)]))] += step;
}

QList<qint64> BtFileSelection::selectedIndices() const
{
    QList<qint64> indices;
    indices.reserve(m_selectedCount);
    for (qsizetype index : m_visible) {
        if (m_selected[size_t(index)])
            indices.append(index);
    }
    return indices;
}

void BtFileSelection::toggle(qsizetype index)
{
    if (index >= 0 && size_t(index) < m_offered.size() && m_offered[size_t(index)])
        set(index, !m_selected[size_t(index)]);
}

bool BtFileSelection::allVisibleSelected() const
{
    // Comparing counts is enough, because only offered files can become chosen.
    return !m_visible.isEmpty() && m_selectedCount == m_visible.size();
}

void BtFileSelection::toggleAll()
{
    // Decided once before the loop, as the answer changes while files flip. With 1 of 3 chosen,
    // all 3 end up chosen; the next call clears them.
    const bool select = !allVisibleSelected();
    for (qsizetype index : m_visible)
        set(index, select);
}

void BtFileSelection::invert()
{
    for (qsizetype index : m_visible)
        set(index, !m_selected[size_t(index)]);
}

QList<czk::BtFileCategory> BtFileSelection::shownCategories() const
{
    QList<czk::BtFileCategory> shown;
    for (czk::BtFileCategory category : Categories::all) {
        if (m_categoryVisible[size_t(slot(category))] > 0)
            shown.append(category);
    }
    return shown.size() >= 2 ? shown : QList<czk::BtFileCategory>();
}

bool BtFileSelection::isCategorySelected(czk::BtFileCategory category) const
{
    const qsizetype visible = m_categoryVisible[size_t(slot(category))];
    return visible > 0 && m_categorySelected[size_t(slot(category))] == visible;
}

void BtFileSelection::toggleCategory(czk::BtFileCategory category)
{
    // Fixed before the loop for the same reason as in toggleAll.
    const bool select = !isCategorySelected(category);
    for (qsizetype index : m_visible) {
        if (m_categories[size_t(index)] == category)
            set(index, select);
    }
}

} // namespace quorvel
