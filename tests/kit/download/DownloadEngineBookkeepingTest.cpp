// The download engine's bookkeeping: the CDN 403 circuit breaker, counters that stay equal to
// a recount, failure records, the retry trace, the self-repairing index, loading and speeds.
#include "tests/kit/download/DownloadEngineFixture.h"

#include "platform/net/UrlError.h"

#include <random>

using namespace enginetest;

namespace {

// The log line of the first trip spells this host out, so the expected text there has to change
// along with it.
const QString kHost = QStringLiteral("cdn.zarncdn.example");

// Everything the bookkeeping keeps incrementally, as a comparable value. The waiting list is
// taken as the distinct entries of tasks that still wait (the scheduler drops the others).
struct Derived {
    qint64 running = 0, waiting = 0, pending = 0, active = 0;
    std::map<QString, czk::DownloadGroupStats> groups;
    QStringList singleIds;
    std::map<int, QSet<QString>> byStatus;
    std::vector<std::pair<double, QString>> waitingList;
    // Compares member by member, so a field added to this struct takes part in the comparison
    // without further work here.
    bool operator==(const Derived &) const = default;
};

// Takes a snapshot in a normal form, so that two states that mean the same compare equal even if
// the engine holds them differently.
Derived derived(DownloadEngine &engine)
{
    Derived d{engine.runningTotal(), engine.waitingTotal(), engine.pendingTotal(), engine.activeWorkTotal(),
              engine.groupStats(), engine.singleIds(), {}, {}};
    // The groups in d are a copy, so taking the member error out of the comparison does not touch
    // the engine's statistics.
    for (auto &[id, stats] : d.groups)
        stats.memberError.reset();
    // Walks the statuses by their numeric value up to failed. Statuses without ids are left out,
    // so an empty set and a missing one compare equal.
    for (int s = 0; s <= int(Status::failed); ++s) {
        const auto ids = engine.ids(Status(s));
        if (!ids.isEmpty())
            d.byStatus[s] = ids;
    }
    QSet<QString> seen;
    for (const auto &entry : engine.waitingList()) {
        const auto task = engine.task(entry.id);
        // Entries for removed tasks, tasks that no longer wait and folder placeholders are passed
        // over, and of several entries for one task the first counts.
        if (task && task->status == Status::waiting && !task->isFolderPlaceholder() && !seen.contains(entry.id)) {
            seen.insert(entry.id);
            d.waitingList.emplace_back(entry.added.seconds, entry.id);
        }
    }
    // Sorted by time and then by id, so tasks added at the same moment compare equal in whatever
    // order the engine lists them.
    std::sort(d.waitingList.begin(), d.waitingList.end());
    return d;
}

// Words a snapshot for the message of a failed comparison. Each group shows members, waiting,
// running and done bytes, separated by slashes. The single ids and the ids by status are not
// printed, so two equal texts can still come from different snapshots.
std::string describe(const Derived &d)
{
    std::string text = "running=" + std::to_string(d.running) + " waiting=" + std::to_string(d.waiting) + " pending="
        + std::to_string(d.pending) + " active=" + std::to_string(d.active) + " waitingList=";
    for (const auto &[added, id] : d.waitingList)
        text += id.toStdString() + ",";
    for (const auto &[group, stats] : d.groups)
        text += " " + group.toStdString() + ":" + std::to_string(stats.memberCount) + "/" + std::to_string(stats.waitingCount)
            + "/" + std::to_string(stats.runningCount) + "/" + std::to_string(stats.doneBytes);
    return text;
}

} // namespace

