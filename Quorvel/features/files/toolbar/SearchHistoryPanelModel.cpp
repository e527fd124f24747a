/*
 * Passes the panel's actions on to one pane's search and forwards its history's change signal. It
 * keeps no copy of the keywords: each read asks the pane, and gives an empty list once the pane is
 * gone.
 */
#include "Quorvel/features/files/toolbar/SearchHistoryPanelModel.h"

#include "Quorvel/features/files/model/FilesViewModel.h"

namespace quorvel {

SearchHistoryPanelModel::SearchHistoryPanelModel(FilesViewModel *pane, QObject *parent) : QObject(parent), m_pane(pane)
{
    if (pane)
        connect(pane->search()->history(), &FilesSearchHistory::changed, this, &SearchHistoryPanelModel::historyChanged);
}

QStringList SearchHistoryPanelModel::history() const
{
    return m_pane ? m_pane->search()->history()->keywords() : QStringList();
}

void SearchHistoryPanelModel::pickKeyword(const QString &keyword)
{
    if (m_pane) {
        // The text goes first, since submitSearch() is given no keyword.
        m_pane->search()->setSearchText(keyword);
        m_pane->search()->submitSearch();
    }
    // Emitted even without a pane.
    emit picked();
}

void SearchHistoryPanelModel::removeKeyword(const QString &keyword)
{
    if (m_pane)
        m_pane->search()->history()->remove(keyword);
}

void SearchHistoryPanelModel::clearHistory()
{
    if (m_pane)
        m_pane->search()->history()->clear();
}

} // namespace quorvel
