/*
 * Searches the converted chapter texts of the open text book, turns matches into hits with
 * snippets and page marks, and keeps the keyword history in step with the reading service. Typing
 * only stores the query; a search trims it into the active query, saves it to the history and
 * collects hits up to a cap. The marks are made from the active query, so they stay as they are
 * while the reader types on. History changes run through one coroutine, which holds the reader
 * weakly and puts the old list back when a deletion fails.
 */
#include "Quorvel/features/reader/model/EbookReaderSearch.h"

#include "CoreZarnKit/ebook/BookReaderService.h"
#include "CoreZarnKit/ebook/ChineseVariantConverter.h"
#include "CoreZarnKit/support/Graphemes.h"
#include "CoreZarnKit/support/KeywordMatcher.h"
#include "Quorvel/foundation/log/AppLog.h"
#include "Quorvel/features/reader/EbookReaderModel.h"
#include "Quorvel/features/reader/source/EbookBookFailureText.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"
#include "platform/log/Logger.h"

namespace quorvel {

namespace {

constexpr qsizetype kSnippetContext = 18;
// Enough UTF-16 units to hold the snippet's context characters before a match.
constexpr qsizetype kSnippetLookBehind = kSnippetContext * 8;
const QColor kFindHighlightColor(0xFF, 0xEB, 0x3B);

} // namespace

// Counts context in grapheme clusters, not UTF-16 units, so an emoji or a combined character is
// never cut in half at the snippet's edge. For a match of 2 at offset 200 in a long text of
// single-unit characters, the window is 56 to 200, the snippet runs from 182 to 220 and gets an
// ellipsis on both sides.
QString searchSnippet(const QString &text, qint64 matchStart, qint64 matchLength)
{
    // A match reaching past the text is cut at its end: start 8, length 5 in a text of 10 ends at
    // 10.
    const qint64 matchEnd = std::min<qint64>(text.size(), matchStart + matchLength);
    const qint64 windowStart = std::max<qint64>(0, matchStart - kSnippetLookBehind);
    const QStringList before = czk::graphemeClusters(QStringView(text).mid(windowStart, matchStart - windowStart));
    qint64 start = matchStart;
    // Walks back from the cluster nearest the match and takes at most 18. With 30 clusters it
    // stops after index 12; with 5 it takes all of them.
    for (qsizetype i = before.size() - 1; i >= 0 && before.size() - i <= kSnippetContext; --i)
        start -= before[i].size();
    const qint64 end = matchEnd + czk::graphemePrefixLength(QStringView(text).mid(matchEnd), kSnippetContext);
    QString snippet = text.mid(start, end - start);
    snippet.replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (start > 0)
        snippet.prepend(QChar(0x2026));
    if (end < text.size())
        snippet.append(QChar(0x2026));
    return snippet;
}

EbookReaderSearch::EbookReaderSearch(EbookReaderModel &reader) : m_reader(reader) {}

void EbookReaderSearch::setHistory(std::vector<czk::SearchHistoryEntry> history)
{
    m_history = std::move(history);
}

// The history calls check this first, because historyCall dereferences the pick code and the
// service without testing them.
bool EbookReaderSearch::keepsHistory() const
{
    return m_reader.assetsAvailable() && m_reader.item().pickCode && m_reader.readerService();
}

void EbookReaderSearch::setQuery(const QString &query)
{
    if (setIfChanged(m_query, query))
        emit m_reader.searchChanged();
}

// Only blanks and tabs at the ends are trimmed, and only in a local copy: the query field keeps
// what was typed.
void EbookReaderSearch::perform()
{
    QString query = m_query;
    const auto blank = [](QChar ch) { return ch == u' ' || ch == u'\t'; };
    while (!query.isEmpty() && blank(query.front()))
        query.remove(0, 1);
    while (!query.isEmpty() && blank(query.back()))
        query.chop(1);
    // Nothing to search: the old hits and marks go, but the typed query stays, unlike in clear(),
    // and nothing is saved to the history.
    if (m_reader.isFixedLayout() || query.isEmpty() || !m_reader.document()) {
        m_results.clear();
        m_hasMore = false;
        m_activeQuery.clear();
        emit m_reader.searchChanged();
        m_reader.refreshDecorations();
        return;
    }
    m_activeQuery = query;
    saveHistory(query);
    // The needle goes through the same variant setting as the reader's text, so a query typed in
    // one Chinese script can match a book shown in the other. The history gets the query as typed.
    const QString needle = czk::ChineseVariantConverter::convert(query, m_reader.settings().chineseVariant);
    QList<EbookSearchHit> hits;
    for (qsizetype chapter = 0; chapter < m_reader.document()->chapters.size() && hits.size() < EbookReaderModel::kMaxSearchHits; ++chapter) {
        const QString &text = m_reader.extractedText(chapter).text;
        QString title;
        qsizetype from = 0;
        while (hits.size() < EbookReaderModel::kMaxSearchHits) {
            const qsizetype at = text.indexOf(needle, from, Qt::CaseInsensitive);
            if (at < 0)
                break;
            // The title is converted at the chapter's first hit and reused for its later ones, so
            // chapters without hits cost no conversion.
            if (title.isNull())
                title = czk::ChineseVariantConverter::convert(m_reader.document()->chapters.at(chapter).title, m_reader.settings().chineseVariant);
            hits.append({QUuid::createUuid(), chapter, title, at, searchSnippet(text, at, needle.size())});
            // Goes on after the match, so hits do not overlap: "aa" in "aaaa" is found at 0 and 2,
            // not at 1.
            from = at + needle.size();
        }
    }
    // At the cap, whether the book holds one more: the list then says it shows only the first.
    m_hasMore = false;
    // Looks on from the end of the last hit and stops at the first further match. A last hit at 40
    // with a needle of 3 resumes at 43 in its chapter, then at 0 in the next ones.
    if (hits.size() >= EbookReaderModel::kMaxSearchHits) {
        const EbookSearchHit &last = hits.last();
        for (qsizetype chapter = last.chapterIndex; chapter < m_reader.document()->chapters.size() && !m_hasMore; ++chapter) {
            const qsizetype from = chapter == last.chapterIndex ? last.charOffset + needle.size() : 0;
            m_hasMore = m_reader.extractedText(chapter).text.indexOf(needle, from, Qt::CaseInsensitive) >= 0;
        }
    }
    m_results = hits;
    emit m_reader.searchChanged();
    m_reader.refreshDecorations();
}

void EbookReaderSearch::clear()
{
    m_query.clear();
    m_results.clear();
    m_hasMore = false;
    m_activeQuery.clear();
    emit m_reader.searchChanged();
    m_reader.refreshDecorations();
}

QList<EbookTextDecoration> EbookReaderSearch::decorations(qint64 chapter, const EbookChapterLayout &layout)
{
    QList<EbookTextDecoration> marks;
    if (m_activeQuery.isEmpty())
        return marks;
    const QString &text = m_reader.extractedText(chapter).text;
    for (const auto &range : czk::KeywordMatcher::nsRanges(m_activeQuery, text)) {
        // Matches are counted in the text without its title line, the layout with it: a match at
        // 10 under a title prefix of 5 is marked at 15.
        marks.append({{range.location + layout.titlePrefixLength(), range.length},
                      EbookTextDecoration::Highlight{czk::HighlightStyle::background},
                      kFindHighlightColor});
    }
    return marks;
}

void EbookReaderSearch::saveHistory(const QString &keyword)
{
    if (!keepsHistory())
        return;
    historyCall(QPointer(&m_reader), HistoryOp::save, keyword, {});
}

void EbookReaderSearch::deleteHistory(const czk::SearchHistoryEntry &entry)
{
    if (!keepsHistory())
        return;
    // The entry leaves the list at once; the copy taken before goes along so that a failed call
    // can restore it.
    std::vector<czk::SearchHistoryEntry> before = m_history;
    std::erase_if(m_history, [&](const czk::SearchHistoryEntry &e) { return e.id == entry.id; });
    emit m_reader.searchHistoryChanged();
    historyCall(QPointer(&m_reader), HistoryOp::remove, entry.id, std::move(before));
}

void EbookReaderSearch::clearHistory()
{
    if (!keepsHistory())
        return;
    std::vector<czk::SearchHistoryEntry> before = m_history;
    m_history.clear();
    emit m_reader.searchHistoryChanged();
    historyCall(QPointer(&m_reader), HistoryOp::clear, {}, std::move(before));
}

// The arguments are taken by value because the coroutine outlives its caller's frame, and what it
// needs from the reader is read before the first wait. After a wait, `self` must be tested again
// before use.
QCoro::Task<void> EbookReaderSearch::historyCall(QPointer<EbookReaderModel> self, HistoryOp op, QString argument,
                                                 std::vector<czk::SearchHistoryEntry> before)
{
    if (!self)
        co_return;
    czk::BookReaderService *service = self->readerService();
    const QString pickCode = *self->item().pickCode;
    const std::optional<QString> shareId = self->shareId();
    try {
        if (op == HistoryOp::save) {
            std::vector<czk::SearchHistoryEntry> list = co_await service->saveSearchHistory(pickCode, shareId, argument);
            // An empty answer leaves the history shown as it is.
            if (self && !list.empty()) {
                self->search().m_history = std::move(list);
                emit self->searchHistoryChanged();
            }
        } else if (op == HistoryOp::remove) {
            co_await service->deleteSearchHistory(pickCode, shareId, argument);
        } else {
            co_await service->clearSearchHistory(pickCode, shareId);
        }
    } catch (const std::exception &error) {
        if (platform::isCancellation(error) || !self)
            co_return;
        // Indexed by the HistoryOp value, so the order must stay save, remove, clear.
        static const QString prefixes[] = {QStringLiteral("保存搜索历史失败："), QStringLiteral("删除搜索历史失败："),
                                           QStringLiteral("清空搜索历史失败：")};
        AppLog::ebookReader().error(QStringLiteral("%{public}s"), prefixes[int(op)] + bookFailureText(error));
        // A save changed nothing beforehand and passes an empty `before`; restoring that would
        // wipe the list.
        if (op != HistoryOp::save) {
            self->search().m_history = std::move(before);
            emit self->searchHistoryChanged();
        }
    }
}

} // namespace quorvel
