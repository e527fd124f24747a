// The CSV rule end to end: the CSV file goes into the drive's feature folder ("-11") by the upload
// protocol, and the rename session takes the names of its rows by the file's pick code.
#include "tests/kit/upload/UploadServiceFixture.h"

#include "CoreZarnKit/fileops/FileService.h"
#include "CoreZarnKit/rename/RenameRule.h"

namespace quorvel::test {

class BatchRenameCSVTest : public UploadServiceTest {};

TEST_F(BatchRenameCSVTest, NamesComeFromTheUploadedRows)
{
    const QString path = writeFile(QStringLiteral("names.csv"), "\xEF\xBB\xBFold,new\nfile2.txt,\"two, final.txt\"\n");
    const auto outcome = run(m_upload->uploadFile(path, QStringLiteral("names.csv"), QStringLiteral("-11")));
    ASSERT_FALSE(outcome.pickCode.isEmpty());

    czk::FileService files(*m_client);
    czk::FileItem two;
    two.id = QStringLiteral("9007199254741002");
    two.name = QStringLiteral("file2.txt");
    czk::FileItem ten;
    ten.id = QStringLiteral("9007199254741003");
    ten.name = QStringLiteral("file10.txt");
    const QString reqId = run(files.openRenameSession({{two, two.name, false}, {ten, ten.name, false}}));
    const auto result = run(files.previewRenames(
        reqId, {czk::RenameRule(QUuid::createUuid(), czk::RenameRuleType::csv,
                                {{QStringLiteral("file_pick_code"), outcome.pickCode}})}));
    const QList<czk::BatchRenamePreviewName> expected{{two.id, QStringLiteral("two, final.txt")},
                                                      {ten.id, QStringLiteral("file10.txt")}};
    EXPECT_EQ(result.names, expected) << "a file without a row keeps its name";
}

} // namespace quorvel::test
