/*
 * Checks that an action and its raw string, spelled like the enumerator, convert both ways.
 */
#include "Quorvel/foundation/ui/FilesMenuAction.h"

#include <gtest/gtest.h>

using namespace quorvel;

TEST(FilesMenuAction, RawValuesAreTheCaseNames)
{
    EXPECT_EQ(toRaw(FilesMenuAction::newFolder), QStringLiteral("newFolder"));
    EXPECT_EQ(toRaw(FilesMenuAction::toggleShortcutPin), QStringLiteral("toggleShortcutPin"));
    EXPECT_EQ(toRaw(FilesMenuAction::shortcutHelp), QStringLiteral("shortcutHelp"));
    // Relies on the values running from 0 without gaps up to shortcutHelp; an action placed after
    // it would not be covered.
    for (int i = 0; i <= int(FilesMenuAction::shortcutHelp); ++i)
        EXPECT_EQ(filesMenuActionFromRaw(toRaw(FilesMenuAction(i))), FilesMenuAction(i));
    EXPECT_EQ(filesMenuActionFromRaw(u"toggleStar"), FilesMenuAction::toggleStar);
    // Matching is case-sensitive, and an unknown or empty string gives no action.
    EXPECT_EQ(filesMenuActionFromRaw(u"ToggleStar"), std::nullopt);
    EXPECT_EQ(filesMenuActionFromRaw(u""), std::nullopt);
}
