#pragma once

#include "CoreZarnKit/medialibrary/MediaLibraryEntries.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqml.h>

namespace quorvel {

// The entries of one Listen list (a shelf, a full list, a browse page, search results) as rows
// the views read role by role, so that only the cards near the viewport are ever described. A
// page added after the rows shown is inserted; anything else resets them. Main thread.
class ListenItemRows : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by a Listen model")
    Q_PROPERTY(int count READ count NOTIFY countChanged FINAL)
public:
    enum Role {
        ItemIdRole = Qt::UserRole + 1,
        TitleRole,
        ArtistHintRole,
        DurationTextRole,
        CoverUrlRole,
        // The second line of a card or row: "%lld 个音频" for a playlist whose file count is known
        // (with `countsFiles`), else the artist hint; empty when there is neither.
        SubtitleRole,
        // Identity of a card of a shelf row: section, position, file id, pick code and id.
        CardIdRole,
    };

    explicit ListenItemRows(QObject *parent = nullptr);

    // Playlist rows say how many files they hold.
    void setCountsFiles(bool counts) { m_countsFiles = counts; }
    // The raw value of the section whose cards the rows are (for their identities).
    void setSectionRaw(const QString &raw) { m_sectionRaw = raw; }

    void setItems(const QList<czk::ListenItem> &items);
    const QList<czk::ListenItem> &items() const { return m_items; }
    int count() const { return int(m_items.size()); }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The second line of an entry's card or row.
    static QString subtitle(const czk::ListenItem &item, bool countsFiles);
    // "section-position-fileId-pickCode-id".
    static QString cardID(const QString &sectionRaw, const czk::ListenItem &item, qsizetype position);

signals:
    void countChanged();

private:
    QList<czk::ListenItem> m_items;
    bool m_countsFiles = false;
    QString m_sectionRaw;
};

} // namespace quorvel
