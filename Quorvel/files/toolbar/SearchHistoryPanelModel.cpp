/*
 * Gives a search history panel the keywords of one pane, forwards picks and removals to that pane
 * and passes on the history's change signal.
 */
#include "Quorvel/files/toolbar/SearchHistoryPanelModel.h"

#include "Quorvel/files/model/FilesViewModel.h"

namespace quorvel {

SearchHistoryPanelModel::SearchHistoryPanelModel(FilesViewModel *pane, QObject *parent) : QObject(parent), m_pane(pane)
{
    if (pane)
        connect(pane->searchHistory(), &FilesSearchHistory::changed, this, &SearchHistoryPanelModel::historyChanged);
}

QStringList SearchHistoryPanelModel::history() const
{
    return m_pane ? m_pane->searchHistory()->keywords() : QStringList();
}

void SearchHistoryPanelModel::pickKeyword(const QString &keyword)
{
    if (m_pane) {
        // submitSearch takes no keyword, so the text must be set first.
        m_pane->setSearchText(keyword);
        m_pane->submitSearch();
    }
    // Sent even without a pane, so listeners still learn of the pick.
    emit picked();
}

void SearchHistoryPanelModel::removeKeyword(const QString &keyword)
{
    if (m_pane)
        m_pane->searchHistory()->remove(keyword);
}

void SearchHistoryPanelModel::clearHistory()
{
    if (m_pane)
        m_pane->searchHistory()->clear();
}

} // namespace quorvel
