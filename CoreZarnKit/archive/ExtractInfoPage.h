#pragma once

#include "CoreZarnKit/archive/ExtractEntry.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace czk {

// One page of an archive folder's listing.
struct ExtractInfoPage {
    QList<ExtractEntry> list;
    bool hasMore = false;
    // The marker that asks for the next page; empty when none.
    QString nextMarker;
    // The names of the listed folder's path levels, outermost first.
    QStringList paths;

    bool operator==(const ExtractInfoPage &) const = default;
};

} // namespace czk
