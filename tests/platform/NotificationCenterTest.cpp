/*
 * Exercises the notification centre on the main thread, where handlers run. A post from that
 * thread calls its observers before it returns, while one from another thread is queued until the
 * main event loop turns, so those tests join the thread first and then pump the loop. An observer
 * lives as long as its Observation or its receiver object, and the tests end these at awkward
 * moments: before delivery, during it and after the centre is gone.
 */
#include "platform/notify/NotificationCenter.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

using platform::Notification;
using platform::NotificationCenter;

namespace {

const QString kName = QStringLiteral("QuorvelTestNotification");

// Runs the main thread's event loop until done() holds or a short limit passes.
bool pumpUntil(const std::function<bool()> &done)
{
    QDeadlineTimer deadline(3000);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Asked once more, so a condition met in the very last pass still counts.
    return done();
}

void pumpBriefly()
{
    // For checks that nothing arrives: there is no condition to wait for, so a few short passes
    // give a queued delivery its chance.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

} // namespace

TEST(NotificationCenter, DeliversInRegistrationOrderWithUserInfoAndSenderFilter)
{
    NotificationCenter center;
    // Only the addresses matter: they serve as sender identities.
    int senderA = 0, senderB = 0;
    std::vector<std::string> calls;
    std::optional<Notification> seen;
    // The returned Observation has to be kept, since dropping it removes the observer.
    auto any = center.addObserver(kName, [&](const Notification &n) {
        calls.push_back("any");
        seen = n;
    });
    auto onlyA = center.addObserver(kName, [&](const Notification &) { calls.push_back("onlyA"); }, &senderA);
    auto other = center.addObserver(QStringLiteral("Other"), [&](const Notification &) { calls.push_back("other"); });
    auto any2 = center.addObserver(kName, [&](const Notification &) { calls.push_back("any2"); });

    const QVariantMap info{{QStringLiteral("fileID"), qint64(42)}, {QStringLiteral("名"), QStringLiteral("值")}};
    center.post(kName, info, &senderA);
    EXPECT_EQ(calls, (std::vector<std::string>{"any", "onlyA", "any2"})) << "delivered before post() returns";
    ASSERT_TRUE(seen);
    EXPECT_EQ(*seen, (Notification{kName, &senderA, info}));

    calls.clear();
    // Neither a different sender nor a missing one passes the senderA filter, so each post reaches
    // "any" and "any2" alone.
    center.post(kName, {}, &senderB);
    center.post(kName);
    EXPECT_EQ(calls, (std::vector<std::string>{"any", "any2", "any", "any2"}));
}

TEST(NotificationCenter, PostsFromOtherThreadsArriveOnTheMainThreadInOrder)
{
    NotificationCenter center;
    std::vector<qint64> order;
    std::vector<QThread *> threads;
    auto observation = center.addObserver(kName, [&](const Notification &n) {
        order.push_back(n.userInfo.value(QStringLiteral("i")).toLongLong());
        threads.push_back(QThread::currentThread());
    });
    std::thread worker([&] {
        for (qint64 i = 0; i < 5; ++i)
            center.post(kName, {{QStringLiteral("i"), i}});
    });
    // After the join all five posts are queued but this thread's loop has not turned, so order
    // must still be empty.
    worker.join();
    EXPECT_TRUE(order.empty()) << "nothing runs on the posting thread";
    ASSERT_TRUE(pumpUntil([&] { return order.size() == 5; }));
    EXPECT_EQ(order, (std::vector<qint64>{0, 1, 2, 3, 4}));
    for (QThread *thread : threads)
        EXPECT_EQ(thread, QCoreApplication::instance()->thread());
}

TEST(NotificationCenter, RemovedObserversHearNothing)
{
    // Held by pointer so that the test can destroy it while a post is queued.
    auto center = std::make_unique<NotificationCenter>();
    int heard = 0;
    auto count = [&](const Notification &) { ++heard; };
    {
        auto scoped = center->addObserver(kName, count);
    }
    auto reset = center->addObserver(kName, count);
    reset.reset();
    EXPECT_FALSE(reset.isActive());
    auto moved = center->addObserver(kName, count);
    // The observer passes to target, and the assignment after it must then remove that observer,
    // not just overwrite the handle.
    auto target = std::move(moved);
    target = center->addObserver(QStringLiteral("Other"), count); // drops the moved-in observer
    auto receiver = std::make_unique<QObject>();
    center->observe(kName, receiver.get(), count);
    receiver.reset();
    center->post(kName);
    EXPECT_EQ(heard, 0);

    // Removed on another thread after a queued post but before it is delivered.
    auto late = center->addObserver(kName, count);
    // The post is queued for the main thread and the observer goes before the loop turns, so
    // whether it is still registered has to be decided at delivery, not at posting.
    std::thread([&] {
        center->post(kName);
        late.reset();
    }).join();
    pumpBriefly();
    EXPECT_EQ(heard, 0);

    // A queued post that outlives its centre is dropped.
    auto kept = center->addObserver(kName, count);
    std::thread([&] { center->post(kName); }).join();
    // Destroyed with the post still queued; the pumping below must not reach kept's handler.
    center.reset();
    pumpBriefly();
    EXPECT_EQ(heard, 0);
    kept.reset(); // after the centre is gone: harmless
}

TEST(NotificationCenter, ReceiverObserverLivesAsLongAsItsReceiver)
{
    NotificationCenter center;
    int heard = 0;
    QObject receiver;
    // No handle is returned to the test here: the receiver alone keeps the observer registered.
    center.observe(kName, &receiver, [&](const Notification &) { ++heard; });
    center.post(kName);
    center.post(kName);
    EXPECT_EQ(heard, 2);
}

TEST(NotificationCenter, HandlersMayRemovePostAndAdd)
{
    NotificationCenter center;
    std::vector<std::string> calls;
    // Declared ahead of the handlers because the first one captures both by reference and changes
    // them during delivery.
    NotificationCenter::Observation second;
    NotificationCenter::Observation added;
    auto first = center.addObserver(kName, [&](const Notification &) {
        calls.push_back("first");
        second.reset();
        // Adds the observer on the first post only; on the second it is already active.
        if (!added.isActive())
            added = center.addObserver(kName, [&](const Notification &) { calls.push_back("added"); });
        // Delivered inside this handler, so "nested" is recorded before the outer post goes on to
        // its next observer.
        center.post(QStringLiteral("Nested"));
    });
    second = center.addObserver(kName, [&](const Notification &) { calls.push_back("second"); });
    auto nested = center.addObserver(QStringLiteral("Nested"), [&](const Notification &) { calls.push_back("nested"); });

    center.post(kName);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "nested"}))
        << "the removed observer is skipped and the added one waits for the next post";
    calls.clear();
    center.post(kName);
    // "added" comes last because it registered last, after the nested call made from "first".
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "nested", "added"}));
}
