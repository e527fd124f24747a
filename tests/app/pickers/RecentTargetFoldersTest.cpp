// The recent destination folders in the user defaults: keys per scope and user, newest first,
// ten at most, and stored data that does not decode read as nothing.
#include "Quorvel/pickers/RecentTargetFolders.h"
#include "platform/defaults/UserDefaults.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using quorvel::RecentTargetFolders;
using Scope = RecentTargetFolders::Scope;

TEST(RecentTargetFolders, KeysPerScopeAndUser)
{
    EXPECT_EQ(RecentTargetFolders::key(Scope::moveCopy, 7), QStringLiteral("FolderPicker.recentTargets.v2.user.7"));
    // User 0 and no user at all share the one anonymous key, so what is remembered under either is
    // read back under the other.
    EXPECT_EQ(RecentTargetFolders::key(Scope::transfer, 0), QStringLiteral("ShareReceive.recentTargets.v2.anonymous"));
    EXPECT_EQ(RecentTargetFolders::key(Scope::transfer, std::nullopt), QStringLiteral("ShareReceive.recentTargets.v2.anonymous"));
}

TEST(RecentTargetFolders, RemembersNewestFirstAndDropsTheOldest)
{
    // Declared before the defaults, so the directory is deleted only after the object using its
    // file is destroyed.
    QTemporaryDir folder;
    platform::UserDefaults defaults(folder.filePath(QStringLiteral("defaults.json")));
    // Eleven entries against a limit of ten: "1", the oldest, falls out and 11 down to 2 remain.
    for (int i = 1; i <= 11; ++i)
        RecentTargetFolders::remember(defaults, QString::number(i), QStringLiteral("f%1").arg(i), Scope::transfer, 5);
    // Neither the id "0" nor an empty name is recorded; either one would push "2" off the end.
    RecentTargetFolders::remember(defaults, QStringLiteral("0"), QStringLiteral("root"), Scope::transfer, 5);
    RecentTargetFolders::remember(defaults, QStringLiteral("99"), QString(), Scope::transfer, 5);
    // An id already listed moves to the front under its new name instead of appearing twice,
    // giving 5, 11, 10, 9, 8, 7, 6, 4, 3, 2.
    RecentTargetFolders::remember(defaults, QStringLiteral("5"), QStringLiteral("again"), Scope::transfer, 5);
    auto list = RecentTargetFolders::load(defaults, Scope::transfer, 5);
    ASSERT_EQ(list.size(), 10);
    EXPECT_EQ(list.first(), (RecentTargetFolders::Entry{"5", "again"}));
    EXPECT_EQ(list.at(1).id, QStringLiteral("11"));
    EXPECT_EQ(list.last().id, QStringLiteral("2"));
    // The same user in the other scope, and no user in this scope, have keys of their own and see
    // nothing.
    EXPECT_TRUE(RecentTargetFolders::load(defaults, Scope::moveCopy, 5).isEmpty());
    EXPECT_TRUE(RecentTargetFolders::load(defaults, Scope::transfer, std::nullopt).isEmpty());

    RecentTargetFolders::remove(defaults, QStringLiteral("11"), Scope::transfer, 5);
    list = RecentTargetFolders::load(defaults, Scope::transfer, 5);
    EXPECT_EQ(list.size(), 9);
    EXPECT_EQ(list.at(1).id, QStringLiteral("10"));

    // Written straight under the key, past `remember`: text that does not parse, an array whose id
    // is a number rather than a string, and an object in place of the array.
    for (const QByteArray &stored : {QByteArray("not json"), QByteArray(R"([{"id":1,"name":"x"}])"), QByteArray("{}")}) {
        defaults.set(RecentTargetFolders::key(Scope::transfer, 5), stored);
        EXPECT_TRUE(RecentTargetFolders::load(defaults, Scope::transfer, 5).isEmpty()) << stored.toStdString();
    }
}
