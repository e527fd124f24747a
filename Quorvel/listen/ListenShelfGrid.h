#pragma once

#include <QObject>
#include <QtQml/qqml.h>

namespace quorvel {

// The column rule of every cover grid of the audio library: at least 5 columns, one more for
// every 166 points past 1,020 (a width that is not a positive number gives 5).
int shelfGridColumnCount(double width);
// The width of one card in a grid `width` wide with `columns` columns, 16 apart inside 20 of
// margin on each side, never below 80.
double shelfCardWidth(double width, int columns);

// The grid rule for the views.
class ListenLayout : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;
    Q_INVOKABLE static int columnCount(double width) { return shelfGridColumnCount(width); }
    // The card width of the grid rule at this width, with its own column count.
    Q_INVOKABLE static double cardWidth(double width) { return shelfCardWidth(width, shelfGridColumnCount(width)); }
    // Whether the program carries the placeholder artwork of that name (looked for once).
    Q_INVOKABLE static bool hasArtwork(const QString &name);
};

} // namespace quorvel
