/*
 * Holds the stateless rules behind the detail page: number padding, paging, grid widths, the sort
 * menu, the facts and the ratings. Page counts, clamping and chip labels all build on pageCount,
 * so they agree on where pages begin and end. The sort menu rests on one table, whose positions
 * serve as option numbers for the page. Results depend on the arguments and, for labels, on the
 * language in use, so callers ask again when either changes.
 */
#include "Quorvel/features/medialibrary/MediaDetailRules.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/foundation/components/DisplayFormatters.h"
#include "Quorvel/features/medialibrary/MediaOptionText.h"
#include "Quorvel/features/medialibrary/MediaShelfLayout.h"

#include <algorithm>
#include <cmath>

namespace quorvel {

using czk::AppLanguageBundle;
using czk::ListenFileSort;

// Pads but never cuts: 7 at width 3 gives "007", 100 at width 2 stays "100". A negative width
// would make arg() align to the left, so it is raised to 0.
QString zeroPadded(qint64 value, int width)
{
    return QStringLiteral("%1").arg(value, std::max(width, 0), 10, QLatin1Char('0'));
}

// Zero and negative values count as one digit; 120 gives 3.
int decimalDigits(qint64 value)
{
    return int(QString::number(std::max<qint64>(value, 0)).size());
}

int MediaFilePaging::pageCount(qint64 files)
{
    // An empty list still has one page, which keeps the upper bound in shownPage at 0 or more;
    // std::clamp is undefined when its bounds cross.
    if (files <= 0)
        return 1;
    return int((files + kPageSize - 1) / kPageSize);
}

int MediaFilePaging::shownPage(int stored, qint64 files)
{
    return std::clamp(stored, 0, pageCount(files) - 1);
}

QStringList MediaFilePaging::chipLabels(qint64 files)
{
    QStringList labels;
    // Files that fit on one page need no chips, so the list is empty.
    if (files <= kPageSize)
        return labels;
    const int width = decimalDigits(files);
    for (int page = 0; page < pageCount(files); ++page) {
        // Widened before multiplying, so the product is not computed in int. If a page held 100
        // files, 250 files would give "001–100", "101–200" and "201–250", the last one cut to the
        // count.
        const qint64 first = qint64(page) * kPageSize + 1;
        const qint64 last = std::min<qint64>(files, first + kPageSize - 1);
        labels << zeroPadded(first, width) + QStringLiteral("–") + zeroPadded(last, width);
    }
    return labels;
}

MediaFileGrid MediaFileGrid::forMeasuredWidth(double gridWidth)
{
    // Zero means the view has not measured its grid yet; the fallback width goes in as it is,
    // without the 40 added to a measured one.
    const double width = gridWidth > 0 ? gridWidth + 40 : kUnmeasuredWidth;
    MediaFileGrid grid;
    grid.columns = shelfGridColumnCount(width);
    grid.cellWidth = shelfCardWidth(width, grid.columns);
    return grid;
}

// Rounds each cell's two edges and takes the difference, so rounding errors do not add up along
// the row. With a cell width of 100.4 the starts are 0, 116.4 and 232.8, and the widths come out
// as 100, 101 and 100.
QList<double> MediaFileGrid::columnWidths() const
{
    QList<double> widths;
    for (int column = 0; column < columns; ++column) {
        const double start = column * (cellWidth + 16);
        widths << std::round(start + cellWidth) - std::round(start);
    }
    return widths;
}

// The positions are the option numbers used by chooseSort and sortOptions, whose loops and range
// check repeat the count of 7.
const MediaSortOption kMediaSortOptions[7] = {
    {"文件名由 A-Z", ListenFileSort::fileName, true},          {"文件名由 Z-A", ListenFileSort::fileName, false},
    {"文件由小到大", ListenFileSort::fileSize, true},           {"文件由大到小", ListenFileSort::fileSize, false},
    {"添加时间由新到旧", ListenFileSort::relatedTime, false},   {"添加时间由旧到新", ListenFileSort::relatedTime, true},
    {"自定义的排序方式", ListenFileSort::custom, false},
};

// The custom order has no direction, so asc is ignored for it: custom matches option 6 either way,
// while file size needs asc to tell option 2 from 3.
int selectedSortOption(ListenFileSort sort, bool asc)
{
    for (int n = 0; n < 7; ++n) {
        const MediaSortOption &option = kMediaSortOptions[n];
        if (option.field == sort && (sort == ListenFileSort::custom || option.asc == asc))
            return n;
    }
    return -1;
}

QString sortMenuLabel(ListenFileSort sort, bool asc)
{
    const int selected = selectedSortOption(sort, asc);
    return AppLanguageBundle::localized(QString::fromUtf8(selected < 0 ? "排序" : kMediaSortOptions[selected].name));
}

QList<std::pair<QString, QString>> mediaMetaPairs(const std::optional<czk::ListenDetail> &detail,
                                                  const QList<czk::ListenFile> &files)
{
    qint64 size = 0;
    qint64 playLength = 0;
    for (const czk::ListenFile &file : files) {
        size += file.fileSize;
        playLength += file.playLong;
    }
    std::optional<QString> duration = detail ? detail->durationText() : std::nullopt;
    // The entry's own duration wins; the sum over the files is used only when it has none.
    if (!duration)
        duration = czk::medialibrary::clockText(playLength);
    const auto labelled = [](const std::optional<QString> &value) -> std::optional<QString> {
        if (!value || value->isEmpty())
            return std::nullopt;
        return localizedLabel(*value);
    };
    // The order here is the order shown. Missing facts stay in the array as nullopt and are
    // dropped by the loop below.
    const std::pair<const char *, std::optional<QString>> candidates[] = {
        {"语言", detail ? labelled(detail->language) : std::nullopt},
        {"国家/地区", detail ? labelled(detail->country) : std::nullopt},
        {"发行日期", detail ? detail->releaseDate : std::nullopt},
        {"时长", duration},
        {"大小", size > 0 ? std::optional<QString>(formatDecimalFileSize(size)) : std::nullopt},
        {"文件数", files.isEmpty() ? std::nullopt
                                   : std::optional<QString>(AppLanguageBundle::localizedFormat(
                                         QStringLiteral("%lld 个"), qint64(files.size())))},
    };
    QList<std::pair<QString, QString>> pairs;
    for (const auto &[label, value] : candidates) {
        if (value && !value->isEmpty())
            pairs.append({AppLanguageBundle::localized(QString::fromUtf8(label)), *value});
    }
    return pairs;
}

QString ratingPlatformLabel(const czk::ListenRating &rating)
{
    // A known platform gets its translated title; for an unknown id the name that came with the
    // rating is shown as it is.
    if (const auto platform = czk::ratingPlatformFromRaw(rating.platformId))
        return AppLanguageBundle::localized(czk::title(*platform));
    return rating.platformName;
}

// Keeps one decimal for whole scores too: 8 reads "8.0".
QString ratingScoreText(double rating)
{
    return QString::asprintf("%.1f", rating);
}

} // namespace quorvel
