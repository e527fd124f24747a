// The remote folder tree of a folder upload, built over the real file service against the
// stand-in's drive.
#include "CoreZarnKit/upload/FolderUploadOrchestrator.h"
#include "tests/kit/files/FileServiceFixture.h"

#include <nlohmann/json.hpp>

using czk::APIError;
using czk::FolderUploadOrchestrator;
using czk::FolderUploadOrchestratorError;
using namespace filetest;

namespace {

class FolderUploadOrchestratorTest : public FileServiceTest {
protected:
    void SetUp() override
    {
        FileServiceTest::SetUp();
        m_waits->setAutoAdvance(true);
    }

    // The closures the file list gives each folder upload: creation and listing through the
    // file service (folders first, so that a page short of folders ends the listing), and the
    // upload's state as the test sets it.
    FolderUploadOrchestrator::Dependencies dependencies()
    {
        FolderUploadOrchestrator::Dependencies deps;
        deps.createFolder = [this](QString parentId, QString name) {
            if (m_beforeCreate)
                m_beforeCreate(name);
            return m_files->createFolder(parentId, name);
        };
        deps.listChildFolders = [this](QString parentId, qint64 offset,
                                       qint64 limit) -> QCoro::Task<FolderUploadOrchestrator::ChildFolderPage> {
            const czk::FilePage page = co_await m_files->listDirectory(
                parentId, offset, limit, {czk::FileSort::Field::name, true}, czk::FileTypeFilter::all, {}, false, true,
                false, 0, false);
            FolderUploadOrchestrator::ChildFolderPage folders{{}, page.totalCount};
            for (const auto &item : page.items) {
                if (item.isFolder)
                    folders.folders.push_back({item.name, item.id});
            }
            co_return folders;
        };
        deps.isSuspended = [this] { return m_suspended; };
        deps.isGroupAlive = [this] { return m_groupAlive; };
        deps.sleep = [this](double seconds, platform::CancelToken token) {
            m_sleeps.push_back(seconds);
            if (m_onSleep)
                m_onSleep();
            return m_waits->sleep(seconds, std::move(token));
        };
        return deps;
    }

    QString newFolder(const QString &parentId, const QString &name) { return run(m_files->createFolder(parentId, name)); }

    // The child folders of a folder as the service lists them (name → id).
    QHash<QString, QString> children(const QString &parentId)
    {
        QHash<QString, QString> found;
        const auto page = run(m_files->listDirectory(parentId, 0, 1150, {czk::FileSort::Field::name, true},
                                                     czk::FileTypeFilter::all, {}, false, true, false, 0, false));
        for (const auto &item : page.items) {
            if (item.isFolder)
                found.insert(item.name, item.id);
        }
        return found;
    }

    // Listing requests of one folder so far.
    int listings(const QString &folderId) const
    {
        int count = 0;
        for (const auto &request : requests("/files"))
            count += item(queryOf(request), "cid") == folderId;
        return count;
    }
    // The names of every creation request so far, in order.
    QStringList creations() const
    {
        QStringList names;
        for (const auto &request : requests("/files/add"))
            names << item(formOf(request), "cname").value_or(QString());
        return names;
    }

    void scriptCreation(int status, int times, const QByteArray &json = R"({"state":false})")
    {
        quorvel::test::ScriptedAnswer answer;
        answer.method = "POST";
        answer.path = "/files/add";
        answer.status = status;
        answer.json = json;
        answer.times = times;
        service().script(answer);
    }

    // The error a creation of the tree fails with.
    template<typename Error>
    std::optional<Error> treeFailure(FolderUploadOrchestrator &orchestrator, const QString &rootCid,
                                     const QStringList &paths, platform::CancelToken token = {})
    {
        return failure<Error>(orchestrator.ensureFolders(rootCid, paths, {}, std::move(token)));
    }

    static APIError underlyingAPIError(const FolderUploadOrchestrator::CreationFailure &failure)
    {
        try {
            std::rethrow_exception(failure.underlying);
        } catch (const APIError &error) {
            return error;
        } catch (...) {
        }
        return APIError::decoding("not an APIError");
    }

    std::shared_ptr<platform::ManualClock> m_waits = std::make_shared<platform::ManualClock>();
    std::vector<double> m_sleeps;
    std::function<void()> m_onSleep;
    std::function<void(const QString &)> m_beforeCreate;
    bool m_suspended = false;
    bool m_groupAlive = true;
};

const QString kFolderExistsMessage = QStringLiteral("该目录名称已存在。");

} // namespace

