#pragma once

#include "CoreZarnKit/files/FileSort.h"
#include "CoreZarnKit/files/FileTypeFilter.h"
#include "CoreZarnKit/files/FilesViewModePreference.h"

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

namespace quorvel {

// The model of one file-list pane, main thread only.
//
// This is the part the sort and filter panel drives: the view settings, the sort, the type and
// suffix filters and the pane's kind, with the operations the panel calls. The pane's listing
// (loading, reloading, searching, the hidden-mode call to the service and the stored
// preferences) is joined to these operations where the pane's listing lives.
class FilesViewModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(czk::FileListViewMode viewMode READ viewMode WRITE setViewMode NOTIFY viewModeChanged FINAL)
    // 1 while hidden files are shown.
    Q_PROPERTY(int hiddenModeShow READ hiddenModeShow WRITE setHiddenModeShow NOTIFY hiddenModeShowChanged FINAL)
    // Set to true, the file list screen asks for the hidden-mode password.
    Q_PROPERTY(bool needEnterHiddenPassword READ needEnterHiddenPassword WRITE setNeedEnterHiddenPassword NOTIFY
                   needEnterHiddenPasswordChanged FINAL)
    // Folders listed first.
    Q_PROPERTY(bool folderPin READ folderPin WRITE setFolderPin NOTIFY folderPinChanged FINAL)
    Q_PROPERTY(bool showCover READ showCover WRITE setShowCover NOTIFY showCoverChanged FINAL)
    Q_PROPERTY(czk::FileSort sort READ sort WRITE setSort NOTIFY sortChanged FINAL)
    Q_PROPERTY(TimeColumn timeColumn READ timeColumn WRITE setTimeColumn NOTIFY timeColumnChanged FINAL)
    Q_PROPERTY(czk::FileTypeFilter typeFilter READ typeFilter WRITE setTypeFilter NOTIFY typeFilterChanged FINAL)
    // The suffix filter, empty when none.
    Q_PROPERTY(QString extFilter READ extFilter WRITE setExtFilter NOTIFY extFilterChanged FINAL)
    // While true the file list screen shows the suffix filter dialog; it sets it back to false
    // when the dialog ends.
    Q_PROPERTY(bool requestExtFilterDialog READ requestExtFilterDialog WRITE setRequestExtFilterDialog NOTIFY
                   requestExtFilterDialogChanged FINAL)
    Q_PROPERTY(bool isHistoryList READ isHistoryList WRITE setIsHistoryList NOTIFY isHistoryListChanged FINAL)
    Q_PROPERTY(bool isSearchResult READ isSearchResult WRITE setIsSearchResult NOTIFY isSearchResultChanged FINAL)

public:
    // Which time the list shows.
    enum class TimeColumn { modified, created, opened };
    Q_ENUM(TimeColumn)

    explicit FilesViewModel(QObject *parent = nullptr);

    czk::FileListViewMode viewMode() const { return m_viewMode; }
    void setViewMode(czk::FileListViewMode mode);
    int hiddenModeShow() const { return m_hiddenModeShow; }
    void setHiddenModeShow(int show);
    bool needEnterHiddenPassword() const { return m_needEnterHiddenPassword; }
    void setNeedEnterHiddenPassword(bool need);
    bool folderPin() const { return m_folderPin; }
    void setFolderPin(bool pin);
    bool showCover() const { return m_showCover; }
    void setShowCover(bool show);
    czk::FileSort sort() const { return m_sort; }
    void setSort(const czk::FileSort &sort);
    TimeColumn timeColumn() const { return m_timeColumn; }
    void setTimeColumn(TimeColumn column);
    czk::FileTypeFilter typeFilter() const { return m_typeFilter; }
    void setTypeFilter(czk::FileTypeFilter filter);
    QString extFilter() const { return m_extFilter; }
    void setExtFilter(const QString &filter);
    bool requestExtFilterDialog() const { return m_requestExtFilterDialog; }
    void setRequestExtFilterDialog(bool request);
    bool isHistoryList() const { return m_isHistoryList; }
    void setIsHistoryList(bool history);
    bool isSearchResult() const { return m_isSearchResult; }
    void setIsSearchResult(bool search);

    // Filters by type: sets the type and clears the suffix filter; the list is then listed
    // again (the search run again from its first page when a search result is shown).
    void applyTypeFilter(czk::FileTypeFilter type);
    // Switches hidden mode off through the file service; on success hidden files go
    // (hiddenModeShow 0) and the list is listed again.
    QCoro::Task<void> exitHiddenMode();
    // Change handlers, called by whoever changed the value with the value before: each does
    // nothing when the value did not change.
    void folderPinDidChange(bool oldValue);
    void sortDidChange(const czk::FileSort &oldValue);
    void viewModeDidChange(czk::FileListViewMode oldValue);

signals:
    void viewModeChanged();
    void hiddenModeShowChanged();
    void needEnterHiddenPasswordChanged();
    void folderPinChanged();
    void showCoverChanged();
    void sortChanged();
    void timeColumnChanged();
    void typeFilterChanged();
    void extFilterChanged();
    void requestExtFilterDialogChanged();
    void isHistoryListChanged();
    void isSearchResultChanged();

private:
    czk::FileListViewMode m_viewMode = czk::FileListViewMode::list;
    int m_hiddenModeShow = 0;
    bool m_needEnterHiddenPassword = false;
    bool m_folderPin = false;
    bool m_showCover = false;
    czk::FileSort m_sort;
    TimeColumn m_timeColumn = TimeColumn::modified;
    czk::FileTypeFilter m_typeFilter = czk::FileTypeFilter::all;
    QString m_extFilter;
    bool m_requestExtFilterDialog = false;
    bool m_isHistoryList = false;
    bool m_isSearchResult = false;
};

} // namespace quorvel
