#pragma once

#include "CoreZarnKit/fileops/RecycleBinListState.h"
#include "CoreZarnKit/fileops/RecycleBinService.h"
#include "CoreZarnKit/files/FileTypeFilter.h"
#include "Quorvel/foundation/components/ToastMessage.h"
#include "Quorvel/foundation/ui/ScreenServices.h"
#include "platform/async/CancelToken.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QVariantList>
#include <QtQml/qqml.h>

#include <qcoro/qcorotask.h>

#include <exception>
#include <memory>
#include <optional>
#include <vector>

namespace quorvel {

class FilesToast;

// The recycle bin's state: the loaded entries (a page at a time, or 200 more whenever the list
// runs short while scrolling), the shown list after search, filter and sort, the selection, the
// restore with its progress, deleting for good and emptying the bin, and the toasts. The main
// window keeps one for its whole life; the page reads and drives it. Main thread.
class RecycleBinViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the main window")
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool isLoadingMore READ isLoadingMore NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool isRestoring READ isRestoring NOTIFY stateChanged FINAL)
    Q_PROPERTY(int revertedCount READ revertedCount NOTIFY stateChanged FINAL)
    Q_PROPERTY(int revertTotalCount READ revertTotalCount NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool hasPassword READ hasPassword WRITE setHasPassword NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString errorMessage READ errorMessageText WRITE setErrorMessageText NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString toastText READ toastText NOTIFY toastChanged FINAL)
    Q_PROPERTY(bool toastIsError READ toastIsError NOTIFY toastChanged FINAL)
    Q_PROPERTY(bool gridMode READ gridMode WRITE setGridMode NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString extFilter READ extFilter WRITE setExtFilter NOTIFY stateChanged FINAL)
    Q_PROPERTY(int typeFilter READ typeFilterRaw WRITE setTypeFilterRaw NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool requestExtFilterDialog READ requestExtFilterDialog WRITE setRequestExtFilterDialog NOTIFY
                   stateChanged FINAL)
    Q_PROPERTY(int page READ page NOTIFY stateChanged FINAL)
    Q_PROPERTY(int totalPages READ totalPages NOTIFY stateChanged FINAL)
    Q_PROPERTY(int selectionCount READ selectionCount NOTIFY selectionChanged FINAL)
    Q_PROPERTY(bool hasItems READ hasItems NOTIFY stateChanged FINAL)
    Q_PROPERTY(int totalCount READ totalCountForView NOTIFY stateChanged FINAL)
    // What the counts under the list tell: the entries the search and filters show while one is
    // in force (the page's, as loaded), else the whole bin's.
    Q_PROPERTY(int shownCount READ shownCountForView NOTIFY displayChanged FINAL)
    // The pager bar shows in paged mode; its sizes are the file lists'.
    Q_PROPERTY(bool pagedMode READ pagedLists NOTIFY stateChanged FINAL)
    Q_PROPERTY(int pageSize READ pageSizeForView NOTIFY stateChanged FINAL)
    Q_PROPERTY(QVariantList pageSizeOptions READ pageSizeOptions CONSTANT FINAL)
