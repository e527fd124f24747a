// Starting download tasks: address batches over the stand-in service, the address cache and
// prefetch, address retries, the disk-space checks and the prepared transfer.
#include "tests/kit/download/DownloadEngineFixture.h"

using namespace enginetest;

namespace {

// Zero-pads to two digits, so numbered(3) is "nostate-03". The same string serves as task id and
// as pick code, which is why the tests can look up a task and compare a request's pick codes with
// one helper.
QString numbered(int i)
{
    return QStringLiteral("nostate-%1").arg(i, 2, 10, QLatin1Char('0'));
}

// A resolver that fails with the given errors, one per call, then answers with the address.
struct ScriptedResolver {
    // Shared with the callable from make(), which copies the pointer and not the number. A test
    // can therefore still read the count after the resolver has been handed to the engine.
    std::shared_ptr<int> calls = std::make_shared<int>(0);
    DownloadEngine::Resolver make(std::vector<czk::APIError> errors, DownloadInfo answer) const
    {
        auto count = calls;
        // The body has no co_await, so once begun it runs to its end in one go. The captures
        // belong to the lambda object and not to the coroutine frame: with a suspension added
        // here, that object would have to outlive the pause.
        return [count, errors, answer]() -> QCoro::Task<DownloadInfo> {
            // The count goes up before the throw, so failed calls are counted too. With two errors
            // scripted, calls 1 and 2 throw and call 3, at index 2, returns the answer, as does
            // any later call.
            const auto index = static_cast<size_t>((*count)++);
            if (index < errors.size())
                throw errors[index];
            co_return answer;
        };
    }
};

// Takes the comma-joined "pickcode" field apart without sorting it, so a comparison with the
// result also checks the order in which the codes were asked for. A body that is not JSON, or a
// field that is not a string, throws and fails the test.
QStringList askedPickCodes(const QByteArray &json)
{
    return QString::fromStdString(nlohmann::json::parse(json)["pickcode"].get<std::string>()).split(u',');
}

} // namespace

TEST_F(DownloadEngineTest, ThreeStartsShareOneBatchOfNineAndTheTasksArePrepared)
{
    platform::LogCapture log;
    const QString folder = path(QStringLiteral("dl"));
    QList<DownloadRequest> requests;
    for (int i = 1; i <= 12; ++i)
        requests << request(numbered(i), folder, 1);
    // Set up before the tasks are added, because addRequests() already starts tasks during the
    // call. The segment check further down expects a progress of 0 bytes.
    holdTransfers();
    m_engine->addRequests(requests, std::nullopt, std::nullopt, true);
    // The first task is read once it is prepared: its segments come after its partial file is
    // named in the store and made, which follows its address.
    ASSERT_TRUE(waitUntil([&] { return m_engine->activeDownload(numbered(1)) && m_engine->activeDownload(numbered(2))
                                       && m_engine->activeDownload(numbered(3)) && m_engine->task(numbered(1))->segments; }));

    const auto sent = addressRequests();
    ASSERT_EQ(sent.size(), 1u) << "one request for the three starting tasks";
    QStringList expected;
    // Nine codes go out although three tasks start and twelve are known: the batch also fetches
    // for the tasks next in the queue. Nine fits three concurrent tasks times three rounds of
    // lookahead, as does the batch of 3 that a later test sees at a concurrency of one.
    for (int i = 1; i <= 9; ++i)
        expected << numbered(i);
    EXPECT_EQ(askedPickCodes(sentJson(sent[0])), expected);
    EXPECT_TRUE(log.messages(category()).contains(QStringLiteral("批量取址：本批 9 个提取码（上限 15）")));
    EXPECT_TRUE(log.contains(QStringLiteral("批量取址完成：9 个，耗时 ")));
    for (int i = 4; i <= 9; ++i)
        EXPECT_TRUE(m_engine->cachedAddressEntry(numbered(i))) << i;
    // Number 10 is the first task outside the batch, so nothing may have been cached for it yet.
    EXPECT_FALSE(m_engine->cachedAddressEntry(numbered(10)));
    EXPECT_FALSE(m_engine->isAddressPrefetchRunning()) << "four ready addresses lie ahead: no prefetch";

    // The first task, prepared for its transfer from the exchanged final address.
    const auto task = *m_engine->task(numbered(1));
    EXPECT_EQ(task.status, Status::running);
    // The request gave a size of 1 and the address says 4096. The size from the address replaces
    // the request's, and the segment and the partial file below are laid out from it.
    EXPECT_EQ(task.totalBytes, 4096) << "the address's size wins";
    // The third value is the last byte, counted inclusively, and the fourth is the bytes received.
    // 4096 bytes in one block are therefore 0 to 4095, with 0 done.
    EXPECT_EQ(task.segments, (QList<czk::DownloadSegment>{{0, 0, 4095, 0}})) << "one block for a small file";
    ASSERT_TRUE(task.expectedSHA1);
    EXPECT_EQ(task.expectedSHA1->size(), 40);
    EXPECT_EQ(*task.expectedSHA1, task.expectedSHA1->toUpper());
    // The partial file has its full length before any progress is recorded, so its size on disk
    // says nothing about how much has arrived. Progress is kept in the segments.
    EXPECT_EQ(QFileInfo(task.destinationPath + QStringLiteral(".part")).size(), 4096);
    const auto active = *m_engine->activeDownload(numbered(1));
    EXPECT_TRUE(active.url.path().startsWith(QStringLiteral("/file/")));
    EXPECT_EQ(active.cookies.count(QStringLiteral("dl_auth")), 1u);
    EXPECT_TRUE(active.expiresAt);
    // The cached entry has been replaced as well: it now holds the final address and no longer the
    // intermediate link, so a later look-up need not exchange the link again.
    EXPECT_FALSE(m_engine->cachedAddressEntry(numbered(1))->info.isIntermediate);
    EXPECT_EQ(m_engine->perLinkLimit(numbered(1)), 2);
    EXPECT_EQ(m_engine->currentUserBudget(), 8);
    EXPECT_TRUE(m_engine->pendingAddressIds().isEmpty());
}

