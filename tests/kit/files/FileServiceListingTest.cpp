// Listing, history, blank documents and search over HTTP against the stand-in's seeded drive.
#include "tests/kit/files/FileServiceFixture.h"

#include "CoreZarnKit/files/FileItemOrdering.h"

using czk::APIError;
using czk::FilePage;
using czk::FileSort;
using czk::FileTypeFilter;
using namespace filetest;

namespace {

// Reduces a listing to its names, so one comparison checks both the content and the order.
QStringList names(const QList<czk::FileItem> &items)
{
    QStringList result;
    for (const auto &i : items)
        result << i.name;
    return result;
}

// Shortens the common call. Tests that need a filter, the star flag or a cancel token call
// listDirectory directly.
class FileListingTest : public FileServiceTest {
protected:
    FilePage list(const QString &id, qint64 offset = 0, qint64 limit = 200, FileSort sort = {FileSort::Field::name, true},
                  bool useServerSort = false, qint64 lastUtime = 0)
    {
        // The fixed arguments mean no type filter, no suffix, not just starred entries, folders
        // first, and no recording of the open time. RequestItemsFollowSortFiltersAndServerSort
        // shows which query item each one sets.
        return run(m_files->listDirectory(id, offset, limit, sort, FileTypeFilter::all, {}, false, true, false,
                                          lastUtime, useServerSort));
    }
};

} // namespace

// Checks one listing in both directions: the decoded page first, then the query that asked for it.
TEST_F(FileListingTest, ListsASeededFolderWithPathAndNaturalOrder)
{
    // In the names expected below, "file2.txt" comes before "file10.txt" because the digits
    // compare as numbers; a plain text comparison would put "file10.txt" first.
    const FilePage page = list(kDocuments);
    EXPECT_EQ(page.totalCount, 5);
    EXPECT_EQ(page.offset, 0);
    // pinned first, then folders, then names in natural order
    EXPECT_EQ(names(page.items), (QStringList{"File1.txt", "项目 Project", "file2.txt", "file10.txt", "年度报告 2023.pdf"}));
    // The path runs from the root, id "0", down to the listed folder itself. The size is asserted
    // because the next lines index into it.
    ASSERT_EQ(page.path.size(), 2);
    EXPECT_EQ(page.path[0], (czk::PathNode{"0", "根目录"}));
    EXPECT_EQ(page.path[1], (czk::PathNode{kDocuments, "文档"}));
    EXPECT_EQ(page.directoryId, kDocuments);
    EXPECT_EQ(page.serverSort, (FileSort{FileSort::Field::name, true}));
    EXPECT_EQ(page.serverFolderFirst, true);
    // A directory answer carries no page size of its own; search answers do, and searchAll steps
    // by it.
    EXPECT_FALSE(page.serverPageSize.has_value());

    const auto report = page.items[4];
    EXPECT_EQ(report.id, kReport);
    EXPECT_EQ(report.parentId, kDocuments);
    EXPECT_EQ(report.size, 1048576);
    EXPECT_TRUE(report.isStarred);
    EXPECT_TRUE(report.hasRemark);
    EXPECT_EQ(report.score, 4);
    EXPECT_EQ(report.ext, QStringLiteral("pdf"));
    ASSERT_EQ(report.labels.size(), 1);
    EXPECT_EQ(report.labels[0].name, QStringLiteral("重要"));
    EXPECT_EQ(report.starTime->toSecsSinceEpoch(), 1700500000);

    const auto sent = requests("/files");
    ASSERT_EQ(sent.size(), 1u);
    const auto q = queryOf(sent[0]);
    // A sort chosen by the caller goes out as custom_order 1 with "o" and "asc". Note that fc_mix
    // is the reverse of folders first: "0" keeps folders ahead.
    for (const auto &[key, value] : std::vector<std::pair<QString, QString>>{
             {"aid", "1"}, {"cid", kDocuments}, {"offset", "0"}, {"limit", "200"}, {"custom_order", "1"}, {"natsort", "1"},
             {"format", "json"}, {"record_open_time", "0"}, {"last_utime", "0"}, {"o", "file_name"}, {"asc", "1"}, {"fc_mix", "0"}})
        EXPECT_EQ(item(q, key), value) << key.toStdString();
    // Filters that are not in use must be left out of the query altogether, not sent empty.
    for (const char *absent : {"suffix", "type", "star"})
        EXPECT_FALSE(item(q, absent).has_value()) << absent;
}

