#pragma once

#include "CoreZarnKit/files/FileItem.h"
#include "CoreZarnKit/files/FilePage.h"
#include "CoreZarnKit/files/FileSort.h"
#include "CoreZarnKit/files/FileTypeFilter.h"
#include "CoreZarnKit/files/PathNode.h"
#include "platform/async/CancelToken.h"

#include <QAbstractListModel>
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
class FileService;
}
namespace platform {
class Clock;
}
class QQuickWindow;

namespace quorvel {

struct ScreenServices;
class ShareAddPickerModel;

// The picker's shown list as rows and cells: rebuilt when the entries change, only their tick
// redrawn when the selection does (so a tick keeps the list where it is scrolled). Main thread.
class ShareAddPickerRows : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the add-files picker's model")
public:
    enum Role { IdRole = Qt::UserRole + 1, NameRole, IsFolderRole, SizeTextRole, AssetRole, SelectedRole };

    explicit ShareAddPickerRows(ShareAddPickerModel &picker);
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    void follow();

private:
    ShareAddPickerModel &m_picker;
    QList<czk::FileItem> m_shown;
};

// The add-files picker's model: one folder of the drive page by page with its breadcrumb, a
// debounced search over the whole drive with its own pages, one of six orders and a type
// filter, and the ids ticked across folders and searches. Made with the picker's sheet, once
// per presentation; `foldersOnly` lists and ticks folders alone, `singleSelect` keeps one id.
//
// Late answers: a folder page applies only while its folder is still the one shown and its
// offset is still the next one (so no page of one folder lands in another, none twice); a
// search page only while the box still holds its text. Main thread.
class ShareAddPickerModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the sheet that opens the picker")
    Q_PROPERTY(bool foldersOnly READ foldersOnly CONSTANT FINAL)
    Q_PROPERTY(bool singleSelect READ singleSelect CONSTANT FINAL)
    Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY changed FINAL)
    Q_PROPERTY(bool isSearchActive READ isSearchActive NOTIFY changed FINAL)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed FINAL)
    Q_PROPERTY(bool searching READ searching NOTIFY changed FINAL)
    Q_PROPERTY(bool loadingMoreSearch READ loadingMoreSearch NOTIFY changed FINAL)
    // The shown list: fid, name, isFolder, sizeText, asset, selected.
    Q_PROPERTY(quorvel::ShareAddPickerRows *rows READ rowModel CONSTANT FINAL)
    Q_PROPERTY(int rowCount READ rowCount NOTIFY changed FINAL)
    // The root crumb "全部文件" and the path below it: [{id, name, current}].
    Q_PROPERTY(QVariantList crumbs READ crumbs NOTIFY changed FINAL)
    Q_PROPERTY(int selectedCount READ selectedCount NOTIFY changed FINAL)
    Q_PROPERTY(QString footerText READ footerText NOTIFY changed FINAL)
    // Under an empty list: "searching", "empty" or "none".
    Q_PROPERTY(QString stateKind READ stateKind NOTIFY changed FINAL)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY changed FINAL)
    Q_PROPERTY(bool showsSpinner READ showsSpinner NOTIFY changed FINAL)
    // Positions in the sort and filter panels' tables.
    Q_PROPERTY(int sortIndex READ sortIndex WRITE setSortIndex NOTIFY changed FINAL)
    Q_PROPERTY(int filterIndex READ filterIndex WRITE setFilterIndex NOTIFY changed FINAL)
    Q_PROPERTY(bool hasActiveSortOrFilter READ hasActiveSortOrFilter NOTIFY changed FINAL)
    Q_PROPERTY(QVariantList sortOptions READ sortOptions CONSTANT FINAL)
    Q_PROPERTY(QVariantList filterOptions READ filterOptions CONSTANT FINAL)
    Q_PROPERTY(QString errorMessage READ errorText WRITE setErrorText NOTIFY errorMessageChanged FINAL)