TEST_F(DownloadEngineTest, AShrunkServiceBatchPrefetchesTheNextOnesEarly)
{
    platform::LogCapture log;
    // The service's limit overrides the engine's own sum: four codes a batch where the previous
    // test, with the same settings, asked for nine.
    m_service->pinBatchSize(4);
    EXPECT_EQ(m_engine->effectiveBatchSize(), 4);
    QList<DownloadRequest> requests;
    for (int i = 1; i <= 8; ++i)
        requests << request(numbered(i), path(QStringLiteral("dl")), 1);
    m_engine->addRequests(requests, std::nullopt, std::nullopt, true);
    // Both conditions are needed. Task 8 in the cache shows that the second batch has answered,
    // and no batch in flight shows that the number of requests can be counted.
    ASSERT_TRUE(waitUntil([&] { return m_engine->cachedAddressEntry(numbered(8)) && !m_engine->hasAddressBatchInFlight(); }));
    // The first batch brings addresses 1 to 4 and the three starting tasks take three of them. One
    // is left ready, which is below the threshold of 3, so 5 to 8 are fetched before a task asks
    // for them.
    EXPECT_TRUE(log.messages(category()).contains(QStringLiteral("下载地址缓存低水位 ready=1 threshold=3，预取下一批")));
    const auto sent = addressRequests();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(askedPickCodes(sentJson(sent[1])),
              (QStringList{numbered(5), numbered(6), numbered(7), numbered(8)}));

    // Batch sizes of one leave nothing to prefetch.
    m_service->pinBatchSize(std::nullopt);
    // With the pin lifted, one concurrent task gives a batch of 3. The pin of 1 that follows then
    // lowers it to 1, so the service's limit holds at this concurrency too.
    m_engine->setMaxConcurrent(1);
    EXPECT_EQ(m_engine->effectiveBatchSize(), 3);
    m_service->pinBatchSize(1);
    EXPECT_EQ(m_engine->effectiveBatchSize(), 1);
}

TEST_F(DownloadEngineTest, AnAnswerWithoutThePickCodeFailsThatTaskAlone)
{
    m_engine->addRequests({request(QStringLiteral("alias-x"), path(QStringLiteral("dl"))),
                           request(QStringLiteral("nostate-y"), path(QStringLiteral("dl")))},
                          std::nullopt, std::nullopt, true);
    // Both outcomes are awaited together: the batch as such succeeds, so the second task must get
    // its address although the first finds none under its pick code.
    ASSERT_TRUE(waitUntil([&] { return status(QStringLiteral("alias-x")) == Status::failed
                                       && m_engine->activeDownload(QStringLiteral("nostate-y")); }));
    EXPECT_EQ(czk::UserText::worded(m_engine->task(QStringLiteral("alias-x"))->errorMessage), QStringLiteral("获取下载地址失败"));
    // One request for both tasks. An answer that lacks the code counts as a lasting failure, so
    // the task fails on attempt 1 and no second batch is built for it.
    EXPECT_EQ(addressRequests().size(), 1u) << "not retried";
    const auto records = failureRecords();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]["id"], "alias-x");
    EXPECT_EQ(records[0]["phase"], "address");
    EXPECT_EQ(records[0]["code"], 70004);
    EXPECT_EQ(records[0]["cat"], "server");
    EXPECT_EQ(records[0]["attempt"], 1);
    // Both tasks were running when the failure was recorded, and the failing one is counted as
    // well.
    EXPECT_EQ(records[0]["conc"], 2);
}