// With 2,500 entries and a limit of 1,000 the offsets are 0, 1000 and 2000, and the pages hold
// 1,000, 1,000 and 500, hence the three requests expected below.
TEST_F(FileListingTest, PagesThroughThousandsOfEntries)
{
    QStringList seen;
    qint64 offset = 0;
    qint64 total = 0;
    do {
        const FilePage page = list(kBulk, offset, 1000, {FileSort::Field::name, true});
        total = page.totalCount;
        EXPECT_EQ(page.offset, offset);
        for (const auto &i : page.items)
            seen << i.id;
        // Steps by what arrived, not by the limit, so a page shorter than asked would skip
        // nothing.
        offset += page.items.size();
        // An empty page leaves the offset where it was, so without this the loop would never end
        // if the total were too high.
        if (page.items.isEmpty())
            break;
    } while (offset < total);
    EXPECT_EQ(total, kBulkCount);
    EXPECT_EQ(seen.size(), kBulkCount);
    // The list and the set of ids have the same size, so no entry came twice at a page border, and
    // with the total matched none was missed.
    EXPECT_EQ(QSet<QString>(seen.begin(), seen.end()).size(), kBulkCount);
    EXPECT_EQ(requests("/files").size(), 3u);
    // From offset 2490 ten entries remain, so the limit of 1,000 reaches past the end and the last
    // item here is the last of the whole listing.
    const FilePage last = list(kBulk, 2490, 1000, {FileSort::Field::size, false});
    EXPECT_EQ(names(last.items).last(), QStringLiteral("file1.txt"));
}

// The three calls differ in one group of arguments each, and sent[0] to sent[2] follow their
// order.
TEST_F(FileListingTest, RequestItemsFollowSortFiltersAndServerSort)
{
    // Gives both a type filter and a suffix. The suffix takes the place of the type, so "type"
    // must be absent from this query.
    run(m_files->listDirectory(kPhotos, 5, 20, {FileSort::Field::updateTime, false}, FileTypeFilter::image, "jpg", true,
                               false, true, 1700000000, false));
    // With the server's sort in use, custom_order turns to "0" and the caller's name sort is not
    // sent: "o", "asc" and "fc_mix" are all left out.
    run(m_files->listDirectory(kPhotos, 0, 20, {FileSort::Field::name, true}, FileTypeFilter::video, {}, false, true, false, 0,
                               true));
    run(m_files->listDirectory(kPhotos, 0, 20, {FileSort::Field::name, true}, FileTypeFilter::all, {}, false, true, false, 0,
                               false));
    const auto sent = requests("/files");
    ASSERT_EQ(sent.size(), 3u);
    const auto filtered = queryOf(sent[0]);
    EXPECT_EQ(item(filtered, "suffix"), QStringLiteral("jpg"));
    EXPECT_FALSE(item(filtered, "type").has_value());
    EXPECT_EQ(item(filtered, "star"), QStringLiteral("1"));
    EXPECT_EQ(item(filtered, "fc_mix"), QStringLiteral("1"));
    EXPECT_EQ(item(filtered, "o"), QStringLiteral("user_utime"));
    EXPECT_EQ(item(filtered, "asc"), QStringLiteral("0"));
    EXPECT_EQ(item(filtered, "record_open_time"), QStringLiteral("1"));
    EXPECT_EQ(item(filtered, "last_utime"), QStringLiteral("1700000000"));
    const auto serverSorted = queryOf(sent[1]);
    EXPECT_EQ(item(serverSorted, "custom_order"), QStringLiteral("0"));
    EXPECT_EQ(item(serverSorted, "type"), QStringLiteral("4"));
    for (const char *absent : {"o", "asc", "fc_mix"})
        EXPECT_FALSE(item(serverSorted, absent).has_value()) << absent;
    // The filter "all" is expressed by sending no "type" at all.
    EXPECT_FALSE(item(queryOf(sent[2]), "type").has_value());

    // the folder's sort stored on the service comes back with a server-sorted listing
    run(m_files->setServerSort(kPhotos, {FileSort::Field::size, false}, false));
    // The last argument of setServerSort is folders first, so false is sent as fc_mix "1", the
    // same reversal as in a listing.
    const auto form = formOf(requests("/files/order")[0]);
    EXPECT_EQ(item(form, "file_id"), kPhotos);
    EXPECT_EQ(item(form, "user_order"), QStringLiteral("file_size"));
    EXPECT_EQ(item(form, "user_asc"), QStringLiteral("0"));
    EXPECT_EQ(item(form, "fc_mix"), QStringLiteral("1"));
    // The sort passed here is left empty on purpose: the page has to report the one stored by
    // setServerSort, size descending with folders mixed in.
    const FilePage remembered = list(kPhotos, 0, 20, {}, true);
    EXPECT_EQ(remembered.serverSort, (FileSort{FileSort::Field::size, false}));
    EXPECT_EQ(remembered.serverFolderFirst, false);
}

