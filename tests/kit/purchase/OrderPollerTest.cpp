// The order poller's sequences on a manual clock: waits, back-off, not-found counting, network
// failures, nudges, cancellation and the time limit.
#include "CoreZarnKit/api/APIError.h"
#include "CoreZarnKit/purchase/OrderPoller.h"
#include "platform/async/RunSync.h"
#include "tests/kit/api/APIErrorPrinter.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <deque>
#include <variant>

using czk::APIError;
using czk::OrderPoller;
using czk::OrderPollState;
using Kind = OrderPollState::Kind;

namespace {

class OrderPollerTest : public ::testing::Test {
protected:
    // Answers of the status query in order: a code or an error; the last one repeats.
    using Answer = std::variant<qint64, APIError>;

    void SetUp() override { m_clock->setAutoAdvance(true); }

    OrderPoller &poller()
    {
        if (!m_poller) {
            m_poller = std::make_unique<OrderPoller>(
                [this](qint64 appId, qint64 orderId) -> QCoro::Task<qint64> {
                    EXPECT_EQ(appId, 9);
                    EXPECT_EQ(orderId, 880001);
                    ++m_queries;
                    if (m_onQuery)
                        m_onQuery(m_queries);
                    const Answer answer = m_answers.size() > 1 ? m_answers.front() : m_answers.back();
                    if (m_answers.size() > 1)
                        m_answers.pop_front();
                    if (const auto *error = std::get_if<APIError>(&answer))
                        throw *error;
                    co_return std::get<qint64>(answer);
                },
                m_clock);
        }
        return *m_poller;
    }

    OrderPollState poll(std::deque<Answer> answers, double timeout = 1e6)
    {
        m_answers = std::move(answers);
        return platform::runSync(poller().poll(9, 880001, timeout, [this](const OrderPollState &state, int failures) {
            EXPECT_EQ(state.kind, Kind::waiting);
            m_updates.push_back(failures);
        }));
    }

    std::shared_ptr<platform::ManualClock> m_clock = std::make_shared<platform::ManualClock>();
    std::unique_ptr<OrderPoller> m_poller;
    std::deque<Answer> m_answers;
    std::function<void(int)> m_onQuery;
    std::vector<int> m_updates;
    int m_queries = 0;
};

const APIError kNetwork = APIError::network(QStringLiteral("网络连接失败"));

} // namespace

TEST_F(OrderPollerTest, WaitsThreeThreeThreeFiveThenPaid)
{
    EXPECT_EQ(poll({0, 0, 0, 0, 1}), (OrderPollState{Kind::paid, {}}));
    EXPECT_EQ(m_clock->sleepLog(), (std::vector<double>{3, 3, 3, 5}));
    EXPECT_EQ(m_updates, (std::vector<int>{0, 0, 0, 0}));
}

TEST_F(OrderPollerTest, FinalCodes)
{
    const std::pair<qint64, Kind> cases[] = {{2, Kind::chargeFailed}, {-1, Kind::expired}};
    for (const auto &[code, kind] : cases) {
        m_poller.reset();
        EXPECT_EQ(poll({code}).kind, kind) << code;
    }
}

TEST_F(OrderPollerTest, NotFoundCountsOnlyAnswersInARow)
{
    const APIError notFound = APIError::server(1002, QStringLiteral("订单不存在"));
    EXPECT_EQ(poll({notFound, notFound, notFound}).kind, Kind::notFound);
    EXPECT_EQ(m_queries, 3);

    m_poller.reset();
    m_queries = 0;
    // A status code in between starts the count again; errors in between do not.
    EXPECT_EQ(poll({notFound, 0, notFound, notFound, 1}).kind, Kind::paid);
    m_poller.reset();
    EXPECT_EQ(poll({notFound, kNetwork, notFound, notFound}).kind, Kind::notFound);
}

TEST_F(OrderPollerTest, RateLimitBacksOffToFifteenSeconds)
{
    const APIError busy = APIError::server(1004, QStringLiteral("请求过于频繁"));
    EXPECT_EQ(poll({busy, busy, busy, 0, 1}).kind, Kind::paid);
    EXPECT_EQ(m_clock->sleepLog(), (std::vector<double>{6, 12, 15, 15}));
    EXPECT_EQ(m_updates, (std::vector<int>{0, 0, 0, 0}));
}

