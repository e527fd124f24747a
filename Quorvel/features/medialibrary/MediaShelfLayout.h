#pragma once

#include <QObject>
#include <QtQml/qqml.h>

namespace quorvel {

// The column rule of every cover grid of the media libraries: at least 5 columns, one more for
// every 166 points past 1,020 (a width that is not a positive number gives 5).
int shelfGridColumnCount(double width);
// The width of one card in a grid `width` wide with `columns` columns, 16 apart inside 20 of
// margin on each side, never below 80.
double shelfCardWidth(double width, int columns);
// A shelf row's arrows: the card a page before `firstIndex` (never below 0), and the card a page
// after it, never past the last full page of `count` cards (0 when all fit on one page).
int shelfPageBackward(int firstIndex, int perPage);
int shelfPageForward(int firstIndex, int perPage, int count);
// The cards of a row, 16 apart, stand wider than the row (with 2 points of slack; an empty row
// never does).
bool shelfRowOverflows(int count, double cardWidth, double rowWidth);

// The grid and row rules for the libraries' views.
class MediaLayout : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;
    Q_INVOKABLE static int columnCount(double width) { return shelfGridColumnCount(width); }
    // The card width of the grid rule at this width, with its own column count.
    Q_INVOKABLE static double cardWidth(double width) { return shelfCardWidth(width, shelfGridColumnCount(width)); }
    Q_INVOKABLE static int previousPage(int firstIndex, int perPage) { return shelfPageBackward(firstIndex, perPage); }
    Q_INVOKABLE static int nextPage(int firstIndex, int perPage, int count)
    {
        return shelfPageForward(firstIndex, perPage, count);
    }
    Q_INVOKABLE static bool overflows(int count, double cardWidth, double rowWidth)
    {
        return shelfRowOverflows(count, cardWidth, rowWidth);
    }
    // Whether the program carries the placeholder artwork of that name (looked for once).
    Q_INVOKABLE static bool hasArtwork(const QString &name);
};

} // namespace quorvel
