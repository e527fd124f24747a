#pragma once

#include "platform/async/CancelToken.h"

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <climits>
#include <functional>
#include <optional>

namespace quorvel {

// The gathering of a list that a media library model asks the service for page by page: a first
// page replaces the entries held, a later one adds to them, the service's count is kept, and the
// list ends once the count is held or, where the list says so, a page comes back shorter than
// asked for. Every first page outdates the loads begun before it: their answers, pages or
// failures, are dropped, and only the newest first page ends `isLoading`, so an older answer
// never replaces newer entries and a page of old choices never joins new results. The model
// holds the entries and writes each page into them; this holds the counts and states. Main
// thread.
class MediaResultPages : public QObject {
    Q_OBJECT
public:
    // What a written page brought: its number of entries and the count the service reported.
    struct Written {
        qsizetype brought = 0;
        qint64 total = 0;
    };
    // Writes a fetched page into the model's entries: in place of them (`first`) or after them.
    using Writer = std::function<Written(bool first)>;
    // Asks for the page at the offset. What it returns runs only while the model lives and the
    // load is the newest, so the request touches no member of the model after its first
    // suspension. It is called once per load and is not kept for the answer: a request that is
    // a coroutine takes what it needs as its own arguments, not as captures of the function.
    using Fetch = std::function<QCoro::Task<Writer>(qint64 offset)>;

    enum class End {
        // Only the count ends the list.
        atTotal,
        // A page shorter than asked for ends it too.
        atShortPage,
        // A short page ends it, and the count becomes the number of entries held: the entries are
        // then the whole answer, whatever count came with them.
        atShortPageHoldingCount,
    };

    // `held` answers how many entries the model holds; `fetch` is the model's page request.
    MediaResultPages(qint64 pageSize, End end, std::function<qsizetype()> held, Fetch fetch,
                     QObject *parent = nullptr);

    qint64 pageSize() const { return m_pageSize; }
    qint64 total() const { return m_total; }
    int totalInt() const { return int(std::min<qint64>(m_total, INT_MAX)); }
    // For the model's own changes of the list (an entry taken out, the list emptied); emits
    // nothing.
    void setTotal(qint64 total) { m_total = total; }
    bool isLoading() const { return m_isLoading; }
    bool loadingMore() const { return m_loadingMore; }
    bool reachedEnd() const { return m_reachedEnd; }
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    QString errorText() const { return m_errorMessage.value_or(QString()); }
    bool hasError() const { return m_errorMessage.has_value(); }
    // Fewer entries held than the count and the end not reached.
    bool hasMore() const { return m_held() < m_total && !m_reachedEnd; }

    // The first page (`first`: `isLoading` raised and the end forgotten until the answer; the
    // entries stay until it replaces them) or the next one, at the number of entries held. A
    // failure keeps the entries, the count and the end and sets `errorMessage`, unless it is a
    // cancellation; a page written clears it. `fetch`, when given, asks in place of the model's
    // own request.
    QCoro::Task<void> load(bool first, Fetch fetch = {});
    // The next page, unless the list is whole or a page is under way; `loadingMore` meanwhile.
    void loadMore();
    // An entry came into view: the last one held asks for the next page.
    void loadMoreAt(int index);

signals:
    // A page was written into the model's entries (the counts already follow it).
    void written();
    void changed();

private:
    qint64 m_pageSize;
    End m_end;
    std::function<qsizetype()> m_held;
    Fetch m_fetch;
    qint64 m_total = 0;
    bool m_isLoading = false;
    bool m_loadingMore = false;
    bool m_reachedEnd = false;
    std::optional<QString> m_errorMessage;
    // Raised by every first page; an answer is applied only under the number it began with.
    quint64 m_generation = 0;
};

} // namespace quorvel
