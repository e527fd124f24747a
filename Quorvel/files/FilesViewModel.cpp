/*
 * Holds the pane's settings and publishes their changes. Each setter returns early on an equal
 * value, otherwise stores the new one and then emits its signal. Directly connected slots run
 * inside the emit, so the store has to come first for them to read the new value. The early return
 * also stops two-way bindings from signalling each other endlessly.
 */
#include "Quorvel/files/FilesViewModel.h"

namespace quorvel {

FilesViewModel::FilesViewModel(QObject *parent) : QObject(parent) {}

void FilesViewModel::setViewMode(czk::FileListViewMode mode)
{
    if (mode == m_viewMode)
        return;
    m_viewMode = mode;
    emit viewModeChanged();
}

void FilesViewModel::setHiddenModeShow(int show)
{
    // The comparison is on the number, not on zero versus non-zero, so a step from 1 to 2 is
    // published too.
    if (show == m_hiddenModeShow)
        return;
    m_hiddenModeShow = show;
    emit hiddenModeShowChanged();
}

void FilesViewModel::setNeedEnterHiddenPassword(bool need)
{
    if (need == m_needEnterHiddenPassword)
        return;
    m_needEnterHiddenPassword = need;
    emit needEnterHiddenPasswordChanged();
}

void FilesViewModel::setFolderPin(bool pin)
{
    if (pin == m_folderPin)
        return;
    m_folderPin = pin;
    emit folderPinChanged();
}

void FilesViewModel::setShowCover(bool show)
{
    if (show == m_showCover)
        return;
    m_showCover = show;
    emit showCoverChanged();
}

void FilesViewModel::setSort(const czk::FileSort & sort)
{
    if (sort == m_sort)
        return;
    m_sort = sort;
    emit sortChanged();
}

void FilesViewModel::setTimeColumn(FilesViewModel::TimeColumn column)
{
    if (column == m_timeColumn)
        return;
    m_timeColumn = column;
    emit timeColumnChanged();
}

void FilesViewModel::setTypeFilter(czk::FileTypeFilter filter)
{
    if (filter == m_typeFilter)
        return;
    m_typeFilter = filter;
    emit typeFilterChanged();
}

void FilesViewModel::setExtFilter(const QString & filter)
{
    // QString compares null and empty strings as equal, so clearing a filter that is already empty
    // emits nothing.
    if (filter == m_extFilter)
        return;
    m_extFilter = filter;
    emit extFilterChanged();
}

void FilesViewModel::setRequestExtFilterDialog(bool request)
{
    // A second request while the value is still true emits nothing; it must go back to false
    // before true is signalled again.
    if (request == m_requestExtFilterDialog)
        return;
    m_requestExtFilterDialog = request;
    emit requestExtFilterDialogChanged();
}

void FilesViewModel::setIsHistoryList(bool history)
{
    if (history == m_isHistoryList)
        return;
    m_isHistoryList = history;
    emit isHistoryListChanged();
}

void FilesViewModel::setIsSearchResult(bool search)
{
    if (search == m_isSearchResult)
        return;
    m_isSearchResult = search;
    emit isSearchResultChanged();
}

void FilesViewModel::applyTypeFilter(czk::FileTypeFilter type)
{
    // The type goes first, so a slot directly connected to typeFilterChanged still reads the old
    // suffix. If the type is unchanged and the suffix was "pdf", only extFilterChanged is emitted.
    setTypeFilter(type);
    setExtFilter(QString());
}

// The pane's listing, the file service and the stored preferences join these handlers where
// the pane's listing lives; until then a change is only published.
QCoro::Task<void> FilesViewModel::exitHiddenMode()
{
    co_return;
}

void FilesViewModel::folderPinDidChange(bool) {}

void FilesViewModel::sortDidChange(const czk::FileSort &) {}

void FilesViewModel::viewModeDidChange(czk::FileListViewMode) {}

} // namespace quorvel
