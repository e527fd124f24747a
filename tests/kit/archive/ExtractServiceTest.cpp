/*
 * Runs ExtractService through the account fixture's signed-in client and checks both what each
 * call sends and what it makes of the answer. A test either describes an archive to the test
 * server and lets it answer, or uses script() to set the answer of one path right before the call
 * meant to receive it. Requests are read back per path in the order they were made, so an index
 * such as pushes[2] depends on the calls earlier in the same test.
 */
#include "tests/kit/auth/AccountServiceFixture.h"

#include "CoreZarnKit/archive/ExtractService.h"

#include <gtest/gtest.h>

using quorvel::test::AccountServiceTest;

namespace {

const QString kWebAPI = QStringLiteral("webapi.zarn.example");
const QString kPickCode = QStringLiteral("pcarchive1");

class ExtractServiceTest : public AccountServiceTest {
protected:
    void SetUp() override
    {
        // The base class goes first, since signIn() and m_client rely on what it prepares; the
        // service is then built on a client that is already signed in.
        AccountServiceTest::SetUp();
        signIn();
        m_extract = std::make_unique<czk::ExtractService>(*m_client);
    }

    // Tells the test server about an archive through its own control path. Lists such as
    // "statuses" and "progress" are handed out one value per answer, so their order has to match
    // the calls of the test.
    void describeArchive(const nlohmann::json &archive)
    {
        control("POST", kWebAPI, QStringLiteral("/__test/extract/archive"), archive);
    }

