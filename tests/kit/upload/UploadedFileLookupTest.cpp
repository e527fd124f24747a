// Finding the drive's entry of an uploaded file in its receiving folder, against the stand-in's
// listings of the drive and of a shared folder: which entry is the upload's file, a file kept
// under a free name beside an older one of its name, a folder of more than one page, and a file
// the folder does not hold; and, through the engine, twin uploads of one content whose callback
// the drive refused for one, and the owner's uploads into their own shared folder.
#include "tests/kit/upload/UploadEngineFixture.h"
#include "tests/kit/upload/UploadServiceFixture.h"

#include "CoreZarnKit/fileops/FileService.h"
#include "CoreZarnKit/sharedfolder/FamilyShareService.h"
#include "CoreZarnKit/support/UserText.h"
#include "CoreZarnKit/upload/UploadedFileLookup.h"

using czk::UploadedFileLookup;
using quorvel::test::UploadEngineServiceTest;
using quorvel::test::UploadServiceTest;
using quorvel::test::UploadStatus;
using quorvel::test::waitUntil;

namespace {

using Entry = UploadedFileLookup::Entry;
using Upload = UploadedFileLookup::Upload;

const QString kSHA1 = QStringLiteral("0A1B2C3D4E5F60718293A4B5C6D7E8F901234567");
const QString kOtherSHA1 = QStringLiteral("FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF");

TEST(UploadedFileLookupRuleTest, AFileOfTheUploadsSizeAndSHA1UnderItsNameOrItsFreeNameIsItsFile)
{
    struct Case {
        const char *name;
        Entry entry;
        bool isFile;
        QString uploadName = QStringLiteral("报告.pdf");
    };
    const Case cases[] = {
        {"the same", {QStringLiteral("报告.pdf"), false, 5000, kSHA1, QStringLiteral("pc1")}, true},
        {"its SHA-1 in lower case", {QStringLiteral("报告.pdf"), false, 5000, kSHA1.toLower(), {}}, true},
        {"a free name beside an older file", {QStringLiteral("报告 (1).pdf"), false, 5000, kSHA1, {}}, true},
        {"a later free name", {QStringLiteral("报告 (12).pdf"), false, 5000, kSHA1, {}}, true},
        {"a twin of the same content", {QStringLiteral("总结.pdf"), false, 5000, kSHA1, {}}, false},
        {"the twin's free name", {QStringLiteral("总结 (1).pdf"), false, 5000, kSHA1, {}}, false},
        {"no blank before the number", {QStringLiteral("报告(1).pdf"), false, 5000, kSHA1, {}}, false},
        {"a number the drive does not give", {QStringLiteral("报告 (0).pdf"), false, 5000, kSHA1, {}}, false},
        {"no number", {QStringLiteral("报告 ().pdf"), false, 5000, kSHA1, {}}, false},
        {"the number after the extension", {QStringLiteral("报告.pdf (1)"), false, 5000, kSHA1, {}}, false},
        {"the free name of a name without extension", {QStringLiteral("README (2)"), false, 5000, kSHA1, {}}, true,
         QStringLiteral("README")},
        {"the free name of a dot file", {QStringLiteral(".profile (1)"), false, 5000, kSHA1, {}}, true,
         QStringLiteral(".profile")},
        {"the free name at the last dot", {QStringLiteral("a.tar (1).gz"), false, 5000, kSHA1, {}}, true,
         QStringLiteral("a.tar.gz")},
        {"a number before the first dot", {QStringLiteral("a (1).tar.gz"), false, 5000, kSHA1, {}}, false,
         QStringLiteral("a.tar.gz")},
        {"its name, another SHA-1", {QStringLiteral("报告.pdf"), false, 5000, kOtherSHA1, {}}, false},
        {"its name and no SHA-1", {QStringLiteral("报告.pdf"), false, 5000, std::nullopt, {}}, true},
        {"its name and an empty SHA-1", {QStringLiteral("报告.pdf"), false, 5000, QString(), {}}, true},
        {"another name and no SHA-1", {QStringLiteral("报告 (1).pdf"), false, 5000, std::nullopt, {}}, false},
        {"another size", {QStringLiteral("报告.pdf"), false, 4999, kSHA1, {}}, false},
        {"a folder of its name", {QStringLiteral("报告.pdf"), true, 5000, std::nullopt, {}}, false},
    };
    for (const Case &c : cases) {
        const Upload upload{QStringLiteral("7"), std::nullopt, c.uploadName, 5000, kSHA1};
        EXPECT_EQ(UploadedFileLookup::isUploadedFile(c.entry, upload), c.isFile) << c.name;
    }
}

class UploadedFileLookupTest : public UploadServiceTest {
protected:
    // The file made at once in the folder (its content held by the service beforehand): its
    // pick code.
    QString uploadAtOnce(const QString &name, const QByteArray &bytes, const QString &folder,
                         std::optional<QString> shareId = std::nullopt)
    {
        holdContent(bytes);
        const auto [result, directory] = run(m_upload->initUpload(writeFile(QStringLiteral("source"), bytes), name, folder,
                                                                  sha1Of(bytes), 0, std::nullopt, shareId));
        EXPECT_TRUE(result.instant());
        return result.instant() ? result.instant()->pickCode : QString();
    }
    std::optional<Entry> find(const Upload &upload)
    {
        UploadedFileLookup lookup(*m_client);
        return run(lookup.find(upload));
    }
};

TEST_F(UploadedFileLookupTest, TheNewFileIsFoundBesideAnOlderOneOfItsNameAndNothingForAFileNotThere)
{
    const QString name = QStringLiteral("lookup 报告.txt");
    const QByteArray older = pattern(3000, 1);
    const QByteArray newer = pattern(3000, 2);
    uploadAtOnce(name, older, QStringLiteral("0"));
    const QString pickCode = uploadAtOnce(name, newer, QStringLiteral("0"));

    const auto found = find({QStringLiteral("0"), std::nullopt, name, newer.size(), sha1Of(newer)});
    ASSERT_TRUE(found);
    EXPECT_EQ(found->pickCode, pickCode);
    EXPECT_NE(found->name, name) << "kept under a free name";

    EXPECT_FALSE(find({QStringLiteral("0"), std::nullopt, name, 3000, sha1Of(pattern(3000, 3))}));
}

TEST_F(UploadedFileLookupTest, AFileOnALaterPageOfItsFolderIsFound)
{
    // The seed's bulk folder of 2,500 files: one on the third page of its newest-first order.
    const QString bulk = QStringLiteral("9007199254742000");
    czk::FileService files(*m_client);
    const czk::FilePage page = run(files.listDirectory(bulk, 2 * UploadedFileLookup::kPageSize + 17, 1,
                                                       {czk::FileSort::Field::createTime, false},
                                                       czk::FileTypeFilter::all, QString(), false, false, false, 0, false));
    ASSERT_EQ(page.items.size(), 1);
    const czk::FileItem &wanted = page.items.first();
    const auto found = find({bulk, std::nullopt, wanted.name, wanted.size, wanted.sha1.value_or(kSHA1)});
    ASSERT_TRUE(found);
    EXPECT_EQ(found->pickCode, wanted.pickCode);
}

TEST_F(UploadedFileLookupTest, AnUploadIntoASharedFolderIsLookedUpInThatFolder)
{
    // A member's upload into another user's shared folder goes there by its share id: the demo
    // account may upload into Lin Yue's "家庭相册", into its folder "2024".
    control("POST", QStringLiteral("webapi.zarn.example"), QStringLiteral("/__test/sharedfolders/describe"),
            {{"share_id", "800001"}, {"privileges", {{"305419896", "1,2,4"}}}});
    const QString share = QStringLiteral("800001");
    const QString folder = QStringLiteral("810010");
    const QByteArray bytes = pattern(2000, 4);
    const QString pickCode = uploadAtOnce(QStringLiteral("shared.bin"), bytes, folder, share);
    const Upload upload{folder, share, QStringLiteral("shared.bin"), bytes.size(), sha1Of(bytes)};
    const auto found = find(upload);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->name, QStringLiteral("shared.bin"));
    EXPECT_EQ(found->pickCode, pickCode);
    // The drive's own folder of that id holds nothing of it.
    EXPECT_FALSE(find({folder, std::nullopt, upload.name, upload.size, upload.sha1}));
}

