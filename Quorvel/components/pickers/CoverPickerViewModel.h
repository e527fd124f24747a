#pragma once

#include "CoreZarnKit/files/FileItem.h"
#include "CoreZarnKit/files/FileSort.h"
#include "CoreZarnKit/files/PathNode.h"
#include "Quorvel/components/PickerRowModel.h"
#include "Quorvel/components/PickerSearch.h"

#include "Quorvel/ui/ScreenServices.h"

#include <QObject>
#include <QPointer>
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

// The cover picker's model: one folder of the drive at a time, keeping its subfolders (to walk
// on) and its images, and a paged image search over the whole drive. It sets no cover: the sheet
// hands the chosen image's id to its presenter. Only the newest listing is shown. Main thread.
class CoverPickerViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // Set by the sheet: configures the model from the pane's services (a file list, as a
    // ScreenServicesSource) and lists the root.
    Q_PROPERTY(QObject *pane READ pane WRITE setPane NOTIFY paneChanged FINAL)
    Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY searchChanged FINAL)
    Q_PROPERTY(bool searching READ searching NOTIFY searchChanged FINAL)
    Q_PROPERTY(bool loadingMoreSearch READ loadingMoreSearch NOTIFY searchChanged FINAL)
    Q_PROPERTY(bool loading READ isLoading NOTIFY entriesChanged FINAL)
    // {id, name, isFolder, gridThumb, listThumb}: the hits while there is search text (blanks
    // too), else the folder's entries.
    Q_PROPERTY(QVariantList displayedRows READ displayedRows NOTIFY rowsChanged FINAL)
    // The same rows as a list model for the views.
    Q_PROPERTY(quorvel::PickerRowModel *rows READ rows CONSTANT FINAL)
    // {id, name} of the path's steps below the root.
    Q_PROPERTY(QVariantList crumbs READ crumbs NOTIFY entriesChanged FINAL)
    Q_PROPERTY(int sortIndex READ sortIndex WRITE setSortIndex NOTIFY sortChanged FINAL)
    Q_PROPERTY(bool customSort READ hasCustomSort NOTIFY sortChanged FINAL)
    Q_PROPERTY(QString errorMessage READ errorText NOTIFY errorMessageChanged FINAL)
public:
    enum class SortKey { nameAsc, dateNew, sizeBig, nameDesc, dateOld, sizeSmall };
    Q_ENUM(SortKey)

    struct Dependencies {
        czk::APIClient *client = nullptr;
        std::shared_ptr<platform::Clock> clock;
    };

    // For QML: inert until `pane` is set.
    explicit CoverPickerViewModel(QObject *parent = nullptr);
    CoverPickerViewModel(Dependencies dependencies, QObject *parent = nullptr);
    explicit CoverPickerViewModel(const ScreenServices &services, QObject *parent = nullptr);
    ~CoverPickerViewModel() override;

    const QList<czk::FileItem> &entries() const { return m_listing.entries; }
    const QList<czk::PathNode> &path() const { return m_listing.path; }
    bool isLoading() const { return m_listing.isLoading; }
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    Q_INVOKABLE void clearError();
    SortKey sort() const { return m_sort; }
    // Every choice reloads, the same key too.
    void setSort(SortKey sort);
    bool hasCustomSort() const { return m_sort != SortKey::dateNew; }
    static czk::FileSort fileSort(SortKey key);
    const QString &currentId() const { return m_currentId; }

    PickerSearch &searchBox() { return m_searchBox; }
    const PickerSearch &searchBox() const { return m_searchBox; }
    void setSearch(const QString &text) { m_searchBox.setText(text); }

    // Enters a folder or a path step (the root is "0").
    Q_INVOKABLE void open(const QString &folderId);
    QCoro::Task<void> load(QString folderId);
    void reload();

    // ---- QML
    QObject *pane() const { return m_pane; }
    void setPane(QObject *pane);
    const QString &search() const { return m_searchBox.text(); }
    bool searching() const { return m_searchBox.searching(); }
    bool loadingMoreSearch() const { return m_searchBox.loadingMore(); }
    QVariantList displayedRows() const;
    PickerRowModel *rows() { return &m_rows; }
    QVariantList crumbs() const;
    int sortIndex() const { return int(m_sort); }
    void setSortIndex(int index) { setSort(SortKey(index)); }
    QString errorText() const { return m_errorMessage.value_or(QString()); }
    Q_INVOKABLE QString nameHtml(const QString &name, const QString &keyword, const QColor &highlight) const;
    Q_INVOKABLE void rowDidAppear(const QString &id) { m_searchBox.rowDidAppear(id); }

    // A file a cover can be made of.
    static bool isImage(const czk::FileItem &item);

signals:
    void paneChanged();
    void rowsChanged();
    void entriesChanged();
    void errorMessageChanged();
    void sortChanged();
    void searchChanged();

private:
    void configure(Dependencies dependencies);

    QPointer<QObject> m_pane;
    std::unique_ptr<czk::FileService> m_fileService;
    PickerSearch m_searchBox;
    PickerListing m_listing;
    std::optional<QString> m_errorMessage;
    SortKey m_sort = SortKey::dateNew;
    QString m_currentId = QStringLiteral("0");
    PickerRowModel m_rows{34, 84, this};
};

} // namespace quorvel
