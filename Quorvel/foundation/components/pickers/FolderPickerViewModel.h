#pragma once

#include "CoreZarnKit/files/FileItem.h"
#include "CoreZarnKit/files/FileSort.h"
#include "CoreZarnKit/files/PathNode.h"
#include "Quorvel/foundation/components/FolderPickerStores.h"
#include "Quorvel/foundation/components/PickerRowModel.h"
#include "Quorvel/foundation/components/PickerSearch.h"
#include "Quorvel/foundation/components/filelist/ListTimeColumn.h"
#include "Quorvel/foundation/components/pickers/FolderPickerSheetPart.h"
#include "Quorvel/foundation/ui/ScreenServices.h"
#include "Quorvel/foundation/ui/ScreenServicesHandle.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqml.h>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace czk {
class APIClient;
class FileService;
} // namespace czk
namespace platform {
class Clock;
class UserDefaults;
} // namespace platform

namespace quorvel {

// The destination-folder sheet's model: walks the drive's folders from the root, searches
// folders over the whole drive page by page, narrows the list to shortcut or starred folders,
// sorts, switches list and grid, and makes folders. The folder chosen is `currentId`. Sort,
// time column, view mode and filter are kept per user (FolderPickerPreferences).
//
// Only the newest listing writes `folders` and `path`; the search is PickerSearch's. Main thread.
class FolderPickerViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // Set by the sheet: configures the model from the pane's services (a file list, as a
    // ScreenServicesSource) and starts it.
    Q_PROPERTY(QObject *pane READ pane WRITE setPane NOTIFY paneChanged FINAL)
    // Or, shown from outside the file list, the screens' services it lists the drive through.
    Q_PROPERTY(quorvel::ScreenServicesHandle *services READ servicesHandle WRITE setServicesHandle NOTIFY paneChanged FINAL)
    Q_PROPERTY(QStringList blockedIds READ blockedIdList WRITE setBlockedIdList NOTIFY blockedIdsChanged FINAL)
    Q_PROPERTY(QString currentId READ currentId NOTIFY foldersChanged FINAL)
    Q_PROPERTY(QString currentName READ currentName NOTIFY foldersChanged FINAL)
    Q_PROPERTY(QString pathText READ pathText NOTIFY foldersChanged FINAL)
    Q_PROPERTY(bool canGoUp READ canGoUp NOTIFY foldersChanged FINAL)
    Q_PROPERTY(bool loading READ isLoading NOTIFY foldersChanged FINAL)
    // {id, name, blocked} of each folder listed.
    Q_PROPERTY(QVariantList folders READ folderRows NOTIFY foldersChanged FINAL)
    Q_PROPERTY(QString errorMessage READ errorText NOTIFY errorMessageChanged FINAL)
    // The sheet around the listing: its purpose, titles and recent folders.
    Q_PROPERTY(quorvel::FolderPickerSheetPart *sheet READ sheet CONSTANT FINAL)
    // The sheet's view of the state (one notification for all of it).
    Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY viewChanged FINAL)
    Q_PROPERTY(bool searching READ searching NOTIFY viewChanged FINAL)
    Q_PROPERTY(bool loadingMoreSearch READ loadingMoreSearch NOTIFY viewChanged FINAL)
    Q_PROPERTY(bool searchHasMore READ searchHasMore NOTIFY viewChanged FINAL)
    Q_PROPERTY(int searchResultCount READ searchResultCount NOTIFY viewChanged FINAL)
    Q_PROPERTY(int folderCount READ folderCount NOTIFY viewChanged FINAL)
    // {id, name, blocked, listThumb, gridThumb}: the search results while there is search text
    // (blanks too), else the folders.
    Q_PROPERTY(QVariantList displayedRows READ displayedRows NOTIFY viewChanged FINAL)
    // The same rows as a list model for the views.
    Q_PROPERTY(quorvel::PickerRowModel *rows READ rows CONSTANT FINAL)
    // {id, name} of the path's steps below the root.
    Q_PROPERTY(QVariantList crumbs READ crumbs NOTIFY viewChanged FINAL)
    // A FilterChoice.
    Q_PROPERTY(int filterIndex READ filterIndex WRITE setFilterIndex NOTIFY viewChanged FINAL)
    Q_PROPERTY(bool gridMode READ gridMode WRITE setGridMode NOTIFY viewChanged FINAL)
    // A TimeColumnChoice.
    Q_PROPERTY(int timeColumnIndex READ timeColumnIndex NOTIFY viewChanged FINAL)
    Q_PROPERTY(QString timeColumnTitle READ timeColumnTitle NOTIFY viewChanged FINAL)
    Q_PROPERTY(bool sortAscending READ sortAscending NOTIFY viewChanged FINAL)
    Q_PROPERTY(bool sortedByTimeColumn READ isSortedByTimeColumn NOTIFY viewChanged FINAL)
    Q_PROPERTY(bool customSortOrFilter READ hasCustomSortOrFilter NOTIFY viewChanged FINAL)
    // The panel's sort option that matches the sort (-1: none).
    Q_PROPERTY(int activeSortOption READ activeSortOption NOTIFY viewChanged FINAL)