// A listing returns a stamp, and sending it back as lastUtime asks whether the folder is unchanged
// since.
TEST_F(FileListingTest, CacheHandshakeCarriesTheServersStamp)
{
    const FilePage first = list(kDocuments);
    EXPECT_FALSE(first.usedCache);
    EXPECT_GT(first.serverUtime, 0);
    EXPECT_TRUE(list(kDocuments, 0, 200, {}, false, first.serverUtime).usedCache);
    // The rename changes the folder's content, so the same old stamp must now bring a full listing
    // instead of usedCache.
    run(m_files->rename(kFile2, "file2 renamed.txt"));
    EXPECT_FALSE(list(kDocuments, 0, 200, {}, false, first.serverUtime).usedCache);
}

TEST_F(FileListingTest, AnswerEdgeCases)
{
    // A scripted answer and the checks on the page decoded from it. Each case is listed with
    // offset 40 and limit 20, so an offset of 40 in a check is the one asked for.
    struct Case {
        const char *body;
        std::function<void(const FilePage &)> check;
    };
    const std::vector<Case> cases = {
        {R"({"state":true,"data":[]})", [](const FilePage &p) {
             // Without "offset" in the answer the page keeps the offset asked for, and without
             // "count" the total is 0.
             EXPECT_EQ(p.offset, 40);
             EXPECT_EQ(p.totalCount, 0);
             EXPECT_FALSE(p.usedCache);
             EXPECT_FALSE(p.serverSort.has_value());
             EXPECT_FALSE(p.serverFolderFirst.has_value());
             EXPECT_FALSE(p.directoryId.has_value());
         }},
        {R"({"state":true,"use_cache":1,"order":"user_utime","is_asc":1,"fc_mix":0,"cid":""})", [](const FilePage &p) {
             // A use_cache of 1 is a valid answer without "data": the caller is to keep the list
             // it has.
             EXPECT_TRUE(p.usedCache);
             EXPECT_EQ(p.serverSort, (FileSort{FileSort::Field::updateTime, true}));
             EXPECT_EQ(p.serverFolderFirst, true);
             // An empty "cid" counts as no directory id, not as an id of empty text.
             EXPECT_FALSE(p.directoryId.has_value());
         }},
        {R"({"state":true,"data":[],"use_cache":2,"order":"user_utime","fc_mix":"1","cid":0})", [](const FilePage &p) {
             // Any use_cache is not enough: 2 does not mean the cache holds. This case also shows
             // that a missing is_asc reads as descending, that fc_mix may come as text, and that a
             // numeric cid 0 becomes "0".
             EXPECT_FALSE(p.usedCache);
             EXPECT_EQ(p.serverSort, (FileSort{FileSort::Field::updateTime, false}));
             EXPECT_EQ(p.serverFolderFirst, false);
             EXPECT_EQ(p.directoryId, QStringLiteral("0"));
         }},
        {R"({"state":true,"data":[],"order":"size","offset":3,"count":9})", [](const FilePage &p) {
             // "size" is not a sort key the service uses (it is "file_size"), so no sort is
             // reported. The offset 3 and count 9 of the answer win over the offset asked for.
             EXPECT_FALSE(p.serverSort.has_value());
             EXPECT_EQ(p.offset, 3);
             EXPECT_EQ(p.totalCount, 9);
         }},
    };
    for (const auto &c : cases) {
        // The listing on the next line takes this answer, so each round starts with none left over
        // for "/files".
        script("/files", c.body);
        c.check(list(kDocuments, 40, 20));
    }

    // failures: the listing answer first, then the generic envelope
    struct Failure {
        const char *body;
        APIError expected;
    };
    // The code 990009 means signed out, whichever of the keys carries it and even as text. A
    // failure without a code becomes server error 0 with an empty message. In the last two rows
    // errNo is text or state is a number, and the code and message come from errno, or from code
    // and message.
    const std::vector<Failure> failures = {
        {R"({"state":false,"errNo":990009})", APIError::notLoggedIn()},
        {R"({"state":false})", APIError::server(0, {})},
        {R"({"state":false,"errNo":20018,"error":"目录不存在"})", APIError::server(20018, "目录不存在")},
        {R"({"state":false,"errno":"990009","error":"x","errNo":"bad"})", APIError::notLoggedIn()},
        {R"({"state":0,"code":700,"message":"忙"})", APIError::server(700, "忙")},
    };
    for (const auto &f : failures) {
        script("/files", f.body);
        const auto error = failure<APIError>(m_files->listDirectory(kDocuments, 0, 20, {}, FileTypeFilter::all, {}, false,
                                                                     true, false, 0, false));
        // Stops the test before the empty optional would be dereferenced.
        ASSERT_TRUE(error.has_value()) << f.body;
        EXPECT_EQ(*error, f.expected) << f.body << " gave " << error->what();
    }
    // An answer that lists nothing (no "data") and confirms no list is no listing.
    for (const char *undecodable : {R"({"state":1,"data":[]})", R"({"state":true,"use_cache":"1"})",
                                    R"({"state":true,"data":[{"n":5}]})", "not json", R"({"state":true})",
                                    R"({"state":true,"data":null,"count":null})",
                                    R"({"state":true,"use_cache":0,"count":3,"path":[{"cid":"0","name":"根目录"}]})"}) {
        // Served as a raw body because "not json" is one of the cases. The others parse but have a
        // wrong shape: state as the number 1, use_cache as text, an entry without a usable id or
        // name, or a count and path with no list.
        scriptBody("/files", undecodable);
        const auto error = failure<APIError>(m_files->listDirectory(kDocuments, 0, 20, {}, FileTypeFilter::all, {}, false,
                                                                     true, false, 0, false));
        ASSERT_TRUE(error.has_value()) << undecodable;
        EXPECT_EQ(error->kind(), APIError::Case::decoding) << undecodable;
    }
}

