/*
 * Serves audio entries to the views as a flat list model, working out each role's value from
 * m_items when asked. setItems swaps the entries and picks the smallest change to announce. The
 * file-count flag and section string shape the subtitle and card id, but setting them notifies no
 * view, so they belong before the rows are shown.
 */
#include "Quorvel/listen/ListenItemRows.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"

namespace quorvel {

ListenItemRows::ListenItemRows(QObject *parent) : QAbstractListModel(parent) {}

void ListenItemRows::setItems(const QList<czk::ListenItem> &items)
{
    if (items == m_items)
        return;
    const qsizetype shown = m_items.size();
    // An append needs every old row unchanged at the front: going from 40 rows to 80 inserts rows
    // 40 to 79, and views keep the cards they have. An empty old list takes the reset path.
    const bool appended = shown > 0 && items.size() > shown
                          && std::equal(m_items.begin(), m_items.end(), items.begin());
    if (appended) {
        beginInsertRows({}, int(shown), int(items.size() - 1));
        // The assignment has to sit between the begin and end calls, since views expect the row
        // count to change exactly there.
        m_items = items;
        endInsertRows();
    } else {
        beginResetModel();
        m_items = items;
        endResetModel();
    }
    // Also sent after a reset that leaves the count the same.
    emit countChanged();
}

int ListenItemRows::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a row, and rows of a flat list have no children.
    return parent.isValid() ? 0 : count();
}

QString ListenItemRows::subtitle(const czk::ListenItem &item, bool countsFiles)
{
    // Tests whether the count is known, not whether it is above zero, so a known 0 still reads as
    // a count.
    if (countsFiles && item.filesCount)
        return czk::AppLanguageBundle::localizedFormat(QStringLiteral("%lld 个音频"), *item.filesCount);
    return item.artistHint().value_or(QString());
}

QString ListenItemRows::cardID(const QString &sectionRaw, const czk::ListenItem &item, qsizetype position)
{
    // The position keeps an entry listed twice apart, but also gives a moved entry a new id.
    // Section "recent", position 2, no file id or pick code and id 7 give "recent-2---7".
    return sectionRaw + u'-' + QString::number(position) + u'-' + item.fileId.value_or(QString()) + u'-'
           + item.pickCode.value_or(QString()) + u'-' + QString::number(item.id);
}

QVariant ListenItemRows::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= count())
        return {};
    const czk::ListenItem &item = m_items[index.row()];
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
        return subtitle(item, m_countsFiles);
    case CardIdRole:
        return cardID(m_sectionRaw, item, index.row());
    default:
        return {};
    }
}

QHash<int, QByteArray> ListenItemRows::roleNames() const
{
    return {{ItemIdRole, "itemId"},         {TitleRole, "title"},       {ArtistHintRole, "artistHint"},
            {DurationTextRole, "durationText"}, {CoverUrlRole, "coverUrl"}, {SubtitleRole, "subtitle"},
            {CardIdRole, "cardId"}};
}

} // namespace quorvel