TEST_F(DownloadEngineTest, CachedAddressesAgeOutByKindAndExpiry)
{
    platform::LogCapture log;
    // Puts an entry straight into the cache, stamped with the test clock's present time. All five
    // entries therefore have the same age, and they differ in their kind and in the expiry in
    // their address.
    const auto cache = [&](const QString &id, const QString &url, bool intermediate) {
        DownloadInfo info;
        info.url = QUrl(url);
        info.isIntermediate = intermediate;
        DownloadEngineProbe::cacheAddress(*m_engine, id, info, m_time->now());
    };
    const qint64 nowSeconds = m_time->now().toSecsSinceEpoch();
    cache(QStringLiteral("final"), QStringLiteral("https://cdn.zarncdn.example/file/a"), false);
    // The "t" parameter is read as the expiry in seconds. An address needs more than 300 seconds
    // left to be handed out: 300 is refused and 301 accepted.
    cache(QStringLiteral("soon"), QStringLiteral("https://cdn.zarncdn.example/file/b?t=%1").arg(nowSeconds + 300), false);
    cache(QStringLiteral("later"), QStringLiteral("https://cdn.zarncdn.example/file/c?t=%1").arg(nowSeconds + 301), false);
    cache(QStringLiteral("link1"), QStringLiteral("https://cdn.zarncdn.example/link/1"), true);
    cache(QStringLiteral("link2"), QStringLiteral("https://cdn.zarncdn.example/link/2"), true);
    EXPECT_TRUE(DownloadEngineProbe::addresses(*m_engine).cachedAddress(QStringLiteral("later")));
    EXPECT_FALSE(DownloadEngineProbe::addresses(*m_engine).cachedAddress(QStringLiteral("soon")));
    // The look-up just above has a side effect: it removes the entry it refuses. Without that
    // earlier call this check would not show that stale entries are dropped.
    EXPECT_FALSE(m_engine->cachedAddressEntry(QStringLiteral("soon"))) << "a stale entry is dropped";

    // An intermediate link is good up to and including 600 seconds. One second more, at 601, it is
    // refused.
    advance(600);
    EXPECT_TRUE(DownloadEngineProbe::addresses(*m_engine).cachedAddress(QStringLiteral("link1")));
    advance(1);
    EXPECT_FALSE(DownloadEngineProbe::addresses(*m_engine).cachedAddress(QStringLiteral("link1")));
    // A link that ages out unused tells the engine that it fetched too far ahead, so the lookahead
    // falls to one round and the batch to 3. The second expired link changes nothing further, and
    // the message is logged once.
    EXPECT_EQ(m_engine->addressLookaheadRounds(), 1);
    EXPECT_EQ(m_engine->effectiveBatchSize(), 3);
    EXPECT_FALSE(DownloadEngineProbe::addresses(*m_engine).cachedAddress(QStringLiteral("link2")));
    EXPECT_EQ(m_engine->addressLookaheadRounds(), 1);
    EXPECT_EQ(log.messages(category()).count(QStringLiteral("预取地址未及使用即过期，前瞻轮数降到 1")), 1);

    // 600 + 1 + 1199 makes 1800 seconds since the entry was stored, the last moment at which a
    // final address without an expiry of its own is handed out. Half a second later it is refused,
    // so ages are not rounded to whole seconds.
    advance(1199);
    EXPECT_TRUE(DownloadEngineProbe::addresses(*m_engine).cachedAddress(QStringLiteral("final"))) << "1,800 s old";
    advance(0.5);
    EXPECT_FALSE(DownloadEngineProbe::addresses(*m_engine).cachedAddress(QStringLiteral("final"))) << "1,800.5 s old";
}

TEST_F(DownloadEngineTest, TransientAddressFailuresAreRetriedAfterAGrowingPause)
{
    platform::LogCapture log;
    ScriptedResolver resolver;
    const auto busy = czk::APIError::http(503);
    // Two errors and then an answer: the third attempt is the last one allowed, so this succeeds
    // at the very end of the allowance.
    m_engine->addResolvedFile(resolver.make({busy, busy}, finalAddress(QStringLiteral("f"), 10, QStringLiteral("c=4&uc=12"))),
                              QStringLiteral("r"), QStringLiteral("f"), 10, path(QStringLiteral("dl")));
    settle();
    EXPECT_EQ(*resolver.calls, 1);
    EXPECT_TRUE(log.messages(category()).contains(QStringLiteral("取下载地址瞬时失败(第1次/共3次)，退避后重试：") + busy.userMessage()));
    // The checks bracket the first pause between 0.75 and 0.8 seconds, and the second between 1.5
    // and 1.6. Changing the base or the growth of the pause means moving these steps, and also the
    // 0.8 and 1.6 second steps of the tests below.
    advance(0.75);
    EXPECT_EQ(*resolver.calls, 1);
    advance(0.05);
    EXPECT_EQ(*resolver.calls, 2);
    advance(1.5);
    EXPECT_EQ(*resolver.calls, 2);
    advance(0.1);
    EXPECT_EQ(*resolver.calls, 3);
    ASSERT_TRUE(m_engine->activeDownload(QStringLiteral("r")));
    // One entry for each failed attempt. The successful third attempt adds nothing, and the trace
    // stays readable after the task has gone on to its transfer.
    EXPECT_EQ(m_engine->retryTrace(QStringLiteral("r")), (QStringList{QStringLiteral("http:503"), QStringLiteral("http:503")}));
    // Both limits come from the address's own parameters: "c=4" gives four connections for this
    // link and "uc=12" a budget of twelve for the user.
    EXPECT_EQ(m_engine->perLinkLimit(QStringLiteral("r")), 4);
    EXPECT_EQ(m_engine->currentUserBudget(), 12);
}