TEST_F(DownloadEngineTest, ThreeTasksRefusedByOneHostOpenItsCircuitOnARisingLadder)
{
    platform::LogCapture log;
    EXPECT_EQ(DownloadEngineProbe::cdnCircuits(*m_engine).recordCDN403(kHost, QStringLiteral("a")), std::nullopt);
    EXPECT_EQ(DownloadEngineProbe::cdnCircuits(*m_engine).recordCDN403(kHost, QStringLiteral("a")), std::nullopt) << "a task counts once";
    EXPECT_EQ(DownloadEngineProbe::cdnCircuits(*m_engine).recordCDN403(kHost, QStringLiteral("b")), std::nullopt);
    // Four refusals were recorded, but from three different tasks; the third one trips the circuit
    // and returns the cooldown in seconds.
    EXPECT_EQ(DownloadEngineProbe::cdnCircuits(*m_engine).recordCDN403(kHost, QStringLiteral("c")), 30.0);
    EXPECT_EQ(log.messages(category()), QStringList{QStringLiteral("CDN 403 熔断 host=cdn.zarncdn.example 第1档 冷却30.000000s")});
    // A trip empties the list of refused tasks, so the next trip needs three again, and the same
    // ids may be used for it.
    EXPECT_TRUE(m_engine->cdnCircuit(kHost)->recentTasks.isEmpty());
    EXPECT_EQ(m_engine->cdnCircuit(kHost)->strikes, 1);

    // Further trips double the cooldown up to its cap; a trip never shortens a running one.
    const auto trip = [&](double expected) {
        // Records three refusals, enough for one trip, and then compares the cooldown still left
        // from now, not the length this trip asked for.
        for (const char *id : {"x", "y", "z"})
            DownloadEngineProbe::cdnCircuits(*m_engine).recordCDN403(kHost, QString::fromLatin1(id));
        EXPECT_EQ(DownloadEngineProbe::cdnCircuits(*m_engine).longestCDNCooldown(m_time->now()), expected);
    };
    // Each wait lets the running cooldown end exactly, so the next trip shows its own length: 60,
    // then 120, then 120 again at the cap. The strikes go on counting past the cap, to 4.
    advance(30);
    trip(60);
    advance(60);
    trip(120);
    advance(120);
    trip(120);
    EXPECT_EQ(m_engine->cdnCircuit(kHost)->strikes, 4);

    // A reset keeps the running cooldown but starts the ladder again: the next trip's 30 s
    // do not shorten the 120 s that run.
    DownloadEngineProbe::cdnCircuits(*m_engine).resetCDNCircuit(kHost);
    EXPECT_EQ(m_engine->cdnCircuit(kHost)->strikes, 0);
    EXPECT_EQ(DownloadEngineProbe::cdnCircuits(*m_engine).longestCDNCooldown(m_time->now()), 120.0);
    trip(120);
    EXPECT_EQ(m_engine->cdnCircuit(kHost)->strikes, 1);
    // With the 120 seconds over, the circuit is closed, and now the reset drops its entry instead
    // of just setting the strikes to 0.
    advance(120);
    DownloadEngineProbe::cdnCircuits(*m_engine).resetCDNCircuit(kHost);
    EXPECT_FALSE(m_engine->cdnCircuit(kHost)) << "a closed circuit is forgotten at its reset";
    // The random source lengthens the cooldown: 0.5 turns the first step's 30 seconds into 33.75,
    // which is an eighth more.
    m_engine->setRandomSource([] { return 0.5; });
    trip(33.75);

    // Refusals outside the window do not add up.
    const QString other = QStringLiteral("cdn2.zarncdn.example");
    DownloadEngineProbe::cdnCircuits(*m_engine).recordCDN403(other, QStringLiteral("p"));
    advance(5);
    DownloadEngineProbe::cdnCircuits(*m_engine).recordCDN403(other, QStringLiteral("q"));
    advance(6);
    // At this point p is 11 seconds old and q is 6. Only p has left the window, so q and r remain,
    // one short of a trip.
    EXPECT_EQ(DownloadEngineProbe::cdnCircuits(*m_engine).recordCDN403(other, QStringLiteral("r")), std::nullopt);
    EXPECT_EQ(m_engine->cdnCircuit(other)->recentTasks.size(), 2);
}

TEST_F(DownloadEngineTest, NothingStartsWhileACircuitIsOpenAndOneWakePumpsAfterIt)
{
    // Three refusals open the circuit for 30 seconds, and that alone schedules the wake, before
    // any task is waiting.
    for (const char *id : {"a", "b", "c"})
        DownloadEngineProbe::cdnCircuits(*m_engine).recordCDN403(kHost, QString::fromLatin1(id));
    EXPECT_TRUE(DownloadEngineProbe::hasWakeTask(*m_engine));
    m_engine->addResolvedFile(pendingResolver(), QStringLiteral("t"), QStringLiteral("t"), 10, path(QStringLiteral("dl")));
    EXPECT_EQ(status(QStringLiteral("t")), Status::waiting);
    // Pumping by hand must not get round the open circuit either.
    m_engine->pump();
    EXPECT_EQ(status(QStringLiteral("t")), Status::waiting);
    // The wait is split into 29.5 and 0.5 seconds to pin the start to the end of the cooldown. No
    // pump() is called here, so it is the wake that starts the task.
    advance(29.5);
    EXPECT_EQ(status(QStringLiteral("t")), Status::waiting);
    advance(0.5);
    EXPECT_EQ(status(QStringLiteral("t")), Status::running);
    // The wake is used up once it has fired; with the circuit closed there is nothing left to wait
    // for.
    EXPECT_FALSE(DownloadEngineProbe::hasWakeTask(*m_engine));
}

