#pragma once

#include <QHash>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSet>
#include <QString>
#include <QStringList>

#include <variant>

namespace czk {

// A half-open range of row indices; empty as 0..<0.
struct MarqueeRowRange {
    qint64 lower = 0;
    qint64 upper = 0;
    bool operator==(const MarqueeRowRange &) const = default;
};

struct MarqueeListResult {
    QSet<QString> selection;
    MarqueeRowRange hitRange;
    bool operator==(const MarqueeListResult &) const = default;
};

struct MarqueeGridResult {
    QSet<QString> selection;
    QSet<QString> hitIDs;
    bool operator==(const MarqueeGridResult &) const = default;
};

// What the overlay highlights: rows of a list, frames of grid cells, or nothing.
struct MarqueeHighlight {
    struct List {
        MarqueeRowRange range;
        double rowHeight = 0;
        bool operator==(const List &) const = default;
    };
    struct Grid {
        QList<QRectF> rects;
        bool operator==(const Grid &) const = default;
    };
    struct None {
        bool operator==(const None &) const = default;
    };
    std::variant<None, List, Grid> value;

    static MarqueeHighlight list(MarqueeRowRange range, double rowHeight) { return {List{range, rowHeight}}; }
    static MarqueeHighlight grid(QList<QRectF> rects) { return {Grid{std::move(rects)}}; }
    static MarqueeHighlight none() { return {}; }
    bool operator==(const MarqueeHighlight &) const = default;
};

// What the overlay draws; idle is no rectangle and no highlight.
struct MarqueeVisualState {
    std::optional<QRectF> rect;
    MarqueeHighlight highlight;
    bool operator==(const MarqueeVisualState &) const = default;
};

// The geometry of rubber-band selection in the file lists. Pure functions, in the list's
// content coordinates.
namespace MarqueeSelection {

// The rectangle spanned by the drag's start and current points.
QRectF rect(QPointF from, QPointF to);
// Row i shows ids[i] and spans i × rowHeight to (i + 1) × rowHeight; x plays no part. A
// bottom edge exactly on a row boundary does not reach into the row below.
MarqueeListResult listResult(const QStringList &ids, const QSet<QString> &base, double rowHeight, const QRectF &rect);
// Cells of listed ids whose frames overlap the rectangle (touching edges do not count).
MarqueeGridResult gridResult(const QHash<QString, QRectF> &frames, const QSet<QString> &currentIDs,
                             const QSet<QString> &base, const QRectF &rect);

} // namespace MarqueeSelection
} // namespace czk
