// Speeds over a sliding window and the progress of a batch of transfers.
#include "CoreZarnKit/transfer/SpeedTracker.h"
#include "CoreZarnKit/transfer/TransferBatchAggregator.h"

#include <gtest/gtest.h>

using czk::SpeedTracker;
using czk::TransferBatchAggregator;
using czk::TransferBatchProgress;
using czk::TransferBatchSample;

namespace {

const QDateTime kStart = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);

// Fractions of a second are kept to the millisecond; anything finer is cut off.
QDateTime at(double seconds)
{
    return kStart.addMSecs(qint64(seconds * 1000));
}

// An id without an entry gives nullopt, which keeps "no speed known yet" apart from a speed of
// zero.
std::optional<qint64> speedOf(const std::map<QString, qint64> &speeds, const QString &id = QStringLiteral("a"))
{
    auto it = speeds.find(id);
    return it == speeds.end() ? std::nullopt : std::optional<qint64>(it->second);
}

// Takes the total before the done bytes, while TransferBatchProgress lists done first: total 100
// and done 10 become {10, 100}.
TransferBatchSample sample(const QString &id, bool active, qint64 total, qint64 done, std::optional<QString> group = std::nullopt)
{
    return TransferBatchSample{id, active, total, done, std::move(group)};
}

} // namespace

TEST(SpeedTracker, AveragesOverTheWindow)
{
    SpeedTracker tracker(4);
    EXPECT_FALSE(speedOf(tracker.update({{"a", 0}}, at(0))));
    EXPECT_EQ(speedOf(tracker.update({{"a", 1'000'000}}, at(1))), 1'000'000);
    std::map<QString, qint64> speeds;
    for (int t = 2; t <= 5; ++t)
        speeds = tracker.update({{"a", 1'000'000 + (t - 1) * qint64(100)}}, at(t));
    // The sample of t = 1 is exactly four seconds old and stays.
    ASSERT_EQ(tracker.history["a"].size(), 5);
    // At t = 5 the sample of t = 0 is five seconds old and has been dropped, so the jump of
    // 1'000'000 bytes in the first second no longer counts.
    EXPECT_EQ(tracker.history["a"].first().time, at(1));
    EXPECT_EQ(speedOf(speeds), (1'000'400 - 1'000'000) / 4);
}