TEST_F(DownloadEngineTest, AnAddressWaitsOutAnOpenCircuitAndEndsWhenItsTaskIsPaused)
{
    // The task is added before the circuit opens. Added afterwards, it would stay waiting as in
    // the test above and never reach the wait inside its address step.
    m_engine->addResolvedFile(pendingResolver(), QStringLiteral("t"), QStringLiteral("t"), 10, path(QStringLiteral("dl")));
    for (const char *id : {"a", "b", "c"})
        DownloadEngineProbe::cdnCircuits(*m_engine).recordCDN403(kHost, QString::fromLatin1(id));
    settle();
    EXPECT_EQ(m_engine->retryTrace(QStringLiteral("t")), QStringList{QStringLiteral("circuit:30s")});
    m_engine->pause(QStringLiteral("t"));
    // The whole cooldown passes after the pause, so a wait that had survived it would show now, as
    // a changed status or a failure record.
    advance(30);
    EXPECT_EQ(status(QStringLiteral("t")), Status::paused);
    EXPECT_TRUE(failureRecords().empty()) << "the wait ends cancelled, not failed";
}

TEST_F(DownloadEngineTest, IncrementalCountersEqualARecountAfterARandomSequence)
{
    // A fixed seed repeats the same sequence on each run with the same standard library, so a
    // reported step can be reached again.
    std::mt19937 random(20240601);
    // Gives a number from 0 to n - 1, so n has to be at least 1; the empty list of known ids is
    // handled before the call.
    const auto pick = [&](int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(random)); };
    const QString folder = path(QStringLiteral("dl"));
    const QStringList groups{QStringLiteral("g1"), QStringLiteral("g2")};
    QStringList known;
    int serial = 0;
    m_engine->setMaxConcurrent(2);

    for (int step = 0; step < 400; ++step) {
        // Ids stay in the list after their tasks are removed, and "none" was never added, so the
        // calls below also meet ids the engine does not know.
        const QString someId = known.isEmpty() ? QStringLiteral("none") : known[pick(int(known.size()))];
        // Cases 0 to 9 each have one chance in eleven, and the tenth value falls to the default,
        // which resumes everything known.
        switch (pick(11)) {
        case 0: {
            QList<DownloadRequest> requests;
            const int count = 1 + pick(3);
            for (int i = 0; i < count; ++i) {
                // The running number keeps the ids unique over the whole sequence, whereas the
                // relative paths repeat from batch to batch.
                auto r = request(QStringLiteral("t%1").arg(serial++), folder, 100 + pick(50));
                r.relativePath = QStringLiteral("dir/f%1").arg(i);
                requests << r;
                known << r.pickCode;
            }
            const bool grouped = pick(2) == 0;
            const QString group = groups[pick(2)];
            m_engine->addRequests(requests, grouped ? std::optional(group) : std::nullopt,
                                  grouped ? std::optional(group) : std::nullopt, pick(2) == 0);
            break;
        }
        case 1:
            m_engine->addFolderPlaceholder(groups[pick(2)], QStringLiteral("folder"), folder);
            // Both placeholder ids are listed although one group was chosen, so a later step may
            // pick a placeholder that does not exist yet.
            known << DownloadTaskState::kFolderPlaceholderPrefix + groups[0]
                  << DownloadTaskState::kFolderPlaceholderPrefix + groups[1];
            break;
        case 2:
            m_engine->pause(someId);
            break;
        case 3:
            m_engine->resume(someId);
            break;
        case 4:
            m_engine->failTask(someId, czk::UserText(QStringLiteral("失败 %1").arg(step)));
            m_engine->pump();
            break;
        case 5:
            // The status is changed directly through the task's fields, so the counters have to
            // follow from what the callback did and not from a dedicated call.
            m_engine->updateTask(someId, [](DownloadTaskState &task) {
                task.status = Status::completed;
                task.receivedBytes = task.totalBytes;
            });
            m_engine->pump();
            break;
        case 6:
            m_engine->remove(someId);
            break;
        case 7:
            // Segment and task get separately drawn byte counts, so the two may disagree; the
            // group's done bytes must match a recount all the same.
            m_engine->setSegments(someId, QList<czk::DownloadSegment>{{0, 0, 49, pick(50)}});
            m_engine->updateTask(someId, [&](DownloadTaskState &task) { task.receivedBytes = pick(50); });
            break;
        case 8:
            m_engine->sealGroup(groups[pick(2)]);
            break;
        case 9:
            // The limit runs from 0, at which nothing new may start, to 3.
            m_engine->setMaxConcurrent(pick(4));
            break;
        default:
            m_engine->resume(known);
            break;
        }
        // The snapshot has to come before the rebuild, which replaces the values kept so far. As
        // each check also starts the counters afresh, a mismatch stems from the last five steps.
        if (step % 5 == 4) {
            const Derived incremental = derived(*m_engine);
            m_engine->rebuildDerivedState();
            const Derived recounted = derived(*m_engine);
            ASSERT_EQ(incremental, recounted) << "step " << step << "\nincremental " << describe(incremental)
                                              << "\nrecount     " << describe(recounted);
        }
    }
    // Makes sure the sequence left a real number of tasks, as comparing nearly empty states would
    // prove little.
    EXPECT_GT(m_engine->taskList().size(), 10);
}

