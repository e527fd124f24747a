#pragma once

#include "CoreZarnKit/medialibrary/MediaLibraryEntries.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqml.h>

#include <algorithm>

namespace quorvel {

// The entries of one library list (a shelf, a full list, a browse page, search results) as rows
// the views read role by role, so that only the cards near the viewport are ever described. A
// page added after the rows shown is inserted; anything else resets them. Each library's rows
// hold its own entries (MediaItemRowsOf). Main thread.
class MediaItemRows : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by a library's model")
    Q_PROPERTY(int count READ count NOTIFY countChanged FINAL)
public:
    enum Role {
        ItemIdRole = Qt::UserRole + 1,
        TitleRole,
        ArtistHintRole,
        DurationTextRole,
        CoverUrlRole,
        // The second line of a card or row: the file count ("%lld 个音频", "%lld 个视频") of a
        // collection whose count is known (with `countsFiles`), else the artist hint; empty when
        // there is neither.
        SubtitleRole,
        // Identity of a card of a shelf row: section, position, file id, pick code and id.
        CardIdRole,
        // The day a row of a full list opens (its header above it), empty where it opens none.
        DayHeaderRole,
    };

    // The rows' texts (the day headers, the file counts) are read again in a new language.
    explicit MediaItemRows(QObject *parent = nullptr);

    // Collection rows say how many files they hold.
    void setCountsFiles(bool counts) { m_countsFiles = counts; }
    // The raw value of the section whose cards the rows are (for their identities).
    void setSectionRaw(const QString &raw) { m_sectionRaw = raw; }

    virtual int count() const = 0;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QHash<int, QByteArray> roleNames() const override;

    // "section-position-fileId-pickCode-id".
    template<typename Item>
    static QString cardID(const QString &sectionRaw, const Item &item, qsizetype position)
    {
        return sectionRaw + u'-' + QString::number(position) + u'-' + item.fileId.value_or(QString()) + u'-'
               + item.pickCode.value_or(QString()) + u'-' + QString::number(item.id);
    }

signals:
    void countChanged();

protected:
    // Puts `items` in place of `held`, as an insertion when they only add entries after it.
    template<typename Item>
    void replace(QList<Item> &held, const QList<Item> &items)
    {
        if (items == held)
            return;
        const qsizetype shown = held.size();
        const bool appended = shown > 0 && items.size() > shown && std::equal(held.begin(), held.end(), items.begin());
        if (appended) {
            beginInsertRows({}, int(shown), int(items.size() - 1));
            held = items;
            endInsertRows();
        } else {
            beginResetModel();
            held = items;
            endResetModel();
        }
        emit countChanged();
    }

    // The role of one entry; `countFormat` is the library's "%lld 个…" text.
    template<typename Item>
    QVariant roleOf(const Item &item, int row, int role, const QString &countFormat) const
    {
        switch (role) {
        case ItemIdRole:
            return item.id;
        case TitleRole:
            return item.displayTitle();
        case ArtistHintRole:
            return item.artistHint().value_or(QString());
        case DurationTextRole:
            return item.durationText().value_or(QString());
        case CoverUrlRole:
            return item.coverURL.value_or(QUrl());
        case SubtitleRole:
            return subtitleOf(item, m_countsFiles, countFormat);
        case CardIdRole:
            return cardID(m_sectionRaw, item, row);
        case DayHeaderRole:
            return QString();
        default:
            return {};
        }
    }

    template<typename Item>
    static QString subtitleOf(const Item &item, bool countsFiles, const QString &countFormat)
    {
        if (countsFiles && item.filesCount)
            return czk::AppLanguageBundle::localizedFormat(countFormat, *item.filesCount);
        return item.artistHint().value_or(QString());
    }

private:
    bool m_countsFiles = false;
    QString m_sectionRaw;
};

} // namespace quorvel
