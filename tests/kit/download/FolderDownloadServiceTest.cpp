// The folder-download listings over HTTP: the stand-in's seeded tree, and scripted pages for
// the answer shapes the seeded drive does not produce.
#include "tests/kit/files/FileServiceFixture.h"

#include "CoreZarnKit/download/FolderDownloadService.h"

using czk::APIError;
using czk::DownFile;
using czk::DownFolder;
using czk::FolderDownloadService;
using namespace filetest;

namespace {

// A folder's pick code in the stand-in: "pc" and the last eight digits of its id.
QString pickCodeOf(const QString &id)
{
    return QStringLiteral("pc") + id.right(8);
}

class FolderDownloadTest : public FileServiceTest {
protected:
    void SetUp() override
    {
        FileServiceTest::SetUp();
        m_folders = std::make_unique<FolderDownloadService>(*m_client);
    }

    // Scripts the answers of one listing path, one page each, in order.
    void scriptPages(const QString &path, const std::vector<QByteArray> &pages)
    {
        for (const auto &page : pages)
            script(QStringLiteral("/files/") + path, page);
    }

    std::unique_ptr<FolderDownloadService> m_folders;
};

} // namespace

TEST_F(FolderDownloadTest, ListsTheSeededTreeOfAFolder)
{
    const auto tree = run(m_folders->fetchFolderTree(pickCodeOf(kDocuments)));
    EXPECT_EQ(tree.rootId, kDocuments);
    EXPECT_EQ(tree.folders, (QList<DownFolder>{{kProject, QStringLiteral("项目 Project"), kDocuments}}));

    const auto page = run(m_folders->fetchFiles(pickCodeOf(kDocuments), 1, 5000));
    EXPECT_FALSE(page.hasNextPage);
    ASSERT_EQ(page.files.size(), 6);
    for (const DownFile &file : page.files) {
        ASSERT_TRUE(file.sha1.has_value()) << file.pickCode.toStdString();
        EXPECT_EQ(file.sha1->size(), 40);
    }
    // Sizes come as numbers and as digit strings.
    const auto sizeOf = [&](const QString &id) {
        for (const DownFile &file : page.files) {
            if (file.pickCode == pickCodeOf(id))
                return file.size;
        }
        return qint64(-1);
    };
    EXPECT_EQ(sizeOf(kFile2), 120);
    EXPECT_EQ(sizeOf(kFile10), 90);
    EXPECT_EQ(sizeOf(kPlan), 20480);

    const auto sent = requests(QStringLiteral("/files/downfolders"));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(item(queryOf(sent[0]), "pickcode"), pickCodeOf(kDocuments));
    EXPECT_EQ(item(queryOf(sent[0]), "page"), QStringLiteral("1"));
    EXPECT_EQ(item(queryOf(sent[0]), "per_page"), QStringLiteral("5000"));
}

TEST_F(FolderDownloadTest, PagesThroughTheFilesOfALargeFolder)
{
    QSet<QString> seen;
    std::vector<bool> more;
    for (qint64 page = 1; page <= 3; ++page) {
        const auto files = run(m_folders->fetchFiles(pickCodeOf(kBulk), page, 1000));
        more.push_back(files.hasNextPage);
        for (const auto &file : files.files)
            seen.insert(file.pickCode);
    }
    EXPECT_EQ(more, (std::vector<bool>{true, true, false}));
    EXPECT_EQ(seen.size(), kBulkCount);
}

TEST_F(FolderDownloadTest, FolderPagesAreAskedUntilNoPageFollows)
{
    scriptPages(QStringLiteral("downfolders"), {
        R"({"state":true,"data":{"list":[{"fid":11,"fn":"a","pid":"1"},{"fid":"12","fn":"b"}],"has_next_page":true}})",
        R"({"state":true,"data":{"root":{"fid":1},"list":[{"fn":"c","pid":1},{"fid":"13","pid":"11"},{"fid":"14","fn":"d","pid":11}],"has_next_page":true}})",
        R"({"state":true,"data":{"list":[{"fid":"15","fn":"e","pid":"14"}],"has_next_page":false}})",
    });
    const auto tree = run(m_folders->fetchFolderTree(QStringLiteral("top")));
    EXPECT_EQ(tree.rootId, QStringLiteral("1"));
    EXPECT_EQ(tree.folders, (QList<DownFolder>{{"11", "a", "1"}, {"14", "d", "11"}, {"15", "e", "14"}}));
    const auto sent = requests(QStringLiteral("/files/downfolders"));
    ASSERT_EQ(sent.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(item(queryOf(sent[i]), "page"), QString::number(i + 1));
        EXPECT_EQ(item(queryOf(sent[i]), "per_page"), QStringLiteral("5000"));
    }
}

