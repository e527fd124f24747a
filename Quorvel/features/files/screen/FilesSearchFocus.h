#pragma once

#include "Quorvel/features/files/screen/FilesScreenPart.h"

#include <QObject>
#include <QtQml/qqml.h>

namespace quorvel {

// The file list screen's search field (`FilesView.searchField`): whether it has the keyboard,
// whether its history panel shows, and the full audio player that takes both away while it
// covers the screen. Presses on and off the field, typing, submitting and clearing move them
// as a search field does. Main thread.
class FilesSearchFocus : public quorvel::FilesScreenPart {
    Q_OBJECT
    QUORVEL_FILES_SCREEN_PART
    Q_PROPERTY(bool fullAudioPlayerShown READ fullAudioPlayerShown WRITE setFullAudioPlayerShown NOTIFY changed FINAL)
    Q_PROPERTY(bool searchFocused READ searchFocused WRITE setSearchFocused NOTIFY changed FINAL)
    Q_PROPERTY(bool showSearchHistory READ showSearchHistory WRITE setShowSearchHistory NOTIFY changed FINAL)
public:
    explicit FilesSearchFocus(QObject *parent = nullptr);

    bool fullAudioPlayerShown() const { return m_fullAudioPlayerShown; }
    void setFullAudioPlayerShown(bool shown);
    bool searchFocused() const { return m_searchFocused; }
    void setSearchFocused(bool focused);
    bool showSearchHistory() const { return m_showSearchHistory; }
    void setShowSearchHistory(bool show);

    Q_INVOKABLE void hideSearchHistory() { setShowSearchHistory(false); }
    Q_INVOKABLE void searchFieldMouseDown();
    Q_INVOKABLE void searchFieldMouseDownOutside();
    Q_INVOKABLE void submitSearchFromField();
    Q_INVOKABLE void clearSearchField();
    Q_INVOKABLE void searchTextDidChange(const QString &text);
    void fullAudioPlayerShownDidChange(bool shown);
    // Selecting items ends typing in the field.
    void endSearchEditing();

signals:
    void changed();

protected:
    void paneDidChange(FilesViewModel *pane) override;

private:
    bool m_fullAudioPlayerShown = false;
    bool m_searchFocused = false;
    bool m_showSearchHistory = false;
};

} // namespace quorvel
