// The engine-wide connection budget of segment requests: the reserve for tasks awaiting their
// address, the preference for tasks without a request, closing requests and held starts.
#include "tests/kit/download/DownloadEngineFixture.h"

namespace enginetest {
namespace {

class SegmentBudgetTest : public DownloadEngineTest {
protected:
    // Tasks "X", "A" to "E", each planned as eight 100-byte segments, started requests going
    // to a listener that never answers.
    void SetUp() override
    {
        DownloadEngineTest::SetUp();
        QList<DownloadTaskState> tasks;
        for (const char *name : {"X", "A", "B", "C", "D", "E"}) {
            DownloadTaskState task = storedTask(QString::fromLatin1(name), Status::paused, path(QString::fromLatin1(name)), 800);
            task.segments = QList<czk::DownloadSegment>();
            for (qint64 i = 0; i < 8; ++i)
                task.segments->append({i, i * 100, i * 100 + 99, 0});
            tasks << task;
        }
        seedStore(path(QStringLiteral("budget")), tasks);
        m_engine = makeEngine(path(QStringLiteral("budget")));
        holdTransfers();
    }

    void running(const QString &id, bool awaiting = false) { DownloadEngineProbe::setRunning(*m_engine, id, awaiting); }
    void live(const QString &id, int from, int count, bool closing = false)
    {
        for (int i = from; i < from + count; ++i)
            DownloadEngineProbe::addRequest(*m_engine, DownloadCommon::segmentKey(id, i), closing);
    }
    void queue(const QString &id, qint64 index) { DownloadEngineProbe::queueStart(*m_engine, id, index); }
    bool started(const QString &key) const { return DownloadEngineProbe::isRunning(*m_engine, key); }
};

TEST_F(SegmentBudgetTest, ConnectionsAreKeptFreeForTasksAwaitingTheirAddress)
{
    struct Case {
        const char *name;
        qint64 budget;
        int live;
        int awaiting;
        int expectedStarts;
    };
    const Case cases[] = {
        {"budget 8, six live, two awaiting: reserve 2", 8, 6, 2, 0},
        {"budget 8, seven live, one awaiting: reserve 1", 8, 7, 1, 0},
        {"budget 1: no reserve", 1, 0, 3, 1},
        {"budget 3, five awaiting: reserve 2", 3, 0, 5, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        DownloadEngineProbe::setBudget(*m_engine, c.budget);
        running(QStringLiteral("X"));
        // Live requests spread over X (two per task would be its limit, but they are given).
        live(QStringLiteral("X"), 0, c.live);
        const QStringList awaiting{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("D"), QStringLiteral("E"),
                                   QStringLiteral("X")};
        for (int i = 0; i < c.awaiting; ++i)
            running(awaiting[i], true);
        running(QStringLiteral("C"));
        queue(QStringLiteral("C"), 0);
        queue(QStringLiteral("C"), 1);
        DownloadEngineProbe::transfers(*m_engine).drainPendingSegmentStarts();
        EXPECT_EQ(int(started(QStringLiteral("C#0"))) + int(started(QStringLiteral("C#1"))), c.expectedStarts);
    }
}

TEST_F(SegmentBudgetTest, AnAwaitedTaskWhoseStartIsQueuedNoLongerHoldsTheReserve)
{
    running(QStringLiteral("X"));
    live(QStringLiteral("X"), 0, 7);
    running(QStringLiteral("A"), true);
    DownloadEngineProbe::transfers(*m_engine).drainPendingSegmentStarts();
    queue(QStringLiteral("A"), 0);
    DownloadEngineProbe::transfers(*m_engine).drainPendingSegmentStarts();
    EXPECT_TRUE(started(QStringLiteral("A#0")));
}

TEST_F(SegmentBudgetTest, TasksWithoutARequestGoFirstWithinEachTasksLimit)
{
    running(QStringLiteral("A"));
    running(QStringLiteral("B"));
    live(QStringLiteral("A"), 0, 1);
    queue(QStringLiteral("A"), 3);
    queue(QStringLiteral("A"), 4);
    queue(QStringLiteral("B"), 0);
    DownloadEngineProbe::transfers(*m_engine).drainPendingSegmentStarts();
    EXPECT_TRUE(started(QStringLiteral("B#0")));
    EXPECT_TRUE(started(QStringLiteral("A#3")));
    EXPECT_FALSE(started(QStringLiteral("A#4"))) << "A has two requests, its limit";
    EXPECT_EQ(DownloadEngineProbe::queued(*m_engine), 1);
}

TEST_F(SegmentBudgetTest, ClosingRequestsHoldTheirSegmentAndTheirTasksConnections)
{
    running(QStringLiteral("A"));
    running(QStringLiteral("B"));
    running(QStringLiteral("C"));
    live(QStringLiteral("A"), 2, 1, true);
    live(QStringLiteral("C"), 0, 1);
    live(QStringLiteral("C"), 1, 1, true);
    queue(QStringLiteral("A"), 2);
    queue(QStringLiteral("B"), 0);
    queue(QStringLiteral("C"), 5);
    DownloadEngineProbe::transfers(*m_engine).drainPendingSegmentStarts();
    EXPECT_FALSE(started(QStringLiteral("A#2"))) << "its previous request is still closing";
    EXPECT_TRUE(started(QStringLiteral("B#0")));
    EXPECT_FALSE(started(QStringLiteral("C#5"))) << "one running and one closing: C is at its limit of 2";
}

TEST_F(SegmentBudgetTest, NothingStartsWhileTheSpeedLimitHoldsRequestsAndPausedTasksLoseTheirStarts)
{
    running(QStringLiteral("A"));
    running(QStringLiteral("B"));
    queue(QStringLiteral("A"), 0);
    queue(QStringLiteral("B"), 0);
    DownloadEngineProbe::holdBySpeedLimit(*m_engine);
    DownloadEngineProbe::transfers(*m_engine).drainPendingSegmentStarts();
    EXPECT_FALSE(started(QStringLiteral("A#0")));
    EXPECT_EQ(DownloadEngineProbe::queued(*m_engine), 2);
    m_engine->pause(QStringLiteral("B"));
    m_engine->setSpeedLimitBytesPerSec(0);
    EXPECT_TRUE(started(QStringLiteral("A#0")));
    EXPECT_FALSE(started(QStringLiteral("B#0")));
    EXPECT_EQ(DownloadEngineProbe::queued(*m_engine), 0);
}

} // namespace
} // namespace enginetest
