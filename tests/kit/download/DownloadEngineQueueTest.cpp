// The download engine's queue: scheduling, adding, folder groups, pause and resume, network
// recovery, removal, the store switch, the debounced save and termination.
#include "tests/kit/download/DownloadEngineFixture.h"

#include "tests/kit/transfer/FailureLanguage.h"
#include "platform/net/UrlError.h"

using namespace enginetest;

namespace {

// The result serves as pick code and as task id at once, since the engine names a task added by
// pick code after that code. Building both sides of a comparison through this helper keeps them
// equal, so pc("A") gives "nostate-A" in a request and in the lookup that follows.
QString pc(const char *name)
{
    return QStringLiteral("nostate-") + QString::fromLatin1(name);
}

// Order is kept as given, and QStringList compares element by element, so a check against idsIn
// tests the position of the tasks in the list as well as their status.
QStringList pcs(std::initializer_list<const char *> names)
{
    QStringList list;
    for (const char *name : names)
        list << pc(name);
    return list;
}

} // namespace

// The limit is left at the engine's default here, which the split of five tasks into three running
// and two waiting shows to be three. Freeing slots one at a time then reveals which waiting task
// is picked next, first in the live engine and then in one that has reloaded the same store.
TEST_F(DownloadEngineTest, ThreeRunAtOnceInTheOrderTheTasksWereAdded)
{
    const QString folder = path(QStringLiteral("dl"));
    QList<DownloadRequest> requests;
    for (const char *name : {"A", "B", "C", "D", "E"})
        requests << request(pc(name), folder);
    m_engine->addRequests(requests, std::nullopt, std::nullopt, true);

    const auto &tasks = m_engine->taskList();
    ASSERT_EQ(tasks.size(), 5);
    for (qsizetype i = 0; i < tasks.size(); ++i) {
        EXPECT_EQ(tasks[i].id, requests[i].pickCode);
        // Tasks of one call are stamped a microsecond apart, so the fifth lies 4e-6 s after the
        // first. The tolerance is a tenth of that step, which is tight enough that two tasks
        // sharing a stamp, or a skipped step, would fail.
        EXPECT_NEAR(tasks[i].addedAt.secondsSince(tasks[0].addedAt), double(i) * 1e-6, 1e-7);
    }
    EXPECT_EQ(idsIn(Status::running), pcs({"A", "B", "C"}));
    EXPECT_EQ(idsIn(Status::waiting), pcs({"D", "E"}));
    EXPECT_EQ(m_engine->runningTotal(), 3);
    EXPECT_EQ(m_engine->waitingTotal(), 2);

    // Pausing a running task frees its slot within the same call, and D takes it because it was
    // added before E. Removing C below does the same for E, which leaves nothing waiting.
    m_engine->pause(pc("B"));
    EXPECT_EQ(idsIn(Status::running), pcs({"A", "C", "D"}));
    m_engine->remove(pc("C"));
    EXPECT_EQ(idsIn(Status::running), pcs({"A", "D", "E"}));
    EXPECT_EQ(m_engine->waitingTotal(), 0);

    // The store keeps the microseconds: after a reload the tasks still start in request order.
    run(m_engine->prepareForTermination());
    // The new engine is built and reads the store before the assignment destroys the old one. The
    // termination awaited above must therefore have finished its write, or the reload could miss
    // the latest state.
    m_engine = makeEngine(path(QStringLiteral("store")));
    // With the default limit several tasks would start together and their order could not be seen.
    // One slot makes each start visible on its own.
    m_engine->setMaxConcurrent(1);
    // The ids are handed over newest first on purpose. A still starts first, followed by B and D
    // as the slot is freed, so the choice follows the stored time of adding and not the order of
    // the resume call. C is absent because it was removed before the reload.
    m_engine->resume(pcs({"E", "D", "B", "A"}));
    EXPECT_EQ(idsIn(Status::running), pcs({"A"}));
    m_engine->pause(pc("A"));
    EXPECT_EQ(idsIn(Status::running), pcs({"B"}));
    m_engine->pause(pc("B"));
    EXPECT_EQ(idsIn(Status::running), pcs({"D"}));
}

// A change of the limit takes effect inside the setter: raising it from 1 to 3 starts B and C with
// no clock step or event loop turn between the call and the check.
TEST_F(DownloadEngineTest, RaisingTheLimitStartsAtOnceAndLoweringStopsNothing)
{
    m_engine->setMaxConcurrent(1);
    const QString folder = path(QStringLiteral("dl"));
    m_engine->addRequests({request(pc("A"), folder), request(pc("B"), folder), request(pc("C"), folder)}, std::nullopt,
                          std::nullopt, true);
    EXPECT_EQ(idsIn(Status::running), pcs({"A"}));
    m_engine->setMaxConcurrent(3);
    EXPECT_EQ(idsIn(Status::running), pcs({"A", "B", "C"}));
    // Zero is a valid limit that means no new starts. The three running tasks go on, so the
    // running total may exceed the limit for a while, and D has to wait. Other tests use the same
    // setting to keep their tasks from starting.
    m_engine->setMaxConcurrent(0);
    EXPECT_EQ(m_engine->runningTotal(), 3);
    m_engine->addFile(pc("D"), QStringLiteral("d"), 1, folder);
    EXPECT_EQ(status(pc("D")), Status::waiting);
}