TEST_F(DownloadEngineTest, EachEntryIntoFailedWritesOneRecordFromItsPendingFailure)
{
    const QString folder = path(QStringLiteral("dl"));
    m_engine->setNetworkReachable([] { return false; });
    // This task starts at once, and the limit then drops to 0, so "w" stays waiting. That is why
    // the record counts one running transfer, the failing one.
    m_engine->addResolvedFile(pendingResolver(), QStringLiteral("r"), QStringLiteral("r.bin"), 100, folder, QStringLiteral("g"),
                              QStringLiteral("组"), QStringLiteral("组/r.bin"));
    m_engine->setMaxConcurrent(0);
    m_engine->addFile(QStringLiteral("w"), QStringLiteral("w.bin"), 50, folder);
    // The clock moves 2.5 seconds after the start, which the record gives as 2500 milliseconds.
    advance(2.5);
    DownloadEngineProbe::failures(*m_engine).appendRetryTrace(QStringLiteral("http:503"), QStringLiteral("r"));
    czk::DownloadEngine::PendingFailure pending;
    pending.phase = QStringLiteral("transfer");
    pending.category = QStringLiteral("http");
    pending.code = 503;
    pending.segRange = DownloadCommon::rangeText(0, 99);
    // The details are stored ahead of the failure, since failTask() itself takes just the user's
    // text; the record joins the two.
    DownloadEngineProbe::failures(*m_engine).setPendingFailure(QStringLiteral("r"), pending);
    m_engine->setSegments(QStringLiteral("r"), QList<czk::DownloadSegment>{{0, 0, 99, 0}});
    m_engine->failTask(QStringLiteral("r"), czk::UserText::of(QStringLiteral("下载被服务器拒绝（HTTP %lld），请刷新重试"), 503));
    // The task is already failed, so this call is no new entry into failed and must not add a
    // record.
    m_engine->failTask(QStringLiteral("r"), czk::UserText(QStringLiteral("again")));
    // Even a status set directly counts as entering failed. No details were stored for "w", so its
    // record falls back to "unknown" and the general text.
    m_engine->updateTask(QStringLiteral("w"), [](DownloadTaskState &task) { task.status = Status::failed; });

    const auto records = failureRecords();
    ASSERT_EQ(records.size(), 2u) << "a failed task that stays failed writes nothing";
    const auto &r = records[0];
    EXPECT_EQ(r["kind"], "download");
    EXPECT_EQ(r["phase"], "transfer");
    EXPECT_EQ(r["cat"], "http");
    EXPECT_EQ(r["code"], 503);
    EXPECT_EQ(r["id"], "r");
    EXPECT_EQ(r["file"], "r.bin");
    EXPECT_EQ(r["size"], 100);
    EXPECT_EQ(r["segs"], 1);
    EXPECT_EQ(r["segRange"], "0-99");
    EXPECT_EQ(r["net"], false);
    EXPECT_EQ(r["conc"], 1) << "the failing running task counts itself";
    EXPECT_EQ(r["elapsedMs"], 2500);
    // The one trace entry gives the retry count of 1. Writing the record uses up both the trace
    // and the stored details, so a later failure starts with neither.
    EXPECT_EQ(r["trace"], nlohmann::json::array({"http:503"}));
    EXPECT_EQ(r["retryCount"], 1);
    EXPECT_EQ(r["path"], "组/r.bin");
    EXPECT_EQ(r["group"], "组");
    EXPECT_EQ(records[1]["phase"], "unknown");
    EXPECT_EQ(records[1]["cat"], "unknown");
    EXPECT_EQ(records[1]["error"], "未知错误");
    EXPECT_FALSE(m_engine->pendingFailure(QStringLiteral("r"))) << "taken by the record";
    EXPECT_TRUE(m_engine->retryTrace(QStringLiteral("r")).isEmpty());

    // Without a failure logger the details stay for a later record.
    m_engine->setFailureLogger(nullptr);
    DownloadEngineProbe::failures(*m_engine).setPendingFailure(QStringLiteral("w"), pending);
    // "w" is still failed from above. It has to leave that status first, or the next line would
    // not be an entry into failed.
    m_engine->resume(QStringLiteral("w"));
    m_engine->failTask(QStringLiteral("w"), czk::UserText(QStringLiteral("x")));
    EXPECT_TRUE(m_engine->pendingFailure(QStringLiteral("w")));
}