TEST_F(DownloadEngineTest, AddressFailuresEndByTheirKind)
{
    const QString folder = path(QStringLiteral("dl"));
    ScriptedResolver limited;
    const auto tooMany = czk::APIError::http(429);
    // Three failures use up all three attempts. The fourth call, which would return an empty
    // answer, is not reached.
    m_engine->addResolvedFile(limited.make({tooMany, tooMany, tooMany}, {}), QStringLiteral("limited"), QStringLiteral("l"),
                              10, folder);
    ScriptedResolver signedOut;
    m_engine->addResolvedFile(signedOut.make({czk::APIError::notLoggedIn()}, {}), QStringLiteral("signedOut"),
                              QStringLiteral("s"), 10, folder);
    ScriptedResolver expired;
    // This server error is retried like a transient one: the first call throws it, and the second,
    // after the 0.8 second pause, gets the address.
    m_engine->addResolvedFile(expired.make({czk::APIError::server(990002, QStringLiteral("链接已失效"))},
                                           finalAddress(QStringLiteral("e"), 10)),
                              QStringLiteral("expired"), QStringLiteral("e"), 10, folder);
    settle();
    EXPECT_EQ(status(QStringLiteral("signedOut")), Status::failed) << "not retried";
    EXPECT_EQ(*signedOut.calls, 1);
    advance(0.8);
    EXPECT_TRUE(m_engine->activeDownload(QStringLiteral("expired")));
    // The second pause for "limited" ends here, 2.4 seconds after its first failure, and the third
    // error ends the task. The error shown to the user is that of the last attempt.
    advance(1.6);
    EXPECT_EQ(status(QStringLiteral("limited")), Status::failed);
    EXPECT_EQ(m_engine->task(QStringLiteral("limited"))->errorMessage, tooMany.userText());

    const auto records = failureRecords();
    // Two records for three tasks, since "expired" recovered. The order is that of the failures:
    // "signedOut" failed at once and "limited" after its retries.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0]["id"], "signedOut");
    EXPECT_FALSE(records[0].contains("trace"));
    EXPECT_EQ(records[1]["id"], "limited");
    EXPECT_EQ(records[1]["attempt"], 3);
    EXPECT_EQ(records[1]["code"], 429);
    // The trace lists the attempts that were followed by a retry, hence two entries for three
    // attempts. The last failure is given by the record's own code. A task that fails at its first
    // attempt has no trace at all.
    EXPECT_EQ(records[1]["trace"], nlohmann::json::array({"ratelimit:http:429", "ratelimit:http:429"}));
    EXPECT_EQ(records[1]["retryCount"], 2);

    // A task paused during the pause makes no further attempt and does not fail.
    ScriptedResolver paused;
    m_engine->addResolvedFile(paused.make({czk::APIError::http(502)}, {}), QStringLiteral("paused"), QStringLiteral("p"), 10,
                              folder);
    settle();
    m_engine->pause(QStringLiteral("paused"));
    advance(0.8);
    EXPECT_EQ(*paused.calls, 1);
    EXPECT_EQ(status(QStringLiteral("paused")), Status::paused);
    EXPECT_EQ(failureRecords().size(), 2u);
}

TEST_F(DownloadEngineTest, FreeSpaceEqualToTheNeedPassesAndOneByteLessFails)
{
    auto values = defaults();
    // Shared with the callback, so that the test can change the free space after the engine has
    // been built with it.
    auto free = std::make_shared<qint64>(1000);
    values.availableDiskCapacity = [free](const QString &) { return std::optional<qint64>(*free); };
    m_engine = makeEngine(path(QStringLiteral("store")), values);
    const QString folder = path(QStringLiteral("dl"));
    m_engine->setMaxConcurrent(1);

    *free = 999;
    m_engine->addRequests({request(QStringLiteral("big"), folder, 1000), request(QStringLiteral("small"), folder, 999)},
                          std::nullopt, std::nullopt, true);
    // Read without waiting: the first space check runs inside addRequests(). "big" needs 1000 of
    // 999 bytes and fails there, which gives the single slot to "small", whose need of 999 is met
    // exactly.
    EXPECT_EQ(status(QStringLiteral("big")), Status::failed);
    EXPECT_EQ(czk::UserText::worded(m_engine->task(QStringLiteral("big"))->errorMessage), QStringLiteral("磁盘空间不足"));
    EXPECT_EQ(status(QStringLiteral("small")), Status::running) << "the next task starts in the same pass";
    const auto records = failureRecords();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]["phase"], "preflight");
    EXPECT_EQ(records[0]["cat"], "disk");
    EXPECT_FALSE(records[0].contains("elapsedMs")) << "it never started";

    // "small" holds the single slot, and its 999 outstanding bytes would count against the same
    // free space. With it gone, 1000 bytes free meet the need of 1000.
    m_engine->remove(QStringLiteral("small"));
    *free = 1000;
    m_engine->resume(QStringLiteral("big"));
    EXPECT_EQ(status(QStringLiteral("big")), Status::running);
    // Passing the space check leads on to the address: the task is now waiting for one.
    EXPECT_TRUE(m_engine->pendingAddressIds().contains(QStringLiteral("big")));
}

