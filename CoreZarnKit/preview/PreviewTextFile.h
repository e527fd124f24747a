#pragma once

#include "CoreZarnKit/preview/PreviewText.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace czk {

namespace EbookText {
class GraphemeWalker;
}

// Cuts decoded text into display rows: a row ends at a line feed (a carriage return before it
// is no part of the row), and a line longer than the row length is cut into rows of at most
// that many UTF-16 units, each ending on a character boundary (no surrogate pair or character
// of several code points split, unless one character alone is longer than a row). Where a row
// ends depends only on the text from its start on, so cutting from any row's start gives the
// rows that follow it as cutting from the file's start does. Any thread, not shared.
class PreviewTextRowCutter {
public:
    struct Row {
        // File offsets of the row's first byte and of the byte after it (its line feed included).
        qint64 start = 0;
        qint64 end = 0;
        // Valid until the next append().
        QStringView text;
        // The row ends its line (at a line feed, not cut for its length).
        bool endsLine = false;
    };

    explicit PreviewTextRowCutter(qsizetype rowUnits);
    ~PreviewTextRowCutter();
    PreviewTextRowCutter(const PreviewTextRowCutter &) = delete;
    PreviewTextRowCutter &operator=(const PreviewTextRowCutter &) = delete;

    // Text that follows what was given before, with the file offset of each unit's character
    // and the offset after the last one.
    void append(QStringView text, const std::vector<qint64> &offsets, qint64 end);
    // No more text follows.
    void finish() { m_finished = true; }
    // The next row, once the text it depends on has come; false when more text is needed, or
    // after finish() when every row has been given.
    bool next(Row &row);

private:
    const qsizetype m_rowUnits;
    QString m_text;
    std::vector<qint64> m_offsets;
    qsizetype m_at = 0;
    qint64 m_end = 0;
    bool m_finished = false;
    std::unique_ptr<EbookText::GraphemeWalker> m_walker;
};

// A local text file as the preview's text view shows it: its display rows (above), read a
// piece at a time, so that a file of hundreds of megabytes, one line or many, holds no more
// than a small index in memory. scan() reads the file once, in the first of its readings that
// fits (previewTextReadings): it shows the rows as it goes and, when a strict reading meets
// bytes that are no text in it further on, starts over in the next one. The index keeps where
// every kBlockRows-th row begins; rows(), the text of the rows asked for, decodes their blocks
// again from there. Thread-safe: one thread scans while others read rows.
class PreviewTextFile {
public:
    // Longest row in UTF-16 units: about a dozen wrapped lines of the preview's window.
    static constexpr qsizetype kRowUnits = 1024;
    static constexpr qint64 kBlockRows = 64;

    struct RowText {
        QString text;
        // The row ends its line: copied text puts a line break after it.
        bool endsLine = false;

        bool operator==(const RowText &) const = default;
    };

    struct Progress {
        // Rows counted so far in the reading `pass` (0 for the first reading tried; a new
        // pass starts from no rows).
        qint64 rows = 0;
        int pass = 0;
        bool complete = false;
    };

    explicit PreviewTextFile(QString path, qsizetype rowUnits = kRowUnits);

    // Reads the whole file on the calling thread (a worker), calling `report` there after the
    // first piece of each pass, then after a piece once `reportEvery` has passed since the last
    // report, at the start of a new pass and once complete. Ends early when `stop` is set or the
    // file cannot be read: false then.
    bool scan(const std::atomic_bool &stop, const std::function<void(const Progress &)> &report,
              std::chrono::milliseconds reportEvery = std::chrono::milliseconds(100));

    // The text of rows [first, first + count) of the pass `pass`, those counted so far; fewer
    // (or none) when that pass is over, the rows are not counted yet, or the file cannot be read.
    // A block at most: first and first + count - 1 lie in one block of kBlockRows rows.
    QList<RowText> rows(int pass, qint64 first, qint64 count) const;

    Progress progress() const;
    qsizetype rowUnits() const { return m_rowUnits; }

private:
    struct Index {
        int pass = 0;
        PreviewTextReading reading;
        std::vector<qint64> blockStarts;
        qint64 rows = 0;
        // The offset after the last row counted.
        qint64 rowsEnd = 0;
        bool complete = false;
    };

    const QString m_path;
    const qsizetype m_rowUnits;
    mutable std::mutex m_mutex;
    Index m_index;
};

} // namespace czk
