#pragma once

#include "CoreZarnKit/medialibrary/MediaLibraryEntries.h"
#include "Quorvel/features/medialibrary/MediaItemRows.h"

#include <QList>
#include <QtQml/qqml.h>

namespace quorvel {

// The entries of one video library list as rows for its views; collections count "%lld 个视频".
// The base is named in full so that the QML tools find its properties.
class WatchItemRows : public quorvel::MediaItemRows {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by a Watch model")
public:
    using MediaItemRows::MediaItemRows;

    void setItems(const QList<czk::WatchItem> &items) { replace(m_items, items); }
    const QList<czk::WatchItem> &items() const { return m_items; }
    int count() const override { return int(m_items.size()); }
    QVariant data(const QModelIndex &index, int role) const override;

    // The second line of an entry's card: the file count in the collection section, else the
    // part of the title before " - ".
    static QString subtitle(const czk::WatchItem &item, czk::WatchSection section);

private:
    QList<czk::WatchItem> m_items;
};

} // namespace quorvel