public:
    enum class FilterKey { all, shortcut, starred };
    Q_ENUM(FilterKey)
    // The filter as the footer and the empty state compare it.
    enum FilterChoice { FilterAll, FilterShortcut, FilterStarred };
    Q_ENUM(FilterChoice)
    enum class ViewMode { list, grid };
    Q_ENUM(ViewMode)
    using TimeColumn = ListTimeColumn;
    // The time column as the menu names it.
    enum TimeColumnChoice { ColumnModified, ColumnCreated, ColumnOpened };
    Q_ENUM(TimeColumnChoice)
    // What the sheet chooses for: a move, a copy, or a place to save something.
    using Mode = FolderPickerSheetPart::Mode;
    // The purpose as the sheets name and compare it.
    enum PickerMode { ModeMove, ModeCopy, ModeSelect };
    Q_ENUM(PickerMode)
    using RecentScope = FolderPickerSheetPart::RecentScope;
    // The folder handed to the presenter.
    struct Pick {
        QString id;
        QString name;
        bool operator==(const Pick &) const = default;
    };

    static constexpr double kSearchPause = PickerSearch::kPause;

    struct Dependencies {
        czk::APIClient *client = nullptr;
        std::shared_ptr<platform::Clock> clock;
        platform::UserDefaults *defaults = nullptr;
        std::optional<qint64> userId;
    };

    // For QML: inert until `pane` is set.
    explicit FolderPickerViewModel(QObject *parent = nullptr);
    FolderPickerViewModel(Dependencies dependencies, QSet<QString> blockedIds, QObject *parent = nullptr);
    FolderPickerViewModel(const ScreenServices &services, QSet<QString> blockedIds, QObject *parent = nullptr);
    ~FolderPickerViewModel() override;

    // ---- state
    const QList<czk::FileItem> &folders() const { return m_folders; }
    const QList<czk::PathNode> &path() const { return m_path; }
    bool isLoading() const { return m_isLoading; }
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    QString errorText() const { return m_errorMessage.value_or(QString()); }
    const QString &search() const { return m_searchBox.text(); }
    const QList<czk::FileItem> &searchResults() const { return m_searchBox.results(); }
    bool searching() const { return m_searchBox.searching(); }
    bool loadingMoreSearch() const { return m_searchBox.loadingMore(); }
    bool searchHasMore() const { return m_searchBox.hasMore(); }
    qint64 searchOffset() const { return m_searchBox.offset(); }
    qint64 searchTotal() const { return m_searchBox.total(); }
    PickerSearch &searchBox() { return m_searchBox; }
    const czk::FileSort &sort() const { return m_sort; }
    TimeColumn timeColumn() const { return m_timeColumn; }
    FilterKey filter() const { return m_filter; }
    ViewMode viewMode() const { return m_viewMode; }
    const QString &currentId() const { return m_currentId; }
    const QSet<QString> &blockedIds() const { return m_blockedIds; }
    const QSet<QString> &shortcutIds() const { return m_shortcutIds; }
    const std::optional<qint64> &userId() const { return m_userId; }
    bool isBlocked(const QString &id) const { return m_blockedIds.contains(id); }

    // The name of `currentId`'s folder: the last path step when it is that folder, else the
    // name the folder was entered with (a failed listing leaves the path of the folder before).
    // The root's is `rootName`.
    QString currentName(const QString &rootName) const;
    QString currentName() const;

    // ---- setters with their consequences (preferences saved, listing or search restarted)
    void setSort(czk::FileSort sort);
    void setFilter(FilterKey filter);
    void setTimeColumn(TimeColumn column);
    void setViewMode(ViewMode mode);
    void setSearch(const QString &text);
    Q_INVOKABLE void clearError();

    // ---- operations
    QCoro::Task<void> start();
    QCoro::Task<void> load(QString folderId);
    bool hasSearchText() const { return m_searchBox.hasText(); }
    void loadMoreSearchResults() { m_searchBox.loadMore(); }
    void reload();
    void savePreferences();
    QList<czk::FileItem> applyFilter(const QList<czk::FileItem> &items) const;
    void selectTimeColumn(TimeColumn column);
    void toggleTimeColumnSort();
    bool isSortedByTimeColumn() const;
    bool hasCustomSortOrFilter() const;
    QCoro::Task<void> createFolder(QString name);
    static czk::FileSort::Field sortField(TimeColumn column) { return timeColumnSortField(column); }

    // ---- the sheet's navigation
    // Enters a folder from a row, a cell, a chip or a search hit: clears the search and lists it.
    Q_INVOKABLE void enter(const QString &id, const QString &name);
    // A path step other than the folder shown.
    Q_INVOKABLE void openPathStep(const QString &id);
    // The new-folder entry: a name blank after trimming does nothing.
    Q_INVOKABLE void submitNewFolder(const QString &name);

    // ---- the sheet around the model
    FolderPickerSheetPart *sheet() { return &m_sheet; }
    // Set once by the presenter: the purpose, how many items go, and the recent list it names.
    void setSheet(Mode mode, qsizetype itemCount, std::optional<RecentScope> explicitScope)
    {
        m_sheet.set(mode, itemCount, explicitScope);
    }
    // The sheet's recent folders, from the user's defaults.
    void loadRecentTargets() { m_sheet.loadRecentTargets(m_deps.defaults, m_userId); }
    Q_INVOKABLE void removeRecentTarget(const QString &id);
    // The confirm button: records the folder in the move/copy list (not for the root, a plain
    // choice of a place, or before any listing) and answers the folder with its name.
    Pick confirmSelection();
    // A row or cell of the search results came into view: near the end, the next page.
    Q_INVOKABLE void searchRowDidAppear(const QString &id);

    // ---- QML
    // mode: Mode; scope: -1 none, else RecentScope.
    Q_INVOKABLE void present(int mode, int itemCount, int scope);
    // {id, name} of confirmSelection().
    Q_INVOKABLE QVariant confirm();
    // The sort options of the panel, in order: A-Z, 最新, 最大, Z-A, 最旧, 最小.
    bool sortOptionActive(int option) const;
    int activeSortOption() const;
    Q_INVOKABLE void chooseSortOption(int option);
    // A name as rich text with the keyword marked (the keyword is the search text, passed so that
    // bindings follow it).
    Q_INVOKABLE QString nameHtml(const QString &name, const QString &keyword, const QColor &highlight) const;
    // The icon of the folder being made.
    Q_INVOKABLE QVariant blankFolderThumb(double size) const;
    Q_INVOKABLE void selectTimeColumnAt(int column) { selectTimeColumn(TimeColumn(column)); }
    Q_INVOKABLE void toggleTimeColumn() { toggleTimeColumnSort(); }
    int searchResultCount() const { return int(searchResults().size()); }
    int folderCount() const { return int(m_folders.size()); }
    QVariantList displayedRows() const;
    PickerRowModel *rows() { return &m_rows; }
    QVariantList crumbs() const;
    int filterIndex() const { return int(m_filter); }
    void setFilterIndex(int index) { setFilter(FilterKey(index)); }
    bool gridMode() const { return m_viewMode == ViewMode::grid; }
    void setGridMode(bool grid) { setViewMode(grid ? ViewMode::grid : ViewMode::list); }
    int timeColumnIndex() const { return int(m_timeColumn); }
    QString timeColumnTitle() const;
    bool sortAscending() const { return m_sort.ascending; }
    QObject *pane() const { return m_pane; }
    void setPane(QObject *pane);
    ScreenServicesHandle *servicesHandle() const { return m_servicesHandle; }
    void setServicesHandle(ScreenServicesHandle *services);
    QStringList blockedIdList() const;
    void setBlockedIdList(const QStringList &ids);
    QString pathText() const;
    bool canGoUp() const { return m_currentId != QLatin1String("0"); }
    QVariantList folderRows() const;
    Q_INVOKABLE void goUp();

