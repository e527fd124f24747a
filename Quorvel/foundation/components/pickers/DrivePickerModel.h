#pragma once

#include "CoreZarnKit/files/FileItem.h"
#include "CoreZarnKit/files/FileSort.h"
#include "CoreZarnKit/files/FileTypeFilter.h"
#include "CoreZarnKit/files/PathNode.h"
#include "Quorvel/foundation/components/PickerRowModel.h"
#include "Quorvel/foundation/components/PickerSearch.h"

#include <QObject>
#include <QString>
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
}

namespace quorvel {

// What the pickers of one file of the drive share (the cover picker, the media libraries'
// cloud-file picker): one folder at a time, keeping its subfolders (to walk on) and the files the
// picker wants, and a paged search over the whole drive keeping the same; the rows shown (the hits
// while the field holds any text, blanks too, else the folder's), the path's crumbs, the order of
// the listing and the last failure. Only the newest listing is shown (a folder left before its
// answer came never replaces the one shown). Inert until configured. Main thread.
class DrivePickerModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the base of the drive file pickers' models")
    Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY searchChanged FINAL)
    Q_PROPERTY(bool searching READ searching NOTIFY searchChanged FINAL)
    Q_PROPERTY(bool loadingMoreSearch READ loadingMoreSearch NOTIFY searchChanged FINAL)
    Q_PROPERTY(bool loading READ isLoading NOTIFY entriesChanged FINAL)
    // The rows shown, as a list model for the views.
    Q_PROPERTY(quorvel::PickerRowModel *rows READ rows CONSTANT FINAL)
    // {id, name} of the path's steps below the root.
    Q_PROPERTY(QVariantList crumbs READ crumbs NOTIFY entriesChanged FINAL)
    Q_PROPERTY(int sortIndex READ sortIndex WRITE setSortIndex NOTIFY sortChanged FINAL)
    Q_PROPERTY(bool customSort READ hasCustomSort NOTIFY sortChanged FINAL)
    Q_PROPERTY(QString errorMessage READ errorText NOTIFY errorMessageChanged FINAL)
public:
    // The sort panel's orders, in its order (newest first by default).
    enum class SortKey { nameAsc, dateNew, sizeBig, nameDesc, dateOld, sizeSmall };
    Q_ENUM(SortKey)

    ~DrivePickerModel() override;

    const QList<czk::FileItem> &entries() const { return m_listing.entries; }
    const QList<czk::PathNode> &path() const { return m_listing.path; }
    const QString &currentId() const { return m_currentId; }
    bool isLoading() const { return m_listing.isLoading; }
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    QString errorText() const { return m_errorMessage.value_or(QString()); }
    Q_INVOKABLE void clearError();

    SortKey sort() const { return m_sort; }
    // Every choice reloads, the same key too.
    void setSort(SortKey sort);
    int sortIndex() const { return int(m_sort); }
    // An index outside the panel's orders is ignored.
    void setSortIndex(int index);
    bool hasCustomSort() const { return m_sort != SortKey::dateNew; }
    static czk::FileSort fileSort(SortKey key);

    PickerSearch &searchBox() { return m_searchBox; }
    const PickerSearch &searchBox() const { return m_searchBox; }
    const QString &search() const { return m_searchBox.text(); }
    void setSearch(const QString &text) { m_searchBox.setText(text); }
    bool searching() const { return m_searchBox.searching(); }
    bool loadingMoreSearch() const { return m_searchBox.loadingMore(); }
    const QList<czk::FileItem> &searchResults() const { return m_searchBox.results(); }
    // What the list shows now.
    const QList<czk::FileItem> &shownItems() const;

    // Lists a folder (the root is "0") and shows it once its answer comes.
    Q_INVOKABLE void open(const QString &folderId);
    QCoro::Task<void> load(QString folderId);
    // The search again when one is shown, else the folder again.
    void reload();
    // A row or cell came into view: one of the last hits pages the search on.
    Q_INVOKABLE void rowDidAppear(const QString &id) { m_searchBox.rowDidAppear(id); }

    PickerRowModel *rows() { return &m_rows; }
    QVariantList crumbs() const;

signals:
    void searchChanged();
    void entriesChanged();
    void rowsChanged();
    void sortChanged();
    void errorMessageChanged();

protected:
    explicit DrivePickerModel(QObject *parent = nullptr);

    // How the search asks the service for hits, and whether a page of which none is kept is
    // followed at once by the next one.
    struct SearchKind {
        czk::FileTypeFilter type = czk::FileTypeFilter::all;
        bool followEmptyPages = false;
    };
    // Makes the model live: lists and searches through `api` from then on.
    void configure(czk::APIClient &api, std::shared_ptr<platform::Clock> clock, SearchKind kind);
    bool isConfigured() const { return m_fileService != nullptr; }

    // Which entries of a folder are kept (folders too, to walk on).
    virtual bool keepsEntry(const czk::FileItem &item) const = 0;
    // Which hits of the search are kept; the entries' rule unless told otherwise.
    virtual bool keepsHit(const czk::FileItem &item) const { return keepsEntry(item); }

private:
    void fail(const std::exception_ptr &error);

    std::unique_ptr<czk::FileService> m_fileService;
    PickerSearch m_searchBox;
    PickerListing m_listing;
    std::optional<QString> m_errorMessage;
    SortKey m_sort = SortKey::dateNew;
    QString m_currentId = QStringLiteral("0");
    PickerRowModel m_rows{34, 84, this};
};

} // namespace quorvel
