/*
 * Keeps the search field's focus and history panel as two flags announced by one shared signal. A
 * press on the field sets them, unless items are selected or the full audio player or the shortcut
 * help is up. Submitting and clearing pass the request to the pane's search first and then close
 * the panel, even without a pane.
 */
#include "Quorvel/features/files/screen/FilesSearchFocus.h"

#include "Quorvel/features/files/model/FilesSharedState.h"
#include "Quorvel/features/files/model/FilesViewModel.h"

namespace quorvel {

FilesSearchFocus::FilesSearchFocus(QObject *parent) : FilesScreenPart(parent) {}

void FilesSearchFocus::paneDidChange(FilesViewModel *)
{
    // The field reads the pane as it is pressed or typed in: there is nothing to follow.
}

void FilesSearchFocus::setSearchFocused(bool focused)
{
    update(m_searchFocused, focused, &FilesSearchFocus::changed);
}

void FilesSearchFocus::setShowSearchHistory(bool show)
{
    update(m_showSearchHistory, show, &FilesSearchFocus::changed);
}

void FilesSearchFocus::setFullAudioPlayerShown(bool shown)
{
    if (m_fullAudioPlayerShown == shown)
        return;
    // Stored before the focus and the panel are taken away: those setters may send `changed`
    // themselves, and its listeners then already read the new player state.
    m_fullAudioPlayerShown = shown;
    fullAudioPlayerShownDidChange(shown);
    emit changed();
}

void FilesSearchFocus::searchFieldMouseDown()
{
    if (!m_pane || !m_pane->selection().isEmpty() || m_fullAudioPlayerShown)
        return;
    if (const FilesServices *services = m_pane->services(); services && services->shared.showShortcutHelp())
        return;
    setSearchFocused(true);
    // With no stored keywords the field gets the focus alone, without an empty panel.
    if (!m_pane->search()->history()->keywords().isEmpty())
        setShowSearchHistory(true);
}

void FilesSearchFocus::searchFieldMouseDownOutside()
{
    if (m_showSearchHistory)
        setShowSearchHistory(false);
}

void FilesSearchFocus::submitSearchFromField()
{
    if (m_pane)
        m_pane->search()->submitSearch();
    setShowSearchHistory(false);
}

void FilesSearchFocus::clearSearchField()
{
    if (m_pane) {
        // While results are shown the whole search is ended; before that only the typed text is
        // emptied.
        if (m_pane->search()->isSearchResult())
            m_pane->search()->clearSearch();
        else
            m_pane->search()->setSearchText(QString());
    }
    setShowSearchHistory(false);
}

void FilesSearchFocus::searchTextDidChange(const QString &text)
{
    // Typing closes the panel, but emptying the text does not bring it back; that takes another
    // press on the field.
    if (!text.isEmpty() && m_showSearchHistory)
        setShowSearchHistory(false);
}

void FilesSearchFocus::fullAudioPlayerShownDidChange(bool shown)
{
    if (!shown)
        return;
    setSearchFocused(false);
    setShowSearchHistory(false);
}

void FilesSearchFocus::endSearchEditing()
{
    setSearchFocused(false);
    setShowSearchHistory(false);
}

} // namespace quorvel
