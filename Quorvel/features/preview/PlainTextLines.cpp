/*
 * Serves a text file as a list of rows while a pool thread is still counting them. The scan posts
 * its progress to the main thread, where counted grows the model; row texts are read from the file
 * in blocks when asked for, and a few blocks stay cached. Each source gets a new generation number
 * and its own stop flag, so reports of an earlier scan are ignored. The selection is kept as two
 * ordered places and reads its text through the same cache.
 */
#include "Quorvel/features/preview/PlainTextLines.h"

#include "Quorvel/foundation/ui/SetIfChanged.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QThreadPool>

#include <algorithm>
#include <limits>

namespace quorvel {

PlainTextLines::PlainTextLines(QObject *parent) : QAbstractListModel(parent) {}

// The scan may outlast the model: it shares ownership of the file and the flag, so it is told to
// stop and not waited for.
PlainTextLines::~PlainTextLines()
{
    if (m_stop)
        m_stop->store(true);
}

void PlainTextLines::setSource(const QUrl &source)
{
    if (!setIfChanged(m_source, source))
        return;
    emit sourceChanged();
    // Reports already queued by the previous scan carry the old number and are dropped in counted
    // and scanFailed.
    const quint64 generation = ++m_generation;
    if (m_stop)
        m_stop->store(true);
    beginResetModel();
    m_file.reset();
    m_stop.reset();
    m_pass = 0;
    m_rows = 0;
    m_blocks.clear();
    endResetModel();
    clearSelection();
    setLoaded(false);
    setComplete(false);
    setFailed(false);
    // An empty or remote address leaves an empty model that is neither loaded nor failed.
    if (!source.isLocalFile())
        return;
    auto file = std::make_shared<czk::PreviewTextFile>(source.toLocalFile());
    auto stop = std::make_shared<std::atomic_bool>(false);
    m_file = file;
    m_stop = stop;
    QPointer<PlainTextLines> self(this);
    QThreadPool::globalInstance()->start([self, generation, file, stop] {
        // Posted to the application object because the model may be gone by then; the pointer is
        // checked on the main thread, just before use.
        const auto onMain = [self](auto step) {
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [self, step] {
                    if (self)
                        step(*self);
                },
                Qt::QueuedConnection);
        };
        const bool read = file->scan(*stop, [&](const czk::PreviewTextFile::Progress &progress) {
            onMain([generation, progress](PlainTextLines &lines) { lines.counted(generation, progress.rows, progress.pass, progress.complete); });
        });
        // A scan ended by the stop flag is not reported as a failure.
        if (!read && !stop->load())
            onMain([generation](PlainTextLines &lines) { lines.scanFailed(generation); });
    });
}

void PlainTextLines::counted(quint64 generation, qint64 rows, int pass, bool complete)
{
    if (generation != m_generation)
        return;
    if (pass != m_pass) {
        // The reading tried first turned out not to fit the file further on: its rows go.
        beginResetModel();
        m_pass = pass;
        m_rows = 0;
        m_blocks.clear();
        endResetModel();
        clearSelection();
    }
    // Model rows are ints, so a larger count is capped.
    const int shown = int(std::min<qint64>(rows, std::numeric_limits<int>::max()));
    if (shown > m_rows) {
        // The last block read may have had fewer rows than it has now.
        const qint64 lastBlock = m_rows / czk::PreviewTextFile::kBlockRows;
        // If blocks held 100 rows, growing from 250 to 300 would leave block 2 cached with 50
        // rows; it is dropped so that the next request reads it in full.
        m_blocks.remove_if([&](const auto &block) { return block.first == lastBlock; });
        beginInsertRows({}, m_rows, shown - 1);
        m_rows = shown;
        endInsertRows();
    }
    // Set even when no rows were found, so an empty file also counts as loaded.
    setLoaded(true);
    setComplete(complete);
}

void PlainTextLines::scanFailed(quint64 generation)
{
    if (generation == m_generation)
        setFailed(true);
}

QString PlainTextLines::rowText(int row) const
{
    const czk::PreviewTextFile::RowText *found = this->row(row);
    return found ? found->text : QString();
}