// The engine keeps a count of waiting tasks beside the list it starts them from. This test makes
// the two disagree, then checks that the engine finds the task again and that stale list entries
// do no harm.
TEST_F(DownloadEngineTest, ARepairedWaitingListStartsWhatTheCounterSaw)
{
    m_engine->setMaxConcurrent(0);
    m_engine->addFile(pc("A"), QStringLiteral("a"), 1, path(QStringLiteral("dl")));
    // The count still says one task waits while the list is now empty. Raising the limit has to
    // recover A from the tasks themselves; relying on the list alone would leave A waiting with a
    // slot free.
    DownloadEngineProbe::dropWaitingList(*m_engine);
    m_engine->setMaxConcurrent(1);
    EXPECT_EQ(status(pc("A")), Status::running);

    // An entry of a task paused meanwhile is dropped; with nothing waiting nothing is logged.
    platform::LogCapture log;
    m_engine->addFile(pc("B"), QStringLiteral("b"), 1, path(QStringLiteral("dl")));
    // The engine's log lines are compared word for word, so a change to their text or to the order
    // of their fields has to be made here too. A holds the single slot, hence one running, one
    // waiting and one queued entry.
    EXPECT_EQ(log.messages(category()), QStringList{QStringLiteral("pump: 未启动任何任务 waiting=1 running=1 queued=1")});
    m_engine->pause(pc("B"));
    log.clear();
    m_engine->pause(pc("A"));
    // Pausing A frees the slot, yet the log holds just the pause line. B was paused before, so the
    // waiting count is 0 and the line about starting nothing is not written.
    EXPECT_EQ(log.messages(category()), QStringList{QStringLiteral("pause: ids=1 changed=true waiting=0 running=0")});
    EXPECT_EQ(status(pc("B")), Status::paused);
    EXPECT_EQ(m_engine->runningTotal(), 0);
}

// Adding an id that is already present depends on the state of its task: unfinished ones stay as
// they are, while completed or failed ones are replaced if the call allows it. The last argument
// of addRequests decides that, and addFile behaves as if it were true.
TEST_F(DownloadEngineTest, AddingKeepsUnfinishedTasksAndReplacesFinishedOnes)
{
    const QString folder = path(QStringLiteral("dl"));
    const auto old = [&](const char *id, Status s) { return storedTask(pc(id), s, folder + u'/' + pc(id)); };
    seedStore(path(QStringLiteral("seeded")), {old("done", Status::completed), old("bad", Status::failed), old("held", Status::paused)});
    m_engine = makeEngine(path(QStringLiteral("seeded")));
    m_engine->setMaxConcurrent(0);
    // This is a copy taken before the calls, so the later comparison covers the whole task. The
    // add below offers another name and size, and neither may reach the paused task.
    const auto heldBefore = *m_engine->task(pc("held"));

    m_engine->addFile(pc("held"), QStringLiteral("other"), 5, folder);
    EXPECT_EQ(*m_engine->task(pc("held")), heldBefore);
    m_engine->addFile(pc("done"), QStringLiteral("again"), 7, folder);
    // A replaced task moves to the front of the list like a new one, and the list stays at three
    // because the old entry is gone.
    EXPECT_EQ(m_engine->taskList().first().id, pc("done"));
    EXPECT_EQ(status(pc("done")), Status::waiting);
    EXPECT_EQ(m_engine->taskList().size(), 3);

    // Without restarting finished tasks every present id is skipped; a repeated pick code of
    // one call is added once and uses no microsecond.
    m_engine->addRequests({request(pc("bad"), folder), request(pc("n1"), folder), request(pc("n1"), folder),
                           request(pc("n2"), folder)},
                          std::nullopt, std::nullopt, false);
    EXPECT_EQ(status(pc("bad")), Status::failed);
    // Three tasks were present, "bad" is skipped and the second "n1" is dropped, so two are added:
    // 3 + 2 = 5. The new ones stand at the front in the order of the requests.
    ASSERT_EQ(m_engine->taskList().size(), 5);
    EXPECT_EQ(m_engine->taskList()[0].id, pc("n1"));
    EXPECT_EQ(m_engine->taskList()[1].id, pc("n2"));
    // The repeated request sits between "n1" and "n2". If it had used up a time step, the gap
    // would be 2e-6 s and fall outside the tolerance.
    EXPECT_NEAR(m_engine->taskList()[1].addedAt.secondsSince(m_engine->taskList()[0].addedAt), 1e-6, 1e-7);

    m_engine->addRequests({request(pc("bad"), folder)}, std::nullopt, std::nullopt, true);
    EXPECT_EQ(m_engine->taskList().first().id, pc("bad"));
    EXPECT_EQ(status(pc("bad")), Status::waiting);
    EXPECT_EQ(m_engine->taskList().size(), 5);

    // Nothing for an empty list, and nothing when every request is skipped.
    int changes = 0;
    QObject::connect(m_engine.get(), &DownloadEngine::changed, [&] { ++changes; });
    m_engine->addRequests({}, std::nullopt, std::nullopt, true);
    m_engine->addRequests({request(pc("held"), folder)}, std::nullopt, std::nullopt, false);
    EXPECT_EQ(changes, 0);
}

