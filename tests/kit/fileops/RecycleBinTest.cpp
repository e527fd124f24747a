// The recycle bin: the paging state of a screen, and the service over HTTP against the
// stand-in's "/rb" calls.
#include "tests/kit/files/FileServiceFixture.h"
#include "tests/support/WaitUntil.h"

#include "CoreZarnKit/fileops/RecycleBinListState.h"
#include "CoreZarnKit/fileops/RecycleBinService.h"

using czk::APIError;
using czk::RecycleBinItem;
using czk::RecycleBinListState;
using czk::RecycleBinService;
using namespace filetest;

namespace {

// The paging state is tested by id, so the other fields are filler: a file of size 0, without a
// deletion time, in parent "0".
QList<RecycleBinItem> entries(const QStringList &ids)
{
    QList<RecycleBinItem> list;
    for (const QString &id : ids)
        list.append(RecycleBinItem{id, id + ".txt", false, 0, std::nullopt, QString(), QStringLiteral("0")});
    return list;
}

// Keeps order and repetitions, which loadedIDs, being a set, cannot show.
QStringList idsOf(const RecycleBinListState &state)
{
    QStringList ids;
    for (const auto &item : state.items)
        ids << item.id;
    return ids;
}

// Counts from rb1, matching the ids that fill() gives the entries of the test service.
QStringList numberedIds(int count)
{
    QStringList ids;
    for (int i = 1; i <= count; ++i)
        ids << QStringLiteral("rb%1").arg(i);
    return ids;
}

} // namespace

TEST(RecycleBinListState, PagesAddNewIdsAndStopOnEmptyOrStalePages)
{
    RecycleBinListState state;
    // The offset counts rows received, not distinct ids: "a", "a", "b" moves it to 3 while
    // loadedIDs holds 2. Counting ids instead would ask for a row again.
    state.reset(entries({"a", "a", "b"}), 10);
    EXPECT_EQ(idsOf(state), (QStringList{"a", "a", "b"})) << "a first page is taken whole";
    EXPECT_EQ(state.nextOffset, 3);
    EXPECT_EQ(state.loadedIDs, (QSet<QString>{"a", "b"}));
    EXPECT_TRUE(state.canLoadMore());

    // append returns how many ids were new. Two rows of "c" give 1, yet the offset moves by 2,
    // from 3 to 5.
    EXPECT_EQ(state.append(entries({"c", "c"}), 11), 1);
    EXPECT_EQ(state.nextOffset, 5) << "duplicates still advance the offset";
    EXPECT_EQ(state.totalCount, 11);

    // A page is stale when it has rows but no new id. Two of them are not enough to end the list,
    // and the new "d" then sets the count back to 0.
    EXPECT_EQ(state.append(entries({"a"}), 11), 0);
    EXPECT_EQ(state.append(entries({"b"}), 11), 0);
    EXPECT_EQ(state.staleRounds, 2);
    EXPECT_EQ(state.append(entries({"d"}), 11), 1) << "a new id resets the count";
    EXPECT_EQ(state.staleRounds, 0);
    for (int round = 0; round < 3; ++round)
        EXPECT_EQ(state.append(entries({"d"}), 11), 0);
    EXPECT_TRUE(state.reachedEnd) << "three stale pages in a row";
    EXPECT_FALSE(state.canLoadMore());

    RecycleBinListState emptied;
    emptied.reset({}, 0);
    EXPECT_TRUE(emptied.reachedEnd);
    // An empty page ends the list at once, although 1 entry is held and the total says 8. The
    // total is still taken from that last answer.
    RecycleBinListState ending(entries({"a"}), 9);
    EXPECT_EQ(ending.append({}, 8), 0);
    EXPECT_TRUE(ending.reachedEnd);
    EXPECT_EQ(ending.totalCount, 8);
}

TEST(RecycleBinListState, RemovingAndClearing)
{
    RecycleBinListState state(entries({"a", "b", "c"}), 3);
    EXPECT_FALSE(state.canLoadMore()) << "as many held as the total";
    state.remove({"x"});
    EXPECT_EQ(state, RecycleBinListState(entries({"a", "b", "c"}), 3)) << "ids not held change nothing";
    // Lowered by hand to bring the total down to its limit. "a" and "c" are held and "x" is not,
    // so the total ends at 0 and the offset falls from 3 to 1.
    state.totalCount = 2;
    state.remove({"a", "c", "x"});
    EXPECT_EQ(idsOf(state), (QStringList{"b"}));
    EXPECT_EQ(state.totalCount, 0) << "not below 0";
    EXPECT_EQ(state.nextOffset, 1);
    EXPECT_EQ(state.loadedIDs, (QSet<QString>{"b"}));
    // A cleared list counts as finished, so it does not invite loading another page.
    state.clear();
    EXPECT_TRUE(state.items.isEmpty());
    EXPECT_TRUE(state.reachedEnd);
    EXPECT_EQ(state.nextOffset, 0);
}