TEST_F(DownloadEngineTest, TheSmallMutatorsAndFailureHelpersDoWhatTheySay)
{
    const QString folder = path(QStringLiteral("dl"));
    // With no transfers allowed, nothing but the calls below changes the segments and counts.
    m_engine->setMaxConcurrent(0);
    m_engine->addFile(QStringLiteral("t"), QStringLiteral("t"), 100, folder);
    // A size of 0 means the length is not known, so the single segment has the open end -1. In
    // these lists a segment is its index, first byte, last byte and received bytes, with the last
    // byte included.
    m_engine->restartWholeFile(QStringLiteral("t"), 0);
    EXPECT_EQ(m_engine->task(QStringLiteral("t"))->segments, (QList<czk::DownloadSegment>{{0, 0, -1, 0}}));
    m_engine->collapseToOneSegment(QStringLiteral("t"), 100, 40);
    EXPECT_EQ(m_engine->task(QStringLiteral("t"))->segments, (QList<czk::DownloadSegment>{{0, 0, 99, 40}}));
    m_engine->setSegments(QStringLiteral("t"), QList<czk::DownloadSegment>{{0, 0, 49, 0}, {1, 50, 99, 0}});
    // Live counts are keyed by task id and segment index. Two of them have nowhere to go: "t" has
    // no segment 7, and "gone" is no task. Folding passes over both, so the task receives 30 + 20
    // = 50 bytes.
    DownloadEngineProbe::setLiveReceived(*m_engine, QStringLiteral("t#0"), 30);
    DownloadEngineProbe::setLiveReceived(*m_engine, QStringLiteral("t#1"), 20);
    DownloadEngineProbe::setLiveReceived(*m_engine, QStringLiteral("t#7"), 5);
    DownloadEngineProbe::setLiveReceived(*m_engine, QStringLiteral("gone#0"), 5);
    DownloadEngineProbe::liveCounts(*m_engine).fold();
    EXPECT_EQ(m_engine->task(QStringLiteral("t"))->segments, (QList<czk::DownloadSegment>{{0, 0, 49, 30}, {1, 50, 99, 20}}));
    EXPECT_EQ(m_engine->task(QStringLiteral("t"))->receivedBytes, 50);
    // Completeness is judged by the live counts, which folding left in place, as the segments
    // passed in say 0. The 30 live bytes fill 0 to 29, but 20 do not fill the 50 bytes from 50 to
    // 99.
    EXPECT_TRUE(DownloadEngineProbe::liveCounts(*m_engine).allSegmentsComplete({{0, 0, 29, 0}}, QStringLiteral("t")));
    EXPECT_FALSE(DownloadEngineProbe::liveCounts(*m_engine).allSegmentsComplete({{1, 50, 99, 0}}, QStringLiteral("t")));
    // Drops the counts of "t", including the one for the segment it does not have, and leaves the
    // one of "gone".
    DownloadEngineProbe::transfers(*m_engine).stopTransfers(QStringLiteral("t"));
    EXPECT_EQ(DownloadEngineProbe::liveCount(*m_engine), 1) << "only the task's own live counts go";
    m_engine->clearSegments(QStringLiteral("t"));
    EXPECT_FALSE(m_engine->task(QStringLiteral("t"))->segments);
    // The final size also becomes the received count: the file is taken as complete at 70 bytes.
    m_engine->setFinalSize(QStringLiteral("t"), 70);
    EXPECT_EQ(m_engine->task(QStringLiteral("t"))->receivedBytes, 70);
    // The callback fails the test if it runs, so an unknown id must not reach it.
    m_engine->updateTask(QStringLiteral("unknown"), [](DownloadTaskState &) { ADD_FAILURE(); });

    // Three resets are granted and numbered. The fourth answer is 0 with the flag set to say they
    // are used up, and the stored count stays at 3.
    for (qint64 expected : {1, 2, 3})
        EXPECT_EQ(DownloadEngineProbe::failures(*m_engine).nextSegmentResetAttempt(QStringLiteral("t")), std::make_pair(expected, false));
    EXPECT_EQ(DownloadEngineProbe::failures(*m_engine).nextSegmentResetAttempt(QStringLiteral("t")), std::make_pair(qint64(0), true));
    EXPECT_EQ(DownloadEngineProbe::segmentResetAttempts(*m_engine, QStringLiteral("t")), 3);

    EXPECT_EQ(DownloadCommon::connectionErrorMessage(platform::NetworkError(-1202, QStringLiteral("bad"))).worded(),
              QStringLiteral("下载服务器证书校验失败，请检查系统时间与网络代理设置"));
    // Other transport errors read as the program's own texts, never the transfer library's.
    const std::pair<int, const char *> ownTexts[] = {
        {platform::UrlErrorCode::timedOut, "网络连接超时，请稍后重试"},
        {platform::UrlErrorCode::networkConnectionLost, "网络连接中断，请重试"},
        {platform::UrlErrorCode::cannotConnectToHost, "无法连接到服务器，请稍后重试"},
        {platform::UrlErrorCode::unknown, "网络连接失败，请检查网络后重试"},
    };
    // The error carries a text of the transfer library, which must not show through; the message
    // is chosen by code alone.
    for (const auto &[code, text] : ownTexts)
        EXPECT_EQ(DownloadCommon::connectionErrorMessage(platform::NetworkError(code, QStringLiteral("Transferred a partial file"))).worded(),
                  QString::fromUtf8(text)) << code;
}