TEST_F(OrderPollerTest, TenNetworkFailuresInARowEndThePoll)
{
    std::deque<Answer> answers(9, kNetwork);
    answers.push_back(APIError::http(502));
    const OrderPollState state = poll(answers);
    EXPECT_EQ(state, OrderPollState::failed(APIError::http(502).userMessage()));
    EXPECT_EQ(poller().networkFailures(), 10);
    EXPECT_EQ(m_updates.back(), 9);

    m_poller.reset();
    m_updates.clear();
    std::deque<Answer> recovering(9, kNetwork);
    recovering.push_back(0);
    recovering.push_back(1);
    EXPECT_EQ(poll(recovering).kind, Kind::paid);
    EXPECT_EQ(m_updates.back(), 0);
}

TEST_F(OrderPollerTest, ExpiredLoginFailsAtOnce)
{
    for (const APIError &error : {APIError::notLoggedIn(), APIError::server(40101032, QStringLiteral("登录过期")), APIError::server(40101037, QString())}) {
        m_poller.reset();
        m_queries = 0;
        EXPECT_EQ(poll({error}), OrderPollState::failed(error.userMessage()));
        EXPECT_EQ(m_queries, 1);
        EXPECT_EQ(poller().networkFailures(), 0);
    }
    m_poller.reset();
    EXPECT_EQ(poll({APIError::cancelled()}).kind, Kind::cancelled);
}

TEST_F(OrderPollerTest, TimeLimit)
{
    EXPECT_EQ(poll({1}, 0).kind, Kind::expired);
    EXPECT_EQ(m_queries, 0);
    m_poller.reset();
    // Tested before each query: the waits of 3 s pass the limit of 7 s before the third query.
    EXPECT_EQ(poll({0}, 7).kind, Kind::expired);
    EXPECT_EQ(m_queries, 3);
}

TEST_F(OrderPollerTest, NudgeSkipsAWait)
{
    m_clock->setAutoAdvance(false);
    // The second query nudges while it is in flight, the fourth during the wait after it.
    m_onQuery = [this](int query) {
        if (query == 2)
            poller().nudge();
        if (query == 4)
            QTimer::singleShot(0, [this] { poller().nudge(); });
        if (query == 1 || query == 3)
            QTimer::singleShot(0, [this] { m_clock->advance(3); });
    };
    EXPECT_EQ(poll({0, 0, 0, 0, 1}).kind, Kind::paid);
    EXPECT_EQ(m_queries, 5);
    EXPECT_EQ(m_clock->sleepLog(), (std::vector<double>{3, 3, 5}));
}

TEST_F(OrderPollerTest, CancelBeforeOrDuringThePoll)
{
    poller().cancel();
    EXPECT_EQ(poll({1}).kind, Kind::cancelled);
    EXPECT_EQ(m_queries, 0);

    m_poller.reset();
    m_clock->setAutoAdvance(false);
    m_onQuery = [this](int) { QTimer::singleShot(0, [this] { poller().cancel(); }); };
    EXPECT_EQ(poll({0}).kind, Kind::cancelled);
    EXPECT_EQ(m_queries, 1);
    EXPECT_EQ(m_clock->pendingSleepers(), 0);
}

// A wait ended by a cancellation the poller did not ask for (its thread or the program ending,
// whose services may already be gone) ends the poll: no query follows it.
TEST_F(OrderPollerTest, AWaitEndedByTheThreadsEndEndsThePoll)
{
    class EndingClock final : public platform::Clock {
    public:
        QDateTime now() const override { return QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC); }
        std::chrono::nanoseconds monotonic() const override { return {}; }
        QCoro::Task<void> sleep(double, platform::CancelToken) override
        {
            throw platform::CancellationError();
            co_return;
        }
    };
    int queries = 0;
    OrderPoller ended(
        [&](qint64, qint64) -> QCoro::Task<qint64> {
            ++queries;
            co_return queries >= 2 ? 1 : 0;
        },
        std::make_shared<EndingClock>());
    EXPECT_EQ(platform::runSync(ended.poll(9, 880001, 1e6, {})).kind, Kind::cancelled);
    EXPECT_EQ(queries, 1);
}