class UploadSettledByDriveTest : public UploadEngineServiceTest {
protected:
    void SetUp() override
    {
        UploadEngineServiceTest::SetUp();
        m_clock->setAutoAdvance(true);
    }
    static QString text(const std::optional<czk::UserText> &message) { return czk::UserText::worded(message); }
};

// Two files of one content uploaded at once into one folder. The storage holds the PUT that
// reaches it first until the other task has completed, and then has the drive refuse its
// callback: the folder now holds the twin's file, of the same size and SHA-1 under another name,
// which is not this upload's file. The task fails in the program's words, and only the twin
// completes, with the pick code of the one file the drive holds.
TEST_F(UploadSettledByDriveTest, ATwinOfTheSameContentIsNotTakenForAnUploadWhoseCallbackWasRefused)
{
    control("POST", kUploadHost, QStringLiteral("/__test/oss/faults"),
            {{"op", "put"}, {"hold", 30}, {"callback_fails", true}});
    const size_t filesBefore = createdFiles().size();
    const QByteArray bytes = pattern(40 * 1024, 71);
    const QString first = enqueueFile(writeFile(QStringLiteral("twin a.bin"), bytes));
    const QString second = enqueueFile(writeFile(QStringLiteral("twin b.bin"), bytes));
    const auto completed = [&](const QString &id) { return taskOf(id).status == UploadStatus::completed; };
    ASSERT_TRUE(waitUntil([&] { return completed(first) || completed(second); }, std::chrono::seconds(20)));
    const QString filed = completed(first) ? first : second;
    const QString refused = filed == first ? second : first;
    EXPECT_EQ(taskOf(refused).status, UploadStatus::running) << "its PUT is held";
    control("POST", kUploadHost, QStringLiteral("/__test/oss/release"));
    ASSERT_TRUE(waitUntil([&] { return hasEnded(refused); }, std::chrono::seconds(20)));

    EXPECT_EQ(taskOf(refused).status, UploadStatus::failed);
    EXPECT_EQ(text(taskOf(refused).errorMessage), QStringLiteral("上传未能完成，请重试"));
    const nlohmann::json made = createdFiles();
    ASSERT_EQ(made.size(), filesBefore + 1) << made.dump();
    EXPECT_EQ(QString::fromStdString(made.back()["name"]), taskOf(filed).fileName);
    EXPECT_EQ(taskOf(filed).pickCode, QString::fromStdString(made.back()["pick_code"]));
}