TEST_F(DownloadEngineTest, RunningTasksOnTheSameVolumeCountAgainstTheFreeSpace)
{
    // The test needs two volumes, or the tasks could not be told apart by where they write. Where
    // /dev/shm is missing, not writable or on the same volume as the test folder, it is skipped.
    if (!QFileInfo(QStringLiteral("/dev/shm")).isWritable() || DownloadCommon::volumeOf(QStringLiteral("/dev/shm/x"))
        == DownloadCommon::volumeOf(path(QStringLiteral("x"))))
        GTEST_SKIP() << "no second volume";
    QTemporaryDir shm(QStringLiteral("/dev/shm/quorvel-XXXXXX"));
    ASSERT_TRUE(shm.isValid());
    auto values = defaults();
    auto free = std::make_shared<qint64>(1'000'000);
    values.availableDiskCapacity = [free](const QString &) { return std::optional<qint64>(*free); };
    seedStore(path(QStringLiteral("seeded")),
              {storedTask(QStringLiteral("here"), Status::paused, path(QStringLiteral("dl/new/here")), 1000, 400),
               storedTask(QStringLiteral("there"), Status::paused, shm.filePath(QStringLiteral("there")), 5000, 0)});
    m_engine = makeEngine(path(QStringLiteral("seeded")), values);
    // The tasks already exist in the store, so this gives them a source under their known ids.
    // Their stored sizes and paths stay in force despite the 0 and the empty folder passed here,
    // as the byte counts below show.
    m_engine->addResolvedFile(pendingResolver(), QStringLiteral("here"), QStringLiteral("here"), 0, QString());
    m_engine->addResolvedFile(pendingResolver(), QStringLiteral("there"), QStringLiteral("there"), 0, QString());
    m_engine->resume(QStringList{QStringLiteral("here"), QStringLiteral("there")});
    EXPECT_EQ(m_engine->runningTotal(), 2);
    // 1000 bytes less the 400 received leaves 600. The 5000 of "there" lie on the other volume and
    // are left out.
    EXPECT_EQ(m_engine->outstandingBytes(path(QStringLiteral("dl/other")), std::nullopt), 600);
    // A task can be excluded by its id, so that its own remaining bytes are not counted twice when
    // its need is checked.
    EXPECT_EQ(m_engine->outstandingBytes(path(QStringLiteral("dl/other")), QStringLiteral("here")), 0);
    // The folder "a" does not exist in the new temporary directory. The volume is still found,
    // which matters because a check can come before the destination folder is made.
    EXPECT_EQ(m_engine->outstandingBytes(shm.filePath(QStringLiteral("a/b")), std::nullopt), 5000);

    *free = 1599;
    // The need is 1000 for the new file plus 600 still to come for "here". 1599 free bytes are one
    // too few and 1600 are enough, until the margin of 1 raises the need to 1601. A size of 0
    // means unknown and passes whatever is free.
    EXPECT_TRUE(m_engine->lacksDiskSpace(QStringLiteral("new"), 1000, path(QStringLiteral("dl/new"))));
    *free = 1600;
    EXPECT_FALSE(m_engine->lacksDiskSpace(QStringLiteral("new"), 1000, path(QStringLiteral("dl/new"))));
    m_engine->setDiskSpaceSafetyMargin(1);
    EXPECT_TRUE(m_engine->lacksDiskSpace(QStringLiteral("new"), 1000, path(QStringLiteral("dl/new"))));
    EXPECT_FALSE(m_engine->lacksDiskSpace(QStringLiteral("new"), 0, path(QStringLiteral("dl/new"))));
}

TEST_F(DownloadEngineTest, TheSizeTheAddressReportsIsCheckedAgainAfterTheAddress)
{
    auto values = defaults();
    // One byte less than the 5000 that the address will report, while the task is added with size
    // 0.
    values.availableDiskCapacity = [](const QString &) { return std::optional<qint64>(4999); };
    m_engine = makeEngine(path(QStringLiteral("store")), values);
    m_engine->addResolvedFile(answering(finalAddress(QStringLiteral("v"), 5000)), QStringLiteral("v"), QStringLiteral("v"), 0,
                              path(QStringLiteral("dl")));
    EXPECT_EQ(status(QStringLiteral("v")), Status::running) << "an unknown size passes the first check";
    settle();
    EXPECT_EQ(status(QStringLiteral("v")), Status::failed);
    EXPECT_EQ(czk::UserText::worded(m_engine->task(QStringLiteral("v"))->errorMessage), QStringLiteral("磁盘空间不足"));
    EXPECT_TRUE(m_engine->activeDownload(QStringLiteral("v"))) << "the address stays recorded";
    // The second check comes before the partial file is made, so a download that cannot fit leaves
    // nothing on the disk.
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("dl/v.part"))));
}

