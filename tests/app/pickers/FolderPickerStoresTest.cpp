// The folder picker's stored records in a real defaults file: the keys per user, the recent
// folders' order and bounds, and strict reading of what is stored.
#include "Quorvel/foundation/components/FolderPickerStores.h"
#include "platform/defaults/UserDefaults.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace quorvel;
using Scope = RecentTargetFolders::Scope;
using Entry = RecentTargetFolders::Entry;

namespace {

// GoogleTest builds a new fixture for each test, so every test starts with an empty directory of
// its own and no record reaches another test.
class FolderPickerStoresTest : public ::testing::Test {
protected:
    // Must stay declared before m_defaults: the file's path comes from this directory, and members
    // are destroyed in reverse order, so the directory outlives the defaults object.
    QTemporaryDir m_dir;
    platform::UserDefaults m_defaults{m_dir.filePath("defaults.json")};
    const std::optional<qint64> m_user = 42;

    // Both helpers go through m_user's key. A test about another user, or none, calls the static
    // functions itself.
    QList<Entry> recents(Scope scope = Scope::moveCopy) { return RecentTargetFolders::load(m_defaults, scope, m_user); }
    void remember(const QString &id, const QString &name, Scope scope = Scope::moveCopy)
    {
        RecentTargetFolders::remember(m_defaults, id, name, scope, m_user);
    }
};

} // namespace