// A page holds what was asked for: more entries are cut, and an answer far past what a page
// could weigh is refused before it is decoded (200,000 entries would otherwise take gigabytes).
// Twice that weight shows the refusal: an answer of 200,000 entries itself spent most of half a
// minute of a loaded machine building, checking and sending its 20 MB, for nothing more.
TEST_F(FileListingTest, APageAnswerIsBoundedByThePageAskedFor)
{
    // Builds a listing answer with the given number of small entries, named f0.txt upwards. The
    // count of 10^15 is far beyond 32 bits and has nothing to do with the entries sent.
    const auto answerOf = [](int entries) {
        QByteArray json = R"({"state":true,"count":1000000000000000,"data":[)";
        for (int i = 0; i < entries; ++i) {
            // The comma goes before each entry but the first, so the array stays valid JSON for
            // one entry too.
            if (i)
                json += ',';
            json += R"({"fid":")" + QByteArray::number(9000000 + i) + R"(","cid":"1","n":"f)" + QByteArray::number(i)
                    + R"(.txt","s":"10","te":"1700000000","tp":"1700000000"})";
        }
        return json + "]}";
    };
    // Fifty entries answer a page of 20: the first 20 are kept, so the page starts at f0.txt, and
    // the total stays as the answer gave it.
    script("/files", answerOf(50));
    const FilePage cut = list(kDocuments, 0, 20);
    EXPECT_EQ(cut.items.size(), 20);
    EXPECT_EQ(cut.items.first().name, QStringLiteral("f0.txt"));
    EXPECT_EQ(cut.totalCount, 1'000'000'000'000'000) << "the count is held in 64 bits";

    // About 2.5 MB for a page of 20 (the bound is near 1.2 MB).
    script("/files", answerOf(25'000));
    const auto error =
        failure<APIError>(m_files->listDirectory(kDocuments, 0, 20, {}, FileTypeFilter::all, {}, false, true, false, 0, false));
    ASSERT_TRUE(error.has_value());
    // Going over the bound is reported like an answer that cannot be read, so callers need no
    // separate case for it.
    EXPECT_EQ(error->kind(), APIError::Case::decoding);

    // A 64 MiB answer of no declared length is counted as it comes, and its read stops at the
    // bound: the service writes little beyond it and the connection's buffers.
    constexpr qint64 kHuge = qint64(64) << 20;
    // One real entry padded to 64 MiB (64 << 20 is 67,108,864 bytes). The size alone has to cause
    // the refusal.
    service().script(quorvel::test::ScriptedAnswer{.method = "*", .path = QStringLiteral("/files"), .json = answerOf(1),
                                                   .padTo = kHuge});
    const auto huge =
        failure<APIError>(m_files->listDirectory(kDocuments, 0, 20, {}, FileTypeFilter::all, {}, false, true, false, 0, false));
    ASSERT_TRUE(huge.has_value());
    EXPECT_EQ(huge->userMessage(), QStringLiteral("数据解析失败"));
    const auto answered = requests("/files");
    // back() on an empty vector is undefined, so the log is checked first. Its last entry is the
    // padded answer, after the two scripted above.
    ASSERT_FALSE(answered.empty());
    // The service must not have got to the end of its answer. Half of the size, 32 MiB, leaves
    // wide room for what the connection's buffers take in after the client stops reading.
    EXPECT_FALSE(answered.back().completed);
    EXPECT_LT(answered.back().answerBytesSent, kHuge / 2) << "the reply was ended, not read to its end";
}

TEST_F(FileListingTest, SignedOutCallsAreRefused)
{
    // Empties the local store, so the calls below have no session to send.
    signOut();
    const auto error = failure<APIError>(m_files->listDirectory("0", 0, 20, {}, FileTypeFilter::all, {}, false, true,
                                                                 false, 0, false));
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->kind(), APIError::Case::notLoggedIn);
    // Listing, search, history and a plain change are tried in turn, since each has its own way of
    // reading an answer and all must end in the same error.
    EXPECT_EQ(failure<APIError>(m_files->search("file", "0", 0, 20, FileTypeFilter::all, {}))->kind(),
              APIError::Case::notLoggedIn);
    EXPECT_EQ(failure<APIError>(m_files->listUploadHistory(0, 20, FileTypeFilter::all))->kind(),
              APIError::Case::notLoggedIn);
    EXPECT_EQ(failure<APIError>(m_files->setServerSort("0", {}, true))->kind(), APIError::Case::notLoggedIn);
}

// Star times are looked up by paging through the starred listing until the wanted ids are found or
// the listing ends.
TEST_F(FileListingTest, StarTimesPageThroughTheStarredListing)
{
    // With no ids wanted there is nothing to look for, so no request may go out.
    EXPECT_TRUE(run(m_files->fetchStarTimes({})).isEmpty());
    EXPECT_TRUE(requests("/files").empty());

    // Both ids are on the first page, so the lookup stops after one request.
    const auto found = run(m_files->fetchStarTimes({kReport, kImage}));
    ASSERT_EQ(found.size(), 2);
    EXPECT_EQ(found.value(kImage).toSecsSinceEpoch(), 1700600000);
    const auto sent = requests("/files");
    ASSERT_EQ(sent.size(), 1u);
    const auto q = queryOf(sent[0]);
    // Asks for starred entries below the root, newest star first, with files and folders mixed so
    // that folders do not come ahead of newer files.
    EXPECT_EQ(item(q, "star"), QStringLiteral("1"));
    EXPECT_EQ(item(q, "o"), QStringLiteral("star_time"));
    EXPECT_EQ(item(q, "asc"), QStringLiteral("0"));
    EXPECT_EQ(item(q, "fc_mix"), QStringLiteral("1"));
    EXPECT_EQ(item(q, "cid"), QStringLiteral("0"));

    // an id found without a star time keeps the paging going until the listing ends
    script("/files", R"({"state":true,"count":3,"data":[{"fid":"1"},{"fid":"2","star_time":5}]})");
    script("/files", R"({"state":true,"count":3,"data":[{"fid":"3","star_time":6}]})");
    // Id 1 is found without a time and stays open. The first page gave 2 of 3 entries, so the next
    // request starts at offset 2; after it 2 + 1 reaches the count and the lookup ends. Id 3 has a
    // time but was not asked for, so just "2" is returned.
    const auto partial = run(m_files->fetchStarTimes({"1", "2"}));
    EXPECT_EQ(partial.keys(), QList<QString>{"2"});
    // One request from the first lookup and two from this one.
    EXPECT_EQ(requests("/files").size(), 3u);
    EXPECT_EQ(item(queryOf(requests("/files")[2]), "offset"), QStringLiteral("2"));

    // a page without "count" ends the lookup
    script("/files", R"({"state":true,"data":[{"fid":"9"}]})");
    EXPECT_TRUE(run(m_files->fetchStarTimes({"1"})).isEmpty());
    EXPECT_EQ(requests("/files").size(), 4u);

    // The token is cancelled before the call starts, which must throw rather than return an empty
    // result.
    platform::CancelToken token;
    token.cancel();
    EXPECT_THROW(run(m_files->fetchStarTimes({"1"}, token)), platform::CancellationError);
}

TEST_F(FileListingTest, HistoryListsAndDeletion)
{
    const FilePage history = run(m_files->listUploadHistory(0, 500, FileTypeFilter::all));
    // The limit is held between 1 and 100: 500 is sent as 100, and the 0 further down as 1.
    EXPECT_EQ(item(queryOf(requests("/history/list")[0]), "limit"), QStringLiteral("100"));
    // In the history "type" is 4 even with no filter; the file type travels in "file_type", where
    // video happens to be 4 as well.
    EXPECT_EQ(item(queryOf(requests("/history/list")[0]), "type"), QStringLiteral("4"));
    EXPECT_GT(history.totalCount, 2500);
    ASSERT_FALSE(history.items.isEmpty());
    EXPECT_TRUE(history.items[0].historyId.has_value());
    run(m_files->listUploadHistory(0, 0, FileTypeFilter::video));
    EXPECT_EQ(item(queryOf(requests("/history/list")[1]), "limit"), QStringLiteral("1"));
    EXPECT_EQ(item(queryOf(requests("/history/list")[1]), "file_type"), QStringLiteral("4"));
    const FilePage videos = run(m_files->listUploadHistory(0, 50, FileTypeFilter::video));
    ASSERT_FALSE(videos.items.isEmpty());
    EXPECT_TRUE(videos.items[0].playDuration.has_value());

    const FilePage received = run(m_files->listReceivedFiles(0, 50, FileTypeFilter::all));
    EXPECT_EQ(item(queryOf(requests("/history/receive_list")[0]), "version"), QStringLiteral("0"));
    ASSERT_EQ(received.items.size(), 2);
    EXPECT_EQ(received.totalCount, 2);
    EXPECT_EQ(received.items[0].parentName, QStringLiteral("分享 Shared"));
    EXPECT_EQ(received.items[1].id, QStringLiteral("502"));
    EXPECT_EQ(received.items[1].receiveStateText, QStringLiteral("已取消"));
    EXPECT_TRUE(received.items[1].isMultiFile);

    // Empty ids are dropped, and when none remain no request is sent.
    run(m_files->deleteHistory({"", ""}));
    EXPECT_TRUE(requests("/history/delete").empty());
    // The empty id in the middle leaves no gap: the rest are joined by a comma in the order given.
    run(m_files->deleteHistory({"502", "", "501"}));
    EXPECT_EQ(item(formOf(requests("/history/delete")[0]), "id"), QStringLiteral("502,501"));
    EXPECT_TRUE(run(m_files->listReceivedFiles(0, 50, FileTypeFilter::all)).items.isEmpty());

    script("/history/list", R"({"state":false,"code":990009})");
    EXPECT_EQ(failure<APIError>(m_files->listUploadHistory(0, 5, FileTypeFilter::all))->kind(), APIError::Case::notLoggedIn);

    // A list whose screen went away sends nothing more.
    const auto sentBefore = requests("/history/receive_list").size();
    // Taken with the count above, this token shows that a cancelled list throws without reaching
    // the service.
    platform::CancelToken gone;
    gone.cancel();
    EXPECT_THROW(run(m_files->listUploadHistory(0, 5, FileTypeFilter::all, gone)), platform::CancellationError);
    EXPECT_THROW(run(m_files->listReceivedFiles(0, 5, FileTypeFilter::all, gone)), platform::CancellationError);
    EXPECT_EQ(requests("/history/receive_list").size(), sentBefore);
}

TEST_F(FileListingTest, BlankDocumentsAndPerform)
{
    // The program sends a bare name; the service names the document with its kind's extension
    // (a name that has it keeps it), and lists it under that name and of that type.
    struct Blank {
        // The name sent, the kind asked for, the "type" that kind must put in the form, and the
        // name the document must end up with.
        const char *name;
        czk::BlankDocType kind;
        const char *type;
        const char *named;
    };
    const Blank blanks[] = {
        {"新建文档", czk::BlankDocType::word, "1", "新建文档.docx"},
        {"新建表格", czk::BlankDocType::excel, "2", "新建表格.xlsx"},
        {"新建演示", czk::BlankDocType::ppt, "3", "新建演示.pptx"},
        {"新文档.docx", czk::BlankDocType::word, "1", "新文档.docx"},
    };
    for (const Blank &blank : blanks) {
        const auto created = run(m_files->createBlankDocument(kDocuments, blank.name, blank.kind));
        EXPECT_FALSE(created.fileId.isEmpty()) << blank.name;
        EXPECT_FALSE(created.pickCode.isEmpty()) << blank.name;
        EXPECT_EQ(created.fileName, QString::fromUtf8(blank.named));
        // The log grows with each round, so back() is the request just made.
        EXPECT_EQ(item(formOf(requests("/files/blank_document").back()), "type"), QString::fromUtf8(blank.type));
        const auto listed = list(kDocuments).items;
        // Looks the document up by id, so a wrong name shows in the next checks instead of as a
        // missing entry.
        const auto it = std::find_if(listed.begin(), listed.end(), [&](const auto &i) { return i.id == created.fileId; });
        ASSERT_NE(it, listed.end()) << blank.name;
        EXPECT_EQ(it->name, QString::fromUtf8(blank.named));
        // section with -1 takes the part after the last dot, "docx" for the first row.
        EXPECT_EQ(it->ext, QString::fromUtf8(blank.named).section(QLatin1Char('.'), -1));
    }

    // A state of true is not enough: without a pick code the call fails with its own default
    // message, even though a file id came back.
    script("/files/blank_document", R"({"state":true,"data":{"file_id":"5"}})");
    EXPECT_EQ(*failure<APIError>(m_files->createBlankDocument("0", "x", czk::BlankDocType::ppt)),
              APIError::server(0, "新建文档失败"));
    // An empty pick code counts as a missing one. The answer's "message" is preferred to its
    // "error".
    script("/files/blank_document", R"({"state":true,"message":"坏了","error":"e","data":{"pick_code":""}})");
    EXPECT_EQ(*failure<APIError>(m_files->createBlankDocument("0", "x", czk::BlankDocType::ppt)), APIError::server(0, "坏了"));
    // The pick code alone makes a success: the file id is then empty, and the name falls back to
    // the one asked for.
    script("/files/blank_document", R"({"state":true,"data":{"pick_code":"pc9"}})");
    const auto named = run(m_files->createBlankDocument("0", "asked.xlsx", czk::BlankDocType::excel));
    EXPECT_EQ(named.fileId, QString());
    EXPECT_EQ(named.fileName, QStringLiteral("asked.xlsx"));
    // an answer that is not the call's own is read once more as the generic envelope
    script("/files/blank_document", R"({"state":"no","errno":990009})");
    EXPECT_EQ(failure<APIError>(m_files->createBlankDocument("0", "x", czk::BlankDocType::word))->kind(),
              APIError::Case::notLoggedIn);
    // The numeric state is not the call's own form, and as an envelope it holds no error to
    // report, so the result is a decoding error.
    script("/files/blank_document", R"({"state":1})");
    EXPECT_EQ(failure<APIError>(m_files->createBlankDocument("0", "x", czk::BlankDocType::word))->kind(),
              APIError::Case::decoding);

    // perform reads nothing of a successful answer's data
    script("/files/order", R"({"state":true,"data":"anything"})");
    EXPECT_NO_THROW(run(m_files->setServerSort("0", {}, true)));
}

TEST_F(FileListingTest, SearchPageRequestAndAnswer)
{
    // As in a listing, the suffix "txt" replaces the type that the document filter would have
    // sent.
    const FilePage page = run(m_files->search("file1", "0", 0, 50, FileTypeFilter::document, "txt"));
    const auto q = queryOf(requests("/files/search")[0]);
    EXPECT_EQ(item(q, "search_value"), QStringLiteral("file1"));
    EXPECT_EQ(item(q, "aid"), QStringLiteral("1"));
    EXPECT_EQ(item(q, "suffix"), QStringLiteral("txt"));
    EXPECT_FALSE(item(q, "type").has_value());
    EXPECT_GT(page.totalCount, 100);
    // A search answer states the page size it used, which searchAll needs for its next offset.
    EXPECT_EQ(page.serverPageSize, 50);
    EXPECT_TRUE(page.path.isEmpty());
    ASSERT_FALSE(page.items.isEmpty());

    // search entries date their upload by "tp" and their update by "te"
    const FilePage report = run(m_files->search("报告", kDocuments, 0, 50, FileTypeFilter::all, {}));
    ASSERT_EQ(report.items.size(), 1);
    EXPECT_EQ(report.items[0].createTime->toSecsSinceEpoch(), 1700000000);
    EXPECT_EQ(report.items[0].updateTime->toSecsSinceEpoch(), 1700000100);
    const auto plain = queryOf(requests("/files/search")[1]);
    EXPECT_FALSE(item(plain, "type").has_value());
    EXPECT_FALSE(item(plain, "suffix").has_value());
    EXPECT_EQ(item(plain, "cid"), kDocuments);

    struct Failure {
        const char *body;
        APIError expected;
    };
    // When several codes are present errCode wins, 5 over errNo 6. The signed-out code is still
    // recognised as text in errno.
    for (const auto &f : std::vector<Failure>{
             {R"({"state":false,"errCode":5,"errNo":6,"error":"e"})", APIError::server(5, "e")},
             {R"({"state":false,"errNo":6})", APIError::server(6, {})},
             {R"({"state":false,"errno":"990009"})", APIError::notLoggedIn()},
         }) {
        script("/files/search", f.body);
        // Dereferencing the result relies on each of these answers failing.
        EXPECT_EQ(*failure<APIError>(m_files->search("x", "0", 0, 5, FileTypeFilter::all, {})), f.expected) << f.body;
    }
    // no second reading as an envelope
    script("/files/search", R"({"state":1,"errno":990009})");
    EXPECT_EQ(failure<APIError>(m_files->search("x", "0", 0, 5, FileTypeFilter::all, {}))->kind(), APIError::Case::decoding);
    // A bare success is an empty search page, whereas a listing refuses the same answer. The
    // offset falls back to the 30 asked for.
    script("/files/search", R"({"state":true})");
    const FilePage empty = run(m_files->search("x", "0", 30, 5, FileTypeFilter::all, {}));
    EXPECT_EQ(empty.offset, 30);
    EXPECT_FALSE(empty.serverPageSize.has_value());
}

TEST_F(FileListingTest, SearchAllStepsByTheServersPageSizeAndCapsAtTenThousand)
{
    // the stand-in serves at most 1,000 per page: 2,500 bulk files and three others match
    const auto all = run(m_files->searchAll("file", "0", FileTypeFilter::all, {}, 10000));
    // The first request asks for the whole limit of 10,000 but gets 1,000, and the later ones use
    // that page size: 1,000 + 1,000 + 503 makes 2,503 in three requests.
    EXPECT_EQ(all.totalCount, 2503);
    EXPECT_EQ(all.items.size(), 2503);
    const auto sent = requests("/files/search");
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(item(queryOf(sent[0]), "limit"), QStringLiteral("10000"));
    EXPECT_EQ(item(queryOf(sent[1]), "offset"), QStringLiteral("1000"));
    EXPECT_EQ(item(queryOf(sent[1]), "limit"), QStringLiteral("1000"));
    EXPECT_EQ(item(queryOf(sent[2]), "offset"), QStringLiteral("2000"));
    // The pages come in the service's order, so the combined list is sorted locally. value(0)
    // gives a default item for an empty list, which fails the check without an out-of-range
    // access.
    const auto sorted = czk::sortFileItems(all.items, true, {FileSort::Field::name, true});
    EXPECT_EQ(sorted.value(0).name, QStringLiteral("File1.txt"));

    // a total above the cap stops at 10,000; duplicates across pages occur once
    service().reset();
    // The reset emptied the request log, so the counts below start from zero, and a new session is
    // needed before the next call.
    signIn();
    const QByteArray big = R"({"state":true,"count":25000,"page_size":5000,"data":[{"fid":"1"},{"fid":"2"}]})";
    // Served twice with the same two entries, so the second page brings nothing new.
    script("/files/search", big, 2);
    // Would be taken by a third request and add id 3. The limit of 50,000 is cut to 10,000, which
    // two pages of 5,000 use up, so it stays unused.
    script("/files/search", R"({"state":true,"count":25000,"page_size":5000,"data":[{"fid":"2"},{"fid":"3"}]})");
    const auto capped = run(m_files->searchAll("x", "0", FileTypeFilter::all, {}, 50000));
    // The total stays what the service reported, not the number of entries collected or the cap.
    EXPECT_EQ(capped.totalCount, 25000);
    EXPECT_EQ(capped.items.size(), 2);
    const auto cappedSent = requests("/files/search");
    ASSERT_EQ(cappedSent.size(), 2u);
    // The offset moves by the page size of 5,000, although the first page held just two entries.
    EXPECT_EQ(item(queryOf(cappedSent[1]), "offset"), QStringLiteral("5000"));
    EXPECT_EQ(item(queryOf(cappedSent[1]), "limit"), QStringLiteral("5000"));

    // an empty page ends the search; a page without "count" ends it after that page
    service().reset();
    // The unused answer scripted above must be gone as well, or the next search would take it in
    // place of its own.
    signIn();
    script("/files/search", R"({"state":true,"count":900,"data":[]})");
    // The count of 900 promises more, but an empty page ends the search, which keeps it from
    // asking for ever. The limit of 0 is raised to 1 in the request.
    EXPECT_EQ(run(m_files->searchAll("x", "0", FileTypeFilter::all, {}, 0)).totalCount, 900);
    EXPECT_EQ(item(queryOf(requests("/files/search")[0]), "limit"), QStringLiteral("1"));
    script("/files/search", R"({"state":true,"data":[{"fid":"1"}]})");
    EXPECT_EQ(run(m_files->searchAll("x", "0", FileTypeFilter::all, {}, 10)).items.size(), 1);
    EXPECT_EQ(requests("/files/search").size(), 2u);

    // a failing page fails the whole search; a cancelled one throws before any request
    script("/files/search", R"({"state":true,"count":30,"data":[{"fid":"1"}]})");
    // The first page held 1 of 30 entries, so a second is asked for. Its failure is thrown, and
    // the entry already found is not returned.
    script("/files/search", R"({"state":false,"errCode":77,"error":"坏"})");
    EXPECT_EQ(*failure<APIError>(m_files->searchAll("x", "0", FileTypeFilter::all, {}, 10)), APIError::server(77, "坏"));
    platform::CancelToken token;
    token.cancel();
    // Counted after the failing search, so the comparison covers the cancelled call alone.
    const auto before = requests("/files/search").size();
    EXPECT_THROW(run(m_files->searchAll("x", "0", FileTypeFilter::all, {}, 10, token)), platform::CancellationError);
    EXPECT_EQ(requests("/files/search").size(), before);
}