// Names from the service become a single path component: separators turn into underscores, and a
// name of ".." as a whole turns into "_". The files made first are the ones a plain join would
// have hit, so their survival shows that no path was followed out of place.
TEST_F(DownloadEngineTest, ServiceNamesStayInsideTheirFolderAndFilesNoTaskHoldsStay)
{
    // Nothing may start here, because a started task would make a partial file of its own and blur
    // the checks on which files exist.
    m_engine->setMaxConcurrent(0);
    const QString folder = path(QStringLiteral("dl/inner"));
    QDir().mkpath(folder);
    const auto touch = [](const QString &file) {
        QFile f(file);
        f.open(QIODevice::WriteOnly);
        f.write("x");
    };
    // Files the names would reach if they were joined as paths.
    touch(path(QStringLiteral("dl/x.part")));
    touch(path(QStringLiteral("dl/inner/b.part")));
    touch(folder + QStringLiteral("/stale.bin.part"));

    m_engine->addFile(QStringLiteral("p1"), QStringLiteral("../x"), 1, folder);
    m_engine->addFile(QStringLiteral("p2"), QStringLiteral("/etc/x"), 1, folder);
    // The request is written out in full because the fixture's helper derives the file name from
    // the pick code, and this case needs a name that contains a separator.
    m_engine->addRequests({DownloadRequest{QStringLiteral("p3"), QStringLiteral("inner/b"), 1, path(QStringLiteral("dl")), {}, {}, false}},
                          std::nullopt, std::nullopt, true);
    m_engine->addFile(QStringLiteral("p4"), QStringLiteral(".."), 1, folder);
    m_engine->addFile(QStringLiteral("p5"), QStringLiteral("stale.bin"), 1, folder);

    // From "../x" the separator alone is replaced and the dots stay, giving ".._x". The leading
    // separator of "/etc/x" becomes an underscore too, giving "_etc_x" inside the folder and not
    // an absolute path.
    EXPECT_EQ(m_engine->task(QStringLiteral("p1"))->destinationPath, folder + QStringLiteral("/.._x"));
    EXPECT_EQ(m_engine->task(QStringLiteral("p2"))->destinationPath, folder + QStringLiteral("/_etc_x"));
    EXPECT_EQ(m_engine->task(QStringLiteral("p3"))->destinationPath, path(QStringLiteral("dl/inner_b")));
    EXPECT_EQ(m_engine->task(QStringLiteral("p4"))->destinationPath, folder + QStringLiteral("/_"));
    EXPECT_EQ(m_engine->task(QStringLiteral("p1"))->fileName, QStringLiteral("../x")) << "the name shown is kept";
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("dl/x.part"))));
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("dl/inner/b.part"))));
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/stale.bin.part")))
        << "a file at the new task's partial name is no task's: another program's, or an earlier download's";
    EXPECT_FALSE(m_engine->task(QStringLiteral("p5"))->partialPath) << "a new task makes its file when it starts";

    // A folder named ".." is created as "_" inside the destination.
    m_engine->addFolderPlaceholder(QStringLiteral("g"), QStringLiteral(".."), folder);
    // Sealing a group without files is the step that creates its folder, so the directory is
    // looked for after this call.
    m_engine->sealGroup(QStringLiteral("g"));
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/_")).isDir());
}

