/*
 * Keeps the selection as a set of fids, independent of the order and filtering of the list.
 * Select-all and invert alter only the entries passed to them, so picks hidden by a search or
 * filter survive. Changes are announced through the model's selectionChanged.
 */
#include "Quorvel/features/share/receive/ShareReceiveSelection.h"

#include "Quorvel/features/share/ShareReceiveViewModel.h"

#include <algorithm>

namespace quorvel {

using czk::ShareDetailFile;

namespace {

QSet<QString> fidsOf(const QList<ShareDetailFile> &files)
{
    QSet<QString> fids;
    for (const ShareDetailFile &file : files)
        fids.insert(file.fid);
    return fids;
}

} // namespace

ShareReceiveSelection::ShareReceiveSelection(ShareReceiveViewModel &receive) : m_receive(receive) {}

void ShareReceiveSelection::selectListing(const QList<ShareDetailFile> &files)
{
    // Replaces the former selection and emits nothing itself, unlike the other changes here.
    m_selected = fidsOf(files);
}

void ShareReceiveSelection::clear()
{
    m_selected.clear();
    emit m_receive.selectionChanged();
}

void ShareReceiveSelection::toggle(const QString &fid)
{
    if (!m_selected.remove(fid))
        m_selected.insert(fid);
    emit m_receive.selectionChanged();
}

void ShareReceiveSelection::toggleSelectAll(const QList<ShareDetailFile> &visibleFiles)
{
    const QSet<QString> visible = fidsOf(visibleFiles);
    if (visible.isEmpty())
        return;
    // With a and b visible and {a, x} selected, the first call gives {a, b, x} and the second
    // leaves {x}.
    if (m_selected.contains(visible))
        m_selected.subtract(visible);
    else
        m_selected.unite(visible);
    emit m_receive.selectionChanged();
}

void ShareReceiveSelection::invert(const QList<ShareDetailFile> &visibleFiles)
{
    const QSet<QString> visible = fidsOf(visibleFiles);
    // Worked out before the subtraction below, which would make every visible entry look
    // unselected. With a, b, c visible and {a, x} selected, the result is {b, c, x}.
    const QSet<QString> unselected = QSet<QString>(visible).subtract(m_selected);
    m_selected.subtract(visible);
    m_selected.unite(unselected);
    emit m_receive.selectionChanged();
}

bool ShareReceiveSelection::allSelected(const QList<ShareDetailFile> &visible) const
{
    // all_of is true for an empty range, so an empty list needs its own test.
    return !visible.isEmpty()
           && std::all_of(visible.cbegin(), visible.cend(), [&](const ShareDetailFile &f) { return m_selected.contains(f.fid); });
}

QList<ShareDetailFile> ShareReceiveSelection::selectedOf(const QList<ShareDetailFile> &files) const
{
    QList<ShareDetailFile> chosen;
    for (const ShareDetailFile &file : files)
        if (m_selected.contains(file.fid))
            chosen.append(file);
    return chosen;
}

} // namespace quorvel