// The plan's resets start over once every block of the file was answered since the launch, the
// blocks planned after it too: here the launch held the first block alone (the other
// connections were still closing), and the last block is refused each time.
TEST_F(DownloadEngineTest, APlansResetsStartOverOnlyOnceEveryBlockOfTheFileWasAnswered)
{
    const QString folder = path(QStringLiteral("dl"));
    m_engine->setMaxConcurrent(0);
    const QString reset = QStringLiteral("reset");
    m_engine->addFile(reset, reset, 100, folder);
    // Two resets are used beforehand, so that a count that starts over can be told from one that
    // never moved.
    for (int i = 0; i < 2; ++i)
        DownloadEngineProbe::failures(*m_engine).nextSegmentResetAttempt(reset);
    m_engine->setSegments(reset, QList<czk::DownloadSegment>{{0, 0, 49, 0}});
    DownloadEngineProbe::launched(*m_engine, reset, {0});
    // Each block launched so far is now answered, but together they cover bytes 0 to 49 of 100, so
    // the count stays.
    DownloadEngineProbe::answered(*m_engine, reset, 0);
    EXPECT_EQ(DownloadEngineProbe::segmentResetAttempts(*m_engine, reset), 2) << "half the file has no block yet";
    m_engine->setSegments(reset, QList<czk::DownloadSegment>{{0, 0, 49, 0}, {1, 50, 99, 0}});
    // The plan now covers the whole file. Answering block 0 again changes nothing, because block 1
    // is still open.
    DownloadEngineProbe::answered(*m_engine, reset, 0);
    EXPECT_EQ(DownloadEngineProbe::segmentResetAttempts(*m_engine, reset), 2) << "the last block was not answered";
    // Block 1 was not part of the launch, yet its answer completes the file and sets the count
    // back to 0.
    DownloadEngineProbe::answered(*m_engine, reset, 1);
    EXPECT_EQ(DownloadEngineProbe::segmentResetAttempts(*m_engine, reset), 0);
}