TEST_F(DownloadEngineTest, PreparationResolvesNamesChecksumsAndLostPartialFiles)
{
    const QString folder = path(QStringLiteral("dl"));
    auto named = storedTask(QStringLiteral("named"), Status::paused, folder + QStringLiteral("/provisional"), 0);
    named.needsNameResolution = true;
    named.relativePath = QStringLiteral("docs/sub/provisional");
    auto lost = storedTask(QStringLiteral("lost"), Status::paused, folder + QStringLiteral("/lost.bin"), 100, 50);
    // Half of the 100 bytes are recorded as received, but no partial file is put on the disk for
    // them. The stored progress thus refers to bytes that do not exist.
    lost.segments = QList<czk::DownloadSegment>{{0, 0, 99, 50}};
    seedStore(path(QStringLiteral("seeded")), {named, lost});
    m_engine = makeEngine(path(QStringLiteral("seeded")));
    holdTransfers();

    auto renamed = finalAddress(QStringLiteral("../evil.txt"), 0);
    renamed.expectedSHA1 = QStringLiteral(" da39a3ee5e6b4b0d3255bfef95601890afd80709\n");
    m_engine->addResolvedFile(answering(renamed), QStringLiteral("named"), QStringLiteral("x"), 0, folder);
    m_engine->addResolvedFile(answering(finalAddress(QStringLiteral("lost.bin"), 100)), QStringLiteral("lost"),
                              QStringLiteral("x"), 0, folder);
    m_engine->resume(QStringList{QStringLiteral("named"), QStringLiteral("lost")});
    ASSERT_TRUE(waitUntil([&] {
        return m_engine->task(QStringLiteral("named"))->segments && m_engine->task(QStringLiteral("lost"))->segments;
    }));

    const auto task = *m_engine->task(QStringLiteral("named"));
    EXPECT_EQ(task.fileName, QStringLiteral("../evil.txt"));
    // The separator in the received name becomes an underscore, so the name stands for one file
    // directly in the folder. fileName keeps the name as it was received.
    EXPECT_EQ(task.destinationPath, folder + QStringLiteral("/.._evil.txt"));
    EXPECT_EQ(task.relativePath, QStringLiteral("docs/sub/../evil.txt"));
    EXPECT_FALSE(task.needsNameResolution);
    // The checksum arrived in lower case with a space before it and a line break after it. It is
    // trimmed and put in upper case, the form in which the first test expects it too.
    EXPECT_EQ(task.expectedSHA1, QStringLiteral("DA39A3EE5E6B4B0D3255BFEF95601890AFD80709"));
    EXPECT_EQ(task.segments, (QList<czk::DownloadSegment>{{0, 0, -1, 0}})) << "an unknown size runs open-ended";
    EXPECT_EQ(task.totalBytes, 0);
    EXPECT_EQ(task.partialPath, task.destinationPath + QStringLiteral(".part")) << "made beside the final name";
    EXPECT_EQ(QFileInfo(*task.partialPath).size(), 0) << "nothing preallocated without a size";
    // QDir::Hidden is needed because the first name begins with a dot and would otherwise be left
    // out on Unix. The full listing also shows that nothing was made under the provisional name.
    EXPECT_EQ(QDir(folder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
              (QStringList{QStringLiteral(".._evil.txt.part"), QStringLiteral("lost.bin.part")}));

    const auto restarted = *m_engine->task(QStringLiteral("lost"));
    EXPECT_EQ(restarted.segments, (QList<czk::DownloadSegment>{{0, 0, 99, 0}}))
        << "the progress of a vanished partial file is dropped";
    EXPECT_EQ(restarted.receivedBytes, 0);
    EXPECT_EQ(QFileInfo(folder + QStringLiteral("/lost.bin.part")).size(), 100);
}

// Two downloads named as they start (web downloads, a folder's files) whose addresses give them
// one name in one folder each take a partial file of their own, past a file of that series that
// another program left there, which stays as it was.
TEST_F(DownloadEngineTest, TasksNamedAsTheyStartTakePartialFilesOfTheirOwn)
{
    const QString folder = path(QStringLiteral("dl"));
    QDir().mkpath(folder);
    const QString foreign = folder + QStringLiteral("/same.txt.1.part");
    {
        // The block closes the file before the engine starts, so its content is on disk when the
        // engine looks for a free name.
        QFile f(foreign);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("another program's");
    }
    QList<DownloadTaskState> stored;
    for (const char *id : {"w1", "w2"}) {
        auto task = storedTask(QString::fromLatin1(id), Status::paused, folder + u'/' + QString::fromLatin1(id), 0);
        task.needsNameResolution = true;
        stored << task;
    }
    seedStore(path(QStringLiteral("seeded")), stored);
    m_engine = makeEngine(path(QStringLiteral("seeded")));
    holdTransfers();
    for (const char *id : {"w1", "w2"})
        m_engine->addResolvedFile(answering(finalAddress(QStringLiteral("same.txt"), 100)), QString::fromLatin1(id),
                                  QStringLiteral("x"), 0, folder);
    m_engine->resume(QStringList{QStringLiteral("w1"), QStringLiteral("w2")});
    ASSERT_TRUE(waitUntil([&] { return m_engine->task(QStringLiteral("w1"))->segments && m_engine->task(QStringLiteral("w2"))->segments; }));
    QSet<QString> partials;
    for (const char *id : {"w1", "w2"}) {
        const auto task = *m_engine->task(QString::fromLatin1(id));
        // Both tasks keep the same destination. At this stage they are kept apart by their partial
        // files alone.
        EXPECT_EQ(task.destinationPath, folder + QStringLiteral("/same.txt"));
        EXPECT_EQ(QFileInfo(task.partialFilePath()).size(), 100);
        partials.insert(task.partialFilePath());
    }
    // The series runs same.txt.part, same.txt.1.part, same.txt.2.part. The first task to be
    // prepared takes the plain name, and the other finds ".1" occupied and moves on to ".2".
    // Compared as a set, since which task comes first does not matter.
    EXPECT_EQ(partials, (QSet<QString>{folder + QStringLiteral("/same.txt.part"), folder + QStringLiteral("/same.txt.2.part")}));
    QFile f(foreign);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "another program's");
}

