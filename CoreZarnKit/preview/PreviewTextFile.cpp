/*
 * Indexes a text file as display rows and reads small runs of them back on demand. The scan sends
 * each piece of the file through a decoder and then a row cutter, and publishes the start of each
 * block of rows under a mutex; a reader copies the bounds of one block under that mutex, then
 * decodes and cuts those bytes again with objects of its own. This works only while both sides use
 * the same reading and row length, and while the file's content stays as it was scanned.
 */
#include "CoreZarnKit/preview/PreviewTextFile.h"

#include "CoreZarnKit/support/EbookText.h"

#include <QElapsedTimer>
#include <QFile>

#include <algorithm>

namespace czk {

namespace {

// A row's end is decided on its first row-length units and the character after them; a few
// more are handed to the break iterator so that it reads that character whole.
constexpr qsizetype kLookaheadUnits = 16;
// What one read of the scan takes: its text and offsets are a few megabytes at most.
constexpr qint64 kScanPieceBytes = 256 * 1024;

} // namespace

// The minimum of two units leaves room for a surrogate pair. With one, the code point cut in
// next() could shrink to 0 and the same empty row would come back forever.
PreviewTextRowCutter::PreviewTextRowCutter(qsizetype rowUnits)
    : m_rowUnits(std::max<qsizetype>(rowUnits, 2)), m_walker(std::make_unique<EbookText::GraphemeWalker>())
{
}

PreviewTextRowCutter::~PreviewTextRowCutter() = default;

void PreviewTextRowCutter::append(QStringView text, const std::vector<qint64> &offsets, qint64 end)
{
    // Consumed text is dropped here and not in next(), so a row's view stays usable until more
    // text comes. Text and offsets must lose the same number of units, as they share their
    // indexes.
    if (m_at > 0) {
        m_text.remove(0, m_at);
        m_offsets.erase(m_offsets.begin(), m_offsets.begin() + m_at);
        m_at = 0;
    }
    m_text.append(text);
    m_offsets.insert(m_offsets.end(), offsets.begin(), offsets.end());
    m_end = end;
}

bool PreviewTextRowCutter::next(Row &row)
{
    const qsizetype available = m_text.size() - m_at;
    if (available <= 0)
        return false;
    const QStringView rest = QStringView(m_text).sliced(m_at);
    // length is what the row shows and consumed what it uses up; they differ only by the line
    // break. The row's end is the offset of the next unit, or the end of the appended text when
    // none is left.
    const auto take = [&](qsizetype length, qsizetype consumed) {
        row.start = m_offsets[size_t(m_at)];
        row.text = rest.first(length);
        row.endsLine = consumed > length && rest[consumed - 1] == u'\n';
        m_at += consumed;
        row.end = m_at < m_text.size() ? m_offsets[size_t(m_at)] : m_end;
        return true;
    };
    // A line that fits, its carriage return and line feed left out.
    const qsizetype lineFeed = rest.first(std::min(available, m_rowUnits + 2)).indexOf(u'\n');
    // The search reaches two units past the row length to leave room for a line break. With 1024
    // units, a full row followed by CR LF has its line feed at index 1025 and still fits; a line
    // feed there without the CR means a line of 1025 units, which is cut below.
    if (lineFeed >= 0) {
        const qsizetype length = lineFeed > 0 && rest[lineFeed - 1] == u'\r' ? lineFeed - 1 : lineFeed;
        if (length <= m_rowUnits)
            return take(length, lineFeed + 1);
    }
    // No line feed has come yet, so the line may still grow; only after finish() is the remainder
    // a row, with endsLine false.
    if (available <= m_rowUnits)
        return m_finished && take(available, available);
    const qsizetype window = m_rowUnits + kLookaheadUnits;
    // Cutting with less lookahead would let a row's end depend on where a piece of the file
    // happened to stop. At 1024 units a long line waits for 1040.
    if (available < window && !m_finished)
        return false;
    // A longer line: cut at its last character boundary within the row's length.
    qsizetype cut = m_walker->lastBoundaryAtMost(rest.first(std::min(available, window)), m_rowUnits);
    if (cut <= 0) {
        // One character longer than a row (a run of combining marks): cut between code points.
        cut = m_rowUnits;
        // rest[cut] exists, since more than a row's length is available here.
        if (rest[cut - 1].isHighSurrogate() && rest[cut].isLowSurrogate())
            --cut;
    }
    return take(cut, cut);
}

PreviewTextFile::PreviewTextFile(QString path, qsizetype rowUnits) : m_path(std::move(path)), m_rowUnits(std::max<qsizetype>(rowUnits, 2)) {}

PreviewTextFile::Progress PreviewTextFile::progress() const
{
    std::lock_guard lock(m_mutex);
    return {m_index.rows, m_index.pass, m_index.complete};
}

bool PreviewTextFile::scan(const std::atomic_bool &stop, const std::function<void(const Progress &)> &report,
                           std::chrono::milliseconds reportEvery)
{
    QElapsedTimer sinceReport;
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const qint64 size = file.size();
    const std::vector<PreviewTextReading> readings = previewTextReadings(file.peek(3));
    QByteArray piece(qsizetype(kScanPieceBytes), Qt::Uninitialized);
    QString text;
    std::vector<qint64> offsets;
    std::vector<qint64> newBlockStarts;
    for (size_t pass = 0; pass < readings.size(); ++pass) {
        const PreviewTextReading &reading = readings[pass];
        const qint64 textStart = std::min(reading.textStart, size);
        {
            std::lock_guard lock(m_mutex);
            // The index is cleared before the new pass is reported, so from here on rows() answers
            // a request for the old pass with nothing.
            m_index = Index{int(pass), reading, {}, 0, textStart, false};
        }
        if (pass > 0)
            report(progress());
        if (!file.seek(textStart))
            return false;
        PreviewTextDecoder decoder(reading);
        PreviewTextRowCutter cutter(m_rowUnits);
        qint64 at = textStart;
        qint64 rows = 0;
        bool reported = false;
        bool fits = true;
        for (;;) {
            if (stop.load(std::memory_order_relaxed))
                return false;
            const qint64 read = file.read(piece.data(), kScanPieceBytes);
            if (read < 0)
                return false;
            // Either sign ends the file: an empty read, or reaching the size taken at the start. A
            // file of 600 KiB of ASCII comes in pieces of 256, 256 and 88 KiB, and the third is
            // the last.
            const bool last = read == 0 || at + read >= size;
            text.clear();
            offsets.clear();
            if (!decoder.decode(QByteArrayView(piece.constData(), qsizetype(read)), at, last, text, &offsets)) {
                fits = false;
                break;
            }
            // A character split at the piece's end is read again with the next piece.
            if (!last && decoder.end() != at + read && !file.seek(decoder.end()))
                return false;
            at = decoder.end();
            cutter.append(text, offsets, decoder.end());
            // This must come before the loop below, or a last row without a line feed would never
            // be given.
            if (last)
                cutter.finish();
            newBlockStarts.clear();
            qint64 rowsEnd = -1;
            PreviewTextRowCutter::Row row;
            while (cutter.next(row)) {
                // With 64 rows a block, the starts of rows 0, 64, 128 and so on are kept.
                if (rows % kBlockRows == 0)
                    newBlockStarts.push_back(row.start);
                ++rows;
                rowsEnd = row.end;
            }
            {
                // Block starts, row count and end change under one lock, so a reader never sees a
                // block whose end is not yet known. A piece that completes no row leaves rowsEnd
                // as it was.
                std::lock_guard lock(m_mutex);
                m_index.blockStarts.insert(m_index.blockStarts.end(), newBlockStarts.begin(), newBlockStarts.end());
                m_index.rows = rows;
                if (rowsEnd >= 0)
                    m_index.rowsEnd = rowsEnd;
                m_index.complete = last;
            }
            if (last || !reported || sinceReport.hasExpired(reportEvery.count())) {
                reported = true;
                sinceReport.start();
                // The mutex is not held here, so the callback may call progress() or rows(), which
                // lock it.
                report({rows, int(pass), last});
            }
            if (last)
                return true;
        }
        if (fits)
            return true;
    }
    return false;
}

QList<PreviewTextFile::RowText> PreviewTextFile::rows(int pass, qint64 first, qint64 count) const
{
    if (first < 0 || count <= 0)
        return {};
    // Rows are found by block: row 130 lies in block 2, which starts at row 128, so two rows are
    // cut and skipped before it.
    const qint64 block = first / kBlockRows;
    qint64 start = 0;
    qint64 end = 0;
    qint64 known = 0;
    PreviewTextReading reading;
    {
        std::lock_guard lock(m_mutex);
        if (pass != m_index.pass || block >= qint64(m_index.blockStarts.size()))
            return {};
        start = m_index.blockStarts[size_t(block)];
        end = block + 1 < qint64(m_index.blockStarts.size()) ? m_index.blockStarts[size_t(block + 1)] : m_index.rowsEnd;
        // The newest block may be partly filled: with 150 rows counted, block 2 holds 22.
        known = std::min(kBlockRows, m_index.rows - block * kBlockRows);
        reading = m_index.reading;
    }
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(start))
        return {};
    const QByteArray bytes = file.read(end - start);
    // A short read means the file no longer reaches the indexed end.
    if (bytes.size() != end - start)
        return {};
    PreviewTextDecoder decoder(reading);
    QString text;
    std::vector<qint64> offsets;
    // The bytes end where a row ends, which is a character boundary, so they can be decoded as a
    // complete text.
    if (!decoder.decode(bytes, start, true, text, &offsets))
        return {};
    PreviewTextRowCutter cutter(m_rowUnits);
    cutter.append(text, offsets, decoder.end());
    cutter.finish();
    const qint64 from = first - block * kBlockRows;
    const qint64 to = std::min(from + count, known);
    QList<RowText> result;
    PreviewTextRowCutter::Row row;
    for (qint64 index = 0; index < to && cutter.next(row); ++index) {
        if (index >= from)
            result.append({row.text.toString(), row.endsLine});
    }
    return result;
}

} // namespace czk