TEST_F(FolderUploadOrchestratorTest, ParentsBeforeChildrenAndExistingFoldersReused)
{
    const QString root = newFolder("0", "上传 Upload");
    const QString existingC = newFolder(root, "c");
    FolderUploadOrchestrator orchestrator(dependencies());

    const auto tree = run(orchestrator.ensureFolders(root, {"a/b", "a", "c", "a/b/d"}, {}));
    // Resolved a, c, a/b, a/b/d: c was found, the others made in that order.
    EXPECT_EQ(creations(), (QStringList{"上传 Upload", "c", "a", "b", "d"}));
    const QString a = children(root).value("a");
    const QString ab = children(a).value("b");
    ASSERT_FALSE(ab.isEmpty());
    EXPECT_EQ(tree, (QHash<QString, QString>{{"a", a}, {"c", existingC}, {"a/b", ab}, {"a/b/d", children(ab).value("d")}}));
    // The receiving folder was listed once; folders made here are never listed.
    EXPECT_EQ(listings(root), 2); // one of them is the check above
    EXPECT_EQ(listings(ab), 1);   // the check above only

    // A later call skips every resolved path; c, found rather than made, is listed once.
    const auto more = run(orchestrator.ensureFolders(root, {"a", "c/e", "a/b"}, {}));
    EXPECT_EQ(creations().mid(5), QStringList{"e"});
    EXPECT_EQ(more.size(), 5);
    EXPECT_EQ(more.value("c/e"), children(existingC).value("e"));
    EXPECT_EQ(listings(existingC), 2);
    EXPECT_EQ(run(orchestrator.ensureFolders(root, {}, {})), more);

    FolderUploadOrchestrator fresh(dependencies());
    EXPECT_TRUE(run(fresh.ensureFolders(root, {}, {})).isEmpty());
}

TEST_F(FolderUploadOrchestratorTest, ListingEndsAtAShortPageAndTheFirstFolderOfANameWins)
{
    const QString root = newFolder("0", "root");
    const QStringList twins = addFolders(root, 2, "twin");
    addFolders(root, 197, "dir{n}");
    run(m_files->copy({kFile2, kFile10}, root));
    FolderUploadOrchestrator orchestrator(dependencies());

    // 199 folders and 2 files: the first page holds 199 folders of a total of 201, and ends it.
    EXPECT_EQ(run(orchestrator.folderId(root, "twin", false)), twins.front());
    EXPECT_EQ(run(orchestrator.folderId(root, "dir197", false)), children(root).value("dir197"));
    EXPECT_EQ(listings(root), 2);
    EXPECT_EQ(creations(), QStringList{"root"});
}

TEST_F(FolderUploadOrchestratorTest, ThousandChildFoldersAreListedAndKept)
{
    const QString root = newFolder("0", "root");
    const QStringList ids = addFolders(root, 1000, "dir{n}");
    FolderUploadOrchestrator orchestrator(dependencies());

    EXPECT_EQ(run(orchestrator.folderId(root, "dir1000", false)), ids.back());
    EXPECT_EQ(listings(root), 5);
    const QString made = run(orchestrator.folderId(root, "new", false));
    EXPECT_EQ(run(orchestrator.folderId(root, "new", true)), made);
    EXPECT_EQ(run(orchestrator.folderId(root, "dir1", true)), ids.front());
    EXPECT_EQ(listings(root), 5);
}

TEST_F(FolderUploadOrchestratorTest, ParentTooLargeToListIsLookedAtOnItsFirstPageOnly)
{
    const QString root = newFolder("0", "root");
    const QStringList ids = addFolders(root, 1001, "dir{n}");
    FolderUploadOrchestrator orchestrator(dependencies());

    // Five pages, then the parent is too large: a folder that may exist is looked for on the
    // first page (names in order: dir1 … dir200).
    EXPECT_EQ(run(orchestrator.folderId(root, "dir150", true)), ids[149]);
    EXPECT_EQ(listings(root), 6);
    EXPECT_EQ(creations(), QStringList{"root"});

    // One that is not marked as possibly existing is made without a look; when the service
    // answers that it exists, the first page is looked at whatever the mark.
    EXPECT_EQ(run(orchestrator.folderId(root, "dir7", false)), ids[6]);
    EXPECT_EQ(listings(root), 7);
    const QString fresh = run(orchestrator.folderId(root, "fresh", false));
    EXPECT_EQ(children(root).value("fresh"), fresh);
    EXPECT_EQ(listings(root), 8); // the check above only
    EXPECT_EQ(creations(), (QStringList{"root", "dir7", "fresh"}));

    // Beyond the first page it is not found: the service's refusal is the answer.
    EXPECT_EQ(failure<APIError>(orchestrator.folderId(root, "dir1001", true)),
              APIError::server(20004, kFolderExistsMessage));
    const auto inTree = failure<FolderUploadOrchestrator::CreationFailure>(
        orchestrator.ensureFolders(root, {"dir1001"}, {"dir1001"}));
    ASSERT_TRUE(inTree.has_value());
    EXPECT_EQ(inTree->name, "dir1001");
    EXPECT_EQ(underlyingAPIError(*inTree), APIError::server(20004, kFolderExistsMessage));
}

