// Folder-group preparation in the upload engine: one registration per group, failures that
// fail the members still preparing and keep the registration for a resume, retries asked for
// during an attempt, cancellation, and whether a group counts as paused.
#include "tests/kit/upload/UploadEngineFixture.h"

#include "CoreZarnKit/api/APIError.h"
#include "CoreZarnKit/upload/FolderUploadOrchestratorError.h"

#include <list>
#include <stdexcept>
#include <variant>

namespace quorvel::test {
namespace {

using czk::UploadEngine;
using czk::UploadTaskState;

// Tests start registrations here without waiting for them. An attempt sleeps on the fixture's
// virtual clock, so it stays in flight until advance() moves time, which lets a test act in the
// middle of it.
class UploadEngineGroupPreparationTest : public UploadEngineTest {
protected:
    // A preparation whose every attempt waits a second of virtual time and then gives the next
    // scripted outcome: true, false, or an error with that text.
    struct Script {
        // One entry per attempt, in order. An attempt beyond the last entry makes at() throw
        // instead of reading past the end.
        std::vector<std::variant<bool, QString>> outcomes;
        // Goes up before the attempt sleeps, so it counts attempts begun, not finished.
        int calls = 0;
    };
    // The body refers to the script, which must therefore outlive every attempt; the clock is
    // shared by value.
    std::function<QCoro::Task<bool>()> scripted(Script &script)
    {
        return [&script, clock = m_clock]() -> QCoro::Task<bool> {
            const auto outcome = script.outcomes.at(size_t(script.calls++));
            co_await clock->sleep(1.0);
            // A refusal of the service, whose message is what the members read.
            if (const auto *text = std::get_if<QString>(&outcome))
                throw czk::APIError::server(1, *text);
            co_return std::get<bool>(outcome);
        };
    }
    // Starts the registration; the result lands in `result` once the call ends.
    void prepare(const QString &groupId, std::function<QCoro::Task<bool>()> body, std::optional<bool> &result)
    {
        // A lambda coroutine reads its captures from the closure object, not from its own frame,
        // so the closure has to live on while the call is suspended. `result` is held by reference
        // and must outlive the call too.
        m_starters.push_back([this, groupId, body, &result]() -> QCoro::Task<void> {
            result = co_await engine().prepareGroup(groupId, body);
        });
        // The returned task is dropped: a QCoro coroutine starts at once and runs on without its
        // handle.
        m_starters.back()();
        settleEvents();
    }
    // Queues `count` small files with no target folder yet, then picks the group's ids from the
    // whole task list. A second call for the same group would return the earlier members as well.
    QStringList preparingMembers(const QString &groupId, int count)
    {
        QList<UploadEngine::UploadItem> items;
        for (int i = 0; i < count; ++i)
            items << item(file(groupId + QString::number(i)), QString());
        engine().enqueueGroupItems(items, groupId, groupId);
        QStringList ids;
        for (const auto &t : engine().tasks()) {
            if (t.groupId == groupId)
                ids << t.id;
        }
        return ids;
    }
    // Tells only that a registration exists; one kept idle after a failure counts too.
    bool registered(const QString &groupId) { return engine().groupPreparations().count(groupId) > 0; }