// The pointer leads into the cache and holds until its block is evicted or cleared, so use it
// before asking for rows of other blocks. A miss reads the file on the calling thread.
const czk::PreviewTextFile::RowText *PlainTextLines::row(int row) const
{
    if (row < 0 || row >= m_rows || !m_file)
        return nullptr;
    const qint64 block = row / czk::PreviewTextFile::kBlockRows;
    auto found = std::find_if(m_blocks.begin(), m_blocks.end(), [&](const auto &entry) { return entry.first == block; });
    if (found == m_blocks.end()) {
        const qint64 first = block * czk::PreviewTextFile::kBlockRows;
        m_blocks.emplace_front(block, m_file->rows(m_pass, first, czk::PreviewTextFile::kBlockRows));
        // Blocks are kept with the latest used in front, so the one dropped is the longest unused.
        if (m_blocks.size() > size_t(kCachedBlocks))
            m_blocks.pop_back();
        found = m_blocks.begin();
    } else if (found != m_blocks.begin()) {
        m_blocks.splice(m_blocks.begin(), m_blocks, found);
        found = m_blocks.begin();
    }
    const qsizetype at = row - block * czk::PreviewTextFile::kBlockRows;
    // The file may give fewer rows than were counted; such a row has no text.
    return at < found->second.size() ? &found->second.at(at) : nullptr;
}

void PlainTextLines::select(int anchorRow, int anchorPosition, int row, int position)
{
    if (m_rows == 0)
        return;
    // With 10 rows, row 12 becomes row 9, and the position is then limited to that row's length.
    const auto place = [&](int r, int p) {
        const int clamped = std::clamp(r, 0, m_rows - 1);
        return Place{clamped, std::clamp(p, 0, int(rowText(clamped).size()))};
    };
    Place from = place(anchorRow, anchorPosition), to = place(row, position);
    // A selection dragged backwards is stored in text order, which selectionIn and selectedText
    // rely on.
    if (to < from)
        std::swap(from, to);
    std::optional<std::pair<Place, Place>> selection;
    // Equal ends, as from a plain click, clear the selection.
    if (from != to)
        selection = std::pair(from, to);
    if (setIfChanged(m_selection, selection))
        emit selectionChanged();
}

void PlainTextLines::clearSelection()
{
    if (setIfChanged(m_selection, std::nullopt))
        emit selectionChanged();
}

bool PlainTextLines::hasSelection() const { return m_selection.has_value(); }

QList<int> PlainTextLines::selectionIn(int row) const
{
    if (!m_selection || row < m_selection->first.row || row > m_selection->second.row)
        return {0, 0};
    // For a selection from row 2, position 3 to row 4, position 1: row 2 gives 3 to its end, row 3
    // its whole text, row 4 gives 0 to 1.
    const int start = row == m_selection->first.row ? m_selection->first.position : 0;
    const int end = row == m_selection->second.row ? m_selection->second.position : int(rowText(row).size());
    return {start, end};
}

QString PlainTextLines::selectedText() const
{
    if (!m_selection)
        return {};
    QString text;
    for (int at = m_selection->first.row; at <= m_selection->second.row; ++at) {
        const czk::PreviewTextFile::RowText *shown = row(at);
        if (!shown)
            break;
        const QList<int> part = selectionIn(at);
        text += QStringView(shown->text).sliced(part[0], part[1] - part[0]);
        // A row that does not end its line is joined to the next without a break, so a long line
        // spread over rows is copied whole.
        if (shown->endsLine && at < m_selection->second.row)
            text += QLatin1Char('\n');
    }
    return text;
}

void PlainTextLines::copySelection() const
{
    // Without a selection the clipboard keeps what it had.
    if (m_selection)
        QGuiApplication::clipboard()->setText(selectedText());
}

int PlainTextLines::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

QVariant PlainTextLines::data(const QModelIndex &index, int role) const
{
    if (role != LineRole || !index.isValid())
        return {};
    return rowText(index.row());
}

QHash<int, QByteArray> PlainTextLines::roleNames() const
{
    return {{LineRole, "line"}};
}

void PlainTextLines::setLoaded(bool loaded)
{
    if (setIfChanged(m_loaded, loaded))
        emit loadedChanged();
}

void PlainTextLines::setComplete(bool complete)
{
    if (setIfChanged(m_complete, complete))
        emit completeChanged();
}

void PlainTextLines::setFailed(bool failed)
{
    if (setIfChanged(m_failed, failed))
        emit failedChanged();
}

} // namespace quorvel
