#pragma once

#include "CoreZarnKit/preview/PreviewTextFile.h"

#include <QAbstractListModel>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqml.h>

#include <atomic>
#include <list>
#include <memory>
#include <optional>
#include <utility>

namespace quorvel {

// The display rows of a local text file for the preview's plain text view: one row per line,
// a line longer than a row cut into rows of at most czk::PreviewTextFile::kRowUnits units, so
// that the list lays out and draws only the rows scrolled into view, and a file of hundreds of
// megabytes on one line opens as fast as one of many. The file is scanned once off the main
// thread, the rows appearing as the scan counts them; a row's text is read from the file when
// the list asks for it, a block of rows at a time, and the last blocks read are kept. A file
// that cannot be read leaves the list as it was (empty for a new view), without a message.
// The selection is the model's, from a place in one row to a place in another, so that it
// runs across rows as one text and is copied with the line breaks of the file. Main thread.
class PlainTextLines : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QUrl source READ source WRITE setSource NOTIFY sourceChanged)
    // Set once the first rows of the last file asked for are there (or the file turned out to
    // have none): until then the view shows that it is loading.
    Q_PROPERTY(bool loaded READ loaded NOTIFY loadedChanged)
    // Set once every row of the file is counted, so that the list reaches the file's end.
    Q_PROPERTY(bool complete READ complete NOTIFY completeChanged)
    // Set when the file could not be read: the view shows nothing, and no message.
    Q_PROPERTY(bool failed READ failed NOTIFY failedChanged)
    Q_PROPERTY(bool hasSelection READ hasSelection NOTIFY selectionChanged)
public:
    enum Role { LineRole = Qt::UserRole + 1 };
    // Blocks of rows kept read: a screen's rows and those around them.
    static constexpr int kCachedBlocks = 16;

    explicit PlainTextLines(QObject *parent = nullptr);
    ~PlainTextLines() override;

    QUrl source() const { return m_source; }
    // A new address reads its file; the same one again does nothing.
    void setSource(const QUrl &source);
    bool loaded() const { return m_loaded; }
    bool complete() const { return m_complete; }
    bool failed() const { return m_failed; }

    // The text of a row; empty outside the rows counted.
    QString rowText(int row) const;
    // Its length in UTF-16 units: the last place in the row.
    Q_INVOKABLE int rowLength(int row) const { return int(rowText(row).size()); }

    // Selects from `anchorPosition` in row `anchorRow` to `position` in `row` (UTF-16 offsets
    // into the rows' texts, kept within them), either way round.
    Q_INVOKABLE void select(int anchorRow, int anchorPosition, int row, int position);
    Q_INVOKABLE void clearSelection();
    bool hasSelection() const;
    // The selected part of a row as {start, end} offsets into its text; {0, 0} when none is.
    Q_INVOKABLE QList<int> selectionIn(int row) const;
    // The selected text, a line break between two rows where the first ends its line.
    Q_INVOKABLE QString selectedText() const;
    // Puts the selected text on the clipboard; nothing without a selection.
    Q_INVOKABLE void copySelection() const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void sourceChanged();
    void loadedChanged();
    void completeChanged();
    void failedChanged();
    void selectionChanged();

private:
    struct Place {
        int row = 0;
        int position = 0;
        auto operator<=>(const Place &) const = default;
    };

    const czk::PreviewTextFile::RowText *row(int row) const;
    void counted(quint64 generation, qint64 rows, int pass, bool complete);
    void scanFailed(quint64 generation);
    void setLoaded(bool loaded);
    void setComplete(bool complete);
    void setFailed(bool failed);

    QUrl m_source;
    std::shared_ptr<czk::PreviewTextFile> m_file;
    std::shared_ptr<std::atomic_bool> m_stop;
    int m_pass = 0;
    int m_rows = 0;
    bool m_loaded = false;
    bool m_complete = false;
    bool m_failed = false;
    quint64 m_generation = 0;
    // Blocks read, the last used first: the block's number and its rows.
    mutable std::list<std::pair<qint64, QList<czk::PreviewTextFile::RowText>>> m_blocks;
    std::optional<std::pair<Place, Place>> m_selection;
};

} // namespace quorvel
