// The page gathering the media library lists share, over pages the test answers by hand: where
// each kind of list ends (its count alone, a short page, a short page that also fixes the count),
// and answers of older loads, pages or failures, arriving before or after the newest first page.
#include "Quorvel/features/medialibrary/MediaResultPages.h"

#include <gtest/gtest.h>

#include <coroutine>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace quorvel::test {
namespace {

using End = MediaResultPages::End;

// The service's answer to one page request, given when the test says.
struct HeldAnswer {
    // Set once the answer is given. An answer given before anyone awaits it is then taken without
    // suspending.
    bool ready = false;
    // The coroutine suspended on this answer, or null while none is.
    std::coroutine_handle<> waiting;
    MediaResultPages::Writer writer;
    std::exception_ptr failure;

    bool await_ready() const { return ready; }
    void await_suspend(std::coroutine_handle<> handle) { waiting = handle; }
    MediaResultPages::Writer await_resume()
    {
        // Rethrown inside the awaiting coroutine, so a failure reaches the pages as an exception
        // out of their request, as a failing service call would.
        if (failure)
            std::rethrow_exception(failure);
        return writer;
    }
};

// A list of numbered entries and the requests for its pages, each answered by hand.
class HandAnsweredList {
public:
    // The pages get two callbacks into this object: one tells how many entries are held, the other
    // starts a request. Both capture this, so the list must stay where it was built.
    HandAnsweredList(End end, qint64 total)
        : m_total(total),
          pages(kPageSize, end, [this] { return qsizetype(entries.size()); },
                [this](qint64 offset) { return request(offset); })
    {
        QObject::connect(&pages, &MediaResultPages::written, [this] { ++written; });
    }

    static constexpr qint64 kPageSize = 3;

    // The request's page: `brought` entries numbered from its offset, or a failure.
    void answer(size_t request, qsizetype brought)
    {
        HeldAnswer &held = *m_answers.at(request);
        const qint64 offset = offsets.at(request);
        const qint64 total = m_total;
        // The writer changes the entries only when the pages call it, which is how a dropped
        // answer leaves no trace. A first page replaces what is held, a later one appends: 3
        // brought at offset 3 adds 3, 4 and 5 after 0, 1 and 2.
        held.writer = [this, brought, offset, total](bool first) {
            if (first)
                entries.clear();
            for (qsizetype n = 0; n < brought; ++n)
                entries.push_back(int(offset + n));
            return MediaResultPages::Written{brought, total};
        };
        // Comes last, as it runs the waiting coroutine at once and that reads the writer or
        // failure just set.
        resume(held);
    }
    void fail(size_t request)
    {
        HeldAnswer &held = *m_answers.at(request);
        held.failure = std::make_exception_ptr(std::runtime_error("列表失败"));
        resume(held);
    }

    std::vector<int> entries;
    std::vector<qint64> offsets;
    int written = 0;

private:
    QCoro::Task<MediaResultPages::Writer> request(qint64 offset)
    {
        // Logged before the coroutine suspends. Offsets and answers grow together, so one index
        // names the same request in both.
        offsets.push_back(offset);
        // Held through a pointer, because a coroutine may be suspended on this answer while a
        // later request grows the vector; the answer itself must not move.
        m_answers.push_back(std::make_shared<HeldAnswer>());
        co_return co_await *m_answers.back();
    }
    static void resume(HeldAnswer &held)
    {
        held.ready = true;
        // The handle is cleared before it is resumed, so that no second call can resume the same
        // suspension.
        if (held.waiting)
            std::exchange(held.waiting, {}).resume();
    }

