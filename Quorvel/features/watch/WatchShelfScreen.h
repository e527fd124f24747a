#pragma once

#include "CoreZarnKit/files/FileItem.h"
#include "CoreZarnKit/medialibrary/MediaLibraryEntries.h"
#include "Quorvel/features/medialibrary/MediaShelfScreen.h"
#include "Quorvel/foundation/ui/ScreenServices.h"
#include "Quorvel/features/watch/WatchDetailViewModel.h"
#include "Quorvel/features/watch/WatchFilterViewModel.h"
#include "Quorvel/features/watch/WatchFullListViewModel.h"
#include "Quorvel/features/watch/WatchSearchViewModel.h"
#include "Quorvel/features/watch/WatchShelfViewModel.h"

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
public:
    explicit WatchShelfScreen(QObject *parent = nullptr);

    WatchShelfViewModel *model() const { return static_cast<WatchShelfViewModel *>(shelfModel()); }
    void setModel(WatchShelfViewModel *model) { setShelfModel(model); }
    WatchDetailViewModel *detailModel() const { return static_cast<WatchDetailViewModel *>(detail()); }
    WatchFullListViewModel *fullListModel() const { return static_cast<WatchFullListViewModel *>(fullList()); }
    WatchSearchViewModel *searchModel() const { return static_cast<WatchSearchViewModel *>(search()); }
    WatchFilterViewModel *filterModel() const { return static_cast<WatchFilterViewModel *>(filter()); }

    void cardTapped(const QString &sectionRaw, int index) override;
    // A recent entry with a file plays in the video player behind the members' prompt.
    void activateInFullList(int index) override;

    void openDetail(const czk::WatchItem &item, czk::WatchSection section) { openDetailOf(item, czk::toRaw(section)); }
    // A card of a home row: a recently watched entry with a file plays, any other opens its page.
    void openItem(const czk::WatchItem &item, czk::WatchSection section);
    // After a collection was made: its detail page opens at once.
    Q_INVOKABLE void collectionCreated(qint64 multimediaId) { openCreated(multimediaId); }

private:
    void play(const czk::WatchItem &item, const czk::FileItem &file);
};

} // namespace quorvel