    std::unique_ptr<czk::ExtractService> m_extract;
};

TEST_F(ExtractServiceTest, PushSendsTheSecretOnlyWhenAPasswordIsGiven)
{
    // The two pushes without the right password use up no status. The third push then takes 1,
    // read as unzipping, and the status call takes 4, read as success.
    describeArchive({{"pick_code", kPickCode.toStdString()}, {"statuses", {1, 4}}, {"password", "s3cret"}});
    EXPECT_EQ(run(m_extract->pushExtract(kPickCode)), czk::UnzipStatus::needPassword);
    // A null password is treated like a missing one, so pushes[1] below has no "secret" field.
    EXPECT_EQ(run(m_extract->pushExtract(kPickCode, QString())), czk::UnzipStatus::needPassword);
    EXPECT_EQ(run(m_extract->pushExtract(kPickCode, QStringLiteral("s3cret"))), czk::UnzipStatus::unzipping);
    EXPECT_EQ(run(m_extract->fetchStatus(kPickCode)), (czk::ExtractService::Status{czk::UnzipStatus::success, 100}));

    const auto pushes = requestsTo(QStringLiteral("/files/push_extract"));
    ASSERT_EQ(pushes.size(), 4u);
    EXPECT_EQ(form(pushes[0]), (QMap<QString, QString>{{"pick_code", kPickCode}}));
    EXPECT_EQ(form(pushes[1]), (QMap<QString, QString>{{"pick_code", kPickCode}}));
    EXPECT_EQ(form(pushes[2]), (QMap<QString, QString>{{"pick_code", kPickCode}, {"secret", "s3cret"}}));
    // Pushing and asking for the status share one path: the push is a POST with a form, the status
    // a GET with the pick code in its query.
    EXPECT_EQ(pushes[3].method, "GET");
    EXPECT_EQ(query(pushes[3]), (QMap<QString, QString>{{"pick_code", kPickCode}}));
}

TEST_F(ExtractServiceTest, StatusValuesOutsideTheCasesAreUnknown)
{
    // Pasted into the JSON as they stand; the last one brings its own quotes so that the value
    // arrives as a text.
    for (const char *raw : {"5", "8", "-2", "\"4\""}) {
        script(kWebAPI, QStringLiteral("/files/push_extract"),
               QByteArray(R"({"state":true,"data":{"extract_status":{"unzip_status":)") + raw + "}}}");
        const auto status = run(m_extract->fetchStatus(kPickCode));
        // The text "4" is read like the number 4 and gives success. 5, 8 and -2 match no case and
        // become unknown instead of an error.
        EXPECT_EQ(status.status, QByteArray(raw) == "\"4\"" ? czk::UnzipStatus::success : czk::UnzipStatus::unknown)
            << raw;
        // The answer names no progress, which reads as 0 even when the status is success.
        EXPECT_EQ(status.progress, 0);
    }
    // A push looks for unzip_status directly under data, while the status call above looks for it
    // inside extract_status.
    script(kWebAPI, QStringLiteral("/files/push_extract"), R"({"state":true,"data":{"unzip_status":12}})");
    EXPECT_EQ(run(m_extract->pushExtract(kPickCode)), czk::UnzipStatus::unknown);
}

TEST_F(ExtractServiceTest, AnAnswerWithoutTheNeededValueFailsByItsCode)
{
    script(kWebAPI, QStringLiteral("/files/push_extract"), R"({"state":false,"errno":990009,"data":[]})");
    // The code alone decides here: 990009 becomes notLoggedIn, whether it arrives as "errno", as
    // here, or as "code", as in the listing test. An array in place of the data object does no
    // harm.
    EXPECT_EQ(failure(m_extract->fetchStatus(kPickCode)), czk::APIError::notLoggedIn());
    script(kWebAPI, QStringLiteral("/files/push_extract"), R"({"state":false,"code":70001,"message":"文件不存在"})");
    EXPECT_EQ(failure(m_extract->pushExtract(kPickCode)), czk::APIError::server(70001, QStringLiteral("文件不存在")));
    // The value counts whatever the state says.
    script(kWebAPI, QStringLiteral("/files/push_extract"), R"({"state":false,"code":1,"data":{"unzip_status":4}})");
    EXPECT_EQ(run(m_extract->pushExtract(kPickCode)), czk::UnzipStatus::success);
    // An add answer with state true but an empty id is a server failure with the envelope's code.
    script(kWebAPI, QStringLiteral("/files/add_extract_file"),
           R"({"state":true,"code":0,"message":"处理中","data":{"extract_id":""}})");
    EXPECT_EQ(failure(m_extract->addExtract(kPickCode, {}, {}, QStringLiteral("0"), QString())),
              czk::APIError::server(0, QStringLiteral("处理中")));
    script(kWebAPI, QStringLiteral("/files/add_extract_file"), R"({"state":true})");
    // extractProgress() asks the same path that addExtract() posts to. An answer without data has
    // no progress to give, and with code and message missing too the error carries 0 and an empty
    // text.
    EXPECT_EQ(failure(m_extract->extractProgress(QStringLiteral("1"))), czk::APIError::server(0, QString()));
}

TEST_F(ExtractServiceTest, ListingPagesReadEntriesFlagsAndPaths)
{
    run(m_extract->fetchPage(kPickCode, 100));
    auto listing = requestsTo(QStringLiteral("/files/extract_info"));
    ASSERT_EQ(listing.size(), 1u);
    // Marker, file name and path are left out of the query when not given, not sent as empty
    // values.
    EXPECT_EQ(query(listing[0]), (QMap<QString, QString>{{"pick_code", kPickCode}, {"page_count", "100"},
                                                          {"format", "json"}}));

    // The stand-in lists real archives, which hold no "a/b": only the request is looked at here.
    script(kWebAPI, QStringLiteral("/files/extract_info"), R"({"state":true,"data":{"list":[]}})");
    run(m_extract->fetchPage(kPickCode, 20, QStringLiteral("m1"), QStringLiteral("照片"), QStringLiteral("a/b")));
    listing = requestsTo(QStringLiteral("/files/extract_info"));
    EXPECT_EQ(query(listing[1]), (QMap<QString, QString>{{"pick_code", kPickCode}, {"page_count", "20"},
                                                          {"format", "json"}, {"next_marker", "m1"},
                                                          {"file_name", "照片"}, {"paths", "a/b"}}));

    script(kWebAPI, QStringLiteral("/files/extract_info"),
           R"({"state":true,"data":{"list":[{"file_name":"docs","file_category":0},
               {"file_name":"docs","file_category":"1","size":"42","ico":"txt"},{"file_name":"x"}],
               "has_file":"True","next_marker":"n2","paths":[{"file_name":"root"},{},{"file_name":"docs"}]}})");
    const auto page = run(m_extract->fetchPage(kPickCode, 100));
    ASSERT_EQ(page.list.size(), 3);
    // Category 0 makes a folder; "1" given as a text, or no category at all, makes a file. Both
    // entries here are called "docs", and id() keeps them apart with its "d/" and "f/" prefixes.
    EXPECT_EQ(page.list[0], (czk::ExtractEntry{QStringLiteral("docs"), 0, QString(), true}));
    EXPECT_EQ(page.list[0].id(), QStringLiteral("d/docs"));
    // The size arrives as the text "42" and is read as a number.
    EXPECT_EQ(page.list[1], (czk::ExtractEntry{QStringLiteral("docs"), 42, QStringLiteral("txt"), false}));
    EXPECT_EQ(page.list[1].id(), QStringLiteral("f/docs"));
    EXPECT_FALSE(page.list[2].isFolder);
    // The text "True" counts as yes, but "1", tried further down, does not.
    EXPECT_TRUE(page.hasMore);
    EXPECT_EQ(page.nextMarker, QStringLiteral("n2"));
    // The element without a file_name is skipped, so three path elements give two names.
    EXPECT_EQ(page.paths, (QStringList{"root", "docs"}));

    script(kWebAPI, QStringLiteral("/files/extract_info"), R"({"state":true,"data":{"next_marker":"n3"}})");
    const auto noFlag = run(m_extract->fetchPage(kPickCode, 100));
    // A marker alone does not announce another page; has_file decides that, and the marker is
    // passed on all the same.
    EXPECT_FALSE(noFlag.hasMore);
    EXPECT_EQ(noFlag.nextMarker, QStringLiteral("n3"));
    script(kWebAPI, QStringLiteral("/files/extract_info"), R"({"state":true,"data":{"has_file":"1"}})");
    EXPECT_FALSE(run(m_extract->fetchPage(kPickCode, 100)).hasMore);

    script(kWebAPI, QStringLiteral("/files/extract_info"), R"({"state":true})");
    // Unlike addExtract(), which fails when its id is empty, a listing with state true and no data
    // is simply an empty page.
    EXPECT_EQ(run(m_extract->fetchPage(kPickCode, 100)), czk::ExtractInfoPage{});
    script(kWebAPI, QStringLiteral("/files/extract_info"), R"({"state":false,"code":990009})");
    EXPECT_EQ(failure(m_extract->fetchPage(kPickCode, 100)), czk::APIError::notLoggedIn());
}