// However the tasks come (one by one, several in one call, replacing a failed one), adding one
// never touches a file another task holds, nor one that no task holds (another program's, or an
// earlier download's); only the replaced task's own file goes. A new task names no file until
// it makes one as it starts.
TEST_F(DownloadEngineTest, AddingTasksOfANameAndFolderTouchesNoFileButTheReplacedTasksOwn)
{
    const QString folder = path(QStringLiteral("dl"));
    QDir().mkpath(folder);
    // ASSERT_TRUE needs a function that returns void and leaves just this lambda when it fails.
    // The test would then go on and stop at a later check.
    const auto write = [](const QString &file, const QByteArray &bytes) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    // A missing file reads as empty bytes. Since the expected contents are not empty, the
    // comparisons below fail for a deleted file as they do for a changed one.
    const auto read = [](const QString &file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QString twin = folder + QStringLiteral("/twin.bin");
    // A paused task stored before each task kept its own file (its bytes at the plain name), a
    // failed one of another name and what an earlier download left.
    write(twin + QStringLiteral(".part"), "held bytes");
    write(folder + QStringLiteral("/other.bin.part"), "failed bytes");
    write(twin + QStringLiteral(".1.part"), "stale");
    // Neither record names a partial file, as in stores written before tasks did so. Both have
    // received bytes, 10 and 12, and that is what ties them to the plain ".part" name when they
    // are loaded.
    seedStore(path(QStringLiteral("seeded")),
              {storedTask(QStringLiteral("held"), Status::paused, twin, 100, 10),
               storedTask(QStringLiteral("failed"), Status::failed, folder + QStringLiteral("/other.bin"), 100, 12)});
    m_engine = makeEngine(path(QStringLiteral("seeded")));
    m_engine->setMaxConcurrent(0);

    m_engine->addFile(QStringLiteral("a"), QStringLiteral("twin.bin"), 100, folder);
    DownloadRequest b = request(QStringLiteral("b"), folder);
    b.fileName = QStringLiteral("twin.bin");
    DownloadRequest c = b;
    c.pickCode = QStringLiteral("c");
    // "b" and "c" share name, folder and call, and "a" came with the same name on its own just
    // before. Together they cover a clash with a stored task, with an earlier call and within one
    // call.
    m_engine->addRequests({b, c}, std::nullopt, std::nullopt, true);
    m_engine->addFile(QStringLiteral("failed"), QStringLiteral("other.bin"), 100, folder);

    const auto partial = [&](const char *id) { return m_engine->task(QString::fromLatin1(id))->partialFilePath(); };
    EXPECT_EQ(partial("held"), twin + QStringLiteral(".part"));
    EXPECT_EQ(read(twin + QStringLiteral(".part")), "held bytes") << "another task's bytes are not touched";
    EXPECT_EQ(read(twin + QStringLiteral(".1.part")), "stale") << "a file no task holds is neither continued nor removed";
    for (const char *id : {"a", "b", "c"})
        EXPECT_EQ(m_engine->task(QString::fromLatin1(id))->destinationPath, twin) << "the final name is chosen at the end";
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/other.bin.part"))) << "the replaced task's file went with it";

    // Stored as they are: the new tasks name no file, the held one its own.
    advance(czk::DownloadTaskBook::kPersistDebounce);
    const QList<DownloadTaskState> stored = readStore(path(QStringLiteral("seeded")));
    // The five are "held", "a", "b", "c" and the replaced "failed", whose new record takes the
    // place of the old one and names no file.
    ASSERT_EQ(stored.size(), 5);
    for (const DownloadTaskState &task : stored) {
        if (task.id == u"held") {
            EXPECT_EQ(task.receivedBytes, 10) << "a task of its own keeps its bytes";
            EXPECT_EQ(task.partialPath, twin + QStringLiteral(".part")) << "a record of an earlier version names it now";
        } else
            EXPECT_FALSE(task.partialPath) << task.id.toStdString();
    }
}

// A track with a pick code is downloaded like an ordinary file under that code. One without a pick
// code needs a web address, and its task is then identified by a key derived from the video and
// the track.
TEST_F(DownloadEngineTest, SubtitleTracksAreAddedByPickCodeOrDownloadKey)
{
    m_engine->setMaxConcurrent(0);
    const QString folder = path(QStringLiteral("subs"));
    czk::SubtitleTrack drive;
    drive.title = QStringLiteral("中文");
    drive.type = QStringLiteral("srt");
    drive.pickCode = QStringLiteral("pcsub");
    EXPECT_EQ(m_engine->addSubtitleDownload(drive, QStringLiteral("pcvideo"), folder), QStringLiteral("pcsub"));
    EXPECT_FALSE(m_engine->task(QStringLiteral("pcsub"))->subtitleSource);

    czk::SubtitleTrack web = drive;
    web.pickCode.clear();
    web.url = QUrl(QStringLiteral("ftp://cdn.zarncdn.example/1.srt"));
    // An address with a scheme such as ftp is refused, as is a missing address below. Both return
    // no id, and the list still holds just the first track afterwards.
    EXPECT_EQ(m_engine->addSubtitleDownload(web, QStringLiteral("pcvideo"), folder), std::nullopt);
    web.url.reset();
    EXPECT_EQ(m_engine->addSubtitleDownload(web, QStringLiteral("pcvideo"), folder), std::nullopt);
    EXPECT_EQ(m_engine->taskList().size(), 1);

    // The scheme is in capitals to show that its case does not matter to the check.
    web.url = QUrl(QStringLiteral("HTTPS://cdn.zarncdn.example/1.srt"));
    web.sha1 = QStringLiteral("abc");
    // The source holds a copy of the track as it is now, so it has to be built after the address
    // and the checksum are set. Otherwise its key would not match the one the engine returns.
    const czk::SubtitleDownloadSource source{QStringLiteral("pcvideo"), web};
    const auto id = m_engine->addSubtitleDownload(web, QStringLiteral("pcvideo"), folder);
    EXPECT_EQ(id, source.downloadKey());
    const auto task = m_engine->task(*id);
    EXPECT_EQ(task->subtitleSource, source);
    EXPECT_EQ(task->fileName, web.suggestedFileName());
    EXPECT_EQ(task->totalBytes, 0);
    EXPECT_EQ(task->expectedSHA1, QStringLiteral("abc"));
    EXPECT_EQ(m_engine->addSubtitleDownload(web, QStringLiteral("pcvideo"), folder), id) << "kept, same id";
}

// A folder is shown by a placeholder task while its files are still being listed. The placeholder
// counts as active work but not as a waiting download, so it takes no part in the queue's waiting
// total.
TEST_F(DownloadEngineTest, AnEmptyFolderBecomesACompletedPlaceholderWithItsFolder)
{
    int reports = 0;
    m_engine->setOnGroupFinished([&](const czk::DownloadGroupCompletion &) { ++reports; });
    const QString folder = path(QStringLiteral("dl"));
    m_engine->addFolderPlaceholder(QStringLiteral("g1"), QStringLiteral("空文件夹"), folder);
    // The placeholder's id is a fixed prefix followed by the group id, which is how the tests find
    // it without the engine returning it.
    const QString id = DownloadTaskState::kFolderPlaceholderPrefix + QStringLiteral("g1");
    EXPECT_EQ(status(id), Status::preparing);
    EXPECT_EQ(m_engine->waitingTotal(), 0);
    EXPECT_EQ(m_engine->activeWorkTotal(), 1);
    EXPECT_EQ(m_engine->groupStats().at(QStringLiteral("g1")).preparingCount, 1);

    // No file was added to the group, so sealing it completes the placeholder itself and creates
    // the folder. The group callback stays silent, because there is no completed file to report.
    m_engine->sealGroup(QStringLiteral("g1"));
    const auto placeholder = m_engine->task(id);
    EXPECT_EQ(placeholder->status, Status::completed);
    EXPECT_EQ(placeholder->totalBytes, 0);
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/空文件夹")).isDir());
    EXPECT_EQ(reports, 0);
    EXPECT_EQ(m_engine->activeWorkTotal(), 0);
}

// A report needs three things: the group is sealed, none of its members is unfinished, and at
// least one is completed. The seeded members are arranged so that one change at a time meets or
// misses these conditions.
TEST_F(DownloadEngineTest, ASealedGroupIsReportedOnceWhenItsFilesHaveSettled)
{
    const QString folder = path(QStringLiteral("dl/文档"));
    auto member = [&](const char *id, Status s, const char *relative) {
        auto task = storedTask(QString::fromLatin1(id), s, folder + u'/' + QString::fromLatin1(relative));
        task.groupId = QStringLiteral("g");
        task.groupName = QStringLiteral("文档");
        task.relativePath = QStringLiteral("文档/") + QString::fromLatin1(relative);
        return task;
    };
    // This task sits in a group of its own where nothing completed, so sealing that group later
    // has to stay without a report even though its member has settled.
    auto lost = member("l1", Status::failed, "l1");
    lost.groupId = QStringLiteral("lost");
    seedStore(path(QStringLiteral("seeded")),
              {member("m1", Status::completed, "a/b/c.txt"), member("m2", Status::completed, "d.txt"),
               member("m3", Status::paused, "e.txt"), lost});
    m_engine = makeEngine(path(QStringLiteral("seeded")));
    std::vector<czk::DownloadGroupCompletion> reports;
    // The callback belongs to one engine and is not carried over by the assignment above, so it
    // has to be set on the reloaded engine before the group is sealed.
    m_engine->setOnGroupFinished([&](const czk::DownloadGroupCompletion &c) { reports.push_back(c); });

    m_engine->sealGroup(QStringLiteral("g"));
    EXPECT_TRUE(reports.empty()) << "a paused member is unfinished";
    // Failure counts as settled. With the last paused member failed, the report comes from this
    // call, with no second seal needed.
    m_engine->failTask(QStringLiteral("m3"), czk::UserText(QStringLiteral("x")));
    ASSERT_EQ(reports.size(), 1u);
    // The report names the first completed member's file, "a/b/c.txt", and not the failed one that
    // triggered it.
    EXPECT_EQ(reports[0], (czk::DownloadGroupCompletion{QStringLiteral("g"), QStringLiteral("文档"),
                                                        folder + QStringLiteral("/a/b/c.txt"), 4}));
    m_engine->sealGroup(QStringLiteral("g"));
    m_engine->sealGroup(QStringLiteral("lost"));
    EXPECT_EQ(reports.size(), 1u) << "once per group; a group without a completed file is not reported";

    // A new placeholder clears the marks: the next finish is reported again.
    m_engine->addFolderPlaceholder(QStringLiteral("g"), QStringLiteral("文档"), path(QStringLiteral("dl")));
    EXPECT_FALSE(m_engine->notifiedGroups().contains(QStringLiteral("g")));
    m_engine->sealGroup(QStringLiteral("g"));
    EXPECT_EQ(reports.size(), 2u);
    // The group has files this time, so sealing removes the placeholder. In a group without files
    // it would stay as a completed entry.
    EXPECT_FALSE(m_engine->task(DownloadTaskState::kFolderPlaceholderPrefix + QStringLiteral("g")));
}

// Listing a folder's files can fail in two ways: the caller reports an error, or the program ends
// while the listing runs. Both end in a failed placeholder and one failure record, and the first
// can be resumed.
TEST_F(DownloadEngineTest, AFailedEnumerationFailsThePlaceholderAndAnInterruptedOneFailsAtReload)
{
    const QString id = DownloadTaskState::kFolderPlaceholderPrefix + QStringLiteral("g");
    m_engine->addFolderPlaceholder(QStringLiteral("g"), QStringLiteral("照片"), path(QStringLiteral("dl")));
    const czk::UserText message = czk::UserText(QStringLiteral("文件列表计算失败：")).followedBy(czk::UserText(QStringLiteral("请求超时")));
    m_engine->failFolderEnumeration(QStringLiteral("g"), message);
    EXPECT_EQ(status(id), Status::failed);
    EXPECT_EQ(m_engine->task(id)->errorMessage, message);
    EXPECT_EQ(m_engine->groupStats().at(QStringLiteral("g")).placeholderError, message);
    auto records = failureRecords();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]["phase"], "enumerate");
    EXPECT_EQ(records[0]["cat"], "enumerate");
    EXPECT_EQ(records[0]["error"], message.worded().toStdString());
    // Resuming a failed placeholder returns it to the preparing state and clears its error. It
    // does not enter the waiting list as a file would.
    m_engine->resume(id);
    EXPECT_EQ(status(id), Status::preparing);
    EXPECT_FALSE(m_engine->task(id)->errorMessage);

    // The program ends without its termination while the enumeration runs.
    advance(1.0);
    m_engine = makeEngine(path(QStringLiteral("store")));
    EXPECT_EQ(status(id), Status::failed);
    EXPECT_EQ(czk::UserText::worded(m_engine->task(id)->errorMessage), QStringLiteral("文件列表计算中断"));
    records = failureRecords();
    // The engines of this test share one logger, so the records add up: one from the reported
    // failure and one from loading the interrupted placeholder.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1]["phase"], "enumerate");
    EXPECT_EQ(records[1]["error"], "文件列表计算中断");
    // The failed state was saved at once: a further load logs nothing new.
    m_engine = makeEngine(path(QStringLiteral("store")));
    EXPECT_EQ(failureRecords().size(), 2u);
}