TEST_F(FolderDownloadTest, AnswersWithoutDataOrRootEndTheListing)
{
    scriptPages(QStringLiteral("downfolders"), {R"({"state":true,"data":{"list":[{"fid":"2","fn":"x","pid":"1"}],"has_next_page":true}})",
                                                R"({"state":true})"});
    const auto tree = run(m_folders->fetchFolderTree(QStringLiteral("top")));
    EXPECT_EQ(tree.rootId, QString());
    EXPECT_EQ(tree.folders.size(), 1);
    EXPECT_EQ(requests(QStringLiteral("/files/downfolders")).size(), 2u);

    scriptPages(QStringLiteral("downfiles"), {R"({"state":true})"});
    EXPECT_EQ(run(m_folders->fetchFiles(QStringLiteral("top"), 1, 5000)), FolderDownloadService::FilePage{});
}

TEST_F(FolderDownloadTest, FileEntriesTakeTheFirstHashInOrderOfPreference)
{
    scriptPages(QStringLiteral("downfiles"), {R"({"state":true,"data":{"list":[
        {"pid":"1","pc":"a","fs":10,"sha":"S","sha1":"S1","file_sha1":"F"},
        {"pid":1,"pc":"b","fs":"20","sha1":"S1","file_sha1":"F"},
        {"pid":"1","pc":"c","fs":30.9,"file_sha1":"F"},
        {"pid":"1","pc":"d"},
        {"pid":"1","fs":1,"sha":"S"},
        {"pc":"f","fs":1}],"has_next_page":true}})"});
    const auto page = run(m_folders->fetchFiles(QStringLiteral("top"), 2, 50));
    EXPECT_TRUE(page.hasNextPage);
    EXPECT_EQ(page.files, (QList<DownFile>{{"1", "a", 10, QStringLiteral("S")},
                                           {"1", "b", 20, QStringLiteral("S1")},
                                           {"1", "c", 30, QStringLiteral("F")},
                                           {"1", "d", 0, std::nullopt}}));
    const auto sent = requests(QStringLiteral("/files/downfiles"));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(item(queryOf(sent[0]), "page"), QStringLiteral("2"));
    EXPECT_EQ(item(queryOf(sent[0]), "per_page"), QStringLiteral("50"));
}

TEST_F(FolderDownloadTest, RefusalsAndMisshapenAnswersFailTheCall)
{
    struct Case {
        const char *body;
        APIError expected;
    };
    const Case cases[] = {
        {R"({"state":false,"errno":990009,"msg":"登录超时"})", APIError::notLoggedIn()},
        {R"({"state":false,"error":"busy"})", APIError::server(0, "busy")},
        {R"({"state":false,"errno":50003,"msg":"gone","error":"other"})", APIError::server(50003, "gone")},
        {R"({"data":{}})", APIError::decoding("")},
        {R"({"state":true,"data":{"root":{"fn":"x"}}})", APIError::decoding("")},
        {R"({"state":true,"data":{"has_next_page":1}})", APIError::decoding("")},
        {R"({"state":false,"errno":"7"})", APIError::decoding("")},
    };
    for (const auto &c : cases) {
        scriptPages(QStringLiteral("downfolders"), {c.body});
        const auto error = failure<APIError>(m_folders->fetchFolderTree(QStringLiteral("top")));
        ASSERT_TRUE(error.has_value()) << c.body;
        EXPECT_EQ(error->kind(), c.expected.kind()) << c.body;
        if (c.expected.kind() != APIError::Case::decoding)
            EXPECT_EQ(*error, c.expected) << c.body;
    }
    signOut();
    EXPECT_EQ(failure<APIError>(m_folders->fetchFiles(pickCodeOf(kDocuments), 1, 10)), APIError::notLoggedIn());
}

TEST_F(FolderDownloadTest, CancellingBetweenPagesStopsTheListing)
{
    scriptPages(QStringLiteral("downfolders"), {R"({"state":true,"data":{"list":[],"has_next_page":true}})"});
    platform::CancelToken token;
    m_client->onRequestSucceeded = [token](const czk::URLRequest &) { token.cancel(); };
    EXPECT_TRUE(failure<platform::CancellationError>(m_folders->fetchFolderTree(QStringLiteral("top"), token)));
    EXPECT_EQ(requests(QStringLiteral("/files/downfolders")).size(), 1u);
}