TEST_F(ExtractServiceTest, AddingAnExtractionSendsIndexedNamesPerList)
{
    // The folder id lies above 2^53, where a double can hold only even numbers, so it must travel
    // as text for its last digit to survive.
    const QString id = run(m_extract->addExtract(kPickCode, {QStringLiteral("a.txt"), QStringLiteral("b.txt")},
                                                 {QStringLiteral("照片")}, QStringLiteral("9007199254740997"),
                                                 QStringLiteral("root/sub")));
    EXPECT_EQ(id, QStringLiteral("700001")) << "a numeric id is taken as its decimal text";
    run(m_extract->addExtract(kPickCode, {}, {}, QStringLiteral("0"), QString()));
    const auto adds = requestsTo(QStringLiteral("/files/add_extract_file"));
    ASSERT_EQ(adds.size(), 2u);
    // Files and folders are numbered separately, each from 0, so the folder is extract_dir[0]
    // although two files precede it.
    EXPECT_EQ(form(adds[0]), (QMap<QString, QString>{{"pick_code", kPickCode},
                                                     {"to_pid", "9007199254740997"},
                                                     {"paths", "root/sub"},
                                                     {"extract_file[0]", "a.txt"},
                                                     {"extract_file[1]", "b.txt"},
                                                     {"extract_dir[0]", "照片"}}));
    // Empty lists add no field at all, while an empty path is still sent as an empty field.
    EXPECT_EQ(form(adds[1]), (QMap<QString, QString>{{"pick_code", kPickCode}, {"to_pid", "0"}, {"paths", ""}}));
}