TEST(SpeedTracker, PausesRestartsAndRounding)
{
    SpeedTracker tracker(4);
    tracker.update({{"a", 0}}, at(0));
    // Ten seconds without updates: pruning keeps two samples, the speed is the average.
    EXPECT_EQ(speedOf(tracker.update({{"a", 10'000}}, at(10))), 1'000);
    // The same time again: no sample, speed to the new count over the samples' span.
    EXPECT_EQ(speedOf(tracker.update({{"a", 20'000}}, at(10))), 2'000);
    // Still the samples at 0 s and 10 s: the count of 20'000 was set against their span of ten
    // seconds but not stored.
    EXPECT_EQ(tracker.history["a"].size(), 2);
    // A count that went back starts over.
    EXPECT_FALSE(speedOf(tracker.update({{"a", 5}}, at(11))));
    // What stays is 5 bytes at 11 s. The next update has 34 bytes at 21 s, so 29 bytes over 10 s
    // make 2.9, reported as 2.
    EXPECT_EQ(tracker.history["a"].size(), 1);
    // Whole bytes per second, toward zero.
    EXPECT_EQ(speedOf(tracker.update({{"a", 34}}, at(21))), 2);

    // Left out once, the history goes; back, it needs two samples again.
    tracker.update({{"b", 0}}, at(22));
    EXPECT_FALSE(tracker.history.count("a"));
    EXPECT_FALSE(speedOf(tracker.update({{"a", 100}, {"b", 10}}, at(23))));
    // 100 bytes in the one second since a came back; its samples from before the gap play no part.
    EXPECT_EQ(speedOf(tracker.update({{"a", 200}, {"b", 10}}, at(24))), 100);

    SpeedTracker single(4);
    single.update({{"a", 0}}, at(0));
    // One sample at the same moment leaves a span of zero, so there is no speed to give.
    EXPECT_FALSE(speedOf(single.update({{"a", 100}}, at(0))));
    single.forget({"a"});
    EXPECT_TRUE(single.history.empty());
    tracker.reset();
    EXPECT_TRUE(tracker.history.empty());
}

TEST(TransferBatchAggregator, MembersJoinWhenActiveAndMoveByDifferences)
{
    TransferBatchAggregator batch;
    // The first argument is the newer state, the second the one before it. A task that is not
    // active in the newer state does not join.
    batch.add(sample("t", false, 100, 10), sample("t", false, 100, 10));
    EXPECT_EQ(batch.progress, TransferBatchProgress{});
    // Joining brings in all the bytes done so far, not just the difference, which would be zero
    // here.
    batch.add(sample("t", true, 100, 10), sample("t", false, 100, 10));
    EXPECT_EQ(batch.progress, (TransferBatchProgress{10, 100}));
    // Once a member, it goes on counting after it turns inactive: the 90 new bytes take 10 to 100.
    batch.add(sample("t", false, 100, 100), sample("t", true, 100, 10));
    EXPECT_EQ(batch.progress, (TransferBatchProgress{100, 100}));
    EXPECT_EQ(batch.memberIds, QSet<QString>{"t"});

    TransferBatchAggregator withGroup;
    // The group joins with the progress passed for it, and the member's step from 5 to 7 comes on
    // top: 10 + 2 = 12.
    withGroup.add(sample("m", true, 50, 7, "g"), sample("m", true, 50, 5, "g"), TransferBatchProgress{10, 100});
    EXPECT_EQ(withGroup.progress, (TransferBatchProgress{12, 100}));
    // The group is already in, so its passed progress is not added again; only n's 4 bytes move 12
    // to 16.
    withGroup.add(sample("n", true, 20, 4, "g"), sample("n", true, 20, 0, "g"), TransferBatchProgress{16, 100});
    EXPECT_EQ(withGroup.progress, (TransferBatchProgress{16, 100}));
    EXPECT_TRUE(withGroup.memberIds.isEmpty());

    TransferBatchAggregator withoutGroup;
    // Without a progress for the group, it joins with the member's own bytes and total.
    withoutGroup.add(sample("m", true, 50, 7, "g"), sample("m", true, 50, 5, "g"));
    EXPECT_EQ(withoutGroup.progress, (TransferBatchProgress{7, 50}));
    // Having been active before is not enough: x is inactive in the newer state, so group h stays
    // out.
    withoutGroup.add(sample("x", false, 9, 9, "h"), sample("x", true, 9, 1, "h"));
    EXPECT_EQ(withoutGroup.memberGroupIds, QSet<QString>{"g"});
}

// A member that fails or is paused counts nothing while it stands so, and all of its bytes once
// it works again; a group joins with what its members count.
TEST(TransferBatchAggregator, AMemberSetAsideCountsNothingUntilItWorksAgain)
{
    const auto setAside = [](TransferBatchSample s) {
        s.isSetAside = true;
        return s;
    };
    TransferBatchAggregator batch;
    batch.add(sample("run", true, 100, 68), sample("run", false, 100, 0));
    batch.add(sample("bad", true, 100, 30), sample("bad", false, 100, 0));
    EXPECT_EQ(batch.progress, (TransferBatchProgress{98, 200}));
    // Both the 30 bytes and the total of 100 leave, so the fraction speaks for the running member
    // alone.
    batch.add(setAside(sample("bad", false, 100, 30)), sample("bad", true, 100, 30));
    EXPECT_EQ(batch.progress, (TransferBatchProgress{68, 100}));
    batch.add(setAside(sample("bad", false, 100, 35)), setAside(sample("bad", false, 100, 30)));
    EXPECT_EQ(batch.progress, (TransferBatchProgress{68, 100})) << "a change while it stands still counts nothing";
    // The member comes back with all 35 bytes, including the 5 gained while set aside: 68 + 35 =
    // 103.
    batch.add(sample("bad", true, 100, 35), setAside(sample("bad", false, 100, 35)));
    EXPECT_EQ(batch.progress, (TransferBatchProgress{103, 200}));
    // Being set aside does not end membership.
    EXPECT_EQ(batch.memberIds, (QSet<QString>{"run", "bad"}));

    TransferBatchAggregator group;
    // The older state was set aside and counted nothing, so the member adds its whole 7 of 50 to
    // the group's 10 of 100.
    group.add(sample("m", true, 50, 7, "g"), setAside(sample("m", false, 50, 5, "g")), TransferBatchProgress{10, 100});
    EXPECT_EQ(group.progress, (TransferBatchProgress{17, 150})) << "the member joins with the group it was set aside from";
    // What leaves is what the older state counted, 7 of 50, not the 9 bytes of the newer one.
    group.add(setAside(sample("m", false, 50, 9, "g")), sample("m", true, 50, 7, "g"));
    EXPECT_EQ(group.progress, (TransferBatchProgress{10, 100}));
}

TEST(TransferBatchProgress, Fraction)
{
    // A total of zero has no fraction; otherwise the result is clamped to the range from 0 to 1.
    EXPECT_FALSE((TransferBatchProgress{5, 0}.fraction()));
    EXPECT_EQ((TransferBatchProgress{150, 100}.fraction()), 1.0);
    EXPECT_EQ((TransferBatchProgress{-5, 100}.fraction()), 0.0);
    EXPECT_EQ((TransferBatchProgress{25, 100}.fraction()), 0.25);
}
