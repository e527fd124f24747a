// The file-list preferences every list follows, and the listing check of a vanished folder.
#include "Quorvel/foundation/components/UploadFilterPatterns.h"
#include "Quorvel/foundation/components/filelist/FileListPreferences.h"
#include "Quorvel/features/files/model/FilesViewModel.h"
#include "Quorvel/foundation/ui/AppEvents.h"
#include "platform/defaults/UserDefaults.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quorvel::test {
namespace {

// Every test gets its own folder and defaults file, so no key written by one reaches another. The
// folder has to be declared before the defaults, whose initializer asks it for a path.
class FileListPreferencesTest : public ::testing::Test {
protected:
    QTemporaryDir m_folder;
    platform::UserDefaults defaults{m_folder.filePath(QStringLiteral("defaults.json"))};
};

TEST_F(FileListPreferencesTest, PagingModeAndPageSizeFallBackToPagedListsOf200)
{
    EXPECT_TRUE(usesPagedFileLists(defaults)) << "no key: paged";
    EXPECT_EQ(effectivePageSize(defaults), 200);
    // Pairs of stored and effective size. 100 falls back to 200 although it lies between the
    // accepted 50 and 120, so the sizes are picked values and not a range.
    const std::pair<qint64, qint64> sizes[] = {{30, 30}, {50, 50}, {120, 120}, {1150, 1150}, {100, 200}, {0, 200}};
    for (const auto &[stored, effective] : sizes) {
        defaults.set(FileListPreferences::kPageSizeKey, stored);
        EXPECT_EQ(effectivePageSize(defaults), effective) << stored;
    }
    defaults.set(FileListPreferences::kPagingModeKey, QStringLiteral("Paged"));
    EXPECT_FALSE(usesPagedFileLists(defaults)) << "another case is another text";
    EXPECT_EQ(effectivePageSize(defaults), 200) << "scroll mode ignores the stored size";

    int posts = 0;
    AppEvents events;
    QObject::connect(&events, &AppEvents::filesPagingSettingsChanged, [&] { ++posts; });
    // Both calls ask for the same mode; each one still has to post.
    setFilesPagingMode(true, defaults, events);
    setFilesPagingMode(true, defaults, events);
    EXPECT_EQ(posts, 2) << "announced also when nothing changed";
    EXPECT_EQ(defaults.string(FileListPreferences::kPagingModeKey), QStringLiteral("paged"));
    // A missing key reads as paged, so scroll mode has to be stored as a text of its own.
    setFilesPagingMode(false, defaults, events);
    EXPECT_EQ(defaults.string(FileListPreferences::kPagingModeKey), QStringLiteral("scroll"));
}

TEST_F(FileListPreferencesTest, UploadFilterAndFolderNameClickAction)
{
    EXPECT_EQ(uploadFilterPatterns(defaults), (QStringList{".DS_Store", "Thumbs.db", "Desktop.ini"})) << "never written";
    // Split at the commas this gives five pieces. Spaces, the ideographic space and the tab are
    // trimmed, and the two pieces left empty are dropped, but the line break after `*.tmp` stays
    // part of its pattern.
    defaults.set(QStringLiteral("uploadFilter"), QStringLiteral(" .DS_Store,\u3000Thumbs.db ,, \t ,*.tmp\n"));
    EXPECT_EQ(uploadFilterPatterns(defaults),
              (QStringList{QStringLiteral(".DS_Store"), QStringLiteral("Thumbs.db"), QStringLiteral("*.tmp\n")}));

    EXPECT_EQ(folderNameClickAction(defaults), FolderNameClickAction::open);
    defaults.set(FileListPreferences::kFolderNameClickAction.key(), QStringLiteral("select"));
    EXPECT_EQ(folderNameClickAction(defaults), FolderNameClickAction::select);
    // The match is exact: another case counts as an unknown value and gives the default, open.
    defaults.set(FileListPreferences::kFolderNameClickAction.key(), QStringLiteral("Select"));
    EXPECT_EQ(folderNameClickAction(defaults), FolderNameClickAction::open);
}

TEST(FilesViewModelListingCheck, AFolderAnsweredWithTheRootIsGone)
{
    // The root's id is "0". Getting it back is right when the root was asked for, and means a
    // vanished folder when any other id was.
    czk::FilePage page;
    page.directoryId = QStringLiteral("0");
    EXPECT_NO_THROW(FilesListing::verifyListingPage(page, QStringLiteral("0")));
    try {
        FilesListing::verifyListingPage(page, QStringLiteral("123"));
        ADD_FAILURE() << "no error";
    } catch (const FilesViewModel::DirectoryGoneError &error) {
        EXPECT_EQ(error.directoryId, QStringLiteral("123"));
    }
    // An answer with some other folder's id passes, and so does one with no id at all: only the
    // root's id counts as gone.
    page.directoryId = QStringLiteral("456");
    EXPECT_NO_THROW(FilesListing::verifyListingPage(page, QStringLiteral("123")));
    page.directoryId.reset();
    EXPECT_NO_THROW(FilesListing::verifyListingPage(page, QStringLiteral("123")));
    EXPECT_EQ(FilesHiddenMode::safeKeyDigest(QStringLiteral("123456")),
              QStringLiteral("e10adc3949ba59abbe56e057f20f883e"));
    const QString progress = FilesOperationRunner::makeMoveProgressId();
    EXPECT_TRUE(progress.startsWith(u"mac"));
    // The prefix takes 3 of the 16 characters, which leaves 13 for the rest.
    EXPECT_EQ(progress.size(), 16);
}

} // namespace
} // namespace quorvel::test