TEST(RecycleBinService, DecodesItsOwnAnswer)
{
    // The last argument is the offset to use when the answer names none. Here the answer says 40,
    // which wins over 0; the bare answer below has no offset and gets 60.
    const auto page = RecycleBinService::decodePage(R"({"state": true, "count": "3", "rb_pass": "1", "offset": 40,
        "data": [{"id": 123, "file_name": "文件夹", "type": "2", "dtime": "1700000000", "parent_name": "文档"},
                 {"id": "rb2", "file_name": "a.txt", "type": 1, "file_size": "77", "dtime": "x", "cid": 9},
                 {"id": "rb3", "file_name": "b", "dtime": " 1700000000"}]})", 0);
    EXPECT_EQ(page.totalCount, 3);
    EXPECT_EQ(page.offset, 40);
    EXPECT_TRUE(page.hasPassword);
    ASSERT_EQ(page.items.size(), 3);
    // The fields are id, name, folder flag, size, deletion time, parent name and parent id. The
    // numeric id 123 becomes text, type "2" makes a folder, and a missing cid gives parent "0".
    EXPECT_EQ(page.items[0], (RecycleBinItem{"123", "文件夹", true, 0, QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC),
                                             "文档", "0"}));
    EXPECT_EQ(page.items[0].deletedTime->date(), QDate(2023, 11, 14));
    // A dtime that is not a number costs the entry its time, not its place in the list. The
    // numeric cid 9 becomes the text "9".
    EXPECT_EQ(page.items[1], (RecycleBinItem{"rb2", "a.txt", false, 77, std::nullopt, "", "9"}));
    EXPECT_EQ(page.items[2].deletedTime, std::nullopt) << "a leading blank";

    const auto bare = RecycleBinService::decodePage(R"({"state": true, "data": []})", 60);
    EXPECT_EQ(bare, (czk::RecycleBinPage{{}, 0, 60, false}));
    // A password is reported for 1, as a number or as text, and not for 2.
    EXPECT_FALSE(RecycleBinService::decodePage(R"({"state": true, "rb_pass": 2})", 0).hasPassword);
    EXPECT_TRUE(RecycleBinService::decodePage(R"({"state": true, "rb_pass": 1})", 0).hasPassword);
}

TEST(RecycleBinService, RefusalsAndShapesItDoesNotTake)
{
    // Returns the refusal, or std::nullopt if the body decodes. Other exception types are not
    // caught and would fail the test.
    auto failureOf = [](const char *body) -> std::optional<APIError> {
        try {
            RecycleBinService::decodePage(body, 0);
        } catch (const APIError &error) {
            return error;
        }
        return std::nullopt;
    };
    EXPECT_EQ(failureOf(R"({"state": false, "errNo": 990009, "error": "x"})"), APIError::notLoggedIn());
    // A refusal without code and text is still a server error, with code 0 and an empty message.
    // Restoring treats such an answer as unexplained and tries smaller batches.
    EXPECT_EQ(failureOf(R"({"state": false})"), APIError::server(0, ""));
    EXPECT_EQ(failureOf(R"({"state": false, "errNo": 20018, "error": "没了"})"), APIError::server(20018, "没了"));
    // Numeric text is not welcome everywhere: count may be "3", but errNo and offset may not be
    // text. A state must be present and a bool, and an entry needs both id and file_name.
    for (const char *body : {"not json", R"({"data": []})", R"({"state": 1})", R"({"state": true, "errNo": "1"})",
                             R"({"state": true, "offset": "1"})", R"({"state": true, "data": [{"file_name": "a"}]})",
                             R"({"state": true, "data": [{"id": 1}]})", R"({"state": true, "data": {}})"}) {
        const auto error = failureOf(body);
        ASSERT_TRUE(error) << body;
        EXPECT_EQ(error->kind(), APIError::Case::decoding) << body;
    }
}