// One slot with "a" running and "b" waiting, plus a placeholder, gives a task in each of three
// states to pause and resume. The resolvers do not answer, so a running task keeps its state until
// the test changes it.
TEST_F(DownloadEngineTest, PauseAndResumeFollowTheirTablesAndLogTheirCounts)
{
    platform::LogCapture log;
    const QString folder = path(QStringLiteral("dl"));
    m_engine->setMaxConcurrent(1);
    m_engine->addResolvedFile(pendingResolver(), QStringLiteral("a"), QStringLiteral("a"), 10, folder);
    m_engine->addResolvedFile(pendingResolver(), QStringLiteral("b"), QStringLiteral("b"), 10, folder);
    m_engine->addFolderPlaceholder(QStringLiteral("g"), QStringLiteral("g"), folder);
    const QString placeholder = DownloadTaskState::kFolderPlaceholderPrefix + QStringLiteral("g");
    settle();
    log.clear();

    // The log counts the ids as passed, so the repeated "a" makes three. Its totals are those
    // before the freed slot is filled, hence running=0, although "b" is running by the time the
    // call returns. That is why the first message is the one compared.
    m_engine->pause(QStringList{QStringLiteral("a"), QStringLiteral("a"), placeholder});
    EXPECT_EQ(status(QStringLiteral("a")), Status::paused);
    EXPECT_EQ(status(placeholder), Status::paused);
    EXPECT_EQ(status(QStringLiteral("b")), Status::running) << "the freed slot went to the waiting task";
    EXPECT_EQ(log.messages(category()).first(), QStringLiteral("pause: ids=3 changed=true waiting=1 running=0"));
    log.clear();
    m_engine->pause(QStringLiteral("a"));
    EXPECT_EQ(log.messages(category()), QStringList{QStringLiteral("pause: ids=1 changed=false waiting=0 running=1")});

    log.clear();
    // "b" holds the slot, so "a" returns to waiting. Naming "b" as well does no harm, since a task
    // that already runs is left alone.
    m_engine->resume(QStringList{QStringLiteral("a"), placeholder, QStringLiteral("b")});
    EXPECT_EQ(status(placeholder), Status::preparing);
    EXPECT_EQ(status(QStringLiteral("a")), Status::waiting);
    EXPECT_EQ(log.messages(category()).first(),
              QStringLiteral("resume: ids=3 changed=true waiting=1 running=1 queued=1"));

    // A drifted counter is noticed, logged and rebuilt.
    DownloadEngineProbe::spoilWaitingTotal(*m_engine, 3);
    log.clear();
    // The id belongs to no task, so the pause changes nothing, but the totals are still checked
    // against the list. The set value 3 is found to be 1 and corrected in the same call.
    m_engine->pause(QStringLiteral("unknown"));
    EXPECT_TRUE(log.messages(category()).contains(
        QStringLiteral("[pause] 计数漂移: runningTotal=1 实际=1, waitingTotal=3 实际=1 → 重建")));
    EXPECT_EQ(m_engine->waitingTotal(), 1);
    // Empty lists have to be accepted by both calls.
    m_engine->pause(QStringList{});
    m_engine->resume(QStringList{});
}

