/*
 * Keeps the selection as a set of ids and reads the pane's current rows through a callback
 * whenever order or presence matters. Changes to the set go through `set`, which signals them; the
 * anchor and the dragged ids change silently.
 */
#include "Quorvel/features/files/model/FilesPaneSelection.h"

#include <algorithm>

namespace quorvel {

FilesPaneSelection::FilesPaneSelection(std::function<const QList<czk::FileItem> &()> rows, QObject *parent)
    : QObject(parent), m_rows(std::move(rows))
{
}

void FilesPaneSelection::set(QSet<QString> ids)
{
    m_ids = std::move(ids);
    emit changed();
}

QSet<QString> FilesPaneSelection::shownIds() const
{
    const QList<czk::FileItem> &rows = m_rows();
    QSet<QString> shown;
    shown.reserve(rows.size());
    for (const auto &item : rows)
        shown.insert(item.id);
    return shown;
}

void FilesPaneSelection::selectAll()
{
    set(shownIds());
}

void FilesPaneSelection::clear()
{
    set({});
    m_anchorId.reset();
}

// The anchor stays even when its row is gone; `move` copes with an anchor that is not in the list.
void FilesPaneSelection::prune()
{
    QSet<QString> kept = m_ids;
    kept.intersect(shownIds());
    set(std::move(kept));
}

QList<czk::FileItem> FilesPaneSelection::selectedItems() const
{
    QList<czk::FileItem> selected;
    for (const auto &item : m_rows()) {
        if (m_ids.contains(item.id))
            selected.append(item);
    }
    return selected;
}

std::optional<QString> FilesPaneSelection::move(int step, bool extending)
{
    const QList<czk::FileItem> &rows = m_rows();
    if (rows.isEmpty() || step == 0)
        return std::nullopt;
    const qsizetype count = rows.size();
    auto rowOf = [&](const std::optional<QString> &id) -> std::optional<qsizetype> {
        if (!id)
            return std::nullopt;
        for (qsizetype i = 0; i < count; ++i) {
            if (rows.at(i).id == *id)
                return i;
        }
        return std::nullopt;
    };
    // With nothing selected the size of the step does not count: any step down selects the first
    // row, any step up the last.
    if (m_ids.isEmpty()) {
        const QString target = step < 0 ? rows.constLast().id : rows.constFirst().id;
        set({target});
        m_anchorId = target;
        return target;
    }
    const auto anchorRow = rowOf(m_anchorId);
    qsizetype start = 0;
    if (!extending && anchorRow) {
        start = *anchorRow;
    } else {
        // Extending, or lacking a shown anchor, starts from the outermost selected row in the
        // direction of travel. With rows A to E, B and C selected, anchor B and step 1: the edge
        // is row 2, the target row 3, and the range becomes B to D.
        std::optional<qsizetype> edge;
        for (qsizetype i = 0; i < count; ++i) {
            if (!m_ids.contains(rows.at(i).id))
                continue;
            if (!edge || (step < 0 ? i < *edge : i > *edge))
                edge = i;
        }
        // When no selected id is shown any more, counting starts at the first row.
        start = edge.value_or(0);
    }
    const qsizetype target = std::clamp<qsizetype>(start + step, 0, count - 1);
    if (!extending) {
        set({rows.at(target).id});
        m_anchorId = rows.at(target).id;
        return rows.at(target).id;
    }
    qsizetype rangeStart = start;
    if (anchorRow) {
        // The range is rebuilt from the anchor, which stays put while the target moves.
        rangeStart = *anchorRow;
    } else if (!m_anchorId) {
        m_anchorId = rows.at(start).id;
    }
    QSet<QString> range;
    for (qsizetype i = std::min(rangeStart, target); i <= std::max(rangeStart, target); ++i)
        range.insert(rows.at(i).id);
    set(std::move(range));
    return rows.at(target).id;
}

} // namespace quorvel