public:
    enum class SortKey { nameAsc, dateNew, sizeBig, nameDesc, dateOld, sizeSmall };
    static constexpr qint64 kPageSize = 100;
    static constexpr double kSearchDebounce = 0.25;
    // A row this close to the end asks for the next page.
    static constexpr int kPrefetchRows = 8;

    ShareAddPickerModel(const ScreenServices &screen, bool foldersOnly, bool singleSelect, QObject *parent = nullptr);
    ~ShareAddPickerModel() override;

    // Shows the picker (a model of its own, from its opening to its end) over the window with
    // the title and the confirm button's title, and each failed load or search in an alert over
    // it ("提示", "好"): the ids ticked when confirmed, nothing when it was closed.
    static QCoro::Task<std::optional<QStringList>> ask(QQuickWindow *window, ScreenServices screen, bool foldersOnly,
                                                       bool singleSelect, QString title, QString confirmTitle,
                                                       platform::CancelToken token);

    bool foldersOnly() const { return m_foldersOnly; }
    bool singleSelect() const { return m_singleSelect; }
    const QList<czk::FileItem> &items() const { return m_items; }
    const QList<czk::PathNode> &path() const { return m_path; }
    const QSet<QString> &selected() const { return m_selected; }
    const QString &search() const { return m_search; }
    void setSearch(const QString &text);
    bool isSearchActive() const;
    bool isLoading() const { return m_isLoading; }
    bool searching() const { return m_searching; }
    bool searchHasMore() const { return m_searchHasMore; }
    bool loadingMoreSearch() const { return m_loadingMoreSearch; }
    const QList<czk::FileItem> &searchResults() const { return m_searchResults; }
    const QString &currentId() const { return m_currentId; }
    // Entries received of the folder shown, before the folders-only cut: the next page's offset.
    qint64 fetched() const { return m_fetched; }
    SortKey sort() const { return m_sort; }
    void setSort(SortKey key);
    czk::FileTypeFilter typeFilter() const { return m_typeFilter; }
    void setTypeFilter(czk::FileTypeFilter filter);
    czk::FileSort fileSort() const;
    bool hasActiveSortOrFilter() const;
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    QString errorText() const { return m_errorMessage.value_or(QString()); }
    void setErrorText(const QString &text);

    ShareAddPickerRows *rowModel() const { return m_rows; }
    int rowCount() const { return int(shownList().size()); }
    // The search hits while a search is active, else the folder's entries.
    const QList<czk::FileItem> &shownList() const;
    QVariantList crumbs() const;
    int selectedCount() const { return int(m_selected.size()); }
    // The header: the title, or "%@（已选 %lld 项）" once something is ticked.
    Q_INVOKABLE QString headerTitle(const QString &title) const;
    QString footerText() const;
    QString stateKind() const;
    QString emptyText() const;
    bool showsSpinner() const;
    int sortIndex() const { return int(m_sort); }
    void setSortIndex(int index);
    int filterIndex() const;
    void setFilterIndex(int index);
    static QVariantList sortOptions();
    static QVariantList filterOptions();
    // The listing order of a sort key, and the filter at a position of the filter table.
    static czk::FileSort fileSort(SortKey key);
    static std::optional<czk::FileTypeFilter> filterAt(int index);
    static int filterIndex(czk::FileTypeFilter filter);

    Q_INVOKABLE void open(const QString &folderId, bool resetPath);
    Q_INVOKABLE void enter(const QString &folderId);
    Q_INVOKABLE void toggle(const QString &id);
    // A breadcrumb: the search ends and the folder lists from its first page.
    Q_INVOKABLE void openCrumb(const QString &folderId);
    // A row or cell came on screen: near the end of the list the next page is asked for.
    Q_INVOKABLE void rowAppeared(const QString &id);
    void loadMoreIfNeeded();
    void loadMoreSearchIfNeeded();
    void performSearch();
    // The ticked ids, or none to keep the picker open.
    Q_INVOKABLE QStringList confirmedIds() const;

signals:
    void changed();
    void errorMessageChanged();

private:
    const czk::FileItem *find(const QString &id) const;
    void searchChanged();
    static QCoro::Task<void> debounce(QPointer<ShareAddPickerModel> self, std::shared_ptr<platform::Clock> clock,
                                      platform::CancelToken token);
    void reloadShown();
    QCoro::Task<czk::FilePage> listPage(QString folderId, qint64 offset);
    void startFirstPage(const QString &folderId, bool reportSuccess);
    void runSearch(const QString &query, bool endsSearching, bool endsLoadingMore);
    QList<czk::FileItem> kept(const QList<czk::FileItem> &items) const;
    void fail(const std::exception_ptr &error);

    ShareAddPickerRows *m_rows;
    std::shared_ptr<czk::FileService> m_service;
    std::shared_ptr<platform::Clock> m_clock;
    platform::CancelToken m_lifetime;
    platform::CancelToken m_searchTask;
    bool m_foldersOnly;
    bool m_singleSelect;

    QList<czk::FileItem> m_items;
    QList<czk::PathNode> m_path;
    QSet<QString> m_selected;
    bool m_isLoading = false;
    std::optional<QString> m_errorMessage;
    QString m_search;
    QList<czk::FileItem> m_searchResults;
    bool m_searching = false;
    bool m_searchHasMore = false;
    bool m_loadingMoreSearch = false;
    SortKey m_sort = SortKey::nameAsc;
    czk::FileTypeFilter m_typeFilter = czk::FileTypeFilter::all;
    QString m_currentId = QStringLiteral("0");
    qint64 m_fetched = 0;
    qint64 m_total = 0;
    qint64 m_searchOffset = 0;
    qint64 m_searchTotal = 0;
    // Counts folder openings, so a first page that arrives after another opening is dropped.
    quint64 m_openGeneration = 0;
};

} // namespace quorvel