public:
    enum class SortField { name, size, time };
    struct Sort {
        SortField field = SortField::time;
        bool ascending = false;
        bool operator==(const Sort &) const = default;
    };
    enum class ViewMode { list, grid };

    // Entries asked for per request while scrolling, and the shown count below which more load.
    static constexpr qint64 kScrollChunk = 200;

    explicit RecycleBinViewModel(ScreenServices services, QObject *parent = nullptr);
    ~RecycleBinViewModel() override;

    // The category a file name's extension falls in; `all` for none of the known ones.
    static czk::FileTypeFilter typeCategory(const QString &fileName);

    const czk::RecycleBinListState &listState() const { return m_listState; }
    const QList<czk::RecycleBinItem> &displayItems() const { return m_displayItems; }
    bool hasItems() const { return !m_listState.items.isEmpty(); }
    bool isLoading() const { return m_isLoading; }
    bool isLoadingMore() const { return m_isLoadingMore; }
    bool isRestoring() const { return m_isRestoring; }
    int revertedCount() const { return m_revertedCount; }
    int revertTotalCount() const { return m_revertTotalCount; }
    bool hasPassword() const { return m_hasPassword; }
    void setHasPassword(bool on);
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    QString errorMessageText() const { return m_errorMessage.value_or(QString()); }
    void setErrorMessage(std::optional<QString> text);
    void setErrorMessageText(const QString &text);
    const std::optional<ToastMessage> &toast() const;
    QString toastText() const;
    bool toastIsError() const;

    ViewMode viewMode() const { return m_viewMode; }
    void setViewMode(ViewMode mode);
    bool gridMode() const { return m_viewMode == ViewMode::grid; }
    void setGridMode(bool grid) { setViewMode(grid ? ViewMode::grid : ViewMode::list); }
    const QString &searchText() const { return m_searchText; }
    void setSearchText(const QString &text);
    const QString &extFilter() const { return m_extFilter; }
    void setExtFilter(const QString &ext);
    czk::FileTypeFilter typeFilter() const { return m_typeFilter; }
    void setTypeFilter(czk::FileTypeFilter filter);
    int typeFilterRaw() const { return int(czk::toRaw(m_typeFilter)); }
    void setTypeFilterRaw(int raw);
    const Sort &sort() const { return m_sort; }
    void setSort(Sort sort);
    bool requestExtFilterDialog() const { return m_requestExtFilterDialog; }
    void setRequestExtFilterDialog(bool on);

    const QSet<QString> &selection() const { return m_selection; }
    void setSelection(QSet<QString> ids);
    int selectionCount() const { return int(m_selection.size()); }
    // The selected entries in loaded order (hidden ones too).
    QList<czk::RecycleBinItem> selectedItems() const;

    int page() const { return m_page; }
    int totalPages() const;
    // The paged mode's page size: the stored one when it is an option, else 200.
    qint64 pageSize() const;
    int pageSizeForView() const { return int(pageSize()); }
    int totalCountForView() const { return int(std::min<qint64>(m_listState.totalCount, INT_MAX)); }
    // Whether a search, a type or a suffix filter leaves entries out.
    bool isFiltering() const;
    qint64 shownCount() const;
    int shownCountForView() const { return int(std::min<qint64>(shownCount(), INT_MAX)); }
    static QVariantList pageSizeOptions();
    bool pagedLists() const;
    // The pager bar's size menu: stores the size and announces the paging change.
    Q_INVOKABLE void storePageSize(int size);

    // Loads the current page (paged) or the first 200 entries (scrolling), replacing the list.
    QCoro::Task<void> reload();
    // Scrolling: fetches further entries, and goes on while fewer than 200 show. Returns at once.
    void loadMore();
    // A row at this shown index came into view: the last one loads more.
    Q_INVOKABLE void loadMoreIfNeeded(int currentIndex);
    // Paged: moves to the page (clamped), empties the selection and reloads.
    Q_INVOKABLE void goToPage(int page);
    // Restores the entries batch by batch, taking each batch out of the list as it lands.
    // Ignored while a restore runs. Returns at once.
    void restore(const QList<czk::RecycleBinItem> &items);
    // Deletes for good; none on success, else the text to show (an expired login also signs out).
    QCoro::Task<std::optional<QString>> deleteItems(QList<czk::RecycleBinItem> items, QString password);
    QCoro::Task<std::optional<QString>> cleanAll(QString password);
    void showToast(UiText text, bool isError);

signals:
    void stateChanged();
    void displayChanged();
    void selectionChanged();
    void toastChanged();

private:
    void setListState(czk::RecycleBinListState state);
    void setIsLoading(bool on);
    void setIsLoadingMore(bool on);
    void applyDisplay();
    // Orders every loaded entry by the sort (m_order).
    void sortAll();
    void fillIfShort();
    void finishRestore();
    void handleError(const std::exception_ptr &error);
    std::optional<QString> deleteErrorText(const std::exception_ptr &error);
    // A page for the load of that generation; none, with `endLoad(false)`, when it failed (the
    // failure reported) or a later load overtook it.
    QCoro::Task<std::optional<czk::RecycleBinPage>> fetchCurrent(int generation, qint64 offset, qint64 limit,
                                                                 void (RecycleBinViewModel::*endLoad)(bool));
    QCoro::Task<void> runLoadMore(int generation);
    // `parents`: the folder each restored id goes back to.
    QCoro::Task<void> runRestore(QStringList ids, QHash<QString, QString> parents);

    ScreenServices m_services;
    platform::CancelToken m_lifetime;
    czk::RecycleBinService m_service;
    std::unique_ptr<FilesToast> m_toast;

    czk::RecycleBinListState m_listState;
    QList<czk::RecycleBinItem> m_displayItems;
    bool m_hasPassword = false;
    bool m_isLoading = false;
    bool m_isLoadingMore = false;
    bool m_isRestoring = false;
    int m_revertedCount = 0;
    int m_revertTotalCount = 0;
    QSet<QString> m_selection;
    std::optional<QString> m_errorMessage;
    ViewMode m_viewMode = ViewMode::list;
    QString m_searchText;
    Sort m_sort;
    czk::FileTypeFilter m_typeFilter = czk::FileTypeFilter::all;
    QString m_extFilter;
    bool m_requestExtFilterDialog = false;
    int m_page = 1;
    int m_loadGeneration = 0;
    // The names' sort keys by entry id, made once per entry.
    QHash<QString, QByteArray> m_nameKeys;
    // Every loaded entry's position in the order of `m_orderSort`, made again only when the
    // list or the sort changes: a search or filter keeps that order and only leaves entries out.
    std::vector<qsizetype> m_order;
    std::optional<Sort> m_orderSort;
};

} // namespace quorvel