// The tasks fail for want of a network, which the engine remembers by id apart from other
// failures. One of them is removed before the network returns, so the count of resumed tasks shows
// whether removal also clears that memory.
TEST_F(DownloadEngineTest, TasksFailedByALostNetworkResumeWhenItReturns)
{
    platform::LogCapture log;
    const QString folder = path(QStringLiteral("dl"));
    // The co_return after the throw is not reached, but it makes the lambda a coroutine. The error
    // then reaches the engine when it awaits the task, as a real one would, and is not thrown at
    // the call itself.
    const auto offline = []() -> QCoro::Task<DownloadInfo> {
        throw platform::NetworkError(platform::UrlErrorCode::notConnectedToInternet, QStringLiteral("offline"));
        co_return DownloadInfo{};
    };
    for (const char *id : {"n1", "n2", "n3"})
        m_engine->addResolvedFile(offline, QString::fromLatin1(id), QString::fromLatin1(id), 10, folder);
    settle();
    // Two waits, of 0.8 s and 1.6 s, separate the three attempts. They are stepped one by one
    // because the second wait begins only after the second attempt has failed.
    advance(0.8);
    advance(1.6);
    // These tasks came in separate calls and each went to the front, so the newest stands first.
    // Tasks of one addRequests call keep the order of the call instead.
    EXPECT_EQ(idsIn(Status::failed), (QStringList{QStringLiteral("n3"), QStringLiteral("n2"), QStringLiteral("n1")}));
    EXPECT_EQ(m_engine->networkInterruptedIds().size(), 3);
    const auto records = failureRecords();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0]["phase"], "address");
    EXPECT_EQ(records[0]["cat"], "network");
    EXPECT_EQ(records[0]["code"], -1009);
    // The record is written at the final failure: the third attempt is the one recorded, and the
    // trace lists the errors of the two before it.
    EXPECT_EQ(records[0]["attempt"], 3);
    EXPECT_EQ(records[0]["trace"], nlohmann::json::array({"network:-1009", "network:-1009"}));

    m_engine->remove(QStringLiteral("n2"));
    log.clear();
    m_engine->resumeAfterNetworkRecovery();
    EXPECT_TRUE(log.messages(category()).contains(QStringLiteral("网络恢复，自动续传下载任务 2 个")));
    EXPECT_EQ(idsIn(Status::running), (QStringList{QStringLiteral("n3"), QStringLiteral("n1")}));
    EXPECT_TRUE(m_engine->networkInterruptedIds().isEmpty());
}

