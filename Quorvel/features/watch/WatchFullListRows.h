#pragma once

#include "CoreZarnKit/medialibrary/MediaLibraryEntries.h"
#include "Quorvel/features/watch/WatchItemRows.h"

#include <QDate>
#include <QtQml/qqml.h>

#include <functional>

namespace quorvel {

// The rows of a section's full list: the cards' rows, with the last-watched line in place of the
// second line in the recent section, and the day that a recent row opens (its header in the
// list, empty when the row continues the day above). Main thread.
// The base is named in full so that the QML tools find its properties.
class WatchFullListRows : public quorvel::WatchItemRows {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by a Watch full list")
public:
    WatchFullListRows(czk::WatchSection section, std::function<QDate()> today, QObject *parent = nullptr)
        : WatchItemRows(parent), m_section(section), m_today(std::move(today))
    {
    }

    QVariant data(const QModelIndex &index, int role) const override;

private:
    czk::WatchSection m_section;
    std::function<QDate()> m_today;
};

} // namespace quorvel
