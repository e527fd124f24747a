// Folder sort memory and the view mode in the user defaults.
#include "CoreZarnKit/files/FilesViewModePreference.h"
#include "CoreZarnKit/files/FolderSortMemory.h"
#include "platform/defaults/UserDefaults.h"

#include <QTemporaryDir>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

using czk::FileSort;
using czk::FolderSortPreference;
namespace memory = czk::FolderSortMemory;

namespace {

// GoogleTest builds a new fixture for each test, so a test starts with a temporary folder of its
// own and sees nothing that another test saved.
class FolderSortMemoryTest : public ::testing::Test {
protected:
    // Must stay declared before m_defaults, whose initializer takes its file path from this
    // folder. Destruction runs in reverse, so the folder outlives the defaults that use it.
    QTemporaryDir m_dir;
    platform::UserDefaults m_defaults{m_dir.filePath(QStringLiteral("defaults.json"))};
};

} // namespace

TEST_F(FolderSortMemoryTest, StoredTexts)
{
    // The stored form is the field's stored name and two flags written as 1 or 0, joined by bars.
    // The stored names differ from the enumerators: name is file_name and createTime is
    // user_ptime.
    EXPECT_EQ((FolderSortPreference{{FileSort::Field::name, true}, true}).storedText(), QStringLiteral("file_name|1|1"));
    EXPECT_EQ((FolderSortPreference{{FileSort::Field::createTime, false}, false}).storedText(),
              QStringLiteral("user_ptime|0|0"));
    // Exactly three parts and a known stored name are required. Two parts, four parts, the
    // enumerator's spelling "name" and an empty text are all refused.
    for (const char *bad : {"file_name|1", "file_name|1|1|x", "name|1|1", ""})
        EXPECT_FALSE(FolderSortPreference::fromStoredText(QString::fromUtf8(bad)).has_value()) << bad;
    // Flags are read more loosely than the field: an empty part, or "true" in place of "1", counts
    // as false and does not reject the text.
    EXPECT_EQ(FolderSortPreference::fromStoredText(QStringLiteral("file_name||")),
              (FolderSortPreference{{FileSort::Field::name, false}, false}));
    EXPECT_EQ(FolderSortPreference::fromStoredText(QStringLiteral("star_time|true|1")),
              (FolderSortPreference{{FileSort::Field::starTime, false}, true}));
}

TEST_F(FolderSortMemoryTest, KeepsThreeHundredFoldersPerUserDroppingTheOldestSave)
{
    const FolderSortPreference bySize{{FileSort::Field::size, true}, false};
    // Fills the memory to its limit with ids "0" to "299", saved in that order, so that the next
    // new folder has to push one out.
    for (int i = 0; i < memory::kMaxFolders; ++i)
        memory::save(7, QString::number(i), bySize, m_defaults);
    // reading does not refresh: folder 0 is still the oldest save
    EXPECT_EQ(memory::load(7, QStringLiteral("0"), m_defaults), bySize);
    const FolderSortPreference byName{{FileSort::Field::name, true}, true};
    // Saving a known folder again moves it to the newest place and adds no entry, so the count
    // stays at 300. Only the save of "new" would make 301, and it drops "0", the oldest.
    memory::save(7, QStringLiteral("1"), byName, m_defaults);
    memory::save(7, QStringLiteral("new"), byName, m_defaults);
    EXPECT_FALSE(memory::load(7, QStringLiteral("0"), m_defaults).has_value());
    EXPECT_EQ(memory::load(7, QStringLiteral("1"), m_defaults), byName);
    EXPECT_EQ(memory::load(7, QStringLiteral("2"), m_defaults), bySize);

    // The stored JSON is checked directly: entries maps a folder id to its text, and order lists
    // the ids from oldest to newest save. After the two saves above it ends with "1", "new".
    const auto stored = nlohmann::json::parse(m_defaults.data(QStringLiteral("folderSortMemory_7"))->toStdString());
    EXPECT_EQ(stored["entries"].size(), 300u);
    EXPECT_EQ(stored["order"].back(), "new");
    EXPECT_EQ(stored["order"][stored["order"].size() - 2], "1");
    EXPECT_EQ(stored["entries"]["1"], "file_name|1|1");

    // users never mix; user 0 has keys of its own
    EXPECT_FALSE(memory::load(8, QStringLiteral("1"), m_defaults).has_value());
    memory::save(0, QStringLiteral("1"), byName, m_defaults);
    EXPECT_TRUE(m_defaults.hasStoredValue(QStringLiteral("folderSortMemory_0")));
}

TEST_F(FolderSortMemoryTest, UnreadableStoresReadEmptyAndAreReplaced)
{
    // A store that is not JSON behaves like an empty one, and the next save replaces it.
    m_defaults.set(QStringLiteral("folderSortMemory_5"), QByteArray("{not json"));
    EXPECT_FALSE(memory::load(5, QStringLiteral("a"), m_defaults).has_value());
    memory::save(5, QStringLiteral("a"), {{FileSort::Field::openTime, false}, true}, m_defaults);
    EXPECT_EQ(memory::load(5, QStringLiteral("a"), m_defaults),
              (FolderSortPreference{{FileSort::Field::openTime, false}, true}));
    // A bad entry costs only itself: "a" names an unknown field and reads as absent, while "b"
    // beside it still loads.
    m_defaults.set(QStringLiteral("folderSortMemory_5"),
                   QByteArray(R"({"entries":{"a":"bogus|1|1","b":"file_size|1|0"},"order":["a","b"]})"));
    EXPECT_FALSE(memory::load(5, QStringLiteral("a"), m_defaults).has_value());
    EXPECT_EQ(memory::load(5, QStringLiteral("b"), m_defaults), (FolderSortPreference{{FileSort::Field::size, true}, false}));
}

TEST_F(FolderSortMemoryTest, ViewModePerUser)
{
    namespace viewMode = czk::FilesViewModePreference;
    EXPECT_FALSE(viewMode::load(3, m_defaults).has_value());
    viewMode::save(czk::FileListViewMode::grid, 3, m_defaults);
    EXPECT_EQ(viewMode::load(3, m_defaults), czk::FileListViewMode::grid);
    EXPECT_EQ(m_defaults.string(QStringLiteral("filesViewMode_3")), QStringLiteral("grid"));
    EXPECT_FALSE(viewMode::load(4, m_defaults).has_value());
    // The stored word is matched with its case, so "Grid" reads as no choice at all and not as the
    // grid mode.
    m_defaults.set(QStringLiteral("filesViewMode_0"), QStringLiteral("Grid"));
    EXPECT_FALSE(viewMode::load(0, m_defaults).has_value());
    m_defaults.set(QStringLiteral("filesViewMode_0"), QStringLiteral("list"));
    EXPECT_EQ(viewMode::load(0, m_defaults), czk::FileListViewMode::list);
}