signals:
    void paneChanged();
    void blockedIdsChanged();
    void foldersChanged();
    void errorMessageChanged();
    void searchChanged();
    void searchResultsChanged();
    void sortChanged();
    void filterChanged();
    void timeColumnChanged();
    void viewModeChanged();
    void viewChanged();

private:
    void configure(Dependencies dependencies);
    // The first services given configure the model and start the listing at the root.
    void attach(const std::optional<ScreenServices> &given);
    void applyStoredPreferences();
    void fail(const std::exception_ptr &error);
    void setLoading(bool loading);
    void detach(QCoro::Task<void> task);

    QPointer<QObject> m_pane;
    QPointer<ScreenServicesHandle> m_servicesHandle;
    Dependencies m_deps;
    std::unique_ptr<czk::FileService> m_fileService;

    QList<czk::FileItem> m_folders;
    QList<czk::PathNode> m_path;
    bool m_isLoading = false;
    std::optional<QString> m_errorMessage;
    PickerSearch m_searchBox;
    czk::FileSort m_sort;
    TimeColumn m_timeColumn = TimeColumn::modified;
    FilterKey m_filter = FilterKey::all;
    ViewMode m_viewMode = ViewMode::list;
    QString m_currentId = QStringLiteral("0");
    // The name `currentId`'s folder was entered with.
    QString m_enteredName;
    QSet<QString> m_blockedIds;
    QSet<QString> m_shortcutIds;
    std::optional<qint64> m_userId;
    FolderPickerSheetPart m_sheet{[this](const QString &id) { return isBlocked(id); }, this};
    quint64 m_listingGeneration = 0;
    PickerRowModel m_rows{30, 56, this};
};

} // namespace quorvel