    qint64 m_total;
    std::vector<std::shared_ptr<HeldAnswer>> m_answers;

public:
    // Declared last, so it is built after the entries, offsets and answers its callbacks use, and
    // destroyed before them.
    MediaResultPages pages;
};

TEST(MediaResultPagesTest, EachKindOfListEndsByItsOwnRule)
{
    struct Case {
        const char *name;
        End end;
        qint64 total;
        // What each page brings, the first page first; the list asks while it has more.
        std::vector<qsizetype> brought;
        // How many requests are sent in all, the first page included.
        size_t requests;
        qint64 shownTotal;
        // True only where a short page ended the list. One that ends because its count is reached
        // leaves it false, as with 6 entries held of 6.
        bool reachedEnd;
    };
    // With a page size of 3, pages of 2, 2 and 1 are all short, yet under atTotal the list goes on
    // until 5 of 5 are held. Under atShortPageHoldingCount, pages of 3 and 2 end it and the total
    // drops from 9 to the 5 held.
    const Case cases[] = {
        {"the count held ends a full list", End::atShortPage, 6, {3, 3}, 2, 6, false},
        {"a short page ends it under its count", End::atShortPage, 9, {3, 1}, 2, 9, true},
        {"an empty later page ends it", End::atShortPage, 9, {3, 0}, 2, 9, true},
        {"a short page goes on where only the count ends", End::atTotal, 5, {2, 2, 1}, 3, 5, false},
        {"a count of 0 asks for no more", End::atTotal, 0, {0}, 1, 0, false},
        {"a short page makes the count what is held", End::atShortPageHoldingCount, 9, {3, 2}, 2, 5, true},
        {"full pages keep the service's count", End::atShortPageHoldingCount, 6, {3, 3}, 2, 6, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        HandAnsweredList list(c.end, c.total);
        auto first = list.pages.load(true);
        EXPECT_TRUE(list.pages.isLoading());
        // Answering resumes the load within this call, so the checks below need no event loop.
        list.answer(0, c.brought.at(0));
        EXPECT_TRUE(first.isReady());
        EXPECT_FALSE(list.pages.isLoading());
        for (size_t page = 1; list.pages.hasMore() && page < c.brought.size(); ++page) {
            list.pages.loadMoreAt(int(list.entries.size()) - 1);
            ASSERT_TRUE(list.pages.loadingMore());
            // Asked again while the page is still out: this must be ignored, leaving one logged
            // offset per page.
            list.pages.loadMoreAt(int(list.entries.size()) - 1);
            ASSERT_EQ(list.offsets.size(), page + 1) << "one page at a time";
            list.answer(page, c.brought.at(page));
            EXPECT_FALSE(list.pages.loadingMore());
        }
        // One more ask from the last entry once the list has ended. For the list with a count of 0
        // the index is -1, which must ask for nothing either.
        list.pages.loadMoreAt(int(list.entries.size()) - 1);
        EXPECT_FALSE(list.pages.loadingMore()) << "no page after the end";
        EXPECT_EQ(list.offsets.size(), c.requests);
        // A later page starts at the number of entries held before it. For pages of 3 and 1 that
        // is 4 - 1 = 3.
        EXPECT_EQ(list.offsets.back(), qint64(list.entries.size()) - c.brought.back());
        EXPECT_EQ(list.pages.total(), c.shownTotal);
        EXPECT_EQ(list.pages.reachedEnd(), c.reachedEnd);
    }
}

TEST(MediaResultPagesTest, AnAnswerOfALoadBeforeTheNewestFirstPageIsDropped)
{
    struct Case {
        const char *name;
        // The older load: a later page (else a first page), answered with a failure (else a page),
        // after the newest first page has answered (else before).
        bool olderIsLaterPage, olderFails, olderAnswersLast;
    };
    const Case cases[] = {
        {"first page, late", false, false, true},
        {"first page, early", false, false, false},
        {"failed first page, late", false, true, true},
        {"failed first page, early", false, true, false},
        {"later page, late", true, false, true},
        {"later page, early", true, false, false},
        {"failed later page, late", true, true, true},
        {"failed later page, early", true, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        HandAnsweredList list(End::atShortPage, 9);
        auto shown = list.pages.load(true);
        list.answer(0, 3);
        ASSERT_EQ(list.entries, (std::vector<int>{0, 1, 2}));

        // Filled only in the cases whose older load is a first page; it keeps that task until the
        // checks are done.
        std::optional<QCoro::Task<void>> olderFirst;
        if (c.olderIsLaterPage)
            list.pages.loadMore();
        else
            olderFirst = list.pages.load(true);
        auto newest = list.pages.load(true);
        // Request 1 is the older load and request 2 the newest. A later page asks from the 3
        // entries held, while a first page asks from 0 although they are still shown.
        EXPECT_EQ(list.offsets, (std::vector<qint64>{0, c.olderIsLaterPage ? 3 : 0, 0}));
        const auto older = [&] { c.olderFails ? list.fail(1) : list.answer(1, 3); };

        // Answered early, the older load is already outdated, since the newest was started before
        // it. It must neither end the loading nor touch the entries.
        if (!c.olderAnswersLast) {
            older();
            EXPECT_TRUE(list.pages.isLoading()) << "only the newest first page ends the loading";
            EXPECT_EQ(list.entries, (std::vector<int>{0, 1, 2}));
        }
        // Brings a single entry, so the result differs from the older load's 3, and being short it
        // also ends the list.
        list.answer(2, 1);
        if (c.olderAnswersLast)
            older();
        EXPECT_EQ(list.entries, std::vector<int>{0});
        // One write for the load that filled the list and one for the newest.
        EXPECT_EQ(list.written, 2) << "the older answer writes nothing";
        // The failure of an outdated load is dropped like its page, whether it comes before or
        // after the newest answer.
        EXPECT_FALSE(list.pages.hasError());
        EXPECT_TRUE(list.pages.reachedEnd());
        EXPECT_FALSE(list.pages.isLoading());
        EXPECT_FALSE(list.pages.loadingMore());
        EXPECT_TRUE(newest.isReady());
    }
}

TEST(MediaResultPagesTest, AFailedLaterPageKeepsWhatIsShownAndIsAskedAgain)
{
    HandAnsweredList list(End::atShortPage, 9);
    auto shown = list.pages.load(true);
    list.answer(0, 3);
    // Index 2 is the last of the three entries held, so it asks for the page at offset 3.
    list.pages.loadMoreAt(2);
    list.fail(1);
    EXPECT_TRUE(list.pages.hasError());
    EXPECT_EQ(list.entries.size(), 3u);
    EXPECT_EQ(list.pages.total(), 9);
    EXPECT_FALSE(list.pages.reachedEnd());
    // The failure must leave the list ready to ask again from the same entry, without a reload.
    list.pages.loadMoreAt(2);
    list.answer(2, 3);
    // The failed page wrote nothing, so 3 entries are still held and the offsets run 0, 3, 3.
    EXPECT_EQ(list.offsets.back(), 3);
    EXPECT_EQ(list.entries.size(), 6u);
    EXPECT_FALSE(list.pages.hasError()) << "a page written clears the error";
}

} // namespace
} // namespace quorvel::test
