#pragma once

#include "CoreZarnKit/ebook/BookReaderRecords.h"
#include "Quorvel/features/reader/EbookChapterLayout.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QUuid>
#include <qcoro/qcorotask.h>

#include <vector>

namespace quorvel {

class EbookReaderModel;

// One in-book search hit.
struct EbookSearchHit {
    QUuid id;
    qint64 chapterIndex = 0;
    QString chapterTitle;
    // UTF-16 offset of the match in the chapter's converted text (no title line).
    qint64 charOffset = 0;
    QString snippet;
    bool operator==(const EbookSearchHit &) const = default;
};

// The match with up to 18 characters of context on either side, line feeds as blanks, "…" where
// the context stops short of the text's start or end.
QString searchSnippet(const QString &text, qint64 matchStart, qint64 matchLength);

// Search in the open text book and the keywords searched in it, which the reading service keeps
// per book: the typed query, the hits of the last search and the marks they put on the pages.
// The model publishes it (searchChanged, searchHistoryChanged). Main thread.
class EbookReaderSearch {
public:
    explicit EbookReaderSearch(EbookReaderModel &reader);

    const QString &query() const { return m_query; }
    void setQuery(const QString &query);
    const QList<EbookSearchHit> &results() const { return m_results; }
    // The search stopped at EbookReaderModel::kMaxSearchHits with more hits in the book.
    bool hasMore() const { return m_hasMore; }
    const QString &activeQuery() const { return m_activeQuery; }
    const std::vector<czk::SearchHistoryEntry> &history() const { return m_history; }
    // The history the reading service gave with the book's assets.
    void setHistory(std::vector<czk::SearchHistoryEntry> history);

    void perform();
    void clear();
    // The marks of the active query's matches on a chapter's layout.
    QList<EbookTextDecoration> decorations(qint64 chapter, const EbookChapterLayout &layout);

    void saveHistory(const QString &keyword);
    void deleteHistory(const czk::SearchHistoryEntry &entry);
    void clearHistory();

private:
    enum class HistoryOp { save, remove, clear };
    // The reader holds this search; its going ends the call's effects.
    static QCoro::Task<void> historyCall(QPointer<EbookReaderModel> reader, HistoryOp op, QString argument,
                                         std::vector<czk::SearchHistoryEntry> before);
    bool keepsHistory() const;

    EbookReaderModel &m_reader;
    QString m_query;
    QList<EbookSearchHit> m_results;
    bool m_hasMore = false;
    QString m_activeQuery;
    std::vector<czk::SearchHistoryEntry> m_history;
};

} // namespace quorvel
