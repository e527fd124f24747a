#pragma once

#include <QList>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>

#include <optional>
#include <utility>

namespace quorvel {

// The related entries of a detail page, of one library's item type (czk::ListenItem,
// czk::WatchItem): the rows the page shows, the ids behind a row, and one taken out. Main thread.
template<typename Item>
struct MediaDetailChildren {
    QList<Item> items;

    int count() const { return int(items.size()); }

    // {title, coverUrl, durationText, multimediaId} for each entry.
    QVariantList rows() const
    {
        QVariantList rows;
        for (const Item &item : items) {
            rows << QVariantMap{{QStringLiteral("title"), item.displayTitle()},
                                {QStringLiteral("coverUrl"), item.coverURL.value_or(QUrl())},
                                {QStringLiteral("durationText"), item.durationText().value_or(QString())},
                                {QStringLiteral("multimediaId"), item.multimediaId}};
        }
        return rows;
    }

    // The id and multimedia id of the entry at the index, when there is one.
    std::optional<std::pair<qint64, qint64>> at(int index) const
    {
        if (index < 0 || index >= items.size())
            return std::nullopt;
        return std::pair{items[index].id, items[index].multimediaId};
    }

    // Takes every entry of that id out.
    void drop(qint64 id)
    {
        items.removeIf([id](const Item &each) { return each.id == id; });
    }
};

} // namespace quorvel
