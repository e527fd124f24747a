/*
 * Checks the search for a keyword in a text and the numbering that tells the newest request from
 * older ones. Matches are start and length pairs in UTF-16 units, in text order, under either
 * case-only or case-and-accent folding. The gate hands out rising numbers through next, and
 * isLatest compares a number with the last one given. The two parts share no state.
 */
#include "CoreZarnKit/support/KeywordMatcher.h"
#include "CoreZarnKit/support/LatestRequestGate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

using czk::KeywordMatcher;
using czk::LatestRequestGate;
using Range = KeywordMatcher::Range;

// After a match the search goes on at its end, not one character later: "aa" in "aaaaa" matches at
// 0 and 2, and the last letter is left over. A keyword of blanks alone finds nothing, even where
// the text has the same blanks, and that includes the ideographic and no-break spaces.
TEST(KeywordMatcher, FindsEveryNonOverlappingOccurrence)
{
    const struct {
        QString keyword;
        QString text;
        QList<Range> expected;
    } cases[] = {
        // Nothing to search for, or nothing to search in.
        {QString(), QStringLiteral("abc"), {}},
        {QStringLiteral(" \t "), QStringLiteral("a \t b"), {}},
        {QStringLiteral("\u3000\u00a0"), QStringLiteral("x\u3000\u00a0y"), {}},
        {QStringLiteral("abc"), QString(), {}},
        // Case is ignored; accents and widths count.
        {QStringLiteral("Abc"), QStringLiteral("xABCx"), {{1, 3}}},
        {QStringLiteral("Abc"), QStringLiteral("xabcx"), {{1, 3}}},
        {QStringLiteral("Abc"), QStringLiteral("x\u00c0bcx"), {}},
        {QStringLiteral("abc"), QStringLiteral("\uff41\uff42\uff43"), {}},
        // Blanks of the keyword are searched as given.
        {QStringLiteral(" abc"), QStringLiteral("x abc"), {{1, 4}}},
        {QStringLiteral(" abc"), QStringLiteral("xabc"), {}},
        // Line breaks are not blanks.
        {QStringLiteral("\n"), QStringLiteral("a\nb\n"), {{1, 1}, {3, 1}}},
        // Matches never overlap.
        {QStringLiteral("aa"), QStringLiteral("aaaaa"), {{0, 2}, {2, 2}}},
        {QStringLiteral("aa"), QStringLiteral("aaaa"), {{0, 2}, {2, 2}}},
        {QStringLiteral("书"), QStringLiteral("读书，买书"), {{1, 1}, {4, 1}}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(KeywordMatcher::ranges(c.keyword, c.text), c.expected)
            << c.keyword.toStdString() << " in " << c.text.toStdString();
    }
}

TEST(KeywordMatcher, NsRangesCountUtf16Units)
{
    const QString text = QStringLiteral("😀é👨‍👩‍👧É");
    // The first emoji takes units 0 and 1, so é is at 2. The family is three emoji of 2 units and
    // two joiners, 8 units from 3 to 10, which puts É at 11.
    const QList<Range> expected{{2, 1}, {11, 1}};
    EXPECT_EQ(KeywordMatcher::nsRanges(QStringLiteral("é"), text), expected);
    EXPECT_EQ(KeywordMatcher::nsRanges(QStringLiteral("😀"), QStringLiteral("a😀b😀")), (QList<Range>{{1, 2}, {4, 2}}));
}

TEST(LatestRequestGate, OnlyTheNewestNumberIsLatest)
{
    LatestRequestGate gate;
    // Before the first call to next the latest number is 0, and a number not handed out yet is not
    // the latest.
    EXPECT_TRUE(gate.isLatest(0));
    EXPECT_FALSE(gate.isLatest(1));
    EXPECT_EQ(gate.next(), 1);
    EXPECT_EQ(gate.next(), 2);
    EXPECT_EQ(gate.next(), 3);
    EXPECT_FALSE(gate.isLatest(2));
    EXPECT_TRUE(gate.isLatest(3));
}

TEST(LatestRequestGate, ConcurrentCallersGetDistinctNumbers)
{
    LatestRequestGate gate;
    constexpr int kThreads = 4, kEach = 2000;
    // Sized before the threads start and never resized, so each thread appends only to its own
    // inner list and needs no lock. The gate is the only object they all change.
    std::vector<std::vector<qint64>> taken(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) {
                taken[size_t(t)].push_back(gate.next());
                (void)gate.isLatest(taken[size_t(t)].back());
            }
        });
    }
    // The lists may be read only after every thread has ended.
    for (auto &thread : threads)
        thread.join();
    std::vector<qint64> all;
    for (const auto &numbers : taken)
        all.insert(all.end(), numbers.begin(), numbers.end());
    std::sort(all.begin(), all.end());
    // 8000 numbers without a duplicate, the smallest 1 and the largest 8000, leave no room for a
    // gap: each number was given exactly once.
    EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());
    EXPECT_EQ(all.front(), 1);
    EXPECT_EQ(all.back(), kThreads * kEach);
    EXPECT_TRUE(gate.isLatest(kThreads * kEach));
}

namespace czk {
namespace {

using Folding = KeywordMatcher::Folding;
using Range = KeywordMatcher::Range;

TEST(KeywordMatcherFoldingTest, CaseAndDiacriticsAsideEveryOccurrenceWithoutOverlap)
{
    // Ö is one unit here, so the folded match keeps the keyword's length. The third match is the
    // start of "lovely", as word boundaries don't matter.
    EXPECT_EQ(KeywordMatcher::ranges(QStringLiteral("love"), QString::fromUtf8("Love me, LÖVE you, lovely"),
                                     Folding::caseAndDiacritics),
              (QList<Range>{{0, 4}, {9, 4}, {19, 4}}));
    EXPECT_EQ(KeywordMatcher::ranges(QStringLiteral("cafe"), QString::fromUtf8("Café"), Folding::caseAndDiacritics),
              (QList<Range>{{0, 4}}));
    EXPECT_EQ(KeywordMatcher::ranges(QStringLiteral("aa"), QStringLiteral("aaaa"), Folding::caseAndDiacritics),
              (QList<Range>{{0, 2}, {2, 2}}));
    // A decomposed accent belongs to its letter: the match spans it.
    EXPECT_EQ(KeywordMatcher::ranges(QStringLiteral("abc"), QString::fromUtf8("A\u0300bc"), Folding::caseAndDiacritics),
              (QList<Range>{{0, 4}}));
    // Case only still tells accents apart.
    EXPECT_TRUE(KeywordMatcher::ranges(QStringLiteral("cafe"), QString::fromUtf8("Café"), Folding::caseOnly).isEmpty());
    // Folding doesn't change the rule for blank keywords: the two spaces in the text are not
    // reported.
    EXPECT_TRUE(KeywordMatcher::ranges(QStringLiteral("  "), QStringLiteral("a  b"), Folding::caseAndDiacritics).isEmpty());
    EXPECT_TRUE(KeywordMatcher::ranges(QStringLiteral("周"), QString(), Folding::caseAndDiacritics).isEmpty());
}

} // namespace
} // namespace czk