TEST_F(DownloadEngineTest, AnAddressThatArrivesForAPausedTaskIsNotUsed)
{
    m_engine->addResolvedFile(answering(finalAddress(QStringLiteral("p"), 10, QStringLiteral("uc=64"))), QStringLiteral("p"),
                              QStringLiteral("p"), 10, path(QStringLiteral("dl")));
    // Paused before settle() lets the answer through, so the address arrives for a task that is no
    // longer running. It is dropped without a failure record, and resuming leads to an address
    // again.
    m_engine->pause(QStringLiteral("p"));
    settle();
    EXPECT_EQ(status(QStringLiteral("p")), Status::paused);
    EXPECT_FALSE(m_engine->activeDownload(QStringLiteral("p")));
    EXPECT_TRUE(failureRecords().empty());

    m_engine->resume(QStringLiteral("p"));
    settle();
    EXPECT_TRUE(m_engine->activeDownload(QStringLiteral("p")));
    // The address asks for "uc=64" and the budget is 16, so the engine caps the value it is given.
    EXPECT_EQ(m_engine->currentUserBudget(), 16);
}

TEST_F(DownloadEngineTest, ASubtitleTrackIsAddressedThroughItsOwnSource)
{
    czk::SubtitleTrack track;
    track.sid = QStringLiteral("101");
    track.title = QStringLiteral("简体中文");
    track.type = QStringLiteral("srt");
    track.url = QUrl(QStringLiteral("https://cdn.zarncdn.example/subtitle/pcvideo/101.srt"));
    // The answer's length replaces the open end of the plan once it comes: held back, so that
    // the plan is seen as the transfer starts with it.
    quorvel::test::ScriptedAnswer held;
    held.path = track.url->path();
    held.hold = std::chrono::milliseconds(3000);
    service().script(held);
    const auto id = m_engine->addSubtitleDownload(track, QString(), path(QStringLiteral("subs")));
    ASSERT_TRUE(id);
    std::optional<QList<czk::DownloadSegment>> planned;
    ASSERT_TRUE(waitUntil([&] {
        if (m_engine->activeDownload(*id))
            planned = m_engine->task(*id)->segments;
        // The plan is caught while polling and kept, because reading it after the wait could
        // already show the end filled in from the answer.
        return planned.has_value();
    }));
    EXPECT_EQ(m_engine->activeDownload(*id)->url, *track.url);
    EXPECT_EQ(planned, (QList<czk::DownloadSegment>{{0, 0, -1, 0}}));
    EXPECT_TRUE(addressRequests().empty()) << "never part of a batch";
}

TEST_F(DownloadEngineTest, AFailedBatchFailsEveryWaiterAndTheRetryBuildsANewOne)
{
    platform::LogCapture log;
    quorvel::test::ScriptedAnswer broken;
    broken.method = "POST";
    broken.path = QStringLiteral("/files/download");
    broken.status = 500;
    service().script(broken);
    m_engine->addRequests({request(numbered(1), path(QStringLiteral("dl"))), request(numbered(2), path(QStringLiteral("dl"))),
                           request(numbered(3), path(QStringLiteral("dl")))},
                          std::nullopt, std::nullopt, true);
    // One message for each of the three waiters, although a single request failed: the batch
    // passes its error on, and every task counts its own attempt.
    ASSERT_TRUE(waitUntil([&] { return log.messages(category()).filter(QStringLiteral("退避后重试")).size() == 3; }));
    const QString unavailable = czk::APIError::http(500).userMessage();
    EXPECT_TRUE(log.messages(category()).contains(QStringLiteral("批量取址失败：3 个，耗时 0.00s，") + unavailable));
    // The failed batch must be cleared before the pauses end, or the retries would join it instead
    // of building a new one.
    EXPECT_FALSE(m_engine->hasAddressBatchInFlight());
    advance(0.8);
    // Each task starts with its address from the new batch; a scripted file is so small that
    // one may have finished before the last starts.
    ASSERT_TRUE(waitUntil([&] {
        for (int i : {1, 2, 3}) {
            if (!m_engine->activeDownload(numbered(i)) && status(numbered(i)) != Status::completed)
                return false;
        }
        return true;
    }));
    // One failed batch and one new one: the three retries fall due together and share a request
    // again.
    EXPECT_EQ(addressRequests().size(), 2u);
    EXPECT_EQ(m_engine->retryTrace(numbered(2)), QStringList{QStringLiteral("http:500")});
}

