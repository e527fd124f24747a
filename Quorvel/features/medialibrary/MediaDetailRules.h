#pragma once

#include "CoreZarnKit/medialibrary/MediaLibraryDetails.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace quorvel {

// The rules both libraries' detail pages share: numbering, the pages of the file list, the file
// grid, the sort menu, the facts and the ratings. Pure functions; any
// thread (text lookups only).

// The value in decimal padded with leading zeros to at least `width` digits (3: 7 → "007").
QString zeroPadded(qint64 value, int width);
// The number of decimal digits of a count (0 → 1).
int decimalDigits(qint64 value);

// The file pages of a detail page: 50 files a page, at least one page.
struct MediaFilePaging {
    static constexpr int kPageSize = 50;
    static int pageCount(qint64 files);
    // The stored page clamped into the pages there are.
    static int shownPage(int stored, qint64 files);
    // "001–050", "051–100", "101–120" for 120 files; none for one page (no pager).
    static QStringList chipLabels(qint64 files);
};

// The file grid: columns by the shelf rule of the measured width plus the page's margins (800
// before it was measured), and the cell width for them.
struct MediaFileGrid {
    static constexpr double kUnmeasuredWidth = 800;
    int columns = 5;
    double cellWidth = 139.2;
    static MediaFileGrid forMeasuredWidth(double gridWidth);
    // The whole-pixel width of each column's cells, left to right: a cell's edges lie at the
    // pixels nearest to where the fractional cells (`cellWidth`, 16 apart) put them, so the cells
    // of a row stand 16 apart at whole pixels and end where the fractional row ends.
    QList<double> columnWidths() const;
};

// The seven orders of the sort menu.
struct MediaSortOption {
    const char *name;
    czk::ListenFileSort field;
    bool asc;
};
extern const MediaSortOption kMediaSortOptions[7];
// The first option the order selects (the custom order whatever its direction), or -1 (the menu
// then reads "排序").
int selectedSortOption(czk::ListenFileSort sort, bool asc);
// The menu's label for the order: the selected option's name, else "排序", localized.
QString sortMenuLabel(czk::ListenFileSort sort, bool asc);

// The (label, value) pairs of the facts, in order, each only with a value: language and country
// through their labels, release date, the detail's duration else the files' summed play length,
// the files' total size, their number.
QList<std::pair<QString, QString>> mediaMetaPairs(const std::optional<czk::ListenDetail> &detail,
                                                  const QList<czk::ListenFile> &files);
// A rating's platform label: the known platforms by their own names, others by the answer's.
QString ratingPlatformLabel(const czk::ListenRating &rating);
// The score as it reads under its platform: one decimal.
QString ratingScoreText(double rating);

} // namespace quorvel
