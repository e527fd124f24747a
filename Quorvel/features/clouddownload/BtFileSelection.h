#pragma once

#include "CoreZarnKit/clouddownload/CloudPageStrip.h"
#include "CoreZarnKit/clouddownload/CloudTask.h"

#include <QList>

#include <array>
#include <vector>

namespace quorvel {

// The file choice of the BT sheet over one parsed torrent: only the offered files (wanted not
// -1) are listed, counted and touched by the bulk actions; those with wanted 1 start chosen.
// Every query answers at once and every action takes time linear in the torrent's files, so a
// torrent of tens of thousands of files stays responsive. Main thread.
class BtFileSelection {
public:
    explicit BtFileSelection(const czk::TorrentInfo &info);

    // Positions in the torrent's file list of the offered files, ascending.
    const QList<qsizetype> &visibleIndices() const { return m_visible; }
    qsizetype visibleCount() const { return m_visible.size(); }
    bool isSelected(qsizetype index) const;
    qsizetype selectedCount() const { return m_selectedCount; }
    qint64 selectedBytes() const { return m_selectedBytes; }
    // The chosen positions, ascending, as the task is added with them.
    QList<qint64> selectedIndices() const;
    bool canSubmit() const { return m_selectedCount > 0; }

    // A row tap.
    void toggle(qsizetype index);
    // At least one offered file, every one of them chosen.
    bool allVisibleSelected() const;
    // "全选": clears the offered files when all are chosen, else chooses them all.
    void toggleAll();
    // "反选".
    void invert();

    // The categories to offer as controls: those with offered files, in their order, when
    // there are at least two of them; else none.
    QList<czk::BtFileCategory> shownCategories() const;
    // False for a category without offered files.
    bool isCategorySelected(czk::BtFileCategory category) const;
    // Clears the category's offered files when all are chosen, else chooses them all.
    void toggleCategory(czk::BtFileCategory category);

private:
    void set(qsizetype index, bool selected);
    static int slot(czk::BtFileCategory category) { return int(category); }

    std::vector<qint64> m_sizes;
    std::vector<czk::BtFileCategory> m_categories;
    std::vector<char> m_offered;
    std::vector<char> m_selected;
    QList<qsizetype> m_visible;
    std::array<qsizetype, 4> m_categoryVisible{};
    std::array<qsizetype, 4> m_categorySelected{};
    qsizetype m_selectedCount = 0;
    qint64 m_selectedBytes = 0;
};

} // namespace quorvel