TEST_F(FolderPickerStoresTest, KeysNameTheUserOrFallBackToAnonymous)
{
    // Only a positive id gets a key of its own. 0, -1 and no id at all share the anonymous record,
    // while 7 ends in "user.7". The literal keys pin the stored format: a changed prefix or
    // version would leave existing records unread.
    const struct {
        std::optional<qint64> userId;
        const char *prefs;
        const char *moveCopy;
        const char *transfer;
    } cases[] = {
        {7, "FolderPicker.viewPrefs.v1.user.7", "FolderPicker.recentTargets.v2.user.7", "ShareReceive.recentTargets.v2.user.7"},
        {0, "FolderPicker.viewPrefs.v1.anonymous", "FolderPicker.recentTargets.v2.anonymous",
         "ShareReceive.recentTargets.v2.anonymous"},
        {-1, "FolderPicker.viewPrefs.v1.anonymous", "FolderPicker.recentTargets.v2.anonymous",
         "ShareReceive.recentTargets.v2.anonymous"},
        {std::nullopt, "FolderPicker.viewPrefs.v1.anonymous", "FolderPicker.recentTargets.v2.anonymous",
         "ShareReceive.recentTargets.v2.anonymous"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(FolderPickerPreferences::key(c.userId), c.prefs);
        EXPECT_EQ(RecentTargetFolders::key(Scope::moveCopy, c.userId), c.moveCopy);
        EXPECT_EQ(RecentTargetFolders::key(Scope::transfer, c.userId), c.transfer);
    }
}

TEST_F(FolderPickerStoresTest, RecentFoldersKeepNewestFirstEachOnceAtMostTen)
{
    // Remembering id 1 again moves it to the front and takes the new name, so the list is 1, 2 and
    // not 1, 2, 1.
    remember("1", "A");
    remember("2", "B");
    remember("1", "A renamed");
    EXPECT_EQ(recents(), (QList<Entry>{{"1", "A renamed"}, {"2", "B"}}));

    // With 1 and 2 already stored, ids 3 to 11 make eleven distinct folders. Newest first that is
    // 11 down to 3, then 1, then 2; the limit of ten cuts off 2.
    for (int n = 3; n <= 11; ++n)
        remember(QString::number(n), QStringLiteral("F%1").arg(n));
    const auto eleven = recents();
    ASSERT_EQ(eleven.size(), 10);
    EXPECT_EQ(eleven.first(), (Entry{"11", "F11"}));
    EXPECT_EQ(eleven.last(), (Entry{"1", "A renamed"})) << "the oldest, B, is the one dropped";

    // Id "0" is the root. Id "5" is already in the list, so a nameless call that got through would
    // show as a blank name or a changed order.
    remember("0", "全部文件");
    remember("5", "");
    EXPECT_EQ(recents(), eleven) << "the root and a nameless folder change nothing, not even the order";
}

TEST_F(FolderPickerStoresTest, ScopesAndUsersKeepListsOfTheirOwn)
{
    remember("1", "A", Scope::moveCopy);
    remember("1", "A", Scope::transfer);
    // Written without a user and read back below as user 0: both lead to the anonymous key, apart
    // from user 42's list.
    RecentTargetFolders::remember(m_defaults, "2", "B", Scope::moveCopy, std::nullopt);
    // Folder 1 is in both scopes, so removing it from one shows that the other list is not
    // touched.
    RecentTargetFolders::remove(m_defaults, "1", Scope::transfer, m_user);
    EXPECT_TRUE(recents(Scope::transfer).isEmpty());
    EXPECT_EQ(recents(Scope::moveCopy), (QList<Entry>{{"1", "A"}}));
    EXPECT_EQ(RecentTargetFolders::load(m_defaults, Scope::moveCopy, 0), (QList<Entry>{{"2", "B"}}));
}

TEST_F(FolderPickerStoresTest, UnreadableRecordsReadAsAbsentAndAreOverwritten)
{
    const QString recentKey = RecentTargetFolders::key(Scope::moveCopy, m_user);
    const QString prefsKey = FolderPickerPreferences::key(m_user);
    // The valid record. One case below spoils only its direction, and the end of the test stores
    // it unchanged and reads it, which shows that the spoiled part alone caused the rejection.
    const QByteArray fullPrefs =
        R"({"sortField":"user_ptime","ascending":false,"timeColumn":"created","viewMode":"grid","filter":"starred"})";
    const struct {
        const char *what;
        QString key;
        // The variant's type counts as well as its content: the fourth case holds well-formed
        // JSON, but as a string and not as bytes, and is still refused. In the first case one bad
        // entry voids the whole list, including the good entry beside it.
        QVariant stored;
    } unreadable[] = {
        {"an entry without a name", recentKey, QByteArray(R"([{"id":"1","name":"A"},{"id":"2"}])")},
        {"an id that is a number", recentKey, QByteArray(R"([{"id":1,"name":"A"}])")},
        {"no JSON", recentKey, QByteArray("[{")},
        {"text in place of data", recentKey, QStringLiteral(R"([{"id":"1","name":"A"}])")},
        {"a record without filter", prefsKey,
         QByteArray(R"({"sortField":"file_name","ascending":true,"timeColumn":"modified","viewMode":"list"})")},
        {"a direction as text", prefsKey, QByteArray(fullPrefs).replace("false", "\"false\"")},
    };
    // Each case fills one of the two keys, and the other is absent, so both loads must come back
    // empty. Removing the key at the end keeps one case from affecting the next.
    for (const auto &c : unreadable) {
        m_defaults.set(c.key, c.stored);
        EXPECT_TRUE(recents().isEmpty()) << c.what;
        EXPECT_FALSE(FolderPickerPreferences::load(m_defaults, m_user)) << c.what;
        m_defaults.remove(c.key);
    }

    // An unreadable list counts as an empty one when a folder is added, so the new record holds
    // just that folder.
    m_defaults.set(recentKey, QByteArray("garbage"));
    remember("3", "C");
    EXPECT_EQ(recents(), (QList<Entry>{{"3", "C"}}));

    m_defaults.set(prefsKey, fullPrefs);
    const auto read = FolderPickerPreferences::load(m_defaults, m_user);
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, (FolderPickerPreferences::Value{"user_ptime", false, "created", "grid", "starred"}));
    // Saving and loading check the shape of the record, not its words: any text passes as a sort
    // field or view mode.
    FolderPickerPreferences::save(m_defaults, {"nonsense", true, "x", "y", "z"}, m_user);
    EXPECT_EQ(FolderPickerPreferences::load(m_defaults, m_user)->sortField, "nonsense")
        << "texts are the model's to judge";
}
