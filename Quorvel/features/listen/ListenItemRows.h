#pragma once

#include "CoreZarnKit/medialibrary/MediaLibraryEntries.h"
#include "Quorvel/features/medialibrary/MediaItemRows.h"

#include <QList>
#include <QtQml/qqml.h>

namespace quorvel {

// The entries of one Listen list as rows for its views; playlists count "%lld 个音频".
// The base is named in full so that the QML tools find its properties.
class ListenItemRows : public quorvel::MediaItemRows {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by a Listen model")
public:
    using MediaItemRows::MediaItemRows;

    void setItems(const QList<czk::ListenItem> &items) { replace(m_items, items); }
    const QList<czk::ListenItem> &items() const { return m_items; }
    int count() const override { return int(m_items.size()); }
    QVariant data(const QModelIndex &index, int role) const override;

    // The second line of an entry's card or row.
    static QString subtitle(const czk::ListenItem &item, bool countsFiles);
    static QString cardID(const QString &sectionRaw, const czk::ListenItem &item, qsizetype position)
    {
        return MediaItemRows::cardID(sectionRaw, item, position);
    }

private:
    QList<czk::ListenItem> m_items;
};

} // namespace quorvel
