#include "Quorvel/foundation/chrome/FilesMenuAction.h"

#include <gtest/gtest.h>

using namespace quorvel;

TEST(FilesMenuAction, RawValuesAreTheCaseNames)
{
    EXPECT_EQ(toRaw(FilesMenuAction::newFolder), QStringLiteral("newFolder"));
    EXPECT_EQ(toRaw(FilesMenuAction::toggleShortcutPin), QStringLiteral("toggleShortcutPin"));
    EXPECT_EQ(toRaw(FilesMenuAction::shortcutHelp), QStringLiteral("shortcutHelp"));
    for (int i = 0; i <= int(FilesMenuAction::shortcutHelp); ++i)
        EXPECT_EQ(filesMenuActionFromRaw(toRaw(FilesMenuAction(i))), FilesMenuAction(i));
    EXPECT_EQ(filesMenuActionFromRaw(u"toggleStar"), FilesMenuAction::toggleStar);
    EXPECT_EQ(filesMenuActionFromRaw(u"ToggleStar"), std::nullopt);
    EXPECT_EQ(filesMenuActionFromRaw(u""), std::nullopt);
}

TEST(FilesMenuAction, TheNotificationCarriesTheCommandAndReceiversIgnoreAnythingElse)
{
    platform::NotificationCenter center;
    QList<std::optional<FilesMenuAction>> heard;
    auto observation = center.addObserver(kFilesMenuActionNotification,
                                          [&](const platform::Notification &n) { heard << filesMenuAction(n); });
    postFilesMenuAction(FilesMenuAction::refresh, center);
    center.post(kFilesMenuActionNotification, {{kFilesMenuActionObjectKey, QStringLiteral("refresh")}});
    center.post(kFilesMenuActionNotification);
    ASSERT_EQ(heard.size(), 3);
    EXPECT_EQ(heard[0], FilesMenuAction::refresh);
    EXPECT_EQ(heard[1], std::nullopt);
    EXPECT_EQ(heard[2], std::nullopt);
}
