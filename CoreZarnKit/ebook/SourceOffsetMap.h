#pragma once

#include <QList>
#include <QString>

namespace czk {

// A piece of display text that stands for a stretch of source bytes. Verbatim runs show their
// source decoded unchanged, so positions inside map character by character; atomic runs (an
// entity, collapsed white space) map as a whole.
struct SourceRun {
    qint64 renderedStart = 0;
    qint64 renderedLength = 0;
    qint64 sourceStart = 0;
    qint64 sourceLength = 0;
    bool verbatim = true;

    bool operator==(const SourceRun &) const = default;
};

// Where a block's text begins, and the source offset of the tag or line that opened it.
struct BlockMark {
    qint64 renderedStart = 0;
    qint64 sourceStart = 0;

    bool operator==(const BlockMark &) const = default;
};

// The map between rendered offsets (UTF-16 units of a chapter's display text) and source
// offsets (UTF-8 bytes of the chapter source plus its base offset). Lookups clamp: offsets
// before the first run map to it, offsets after the last to the end; an empty map answers 0.
struct SourceOffsetMap {
    // Ascending and non-overlapping in both coordinates.
    QList<SourceRun> runs;
    // In text order; several marks may share one rendered offset.
    QList<BlockMark> blocks;
    qint64 renderedLength = 0;
    // The display text (counted inside verbatim runs).
    QString text;

    static SourceOffsetMap empty() { return {}; }

    qint64 sourceOffset(qint64 rendered) const;
    // An offset inside a character maps to that character's start.
    qint64 renderedOffset(qint64 source) const;
    // The source offset of the start of the block holding a rendered offset.
    qint64 blockSourceStart(qint64 rendered) const;

    struct SourceRange {
        qint64 lower = 0;
        qint64 upper = 0;
        bool operator==(const SourceRange &) const = default;
    };
    struct RenderedRange {
        qint64 location = 0;
        qint64 length = 0;
        bool operator==(const RenderedRange &) const = default;
    };
    // A rendered range (location, length) as a half-open source range.
    SourceRange sourceRange(qint64 location, qint64 length) const;
    // A half-open source range as a rendered range.
    RenderedRange renderedRange(qint64 lower, qint64 upper) const;

    qint64 firstSourceOffset() const;
    qint64 lastSourceEnd() const;

    bool operator==(const SourceOffsetMap &) const = default;
};

} // namespace czk