// Whether removal deletes a partial file depends on the task's state and on the file it names or
// can be shown to own. Each seeded file stands for one of these cases, and the running task adds
// the one that has made no file yet.
TEST_F(DownloadEngineTest, RemovalKeepsCompletedFilesAndDeletesPartialOnes)
{
    const QString folder = path(QStringLiteral("dl"));
    QDir().mkpath(folder);
    for (const char *name : {"done", "done.part", "held.part", "idle.part", "bad.1.part", "bad.part", "run.part"}) {
        QFile f(folder + u'/' + QString::fromLatin1(name));
        f.open(QIODevice::WriteOnly);
    }
    // "held" and "idle" were stored before tasks named their files: the bytes of "held" name the
    // plain form, "idle" has none and made no file it would know. "bad" names the file it made;
    // "bad.part", "idle.part" and "run.part" are no task's.
    auto bad = storedTask(QStringLiteral("bad"), Status::failed, folder + QStringLiteral("/bad"));
    bad.partialPath = folder + QStringLiteral("/bad.1.part");
    seedStore(path(QStringLiteral("seeded")),
              {storedTask(QStringLiteral("done"), Status::completed, folder + QStringLiteral("/done")),
               storedTask(QStringLiteral("held"), Status::paused, folder + QStringLiteral("/held"), 100, 5),
               storedTask(QStringLiteral("idle"), Status::paused, folder + QStringLiteral("/idle")), bad});
    m_engine = makeEngine(path(QStringLiteral("seeded")));
    m_engine->setMaxConcurrent(1);
    m_engine->addResolvedFile(pendingResolver(), QStringLiteral("run"), QStringLiteral("run"), 10, folder);
    m_engine->addResolvedFile(pendingResolver(), QStringLiteral("next"), QStringLiteral("next"), 10, folder);
    EXPECT_EQ(status(QStringLiteral("next")), Status::waiting);

    int changes = 0;
    QObject::connect(m_engine.get(), &DownloadEngine::changed, [&] { ++changes; });
    m_engine->remove(QStringList{});
    EXPECT_EQ(changes, 0);

    // Five of the six tasks are removed, with an unknown id among them that must not stop the
    // rest. "run" holds the single slot, so its removal also has to start "next".
    m_engine->remove(QStringList{QStringLiteral("done"), QStringLiteral("held"), QStringLiteral("idle"), QStringLiteral("bad"),
                                 QStringLiteral("run"), QStringLiteral("nobody")});
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/done")));
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/done.part"))) << "a completed task's files are not touched";
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/held.part")));
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/bad.1.part")));
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/bad.part"))) << "a file no task names stays";
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/run.part"))) << "a task that made no file removes none";
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/idle.part"))) << "nor does an earlier version's without bytes";
    EXPECT_EQ(m_engine->taskList().size(), 1);
    EXPECT_EQ(status(QStringLiteral("next")), Status::running) << "the freed slot is filled in the same call";
    EXPECT_GT(changes, 0);
    settle();
    // The clock has not moved since the removal, so the shorter list was saved at once and did not
    // wait for the usual delay.
    EXPECT_EQ(readStore(path(QStringLiteral("seeded"))).size(), 1);

    m_engine->remove(QStringLiteral("nobody"));
    EXPECT_EQ(m_engine->taskList().size(), 1);
}

// The completed file is a real one on disk, so the test can tell removal of the entry from removal
// of the file. The paused task shows that clearing the list does not set the queue going.
TEST_F(DownloadEngineTest, ClearingCompletedTasksLeavesTheirFilesAndStartsNothing)
{
    const QString folder = path(QStringLiteral("dl"));
    QDir().mkpath(folder);
    // Opening for writing creates the empty file, and the temporary object closes it at the end of
    // the statement.
    QFile(folder + QStringLiteral("/done")).open(QIODevice::WriteOnly);
    seedStore(path(QStringLiteral("seeded")),
              {storedTask(QStringLiteral("done"), Status::completed, folder + QStringLiteral("/done")),
               storedTask(QStringLiteral("held"), Status::paused, folder + QStringLiteral("/held"))});
    m_engine = makeEngine(path(QStringLiteral("seeded")));
    int changes = 0;
    QObject::connect(m_engine.get(), &DownloadEngine::changed, [&] { ++changes; });
    m_engine->clearCompleted();
    EXPECT_EQ(m_engine->taskList().size(), 1);
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/done")));
    m_engine->clearCompleted();
    EXPECT_EQ(changes, 2) << "announced also when nothing was completed";
    EXPECT_EQ(status(QStringLiteral("held")), Status::paused);
}

// Three tasks cover a running one with its address, a running one still awaiting it and a waiting
// one. The switch has to bring them all to a stored paused state, reset what the first queue had
// learned and keep a save already scheduled away from the new store.
TEST_F(DownloadEngineTest, AStoreSwitchSavesTheOldQueuePausedAndItsPendingSaveStaysOut)
{
    const QString folder = path(QStringLiteral("dl"));
    const QString first = path(QStringLiteral("users/1"));
    const QString second = path(QStringLiteral("users/anonymous"));
    m_engine = makeEngine(first);
    m_engine->setMaxConcurrent(2);
    m_engine->addResolvedFile(answering(finalAddress(QStringLiteral("u"), 10, QStringLiteral("uc=12"))), QStringLiteral("u"),
                              QStringLiteral("u"), 10, folder);
    m_engine->addResolvedFile(pendingResolver(), QStringLiteral("v"), QStringLiteral("v"), 10, folder);
    m_engine->addResolvedFile(pendingResolver(), QStringLiteral("w"), QStringLiteral("w"), 10, folder);
    settle();
    // The connection budget comes from the "uc=12" in the address that "u" received, so the queued
    // calls must have run by now. After the switch it is back at 8, since a value learned for one
    // queue must not carry over to the next.
    EXPECT_EQ(m_engine->currentUserBudget(), 12);
    EXPECT_EQ(idsIn(Status::running), (QStringList{QStringLiteral("v"), QStringLiteral("u")}));
    EXPECT_EQ(status(QStringLiteral("w")), Status::waiting);

    m_engine->switchStore(second);
    EXPECT_TRUE(m_engine->taskList().isEmpty());
    EXPECT_EQ(m_engine->currentUserBudget(), 8);
    EXPECT_EQ(m_engine->runningTotal(), 0);
    EXPECT_FALSE(m_engine->activeDownload(QStringLiteral("u")));
    // The changes above had scheduled a save. Moving the clock past its delay gives it the chance
    // to run, so an empty second store means something.
    advance(1.0);
    EXPECT_TRUE(readStore(second).isEmpty()) << "the old queue's pending save never reaches the new store";
    for (const auto &task : readStore(first))
        EXPECT_EQ(task.status, Status::paused) << task.id.toStdString();
    // The loop above would pass on an empty store, so the count is needed to prove that the three
    // tasks were in fact saved.
    EXPECT_EQ(readStore(first).size(), 3);

    m_engine->switchStore(first);
    EXPECT_EQ(idsIn(Status::paused), (QStringList{QStringLiteral("w"), QStringLiteral("v"), QStringLiteral("u")}));
    EXPECT_EQ(m_engine->runningTotal(), 0);
}