TEST_F(FolderUploadOrchestratorTest, FolderThatAppearedMeanwhileIsFoundAfterTheRefusal)
{
    const QString root = newFolder("0", "root");
    FolderUploadOrchestrator orchestrator(dependencies());
    run(orchestrator.folderId(root, "first", false));
    EXPECT_EQ(listings(root), 1);

    // Made by someone else after the listing: the creation is refused, the fresh listing finds it.
    const QString late = newFolder(root, "late");
    EXPECT_EQ(run(orchestrator.folderId(root, "late", false)), late);
    EXPECT_EQ(listings(root), 2);

    // Refused although the listing does not hold it: the refusal names the folder.
    script("/files/add", R"({"state":false,"errno":20004,"error":"该目录名称已存在。"})");
    const auto refused = treeFailure<FolderUploadOrchestrator::CreationFailure>(orchestrator, root, {"ghost"});
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->name, "ghost");
    EXPECT_EQ(underlyingAPIError(*refused), APIError::server(20004, kFolderExistsMessage));
    EXPECT_EQ(listings(root), 3);
}

TEST_F(FolderUploadOrchestratorTest, RateLimitedCreationWaitsLongerEachTime)
{
    struct Case {
        const char *name;
        int status;
        int times;
        QByteArray json;
        std::vector<double> sleeps;
        std::optional<APIError> error; // none: the folder is made
    };
    // The API client sends a request refused with 429 or 405 once more by itself, so each
    // attempt here takes two refusals.
    const Case cases[] = {
        {"429 five times", 429, 10, R"({"state":false})", {1, 2, 3, 4}, APIError::http(429)},
        {"429 twice", 429, 4, R"({"state":false})", {1, 2}, std::nullopt},
        {"405 once", 405, 2, R"({"state":false})", {1}, std::nullopt},
        {"frequent", 200, 1, R"({"state":false,"errno":20009,"error":"操作过于频繁，请稍后再试"})", {1}, std::nullopt},
        {"500", 500, 1, R"({"state":false})", {}, APIError::http(500)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString root = newFolder("0", c.name);
        m_sleeps.clear();
        scriptCreation(c.status, c.times, c.json);
        FolderUploadOrchestrator orchestrator(dependencies());
        if (c.error) {
            const auto failed = treeFailure<FolderUploadOrchestrator::CreationFailure>(orchestrator, root, {"x"});
            ASSERT_TRUE(failed.has_value());
            EXPECT_EQ(failed->name, "x");
            EXPECT_EQ(underlyingAPIError(*failed), *c.error);
            EXPECT_FALSE(children(root).contains("x"));
        } else {
            const auto tree = run(orchestrator.ensureFolders(root, {"x"}, {}));
            EXPECT_EQ(tree.value("x"), children(root).value("x"));
        }
        EXPECT_EQ(m_sleeps, c.sleeps);
    }
}

TEST_F(FolderUploadOrchestratorTest, StopsAtTheNextCheckAndKeepsWhatWasResolved)
{
    const QString root = newFolder("0", "root");
    FolderUploadOrchestrator orchestrator(dependencies());

    // The group removed while b is being made: c is never asked for, and the error is passed on
    // unchanged.
    m_beforeCreate = [this](const QString &name) { m_groupAlive = name != "b"; };
    EXPECT_EQ(treeFailure<FolderUploadOrchestratorError>(orchestrator, root, {"a", "b", "c"}),
              FolderUploadOrchestratorError::groupCancelled());
    m_beforeCreate = [this](const QString &name) { m_suspended = name == "c"; };
    m_groupAlive = true;
    EXPECT_EQ(treeFailure<FolderUploadOrchestratorError>(orchestrator, root, {"a", "b", "c", "d"}),
              FolderUploadOrchestratorError::suspended());
    m_suspended = false;
    m_beforeCreate = {};
    const auto tree = run(orchestrator.ensureFolders(root, {"a", "b", "c", "d"}, {}));
    EXPECT_EQ(creations(), (QStringList{"root", "a", "b", "c", "d"}));
    EXPECT_EQ(tree.size(), 4);

    // Cancelled during a wait, and before anything is sent.
    platform::CancelToken token;
    m_onSleep = [token] { token.cancel(); };
    scriptCreation(429, 2);
    const auto cancelled = treeFailure<platform::CancellationError>(orchestrator, root, {"e"}, token);
    EXPECT_TRUE(cancelled.has_value());
    const auto sent = service().requests().size();
    EXPECT_TRUE(treeFailure<platform::CancellationError>(orchestrator, root, {"e"}, token).has_value());
    EXPECT_TRUE(failure<platform::CancellationError>(orchestrator.folderId(root, "e", true, token)).has_value());
    EXPECT_EQ(service().requests().size(), sent);
}