TEST_F(DownloadEngineTest, AFailedPrefetchPausesThePrefetcher)
{
    platform::LogCapture log;
    m_engine->setMaxConcurrent(1);
    // This task has its own source and takes the single slot. The two requests after it must wait,
    // so the batch that goes out is a prefetch and not one that a starting task asked for.
    m_engine->addResolvedFile(answering(finalAddress(QStringLiteral("a"), 10)), QStringLiteral("a"), QStringLiteral("a"), 10,
                              path(QStringLiteral("dl")));
    m_engine->addRequests({request(numbered(1), path(QStringLiteral("dl"))), request(numbered(2), path(QStringLiteral("dl")))},
                          std::nullopt, std::nullopt, true);
    quorvel::test::ScriptedAnswer broken;
    broken.method = "POST";
    broken.path = QStringLiteral("/files/download");
    broken.status = 500;
    service().script(broken);
    ASSERT_TRUE(waitUntil([&] { return log.contains(QStringLiteral("下一批下载地址预取失败，转为任务启动时按需取址")); }));
    EXPECT_TRUE(log.messages(category()).contains(QStringLiteral("下载地址缓存低水位 ready=0 threshold=1，预取下一批")));
    EXPECT_FALSE(m_engine->isAddressPrefetchRunning());
    DownloadEngineProbe::addresses(*m_engine).prefetchAddressesIfNeeded();
    // The cache is still empty, so the need has not gone away. The same call starts a batch once
    // 0.8 seconds have passed, which shows that the pause alone held it back.
    EXPECT_FALSE(m_engine->hasAddressBatchInFlight()) << "paused after the failure";
    advance(0.8);
    DownloadEngineProbe::addresses(*m_engine).prefetchAddressesIfNeeded();
    EXPECT_TRUE(m_engine->hasAddressBatchInFlight());
    ASSERT_TRUE(waitUntil([&] { return m_engine->cachedAddressEntry(numbered(2)).has_value(); }));
    EXPECT_EQ(addressRequests().size(), 2u);
}

TEST_F(DownloadEngineTest, ASlowBatchStillCachesWhatItGotAndAStoreSwitchCancelsIt)
{
    platform::LogCapture log;
    const QString slow = QStringLiteral("slow600-a");
    m_engine->addRequests({request(slow, path(QStringLiteral("dl"))), request(numbered(1), path(QStringLiteral("dl")))},
                          std::nullopt, std::nullopt, true);
    ASSERT_TRUE(waitUntil([&] { return m_engine->hasAddressBatchInFlight(); }));
    // Both tasks that wanted the batch are gone from it, one paused and one removed, yet it runs
    // to its end. The paused task finds its address in the cache but is not started by it.
    m_engine->pause(slow);
    m_engine->remove(numbered(1));
    ASSERT_TRUE(waitUntil([&] { return !m_engine->hasAddressBatchInFlight(); }));
    EXPECT_TRUE(m_engine->cachedAddressEntry(slow)) << "a batch caches its answer whatever happened meanwhile";
    EXPECT_FALSE(m_engine->activeDownload(slow));
    EXPECT_EQ(status(slow), Status::paused);

    const QString slower = QStringLiteral("slow5000-b");
    m_engine->addRequests({request(slower, path(QStringLiteral("dl")))}, std::nullopt, std::nullopt, true);
    ASSERT_TRUE(waitUntil([&] { return m_engine->hasAddressBatchInFlight(); }));
    m_engine->switchStore(path(QStringLiteral("other")));
    EXPECT_FALSE(m_engine->hasAddressBatchInFlight());
    // The cancelled batch reports its end a little later, so the checks wait for that message.
    // Looked at earlier, an empty cache would prove nothing. The cancellation leaves no failure
    // record, and the new store has no tasks.
    ASSERT_TRUE(waitUntil([&] { return log.contains(QStringLiteral("批量取址失败：1 个")); }));
    EXPECT_TRUE(m_engine->taskList().isEmpty());
    EXPECT_TRUE(failureRecords().empty());
    EXPECT_FALSE(m_engine->cachedAddressEntry(slower)) << "a cancelled batch caches nothing";
}
