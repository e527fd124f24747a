#pragma once

#include "CoreZarnKit/files/FilePage.h"
#include "CoreZarnKit/files/FileSort.h"
#include "CoreZarnKit/files/FileTypeFilter.h"
#include "CoreZarnKit/files/FilesViewModePreference.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqml.h>

#include <functional>
#include <memory>

namespace platform {
class UserDefaults;
} // namespace platform

namespace czk {
class FileService;
} // namespace czk

namespace quorvel {

class AppEvents;

// What the pane's order part asks of the pane that owns it. Main thread.
class FilesSortingHost {
public:
    virtual ~FilesSortingHost() = default;
    // The folder the pane shows.
    virtual const QString &currentDirectoryId() const = 0;
    virtual bool isSearchResult() const = 0;
    // The pane shows a folder's own listing: not a search result, a history list or a label's files.
    virtual bool showsFolderListing() const = 0;
    // The user chose another order: search results are ordered again in place, a folder is
    // listed again.
    virtual void orderDidChange() = 0;
    // The user chose another filter: the search runs again, a folder is listed again.
    virtual void filterDidChange() = 0;
};

// How the pane's list is ordered and shown: the view mode (kept for the user and shared with
// the other panes), folders first, covers, the sort with its per-folder memory and the
// folder's order on the service, the time column and the type and suffix filters. Main thread.
//
// Every published field announces every assignment. Assigning `sort`, `folderPin` or
// `viewMode` runs its change handler with the old value (a second call of the handler for the
// same assignment does nothing). Made without user defaults (a detached pane) it publishes
// and orders but remembers nothing.
class FilesSorting : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the pane")
    Q_PROPERTY(czk::FileListViewMode viewMode READ viewMode WRITE setViewMode NOTIFY viewModeChanged FINAL)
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

public:
    // Which time the list shows.
    enum class TimeColumn { modified, created, opened };
    Q_ENUM(TimeColumn)

    // The order and filters a search result is put back with.
    struct Snapshot {
        czk::FileSort sort;
        bool folderPin = true;
        TimeColumn timeColumn = TimeColumn::modified;
        czk::FileTypeFilter typeFilter = czk::FileTypeFilter::all;
        QString extFilter;
    };

    // `keepsFolderOrders` is false for the starred and history panes, whose order is their own.
    // `defaults` is asked at each use; while it answers none nothing is remembered or sent.
    FilesSorting(FilesSortingHost &host, bool keepsFolderOrders, std::shared_ptr<czk::FileService> service,
                 std::function<platform::UserDefaults *()> defaults, std::function<qint64()> userId,
                 std::function<AppEvents *()> events, QObject *parent = nullptr);

    czk::FileListViewMode viewMode() const { return m_viewMode; }
    void setViewMode(czk::FileListViewMode mode);
    bool folderPin() const { return m_folderPin; }
    void setFolderPin(bool pin);
    bool showCover() const { return m_showCover; }
    void setShowCover(bool show);
    const czk::FileSort &sort() const { return m_sort; }
    void setSort(const czk::FileSort &sort);
    TimeColumn timeColumn() const { return m_timeColumn; }
    // Only assigns; selectTimeColumn also sorts by the column.
    void setTimeColumn(TimeColumn column);
    czk::FileTypeFilter typeFilter() const { return m_typeFilter; }
    // Only assigns; applyTypeFilter also lists again.
    void setTypeFilter(czk::FileTypeFilter filter);
    QString extFilter() const { return m_extFilter; }
    void setExtFilter(const QString &filter);
    bool requestExtFilterDialog() const { return m_requestExtFilterDialog; }
    void setRequestExtFilterDialog(bool request);
    bool hasActiveFilter() const;

    void sortDidChange(const czk::FileSort &oldValue);
    void folderPinDidChange(bool oldValue);
    void viewModeDidChange(czk::FileListViewMode oldValue);
    // Another pane's view mode, taken without announcing it again.
    void takeSharedViewMode(czk::FileListViewMode mode);

    QList<TimeColumn> availableTimeColumns() const;
    // Switches the time column and sorts by it.
    void selectTimeColumn(TimeColumn column);
    void toggleTimeSort();
    bool isSortedByTimeColumn() const;
    static czk::FileSort::Field sortField(TimeColumn column);
    static QString title(TimeColumn column);
    // A search result has no opening times: the time column and the sort leave them.
    void leaveOpenedTime();

    // Filters by type: sets the type and clears the suffix filter; the list is then listed
    // again (the search run again when a search result is shown).
    void applyTypeFilter(czk::FileTypeFilter type);
    void applyExtFilter(const QString &text);

    // The shown folder's order is kept here and sent to the service.
    void rememberFolderSort();
    // The folder's remembered order, or, when none is, a listing that asks for the service's.
    void applyRememberedSort(const QString &folderId);
    // Takes an order without treating it as the user's choice.
    void applySort(const czk::FileSort &sort, bool folderPin);
    // Takes the order the service keeps for the shown folder, when the page carries one
    // (true), and remembers the folder's order either way.
    bool applyServerSort(const czk::FilePage &page);
    bool pendingServerSortFetch() const { return m_pendingServerSortFetch; }
    // The next listing of the shown folder asks for its order on the service.
    bool needsServerSortFetch() const;

    Snapshot snapshot() const;
    void restore(const Snapshot &snapshot);

signals:
    void viewModeChanged();
    void folderPinChanged();
    void showCoverChanged();
    void sortChanged();
    void timeColumnChanged();
    void typeFilterChanged();
    void extFilterChanged();
    void requestExtFilterDialogChanged();

private:
    void applyOrderChange();

    FilesSortingHost &m_host;
    bool m_keepsFolderOrders = true;
    std::shared_ptr<czk::FileService> m_service;
    std::function<platform::UserDefaults *()> m_defaults;
    std::function<AppEvents *()> m_events;
    std::function<qint64()> m_userId;

    czk::FileListViewMode m_viewMode = czk::FileListViewMode::list;
    bool m_folderPin = true;
    bool m_showCover = true;
    czk::FileSort m_sort{czk::FileSort::Field::updateTime, false};
    TimeColumn m_timeColumn = TimeColumn::modified;
    czk::FileTypeFilter m_typeFilter = czk::FileTypeFilter::all;
    QString m_extFilter;
    bool m_requestExtFilterDialog = false;
    bool m_applyingRememberedSort = false;
    bool m_applyingSharedViewMode = false;
    bool m_pendingServerSortFetch = false;

    // The values the change handlers last saw, so that the handler runs once per assignment
    // even when a caller runs it again.
    czk::FileSort m_sortSeen = m_sort;
    bool m_folderPinSeen = m_folderPin;
    czk::FileListViewMode m_viewModeSeen = m_viewMode;
};

} // namespace quorvel