// Fixture for the bin over HTTP. The service waits on a virtual clock, so its retries take no real
// time and its waits can be read from a log.
class RecycleBinServiceTest : public FileServiceTest {
protected:
    void SetUp() override
    {
        FileServiceTest::SetUp();
        // With auto-advance off a wait stays pending until the test acts, which the cancellation
        // test depends on; revert() below switches it on for its own run.
        m_clock->setAutoAdvance(false);
        auto clock = m_clock;
        m_bin = std::make_unique<RecycleBinService>(
            *m_client, [clock](double seconds, platform::CancelToken token) { return clock->sleep(seconds, token); });
    }
    // A fresh service: its state, log and sessions are reset, so the test signs in again.
    void resetService()
    {
        // This clears the test service but not the clock, whose log of waits has to be cleared
        // separately where a test counts them.
        service().reset();
        signIn();
    }
    void fill(const nlohmann::json &settings)
    {
        // Sets up the bin through the control path of the test service. The settings used are
        // count, password, max_batch and busy.
        service().testControl("POST", "webapi.zarn.example", "/__test/rb/fill", QByteArray::fromStdString(settings.dump()));
    }
    std::vector<QStringList> revertBatches()
    {
        std::vector<QStringList> batches;
        // Every request counts, including refused ones and repeats, in the order they arrived.
        for (const auto &request : service().requestsTo("/rb/revert")) {
            const auto form = request.formItems();
            QStringList ids;
            // Rebuilds a batch from rid[0], rid[1] and so on, stopping at the first index that is
            // missing.
            for (int i = 0; form.contains(QStringLiteral("rid[%1]").arg(i)); ++i)
                ids << form.value(QStringLiteral("rid[%1]").arg(i));
            batches.push_back(ids);
        }
        return batches;
    }
    std::vector<qsizetype> batchSizes()
    {
        std::vector<qsizetype> sizes;
        for (const auto &batch : revertBatches())
            sizes.push_back(batch.size());
        return sizes;
    }
    // Runs a restore, moving virtual time through its waits.
    std::optional<APIError> revert(const QStringList &ids, std::vector<QStringList> *progress = nullptr,
                                   platform::CancelToken token = {})
    {
        m_clock->setAutoAdvance(true);
        // The result is the error, or std::nullopt when the restore succeeded, so EXPECT_FALSE on
        // it means success.
        auto failed = failure<APIError>(m_bin->revert(
            ids, [progress](const QStringList &batch) {
                // Tests that do not care about progress pass no list.
                if (progress)
                    progress->push_back(batch);
            },
            token));
        m_clock->setAutoAdvance(false);
        return failed;
    }

    std::unique_ptr<RecycleBinService> m_bin;
};

TEST_F(RecycleBinServiceTest, ListsThePagesOfTheBin)
{
    fill({{"count", 45}, {"password", "1234"}});
    // Of 45 entries, 40 are skipped, so 5 come back although 20 were asked for.
    const auto page = run(m_bin->fetchPage(40, 20));
    EXPECT_EQ(service().requestsTo("/rb").back().queryItems(),
              (QMap<QString, QString>{{"offset", "40"}, {"limit", "20"}, {"format", "json"}}));
    EXPECT_EQ(page.totalCount, 45);
    EXPECT_EQ(page.offset, 40);
    EXPECT_TRUE(page.hasPassword);
    ASSERT_EQ(page.items.size(), 5);
    EXPECT_EQ(page.items[0].id, "rb41");
    EXPECT_EQ(page.items[0].size, 1024 * 41);
    // This id is 2^53 + 1, which a double cannot hold exactly; passing it through one would change
    // the last digit.
    EXPECT_EQ(page.items[0].parentId, "9007199254740993");
    signOut();
    EXPECT_EQ(failure<APIError>(m_bin->fetchPage(0, 20)), APIError::notLoggedIn());
}

TEST_F(RecycleBinServiceTest, RestoresInBatchesOfFiftyAndReportsEach)
{
    fill({{"count", 120}});
    QStringList ids = numberedIds(120);
    // Adds " rb1\n", an empty id and a second "rb2" to the 120 ids. After trimming and dropping
    // empty and repeated ones 120 remain, sent as 50, 50 and 20.
    ids.prepend(QStringLiteral(" rb1\n"));
    ids << QString() << QStringLiteral("rb2");
    std::vector<QStringList> progress;
    EXPECT_FALSE(revert(ids, &progress));
    EXPECT_EQ(batchSizes(), (std::vector<qsizetype>{50, 50, 20}));
    EXPECT_EQ(progress, revertBatches()) << "each batch reported in order";
    EXPECT_EQ(revertBatches()[0].first(), "rb1") << "trimmed, repetitions dropped";
    EXPECT_EQ(run(m_bin->fetchPage(0, 20)).totalCount, 0);
    // Batches that pass follow each other without a wait.
    EXPECT_TRUE(m_clock->sleepLog().empty());

    resetService();
    EXPECT_FALSE(revert({QStringLiteral(" 12 "), QStringLiteral("12"), QString()}));
    EXPECT_EQ(revertBatches(), (std::vector<QStringList>{{"12"}}));
    EXPECT_FALSE(revert({QStringLiteral("  "), QString()}));
    EXPECT_EQ(revertBatches().size(), 1u) << "nothing left: nothing sent";
}

