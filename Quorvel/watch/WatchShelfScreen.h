#pragma once

#include "CoreZarnKit/files/FileItem.h"
#include "CoreZarnKit/medialibrary/MediaLibraryEntries.h"
#include "Quorvel/medialibrary/MediaFullListActions.h"
#include "Quorvel/medialibrary/MediaShelfScreen.h"
#include "Quorvel/ui/ScreenServices.h"
#include "Quorvel/watch/WatchDetailViewModel.h"
#include "Quorvel/watch/WatchFilterViewModel.h"
#include "Quorvel/watch/WatchFullListViewModel.h"
#include "Quorvel/watch/WatchSearchViewModel.h"
#include "Quorvel/watch/WatchShelfViewModel.h"

#include <QtQml/qqml.h>

namespace quorvel {

// The video library home over the shared home screen: its models and pages, and what a card
// does, playing a recently watched entry that has a file in the video player (behind the
// members' prompt) and opening any other entry's page. Main thread.
// The base is named in full so that the QML tools find its properties.
class WatchShelfScreen : public quorvel::MediaShelfScreen {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quorvel::WatchShelfViewModel *model READ model WRITE setModel NOTIFY modelChanged FINAL)
    Q_PROPERTY(quorvel::WatchDetailViewModel *detailModel READ detailModel NOTIFY screenChanged FINAL)
    // The open section's full list (kept under a detail page opened from it).
    Q_PROPERTY(quorvel::WatchFullListViewModel *fullListModel READ fullListModel NOTIFY screenChanged FINAL)
    Q_PROPERTY(quorvel::WatchSearchViewModel *searchModel READ searchModel NOTIFY screenChanged FINAL)
    // The browse tab's model while a browse tab shows (a new one after each refresh).
    Q_PROPERTY(quorvel::WatchFilterViewModel *filterModel READ filterModel NOTIFY screenChanged FINAL)
public:
    explicit WatchShelfScreen(QObject *parent = nullptr);

    WatchShelfViewModel *model() const { return static_cast<WatchShelfViewModel *>(shelfModel()); }
    void setModel(WatchShelfViewModel *model) { setShelfModel(model); }
    WatchDetailViewModel *detailModel() const { return static_cast<WatchDetailViewModel *>(detail()); }
    WatchFullListViewModel *fullListModel() const { return static_cast<WatchFullListViewModel *>(fullList()); }
    WatchSearchViewModel *searchModel() const { return static_cast<WatchSearchViewModel *>(search()); }
    WatchFilterViewModel *filterModel() const { return static_cast<WatchFilterViewModel *>(filter()); }

    MediaItemRows *rowsFor(const QString &sectionRaw) const override;
    QString totalText(const QString &sectionRaw) const override;
    QString sectionTitle(const QString &sectionRaw) const override;
    void cardTapped(const QString &sectionRaw, int index) override;

    void openDetail(const czk::WatchItem &item, czk::WatchSection section) { openDetailOf(item, czk::toRaw(section)); }
    // A card of a home row: a recently watched entry with a file plays, any other opens its page.
    void openItem(const czk::WatchItem &item, czk::WatchSection section);
    // A child entry of the open page opens its own page in its place.
    Q_INVOKABLE void openChildOfDetail(int index);
    Q_INVOKABLE void openSearchResult(int index);
    Q_INVOKABLE void openFilterResult(int index);
    // After a collection was made: its detail page opens at once.
    Q_INVOKABLE void collectionCreated(qint64 multimediaId) { openCreated(multimediaId); }

    // A recent entry with a file plays as on the home (and is marked played in the list); any
    // other opens its page.
    Q_INVOKABLE void activateInFullList(int index);
    Q_INVOKABLE void openFromFullList(int index);
    Q_INVOKABLE void removeFromRecent(int index) { MediaFullListActions::deleteRecordAt(fullListModel(), index); }
    Q_INVOKABLE void removeFromCollection(int index)
    {
        MediaFullListActions::cancelCollectionAt(fullListModel(), index);
    }

protected:
    QObject *makeDetail(qint64 multimediaId, const QString &title, const QUrl &cover, bool isCollection) override;
    MediaFullListModel *makeFullList(ScreenServices services, const QString &sectionRaw) override;
    MediaSearchModel *makeSearch(ScreenServices services, const QString &keyword) override;
    MediaFilterModel *makeFilter(ScreenServices services, MediaFilterModel::Kind kind) override;
    qsizetype entryCount(const QString &sectionRaw) const override;
    QCoro::Task<void> relateFiles(czk::APIClient &client, QStringList ids, bool oneByOne,
                                  platform::CancelToken token) override;

private:
    void play(const czk::WatchItem &item, const czk::FileItem &file);
};

} // namespace quorvel