    // A list, because adding a starter never moves those already suspended.
    std::list<std::function<QCoro::Task<void>()>> m_starters;
};

TEST_F(UploadEngineGroupPreparationTest, OneRegistrationPerGroupAndSuccessRemovesIt)
{
    makeEngine();
    preparingMembers(QStringLiteral("g"), 1);
    Script first{{true}}, second{{true}};
    std::optional<bool> firstResult, secondResult;
    prepare(QStringLiteral("g"), scripted(first), firstResult);
    // The first attempt is still asleep here, so the group is taken and the second body is never
    // called.
    prepare(QStringLiteral("g"), scripted(second), secondResult);
    EXPECT_EQ(secondResult, false) << "refused at once";
    EXPECT_EQ(second.calls, 0);
    // Checks that the optional is empty, meaning the first call has not returned; it does not test
    // for a result of false.
    EXPECT_FALSE(firstResult);
    advance(1);
    EXPECT_EQ(firstResult, true);
    EXPECT_FALSE(registered(QStringLiteral("g")));
}

TEST_F(UploadEngineGroupPreparationTest, AFailureFailsThePreparingMembersAndAResumeRunsItAgain)
{
    makeEngine();
    // With no slot to run in, the ready item added below stays waiting instead of going on to
    // hashing.
    engine().setMaxConcurrent(0);
    const QStringList ids = preparingMembers(QStringLiteral("g"), 3);
    engine().enqueueReadyGroupItems({item(file("ready"))}, QStringLiteral("g"), QStringLiteral("g"));
    // Relies on the newest task standing first in the list.
    const QString ready = engine().tasks().constFirst().id;
    Script script{{QStringLiteral("目录创建失败"), true}};
    std::optional<bool> result;
    prepare(QStringLiteral("g"), scripted(script), result);
    advance(1);
    EXPECT_EQ(result, false);
    for (const QString &id : ids) {
        EXPECT_EQ(statusOf(id), UploadStatus::failed);
        EXPECT_EQ(czk::UserText::worded(taskOf(id).errorMessage), QStringLiteral("目录创建失败"));
        ASSERT_TRUE(engine().pendingFailure(id));
        EXPECT_EQ(engine().pendingFailure(id)->phase, QStringLiteral("prepare-folder"));
        EXPECT_EQ(engine().pendingFailure(id)->category, QStringLiteral("server"));
    }
    EXPECT_EQ(statusOf(ready), UploadStatus::waiting) << "only preparing members fail";
    ASSERT_TRUE(registered(QStringLiteral("g")));
    // The registration outlives the failure but is idle, which is what lets a later resume find
    // the body again.
    EXPECT_FALSE(engine().groupPreparations()[QStringLiteral("g")]->running);

    engine().resume(ids[0]);
    EXPECT_EQ(statusOf(ids[0]), UploadStatus::preparing);
    // No events are processed since the resume, so the second attempt began inside that call. One
    // resumed member is enough to start it.
    EXPECT_EQ(script.calls, 2);
    advance(1);
    EXPECT_FALSE(registered(QStringLiteral("g"))) << "the second attempt succeeded";
}

TEST_F(UploadEngineGroupPreparationTest, AResumeDuringAFailingAttemptRunsItOnceMore)
{
    makeEngine();
    const QStringList ids = preparingMembers(QStringLiteral("g"), 2);
    Script script{{false, false}};
    std::optional<bool> result;
    prepare(QStringLiteral("g"), scripted(script), result);
    // A member failed earlier is resumed while the attempt runs.
    engine().updateTask(ids[1], [](UploadTaskState &t) {
        t.status = UploadStatus::failed;
        t.errorMessage = czk::UserText(QStringLiteral("中断"));
    });
    // The first attempt is still asleep, so this cannot start another beside it; it asks for one
    // more after it.
    engine().resume(ids[1]);
    advance(1);
    EXPECT_EQ(script.calls, 2);
    // The first attempt gave false at one second, but the call goes straight on to the second
    // attempt and returns only when that ends, at two seconds.
    EXPECT_FALSE(result);
    advance(1);
    EXPECT_EQ(result, false);
    EXPECT_TRUE(registered(QStringLiteral("g"))) << "kept idle after the retry also failed";
}

TEST_F(UploadEngineGroupPreparationTest, AGroupWithoutMembersOrACancelledOneDropsItsRegistration)
{
    makeEngine();
    const QStringList ids = preparingMembers(QStringLiteral("g"), 2);
    Script gone{{false}};
    std::optional<bool> goneResult;
    prepare(QStringLiteral("g"), scripted(gone), goneResult);
    engine().updateTask(ids[0], [](UploadTaskState &t) { t.groupId.reset(); });
    engine().updateTask(ids[1], [](UploadTaskState &t) { t.groupId.reset(); });
    // From here no task belongs to the group, so the false outcome below finds nobody to resume it
    // and no reason to keep the registration.
    engine().rebuildDerivedState();
    advance(1);
    EXPECT_EQ(goneResult, false);
    EXPECT_FALSE(registered(QStringLiteral("g")));

    // The orchestrator's "group cancelled" removes the registration and fails nobody.
    const QStringList members = preparingMembers(QStringLiteral("h"), 1);
    std::optional<bool> cancelledResult;
    prepare(
        QStringLiteral("h"),
        []() -> QCoro::Task<bool> {
            // Thrown before any wait, so no time has to pass. The co_return after it is never
            // reached, but makes the lambda a coroutine, so the error comes out when the task is
            // awaited.
            throw czk::FolderUploadOrchestratorError::groupCancelled();
            co_return true;
        },
        cancelledResult);
    EXPECT_EQ(cancelledResult, false);
    EXPECT_FALSE(registered(QStringLiteral("h")));
    EXPECT_EQ(statusOf(members[0]), UploadStatus::preparing);

    // Quitting cancels a running loop; a registration afterwards is refused.
    preparingMembers(QStringLiteral("q"), 1);
    Script quitting{{true}};
    std::optional<bool> quitResult, lateResult;
    prepare(QStringLiteral("q"), scripted(quitting), quitResult);
    platform::runSync(engine().prepareForTermination());
    // The sleep is over by now, yet the scripted true must not become the result.
    advance(1);
    EXPECT_EQ(quitResult, false);
    EXPECT_FALSE(registered(QStringLiteral("q")));
    prepare(QStringLiteral("late"), scripted(quitting), lateResult);
    EXPECT_EQ(lateResult, false);
}

TEST_F(UploadEngineGroupPreparationTest, FailingPreparingMembersTouchesNothingElse)
{
    makeEngine();
    engine().setMaxConcurrent(0);
    engine().enqueue({item(file("w"))}, QStringLiteral("g"), std::nullopt, UploadStatus::waiting);
    engine().enqueue({item(file("p"))}, QStringLiteral("g"), std::nullopt, UploadStatus::paused);
    engine().enqueue({item(file("other"), QString())}, QStringLiteral("other"), std::nullopt, UploadStatus::preparing);
    // Lets work that the enqueues left on the clock run before the snapshot is taken.
    advance(2);
    const auto before = engine().tasks();
    // Connected after the enqueues, so their notices are not counted.
    SignalCount notices(&engine(), &UploadEngine::changed);
    engine().failPreparingTasks(QStringLiteral("g"), czk::UserText(QStringLiteral("失败")));
    EXPECT_EQ(engine().tasks(), before);
    EXPECT_EQ(notices.count(), 1) << "the change notice only";
}

TEST_F(UploadEngineGroupPreparationTest, AGroupIsPausedWithAPausedMemberAndNothingActive)
{
    makeEngine();
    engine().setMaxConcurrent(0);
    struct Case {
        const char *name;
        std::vector<UploadStatus> statuses;
        bool paused;
    };
    // A paused member counts only if no other member is waiting or preparing; finished ones,
    // completed or failed, do not stand in the way.
    const std::vector<Case> cases{
        {"paused and waiting", {UploadStatus::paused, UploadStatus::waiting}, false},
        {"paused and completed", {UploadStatus::paused, UploadStatus::completed}, true},
        {"paused and failed", {UploadStatus::paused, UploadStatus::failed}, true},
        {"paused and preparing", {UploadStatus::paused, UploadStatus::preparing}, false},
        {"completed only", {UploadStatus::completed}, false},
    };
    // Runs on across the cases, as all their files share one folder. Each case also has a group of
    // its own on the one engine.
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString group = QString::fromLatin1(c.name);
        for (const UploadStatus status : c.statuses)
            engine().enqueue({item(file(QStringLiteral("m") + QString::number(++n)))}, group, std::nullopt, status);
        EXPECT_EQ(engine().isGroupPaused(group), c.paused);
    }
    EXPECT_FALSE(engine().isGroupPaused(QStringLiteral("unknown")));
}

} // namespace
} // namespace quorvel::test