// The ten changes fall at 0 s, 0.05 s and so on up to 0.45 s, and the clock stands at 0.5 s after
// the loop. At 0.95 s nothing is stored, and at 1.0 s the list is. A delay restarted by each
// change would run until 1.45 s, so steady changes could keep putting off the save.
TEST_F(DownloadEngineTest, ABurstOfChangesIsSavedOnceASecondAfterItsFirstChange)
{
    m_engine->setMaxConcurrent(0);
    const QString folder = path(QStringLiteral("dl"));
    for (int i = 0; i < 10; ++i) {
        m_engine->addFile(QStringLiteral("t%1").arg(i), QStringLiteral("f%1").arg(i), 10, folder);
        advance(0.05);
    }
    advance(0.45);
    EXPECT_TRUE(readStore(path(QStringLiteral("store"))).isEmpty());
    advance(0.05);
    EXPECT_EQ(readStore(path(QStringLiteral("store"))).size(), 10);
}

// Saves of the task list that fail (a folder in the database's place cannot be opened) are told
// once for each run of them; a save that is written again ends the run and brings the whole
// list.
TEST_F(DownloadEngineTest, ASaveThatFailsIsToldOnceUntilOneIsWrittenAgain)
{
    const QString store = path(QStringLiteral("failing"));
    const QString database = QDir(store).filePath(czk::TransferStore::kNames.databaseFile);
    // This makes the store's folder and, inside it, a folder under the database's own file name,
    // which is what keeps the database from being opened.
    QDir().mkpath(database);
    m_engine = makeEngine(store);
    m_engine->setMaxConcurrent(0);
    int told = 0;
    QObject::connect(m_engine.get(), &DownloadEngine::storeSaveFailed, [&] { ++told; });
    int added = 0;
    // A change, its debounced save, and the save's outcome back on this thread.
    const auto changeAndSave = [&] {
        m_engine->addFile(QStringLiteral("t%1").arg(++added), QStringLiteral("f.bin"), 10, path(QStringLiteral("dl")));
        advance(czk::DownloadTaskBook::kPersistDebounce);
        // Reading an unrelated store is enough to wait for the save, because the stores share one
        // writer queue. The settle after it delivers the outcome to the engine, and without both
        // steps the counter could be read too early.
        readStore(path(QStringLiteral("barrier")));
        settle();
    };
    changeAndSave();
    changeAndSave();
    EXPECT_EQ(told, 1) << "once for the run of failed saves";
    EXPECT_EQ(czk::UserText::worded(m_engine->storeSaveProblem()), QStringLiteral("下载列表无法保存，退出后下载进度可能丢失"));
    quorvel::test::expectWordedInEveryLanguage(m_engine->storeSaveProblem(), "store save");

    // With the folder gone the next save can create the database. It has to clear the reported
    // problem and hold the tasks of the two failed saves too, three in total.
    QDir(database).removeRecursively();
    changeAndSave();
    EXPECT_FALSE(m_engine->storeSaveProblem());
    EXPECT_EQ(readStore(store).size(), added) << "the list is whole once a save is written again";
    // The database set aside, a folder in its place.
    ASSERT_TRUE(QFile::rename(database, database + QStringLiteral(".aside")));
    QDir().mkpath(database);
    changeAndSave();
    EXPECT_EQ(told, 2) << "a new run of failed saves is told again";
}

// Completed and paused tasks keep their state through termination, while running and waiting ones
// are stored as paused. A later start therefore finds no task that claims to be running.
TEST_F(DownloadEngineTest, TerminationPausesWhatRunsAndWaitsForTheWrite)
{
    const QString folder = path(QStringLiteral("dl"));
    seedStore(path(QStringLiteral("seeded")),
              {storedTask(QStringLiteral("done"), Status::completed, folder + QStringLiteral("/done")),
               storedTask(QStringLiteral("held"), Status::paused, folder + QStringLiteral("/held"))});
    m_engine = makeEngine(path(QStringLiteral("seeded")));
    m_engine->setMaxConcurrent(2);
    for (const char *id : {"r1", "r2", "w1"})
        m_engine->addResolvedFile(pendingResolver(), QString::fromLatin1(id), QString::fromLatin1(id), 10, folder);
    EXPECT_EQ(status(QStringLiteral("w1")), Status::waiting);

    run(m_engine->prepareForTermination());
    // Keyed by id, the result can be compared as a whole without regard to the order of the stored
    // list.
    std::map<QString, Status> stored;
    for (const auto &task : readStore(path(QStringLiteral("seeded"))))
        stored[task.id] = task.status;
    EXPECT_EQ(stored, (std::map<QString, Status>{{QStringLiteral("done"), Status::completed},
                                                 {QStringLiteral("held"), Status::paused},
                                                 {QStringLiteral("r1"), Status::paused},
                                                 {QStringLiteral("r2"), Status::paused},
                                                 {QStringLiteral("w1"), Status::paused}}));
    // A second termination has to finish as well, with nothing left to pause.
    run(m_engine->prepareForTermination());
    // Both slots are free at this point, so the limit is not what holds the new task back.
    m_engine->addFile(QStringLiteral("late"), QStringLiteral("late"), 10, folder);
    EXPECT_EQ(status(QStringLiteral("late")), Status::waiting) << "nothing starts after termination";
}
