#pragma once

#include "CoreZarnKit/files/FileItem.h"
#include "CoreZarnKit/medialibrary/MediaLibraryEntries.h"
#include "Quorvel/features/listen/ListenItemRows.h"
#include "Quorvel/features/medialibrary/MediaFullListModel.h"
#include "Quorvel/foundation/ui/ScreenServices.h"

#include <QtQml/qqml.h>

namespace quorvel {

// Every entry of one Listen shelf section over the shared full list: recent records that can be
// deleted, playlists that can be taken out, the recently added ones in either order. The home
// makes one per opened section. Main thread.
// The base is named in full so that the QML tools find its properties.
class ListenFullListViewModel : public quorvel::MediaFullListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the Listen home")
    Q_PROPERTY(quorvel::ListenItemRows *rows READ rows CONSTANT FINAL)
public:
    using Source = MediaFullListSourceOf<czk::ListenLibrary, czk::ListenSection>;

    ListenFullListViewModel(ScreenServices services, czk::ListenSection section, QObject *parent = nullptr);

    czk::ListenSection section() const { return m_section; }
    ListenItemRows *rows() const { return m_rows; }
    const QList<czk::ListenItem> &items() const { return static_cast<Source &>(source()).items; }
    // The entries' playable files, in order.
    QList<czk::FileItem> playableFiles() const;

    // The Listen home's names of the shared actions.
    QCoro::Task<void> removeFromRecent(const czk::ListenItem &item) { return deleteRecord(item); }
    QCoro::Task<void> removeFromCollection(const czk::ListenItem &item) { return cancelCollection(item); }
    void didPlay(const czk::ListenItem &item) { markPlayed(item); }

protected:
    void entriesChanged() override { m_rows->setItems(items()); }

private:
    czk::ListenSection m_section;
    ListenItemRows *m_rows;
};

} // namespace quorvel