// The owner of a shared folder uploads into it, as its screen queues the owner's files: into the
// folder shown, with no share id, so that the upload addresses the folder of the owner's drive
// that the shared folder is. The shared folder's listing then shows the file, at its top and in
// a subfolder made in it: for one made in the program and for the demo account's ready-made
// "我的共享", which is a folder of its drive too.
TEST_F(UploadSettledByDriveTest, AnOwnersUploadsIntoTheirSharedFolderAreInItsListing)
{
    czk::FileService files(*m_client);
    czk::FamilyShareService shares(*m_client);
    struct Share {
        const char *made;
        QString name;
        QString top;
        QString id;
    };
    Share made[] = {{"in the program", QStringLiteral("家人共享"), {}, {}},
                    {"ready-made", QStringLiteral("我的共享"), QStringLiteral("820001"), QStringLiteral("800002")}};
    made[0].top = run(files.createFolder(QStringLiteral("0"), made[0].name));
    made[0].id = run(shares.createShare(made[0].top, 1, true));
    int seed = 80;
    for (const Share &share : made) {
        SCOPED_TRACE(share.made);
        const QString &top = share.top;
        const QString &shareId = share.id;
        ASSERT_FALSE(shareId.isEmpty());
        const QString sub = run(shares.addFolder(top, shareId, QStringLiteral("相册")));
        ASSERT_FALSE(sub.isEmpty());

        struct Upload {
            QString folder;
            QString name;
            QString id;
        };
        Upload uploads[] = {{top, QStringLiteral("家.txt"), {}}, {sub, QStringLiteral("照片.jpg"), {}}};
        for (Upload &upload : uploads) {
            upload.id = enqueueFile(writeFile(upload.name, pattern(20 * 1024, ++seed)), upload.folder);
            ASSERT_TRUE(waitForStatus(upload.id, UploadStatus::completed)) << text(taskOf(upload.id).errorMessage).toStdString();
            EXPECT_EQ(value(initForm(initRequests().back()), QStringLiteral("target")), QStringLiteral("U_1_") + upload.folder);
        }

        const czk::ShareFileListPage atTop = run(shares.fetchFiles(top, shareId, 0, 40, true, QStringLiteral("file_name"), 0));
        const czk::ShareFileListPage inSub = run(shares.fetchFiles(sub, shareId, 0, 40, true, QStringLiteral("file_name"), 0));
        const auto entry = [](const czk::ShareFileListPage &page, const QString &name) -> std::optional<czk::ShareDetailFile> {
            for (const auto &file : page.files) {
                if (file.name == name)
                    return file;
            }
            return std::nullopt;
        };
        ASSERT_EQ(atTop.files.size(), 2);
        ASSERT_TRUE(entry(atTop, QStringLiteral("相册")));
        EXPECT_TRUE(entry(atTop, QStringLiteral("相册"))->isFolder);
        ASSERT_TRUE(entry(atTop, uploads[0].name));
        EXPECT_EQ(entry(atTop, uploads[0].name)->pickCode, taskOf(uploads[0].id).pickCode);
        ASSERT_EQ(inSub.files.size(), 1);
        EXPECT_EQ(inSub.files.first().name, uploads[1].name);
        EXPECT_EQ(inSub.files.first().pickCode, taskOf(uploads[1].id).pickCode);
        EXPECT_EQ(inSub.path, (QList<czk::ShareCrumb>{{top, share.name}, {sub, QStringLiteral("相册")}}));
    }
    // The drive tells the ready-made folder as the share it is.
    EXPECT_EQ(run(shares.fetchShareInfo(std::nullopt, QStringLiteral("820001"))).shareId, QStringLiteral("800002"));
}

} // namespace
