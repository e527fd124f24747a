// Finding the drive's entry of an uploaded file in its receiving folder, against the stand-in's
// listings of the drive and of a shared folder: which entry is the upload's file, a file kept
// under a free name beside an older one of its name, a folder of more than one page, and a file
// the folder does not hold.
#include "tests/kit/upload/UploadServiceFixture.h"

#include "CoreZarnKit/fileops/FileService.h"
#include "CoreZarnKit/upload/UploadedFileLookup.h"

using czk::UploadedFileLookup;
using quorvel::test::UploadServiceTest;

namespace {

using Entry = UploadedFileLookup::Entry;
using Upload = UploadedFileLookup::Upload;

const QString kSHA1 = QStringLiteral("0A1B2C3D4E5F60718293A4B5C6D7E8F901234567");
const QString kOtherSHA1 = QStringLiteral("FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF");

TEST(UploadedFileLookupRuleTest, AFileOfTheUploadsSizeIsItsFileByItsSHA1OrWithoutOneByItsName)
{
    const Upload upload{QStringLiteral("7"), std::nullopt, QStringLiteral("报告.pdf"), 5000, kSHA1};
    struct Case {
        const char *name;
        Entry entry;
        bool isFile;
    };
    const Case cases[] = {
        {"the same", {QStringLiteral("报告.pdf"), false, 5000, kSHA1, QStringLiteral("pc1")}, true},
        {"its SHA-1 in lower case", {QStringLiteral("报告.pdf"), false, 5000, kSHA1.toLower(), {}}, true},
        {"a free name beside an older file", {QStringLiteral("报告 (1).pdf"), false, 5000, kSHA1, {}}, true},
        {"its name, another SHA-1", {QStringLiteral("报告.pdf"), false, 5000, kOtherSHA1, {}}, false},
        {"its name and no SHA-1", {QStringLiteral("报告.pdf"), false, 5000, std::nullopt, {}}, true},
        {"its name and an empty SHA-1", {QStringLiteral("报告.pdf"), false, 5000, QString(), {}}, true},
        {"another name and no SHA-1", {QStringLiteral("报告 (1).pdf"), false, 5000, std::nullopt, {}}, false},
        {"another size", {QStringLiteral("报告.pdf"), false, 4999, kSHA1, {}}, false},
        {"a folder of its name", {QStringLiteral("报告.pdf"), true, 5000, std::nullopt, {}}, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(UploadedFileLookup::isUploadedFile(c.entry, upload), c.isFile) << c.name;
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
    const QString share = QStringLiteral("800002");
    const QString folder = QStringLiteral("820001");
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

} // namespace
