// The download engine's pure pieces: the block planner, link limits, segment keys, range
// texts, checksums, group depths and the path component rule.
#include "CoreZarnKit/download/DownloadBlockPlanner.h"
#include "CoreZarnKit/download/DownloadCommon.h"
#include "CoreZarnKit/download/DownloadGroupStats.h"
#include "CoreZarnKit/download/DownloadLinkLimits.h"
#include "CoreZarnKit/download/DownloadPaths.h"

#include <gtest/gtest.h>

using czk::DownloadBlockPlanner;
using czk::DownloadCommon;
using czk::DownloadSegment;

namespace {

constexpr qint64 MiB = 1 << 20;

} // namespace

TEST(DownloadBlockPlanner, BlockSizeFollowsSpeedAndTheBlockBudget)
{
    struct Case {
        qint64 remaining;
        std::optional<qint64> speed;
        qint64 existing;
        qint64 expected;
    };
    const Case cases[] = {
        {0, std::nullopt, 0, 0},
        {100 * MiB, std::nullopt, 0, 32 * MiB},
        {60 * MiB, std::nullopt, 0, 60 * MiB},
        {64 * MiB, std::nullopt, 0, 32 * MiB},
        {64 * MiB, 0, 0, 32 * MiB},
        {400 * MiB, 500'000, 0, 4 * MiB},
        {400 * MiB, 10 * MiB, 0, 40 * MiB},
        {4000 * MiB, 100 * MiB, 0, 256 * MiB},
        {400 * MiB, 10 * MiB, 1023, 400 * MiB},
        {400 * MiB, 10 * MiB, 1030, 400 * MiB},
        // The block budget raises the size so that 1024 blocks cover the file.
        {100'000 * MiB + 1, std::nullopt, 0, 100'000 * MiB / 1024 + 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(DownloadBlockPlanner::blockSize(c.remaining, c.speed, c.existing), c.expected)
            << c.remaining << " " << c.speed.value_or(-1) << " " << c.existing;
}

TEST(DownloadBlockPlanner, NextBlockExtendsThePlanUpToTheFileEnd)
{
    EXPECT_EQ(DownloadBlockPlanner::nextBlock({}, 10, std::nullopt), (DownloadSegment{0, 0, 9, 0}));
    EXPECT_EQ(DownloadBlockPlanner::nextBlock({{0, 0, 99, 100}}, 100, std::nullopt), std::nullopt);
    EXPECT_EQ(DownloadBlockPlanner::nextBlock({{0, 0, -1, 0}}, 50, std::nullopt), (DownloadSegment{1, 0, 49, 0}));
    EXPECT_EQ(DownloadBlockPlanner::nextBlock({{3, 0, 99, 0}, {7, 100, 199, 0}}, 100 * MiB, std::nullopt),
              (DownloadSegment{8, 200, 200 + 32 * MiB - 1, 0}));
    EXPECT_EQ(DownloadBlockPlanner::nextBlock({}, 0, std::nullopt), std::nullopt);
    EXPECT_EQ(DownloadBlockPlanner::plannedEnd({{0, 0, 99, 0}, {1, 0, -1, 0}}, 50), 50);

    QList<DownloadSegment> full;
    for (qint64 i = 0; i < DownloadBlockPlanner::maxBlocks; ++i)
        full << DownloadSegment{i, i, i, 0};
    EXPECT_EQ(DownloadBlockPlanner::nextBlock(full, 10'000, std::nullopt), std::nullopt);
    full.removeLast();
    const auto last = DownloadBlockPlanner::nextBlock(full, 10'000, std::nullopt);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->end, 9'999) << "never beyond the last byte";
}

TEST(DownloadBlockPlanner, WhileTheSpeedIsUnknownAFileOfEightMebibytesOnGetsABlockPerConnection)
{
    // The whole plan while nothing is known: a block per connection when that is below the
    // 32 MiB block, the 32 MiB blocks above, one block for a file below 8 MiB.
    const auto plan = [](qint64 total, qint64 connections) {
        QList<DownloadSegment> segments;
        while (const auto next = DownloadBlockPlanner::nextBlock(segments, total, std::nullopt, connections))
            segments << *next;
        std::vector<qint64> sizes;
        for (const auto &segment : segments)
            sizes.push_back(segment.end - segment.start + 1);
        return sizes;
    };
    struct Case {
        qint64 total;
        qint64 connections;
        std::vector<qint64> sizes;
    };
    const std::vector<Case> cases{
        {8 * MiB, 4, {2 * MiB, 2 * MiB, 2 * MiB, 2 * MiB}},
        {12 * MiB + 3, 4, {3 * MiB + 1, 3 * MiB + 1, 3 * MiB + 1, 3 * MiB}},
        {48 * MiB, 2, {24 * MiB, 24 * MiB}},
        {80 * MiB, 2, {32 * MiB, 48 * MiB}},
        {8 * MiB - 1, 4, {8 * MiB - 1}},
        {12 * MiB, 1, {12 * MiB}},
        {128 * MiB, 4, {32 * MiB, 32 * MiB, 32 * MiB, 32 * MiB}},
        {100 * MiB, 2, {32 * MiB, 32 * MiB, 36 * MiB}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(plan(c.total, c.connections), c.sizes) << c.total << " over " << c.connections;
    // A known speed sizes the blocks as before.
    EXPECT_EQ(DownloadBlockPlanner::nextBlock({}, 12 * MiB, 500'000, 4), (DownloadSegment{0, 0, 4 * MiB - 1, 0}));
}

TEST(DownloadBlockPlanner, TailSplitCutsTheLargestWorthyRemainder)
{
    using Candidate = DownloadBlockPlanner::Candidate;
    using Split = DownloadBlockPlanner::Split;
    const qint64 eight = DownloadBlockPlanner::tailSplitMinRemaining;
    EXPECT_EQ(DownloadBlockPlanner::tailSplit({Candidate{{0, 0, eight - 1, 0}, 0}}, {}, std::nullopt, 0), std::nullopt);
    EXPECT_EQ(DownloadBlockPlanner::tailSplit({Candidate{{0, 0, eight, 0}, 0}}, {}, std::nullopt, 0), (Split{0, 4 * MiB}));
    // 1 MiB/s over 5 s of latency, twice: nothing below 10 MiB is cut.
    EXPECT_EQ(DownloadBlockPlanner::tailSplit({Candidate{{0, 0, 9 * MiB - 1, 0}, 0}}, {}, MiB, 5.0), std::nullopt);
    EXPECT_EQ(DownloadBlockPlanner::tailSplit({Candidate{{0, 0, 12 * MiB - 1, 0}, 0}}, {}, MiB, 5.0), (Split{0, 6 * MiB}));
    // The received bytes move the cut; a segment cut twice is left alone; ties go to the first.
    const QList<Candidate> candidates{Candidate{{1, 0, 20 * MiB - 1, 0}, 4 * MiB}, Candidate{{2, 20 * MiB, 60 * MiB - 1, 0}, 0},
                                      Candidate{{3, 60 * MiB, 100 * MiB - 1, 0}, 0}};
    EXPECT_EQ(DownloadBlockPlanner::tailSplit(candidates, {}, std::nullopt, 0), (Split{2, 40 * MiB}));
    EXPECT_EQ(DownloadBlockPlanner::tailSplit(candidates, {{2, 2}}, std::nullopt, 0), (Split{3, 80 * MiB}));
    EXPECT_EQ(DownloadBlockPlanner::tailSplit(candidates, {{2, 2}, {3, 2}}, std::nullopt, 0), (Split{1, 12 * MiB}));
    EXPECT_EQ(DownloadBlockPlanner::tailSplit({Candidate{{4, 0, -1, 0}, 0}}, {}, std::nullopt, 0), std::nullopt);
}

TEST(DownloadLinkLimits, ReadsPositiveWholeNumbersOfCAndUC)
{
    struct Case {
        const char *query;
        qint64 perLink;
        qint64 perUser;
    };
    const Case cases[] = {
        {"c=4&uc=12", 4, 12}, {"uc=64", 2, 16}, {"c=0", 2, 8},     {"c=-3", 2, 8},  {"c=", 2, 8},
        {"c=abc", 2, 8},      {"c=%203", 2, 8}, {"c=+3", 3, 8},     {"c=3&c=5", 3, 8}, {"C=4", 2, 8},
        {"c=99999999999999999999", 2, 8},       {"c=7&uc=16", 7, 16}, {"", 2, 8},
    };
    for (const Case &c : cases) {
        QUrl url(QStringLiteral("https://cdn.zarncdn.example/file/x"));
        if (*c.query)
            url.setQuery(QString::fromLatin1(c.query));
        const czk::DownloadLinkLimits limits(url);
        EXPECT_EQ(limits.perLink, c.perLink) << c.query;
        EXPECT_EQ(limits.perUser, c.perUser) << c.query;
    }
}

TEST(DownloadEngineValues, SegmentKeysSplitAtTheLastHash)
{
    using Key = DownloadCommon::SegmentKey;
    EXPECT_EQ(DownloadCommon::parseSegmentKey(QStringLiteral("abc#12")), (Key{QStringLiteral("abc"), 12}));
    EXPECT_EQ(DownloadCommon::parseSegmentKey(QStringLiteral("a#b#3")), (Key{QStringLiteral("a#b"), 3}));
    for (const char *bad : {"abc#", "abc#x", "abc", "abc# 1"})
        EXPECT_EQ(DownloadCommon::parseSegmentKey(QString::fromLatin1(bad)), std::nullopt) << bad;
    EXPECT_EQ(DownloadCommon::segmentKey(QStringLiteral("a#b"), 3), QStringLiteral("a#b#3"));
    EXPECT_TRUE(DownloadCommon::isSegmentKey(QStringLiteral("t#0"), QStringLiteral("t")));
    EXPECT_FALSE(DownloadCommon::isSegmentKey(QStringLiteral("t2#1"), QStringLiteral("t")));
    EXPECT_EQ(DownloadCommon::segmentKeys({QStringLiteral("t#0"), QStringLiteral("t#3"), QStringLiteral("t2#1")},
                                          QStringLiteral("t")),
              (QSet<QString>{QStringLiteral("t#0"), QStringLiteral("t#3")}));

    EXPECT_EQ(DownloadCommon::rangeText(0, 1'048'575), QStringLiteral("0-1048575"));
    EXPECT_EQ(DownloadCommon::rangeText(500, 499), QStringLiteral("500-"));
}

TEST(DownloadEngineValues, OnlyFortyHexDigitsCountAsAChecksum)
{
    const QString lower = QStringLiteral("da39a3ee5e6b4b0d3255bfef95601890afd80709");
    EXPECT_EQ(DownloadCommon::usableSHA1(QStringLiteral(" ") + lower + QStringLiteral("\n")), lower.toUpper());
    EXPECT_EQ(DownloadCommon::usableSHA1(lower.left(39)), std::nullopt);
    EXPECT_EQ(DownloadCommon::usableSHA1(lower.left(39) + u'G'), std::nullopt);
    EXPECT_EQ(DownloadCommon::usableSHA1(std::nullopt), std::nullopt);
}

TEST(DownloadEngineValues, RelativeDepthCountsNonEmptyComponents)
{
    EXPECT_EQ(czk::DownloadGroupStats::relativeDepth(QStringLiteral("a/b/c.txt")), 3);
    EXPECT_EQ(czk::DownloadGroupStats::relativeDepth(QStringLiteral("a//c.txt")), 2);
    EXPECT_EQ(czk::DownloadGroupStats::relativeDepth(std::nullopt), 1);
}

TEST(DownloadPaths, ServiceNamesBecomeExactlyOneComponent)
{
    struct Case {
        QString name;
        QString component;
    };
    const Case cases[] = {
        {QStringLiteral("../x"), QStringLiteral(".._x")},
        {QStringLiteral("/etc/x"), QStringLiteral("_etc_x")},
        {QStringLiteral("a/b"), QStringLiteral("a_b")},
        {QStringLiteral(".."), QStringLiteral("_")},
        {QStringLiteral("."), QStringLiteral("_")},
        {QString(), QStringLiteral("_")},
        {QStringLiteral("a\nb\tc"), QStringLiteral("a_b_c")},
        {QString(QStringLiteral("a")) + QChar(0) + QStringLiteral("b"), QStringLiteral("a_b")},
        {QString(QStringLiteral("x")) + QChar(0x85), QStringLiteral("x_")},
        {QStringLiteral("报告 (1).pdf"), QStringLiteral("报告 (1).pdf")},
        {QStringLiteral("..."), QStringLiteral("...")},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(czk::DownloadPaths::component(c.name), c.component) << c.name.toStdString();
        EXPECT_EQ(czk::DownloadPaths::join(QStringLiteral("/home/u/下载"), c.name), QStringLiteral("/home/u/下载/") + c.component);
    }
    EXPECT_EQ(czk::DownloadPaths::join(QStringLiteral("/"), QStringLiteral("a")), QStringLiteral("/a"));
}