TEST_F(DownloadEngineTest, ADelayedRestartStartsOnlyATaskThatStillRuns)
{
    // The resolver shares the counter, clock and lifetime by value, so it does not depend on this
    // function's local variables.
    auto calls = std::make_shared<int>(0);
    auto lifetime = m_resolverLifetime;
    auto clock = m_time;
    // Each start of the task calls the resolver once, so the counter shows the restarts. The
    // resolver then sleeps far longer than the test's clock moves, which keeps the task running
    // without an address.
    m_engine->addResolvedFile(
        [calls, clock, lifetime]() -> QCoro::Task<DownloadInfo> {
            ++*calls;
            co_await clock->sleep(1e9, lifetime);
            co_return DownloadInfo{};
        },
        QStringLiteral("t"), QStringLiteral("t"), 10, path(QStringLiteral("dl")));
    settle();
    EXPECT_EQ(*calls, 1);
    DownloadEngineProbe::failures(*m_engine).restartAfterDelay(QStringLiteral("t"), -1);
    settle();
    EXPECT_EQ(*calls, 2) << "a negative delay restarts at once";
    // The restart is due in 2 seconds, but the task is paused before that. When the delay ends the
    // task no longer runs, so the resolver is not called a third time and the pause stands.
    DownloadEngineProbe::failures(*m_engine).restartAfterDelay(QStringLiteral("t"), 2);
    m_engine->pause(QStringLiteral("t"));
    advance(2);
    EXPECT_EQ(*calls, 2);
    EXPECT_EQ(status(QStringLiteral("t")), Status::paused);
}

TEST_F(DownloadEngineTest, TheRetryTraceKeepsThirtyOneEntriesAndCountsTheRest)
{
    // The first 31 entries are kept as they are. The 32nd line is a marker with the number left
    // out, here e32 and e33, which makes +2.
    for (int i = 1; i <= 33; ++i)
        DownloadEngineProbe::failures(*m_engine).appendRetryTrace(QStringLiteral("e%1").arg(i), QStringLiteral("t"));
    auto trace = m_engine->retryTrace(QStringLiteral("t"));
    ASSERT_EQ(trace.size(), 32);
    EXPECT_EQ(trace[30], QStringLiteral("e31"));
    EXPECT_EQ(trace[31], QStringLiteral("truncated:+2"));
    // Further entries just raise the marker: 40 in all less the 31 kept gives +9, and the trace
    // does not grow.
    for (int i = 34; i <= 40; ++i)
        DownloadEngineProbe::failures(*m_engine).appendRetryTrace(QStringLiteral("e%1").arg(i), QStringLiteral("t"));
    EXPECT_EQ(m_engine->retryTrace(QStringLiteral("t")).last(), QStringLiteral("truncated:+9"));
    // The flag decides about the trace: false clears the other retry state and keeps these lines,
    // true removes them too.
    m_engine->clearRetryState(QStringLiteral("t"), false);
    EXPECT_EQ(m_engine->retryTrace(QStringLiteral("t")).size(), 32);
    m_engine->clearRetryState(QStringLiteral("t"), true);
    EXPECT_TRUE(m_engine->retryTrace(QStringLiteral("t")).isEmpty());
}

TEST_F(DownloadEngineTest, AStaleIndexEntryIsRepairedAndLogged)
{
    platform::LogCapture log;
    m_engine->setMaxConcurrent(0);
    m_engine->addFile(QStringLiteral("a"), QStringLiteral("a"), 1, path(QStringLiteral("dl")));
    m_engine->addFile(QStringLiteral("b"), QStringLiteral("b"), 1, path(QStringLiteral("dl")));
    // An id that is not in the index is simply unknown; this is no damage and logs nothing.
    EXPECT_FALSE(m_engine->indexOfTask(QStringLiteral("nobody")));
    EXPECT_TRUE(log.messages(category()).filter(QStringLiteral("taskIndex")).isEmpty());
    // Index 7 lies past the two tasks. The lookup notices, rebuilds the index and finds "a" at 1,
    // because the later added "b" stands before it.
    DownloadEngineProbe::spoilIndex(*m_engine, QStringLiteral("a"), 7);
    EXPECT_EQ(m_engine->indexOfTask(QStringLiteral("a")), 1);
    EXPECT_EQ(log.messages(category()).filter(QStringLiteral("taskIndex")),
              QStringList{QStringLiteral("[taskIndex] 索引错位 id=a → 重建自愈")});
    // The opposite damage: position 0 exists but holds another task. The entry must not be
    // believed, and the id comes out as unknown.
    DownloadEngineProbe::spoilIndex(*m_engine, QStringLiteral("ghost"), 0);
    EXPECT_FALSE(m_engine->indexOfTask(QStringLiteral("ghost")));
}