TEST_F(ExtractServiceTest, ProgressCancelAndTheUncalledOperations)
{
    describeArchive({{"pick_code", kPickCode.toStdString()}, {"progress", {37, 100}}});
    const QString id = run(m_extract->addExtract(kPickCode, {QStringLiteral("a")}, {}, QStringLiteral("0"), {}));
    // Each call asks the server again and takes the next value of the list, first 37 and then 100.
    EXPECT_EQ(run(m_extract->extractProgress(id)), 37);
    EXPECT_EQ(run(m_extract->extractProgress(id)), 100);
    EXPECT_TRUE(run(m_extract->cancelExtract(id)));
    EXPECT_EQ(form(requestsTo(QStringLiteral("/files/cancel_extract_task")).at(0)),
              (QMap<QString, QString>{{"extract_id", id}}));
    script(kWebAPI, QStringLiteral("/files/cancel_extract_task"), R"({"state":false})");
    // A refused cancel is an ordinary false, not an error to catch.
    EXPECT_FALSE(run(m_extract->cancelExtract(id)));
    script(kWebAPI, QStringLiteral("/files/cancel_extract_task"), R"({"state":true,"data":[]})");
    EXPECT_TRUE(run(m_extract->cancelExtract(id))) << "an answer without its flag gives the envelope's state";

    const auto files = run(m_extract->listFolderFiles(kPickCode, QStringLiteral("root/docs")));
    EXPECT_EQ(files, (QList<czk::ExtractSubEntry>{{QStringLiteral("a.txt"), 3, QStringLiteral("root/docs")}}));
    script(kWebAPI, QStringLiteral("/files/extract_folders"), R"({"state":false})");
    // A refused listing gives an empty list instead of an error, so the result alone does not tell
    // it from an empty folder.
    EXPECT_TRUE(run(m_extract->listFolderFiles(kPickCode, QString())).isEmpty());

    EXPECT_TRUE(run(m_extract->checkExtractLimit(kPickCode, {"a", "b"}, {"c"})));
    // The first list goes out as full_dir_name and the second as full_file_name, each joined with
    // commas. back() picks the newest request because the folder listings above went to the same
    // path.
    EXPECT_EQ(form(requestsTo(QStringLiteral("/files/extract_folders")).back()),
              (QMap<QString, QString>{{"pick_code", kPickCode}, {"full_dir_name", "a,b"}, {"full_file_name", "c"}}));
    script(kWebAPI, QStringLiteral("/files/extract_folders"), R"({"state":true,"data":{"limit_state":false}})");
    EXPECT_FALSE(run(m_extract->checkExtractLimit(kPickCode, {}, {})));

    const QUrl address = run(m_extract->fileDownloadURL(kPickCode, QStringLiteral("root/a.txt")));
    EXPECT_EQ(address.host(), QStringLiteral("cdn.zarncdn.example"));
    script(kWebAPI, QStringLiteral("/files/extract_down_file"), R"({"state":true,"code":5,"data":{"url":""}})");
    // An empty address counts as missing even though the state is true; the error takes its code,
    // 5, from the envelope.
    EXPECT_EQ(failure(m_extract->fileDownloadURL(kPickCode, QString())), czk::APIError::server(5, QString()));
}

} // namespace