TEST_F(RecycleBinServiceTest, AnUnexplainedRefusalHalvesTheBatch)
{
    // The service refuses more than 7 at a time without giving a reason. Halving with whole
    // numbers goes 50, 25, 12, 6, and 6 is the first size to pass.
    fill({{"count", 60}, {"max_batch", 7}});
    std::vector<QStringList> progress;
    EXPECT_FALSE(revert(numberedIds(60), &progress));
    const auto sizes = batchSizes();
    ASSERT_GE(sizes.size(), 4u);
    EXPECT_EQ((std::vector<qsizetype>(sizes.begin(), sizes.begin() + 4)), (std::vector<qsizetype>{50, 25, 12, 6}));
    EXPECT_TRUE(std::all_of(sizes.begin() + 3, sizes.end(), [](qsizetype size) { return size <= 6; }))
        << "the size stays once a batch passes";
    EXPECT_EQ(run(m_bin->fetchPage(0, 20)).totalCount, 0);

    resetService();
    // Now even a single id is refused. The size goes down to 1, and only then does the refusal
    // reach the caller.
    fill({{"count", 60}, {"max_batch", 0}});
    progress.clear();
    EXPECT_EQ(revert(numberedIds(60), &progress), APIError::server(0, ""));
    EXPECT_EQ(batchSizes(), (std::vector<qsizetype>{50, 25, 12, 6, 3, 1}));
    // A batch is reported once it has been accepted, so refused attempts leave no progress.
    EXPECT_TRUE(progress.empty());
}

TEST_F(RecycleBinServiceTest, ABusyServiceIsAskedAgainThirtyTimes)
{
    // Two busy answers and then success make three requests with a wait of one second before each
    // repeat. The batch stays at 3: being busy does not halve it.
    fill({{"count", 3}, {"busy", 2}});
    EXPECT_FALSE(revert(numberedIds(3)));
    EXPECT_EQ(batchSizes(), (std::vector<qsizetype>{3, 3, 3}));
    EXPECT_EQ(m_clock->sleepLog(), (std::vector<double>{1.0, 1.0}));

    resetService();
    m_clock->clearSleepLog();
    // More busy answers than the restore puts up with: the first request plus 30 repeats make 31
    // requests and 30 waits, after which the busy error is returned.
    fill({{"count", 3}, {"busy", 40}});
    EXPECT_EQ(revert(numberedIds(3)), APIError::server(990005, "还原任务执行中，请稍后再试"));
    EXPECT_EQ(batchSizes().size(), 31u);
    EXPECT_EQ(m_clock->sleepLog().size(), 30u);
}

TEST_F(RecycleBinServiceTest, ACancelledWaitEndsTheRestore)
{
    fill({{"count", 3}, {"busy", 5}});
    platform::CancelToken token;
    std::optional<APIError> failed;
    bool done = false;
    // The lambda captures nothing and gets all it needs as parameters, because the closure is a
    // temporary that is gone before the coroutine resumes, while parameters live in the coroutine
    // itself. The results go to variables of the test by reference.
    [](RecycleBinService &bin, platform::CancelToken token, std::optional<APIError> &failed,
       bool &done) -> QCoro::Task<void> {
        try {
            co_await bin.revert(numberedIds(3), {}, token);
        } catch (const APIError &error) {
            failed = error;
        }
        done = true;
    }(*m_bin, token, failed, done);
    // Cancelling has to hit the wait itself, so the test first lets the busy answer come in and
    // the one sleeper appear. Time does not move here, so the sleeper cannot wake by itself.
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return m_clock->pendingSleepers() == 1; }));
    token.cancel();
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return done; }));
    EXPECT_EQ(failed, APIError::cancelled());
    // No second request follows once the wait has been cancelled.
    EXPECT_EQ(batchSizes().size(), 1u);
}

TEST_F(RecycleBinServiceTest, CleansWithThePasswordAndEmptiesTheBin)
{
    fill({{"count", 5}, {"password", "1234"}});
    // Unlike restoring, cleaning neither trims nor drops repetitions. Of the three ids sent only
    // "rb2" matches an entry, so 5 become 4.
    run(m_bin->clean({"rb2", " rb3", "rb2"}, "1234"));
    const auto form = service().requestsTo("/rb/clean").back().formItems();
    EXPECT_EQ(form, (QMap<QString, QString>{{"password", "1234"}, {"rid[0]", "rb2"}, {"rid[1]", " rb3"}, {"rid[2]", "rb2"}}))
        << "ids as given";
    EXPECT_EQ(run(m_bin->fetchPage(0, 20)).totalCount, 4) << "\" rb3\" names no entry";
    EXPECT_EQ(failure<APIError>(m_bin->cleanAll("")), APIError::server(990003, "请输入回收站密钥"));
    // cleanAll sends no rid keys at all; the password is its whole form.
    EXPECT_EQ(service().requestsTo("/rb/clean").back().formItems(), (QMap<QString, QString>{{"password", ""}}))
        << "an empty password is still sent";
    run(m_bin->cleanAll("1234"));
    EXPECT_EQ(run(m_bin->fetchPage(0, 20)).totalCount, 0);
}