TEST_F(DownloadEngineTest, StoredTasksComeBackPausedAndGroupsAreCounted)
{
    const QString folder = path(QStringLiteral("dl"));
    // A group stored in the middle of its work: a placeholder still preparing, one member waiting
    // and one failed, each member with 100 of 300 bytes.
    auto placeholder = storedTask(DownloadTaskState::kFolderPlaceholderPrefix + QStringLiteral("g"), Status::preparing,
                                  folder + QStringLiteral("/g"), 0);
    placeholder.groupId = QStringLiteral("g");
    auto member = storedTask(QStringLiteral("m"), Status::waiting, folder + QStringLiteral("/g/m"), 300, 100);
    member.groupId = QStringLiteral("g");
    member.relativePath = QStringLiteral("g/m");
    auto member2 = member;
    member2.id = QStringLiteral("m2");
    member2.destinationPath = folder + QStringLiteral("/g/m2");
    member2.relativePath = QStringLiteral("g/m2");
    member2.status = Status::failed;
    member2.errorMessage = czk::UserText(QStringLiteral("坏了"));
    seedStore(path(QStringLiteral("seeded")),
              {placeholder, member, member2, storedTask(QStringLiteral("s"), Status::running, folder + QStringLiteral("/s"))});
    // The engine reads its store as it is built, so the tasks have to be seeded before this line.
    m_engine = makeEngine(path(QStringLiteral("seeded")));
    EXPECT_EQ(idsIn(Status::paused), (QStringList{QStringLiteral("m"), QStringLiteral("s")}));
    EXPECT_EQ(m_engine->runningTotal(), 0);
    EXPECT_EQ(m_engine->pendingTotal(), 2);
    const auto &stats = m_engine->groupStats().at(QStringLiteral("g"));
    // The placeholder counts as a member but not as a real one. It cannot go on with its listing
    // after a restart, so it comes back failed and makes two failures with "m2". The bytes are
    // those of the two real members, 600 and 200.
    EXPECT_EQ(stats.memberCount, 3);
    EXPECT_EQ(stats.realCount, 2);
    EXPECT_EQ(stats.failedCount, 2);
    EXPECT_EQ(stats.totalBytes, 600);
    EXPECT_EQ(stats.doneBytes, 200);
    EXPECT_EQ(czk::UserText::worded(stats.placeholderError), QStringLiteral("文件列表计算中断"));
    EXPECT_EQ(czk::UserText::worded(stats.memberError), QStringLiteral("坏了"));
    EXPECT_TRUE(stats.isFinished() == false && stats.hasUnfinishedMembers());
    // These lists by status hold single tasks only: "m" is paused and "m2" failed, but as group
    // members they do not appear, unlike in the idsIn() check above.
    EXPECT_EQ(m_engine->ids(Status::paused), QSet<QString>{QStringLiteral("s")});
    EXPECT_TRUE(m_engine->ids(Status::failed).isEmpty());
    EXPECT_EQ(m_engine->batch(), czk::TransferBatchAggregator()) << "nothing is active work";

    // Resuming everything makes one batch of the single task and the group.
    m_engine->setMaxConcurrent(0);
    // With a limit of 0 both tasks stay waiting, which is enough to count as active work. The
    // batch holds "s" by its own id and "m" through its group.
    m_engine->resume(QStringList{QStringLiteral("m"), QStringLiteral("s")});
    EXPECT_EQ(m_engine->batch().memberIds, QSet<QString>{QStringLiteral("s")});
    EXPECT_EQ(m_engine->batch().memberGroupIds, QSet<QString>{QStringLiteral("g")});
    EXPECT_EQ(m_engine->waitingTotal(), 2);
}

TEST_F(DownloadEngineTest, SpeedsArePublishedEverySecondAndTheTotalOnlyWhenItChanges)
{
    int speedSignals = 0, totalSignals = 0;
    QObject::connect(m_engine.get(), &DownloadEngine::speedsChanged, [&] { ++speedSignals; });
    QObject::connect(m_engine.get(), &DownloadEngine::totalSpeedChanged, [&] { ++totalSignals; });
    // The resolver gives no address, so the task runs without receiving a byte and its speed stays
    // 0.
    m_engine->addResolvedFile(pendingResolver(), QStringLiteral("t"), QStringLiteral("t"), 10, path(QStringLiteral("dl")));
    advance(1);
    advance(1);
    advance(1);
    // The per-task signal comes with each second that passes, even with nothing to report, while
    // the total never leaves 0 and so stays silent.
    EXPECT_EQ(speedSignals, 3);
    EXPECT_EQ(totalSignals, 0);
    EXPECT_EQ(m_engine->totalSpeed(), 0);
    EXPECT_TRUE(m_engine->speeds().isEmpty()) << "a task whose bytes do not grow has no speed";
}
