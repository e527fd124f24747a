#pragma once

#include "CoreZarnKit/medialibrary/MediaLibraryEntries.h"
#include "Quorvel/features/medialibrary/MediaFullListModel.h"
#include "Quorvel/foundation/ui/ScreenServices.h"
#include "Quorvel/features/watch/WatchFullListRows.h"

#include <QtQml/qqml.h>

namespace quorvel {

// Every entry of one section of the video library's home over the shared full list: watch
// records that can be deleted, collections that can be taken out, the recently added ones in
// either order. The home makes one per opened section. Main thread.
// The base is named in full so that the QML tools find its properties.
class WatchFullListViewModel : public quorvel::MediaFullListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the video library's home")
    Q_PROPERTY(quorvel::WatchFullListRows *rows READ rows CONSTANT FINAL)
public:
    using Source = MediaFullListSourceOf<czk::WatchLibrary, czk::WatchSection>;

    WatchFullListViewModel(ScreenServices services, czk::WatchSection section, QObject *parent = nullptr);

    czk::WatchSection section() const { return m_section; }
    const QList<czk::WatchItem> &items() const { return static_cast<Source &>(source()).items; }
    WatchFullListRows *rows() const { return m_rows; }

protected:
    void entriesChanged() override { m_rows->setItems(items()); }

private:
    czk::WatchSection m_section;
    WatchFullListRows *m_rows;
};

} // namespace quorvel
