/*
 * Checks the shortcut help in two ways: its height arithmetic and section data through static
 * calls, then the panel itself in a loaded QML scene. The fixture puts the panel in a host 900
 * points wide, at a height the test picks, and finds rows by section and index. The host counts
 * the panel's dismissed signals in a property. A test calls load() first, since the other helpers
 * read the loaded scene.
 */
#include "tests/app/harness/LargestEnglish.h"
#include "tests/app/harness/ScreenHarness.h"

#include "Quorvel/features/files/sheets/FileShortcutHelp.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace quorvel;
using quorvel::test::ScreenHarness;

// The limit for a window of 700 is 534, which is 166 less. The same margin would leave 134 of 300,
// so 160 takes over there. A measured height of 0 gives the limit itself. The floor applies to the
// limit and not to the result: a list measured at 120 stays 120.
TEST(FileShortcutHelp, TheListTakesItsMeasuredHeightUpToTheWindowsLimitAndNeverLessThan160)
{
    EXPECT_EQ(FileShortcutHelp::listHeight(700, 0), 534);
    EXPECT_EQ(FileShortcutHelp::listHeight(700, 300), 300);
    EXPECT_EQ(FileShortcutHelp::listHeight(700, 900), 534);
    EXPECT_EQ(FileShortcutHelp::listHeight(300, 0), 160);
    EXPECT_EQ(FileShortcutHelp::listHeight(300, 120), 120);
    const auto &sections = FileShortcutHelp::sections();
    ASSERT_EQ(sections.size(), 3);
    EXPECT_EQ(sections[0].items.size(), 10);
    EXPECT_EQ(sections[1].items.size(), 21);
    EXPECT_EQ(sections[2].items.size(), 6);
}

namespace {

class FileShortcutHelpPanelTest : public ::testing::Test {
protected:
    void load(int height)
    {
        ASSERT_NE(h.loadQml(QByteArray(R"qml(
import QtQuick
import Quorvel
Rectangle {
    implicitWidth: 900
    implicitHeight: )qml") + QByteArray::number(height) + R"qml(
    color: Colors.windowBackground
    property int dismissals: 0
    FileShortcutHelpPanel { objectName: "panel"; onDismissed: parent.dismissals++ }
}
)qml"),
                  nullptr);
        h.settle();
    }
    QQuickItem *row(int section, int index)
    {
        return h.require(QStringLiteral("shortcutRow%1_%2").arg(section).arg(index));
    }
    // The items of that objectName below the item, in the visual tree.
    static QList<QQuickItem *> below(QQuickItem *item, const QString &name)
    {
        QList<QQuickItem *> found;
        for (QQuickItem *child : item->childItems()) {
            if (child->objectName() == name)
                found << child;
            // Goes on below a match too, so nested items of the same name are all found, hidden
            // ones included.
            found << below(child, name);
        }
        return found;
    }
    int visiblePlusSigns(QQuickItem *row)
    {
        int count = 0;
        for (auto *plus : below(row, QStringLiteral("keyPlus")))
            count += plus->isVisible();
        return count;
    }
    int dismissals() { return h.root()->property("dismissals").toInt(); }

    ScreenHarness h;
};

} // namespace

TEST_F(FileShortcutHelpPanelTest, ListsTheShortcutsInTwoColumnsWithPlusSignsBetweenKeyCaps)
{
    load(760);
    h.writeVariants(QStringLiteral("FileShortcutHelpPanel"));
    // A label its column cannot hold goes on to a second line, cut nowhere.
    EXPECT_EQ(test::faultsInLargestEnglish(h, QStringLiteral("cut off")), QStringList());
    EXPECT_EQ(h.require(QStringLiteral("shortcutHelpCard"))->width(), 700);
    EXPECT_EQ(visiblePlusSigns(row(0, 3)), 0) << "Esc alone";
    EXPECT_EQ(visiblePlusSigns(row(1, 0)), 2) << "⌘ ⇧ S";
    // Left, right, then left of the next grid row.
    EXPECT_EQ(row(0, 0)->x(), 0);
    EXPECT_GT(row(0, 1)->x(), 300);
    EXPECT_EQ(row(0, 1)->y(), row(0, 0)->y());
    EXPECT_EQ(row(0, 2)->x(), 0);
    EXPECT_GT(row(0, 2)->y(), row(0, 0)->y());
    // The command key reads Ctrl through the string tables.
    EXPECT_EQ(h.accessibleName(row(0, 2)), QStringLiteral("Ctrl + A 全选"));
    h.setLanguage(QStringLiteral("en"));
    EXPECT_EQ(h.accessibleName(row(1, 15)), QStringLiteral("Alt + Ctrl + S Set Up Sharing"));
}

TEST_F(FileShortcutHelpPanelTest, KeyCapsStay22PointsHighAtEveryTextSize)
{
    load(760);
    // The caps are looked up again after each change of text size. The height is fixed, while the
    // width may grow with the text but never falls below a square.
    for (int level : {0, 4}) {
        h.setFontLevel(level);
        for (auto *cap : below(row(1, 0), QStringLiteral("keyCap"))) {
            EXPECT_EQ(cap->height(), 22) << level;
            EXPECT_GE(cap->width(), 22) << level;
        }
    }
}

TEST_F(FileShortcutHelpPanelTest, OnlyTheBackdropAndTheCloseButtonDismiss)
{
    load(760);
    QQuickItem *card = h.require(QStringLiteral("shortcutHelpCard"));
    h.click(card, QPointF(40, 30));
    h.click(row(0, 0));
    EXPECT_EQ(dismissals(), 0);
    h.click(h.require(QStringLiteral("shortcutHelpBackdrop")), QPointF(10, 10));
    EXPECT_EQ(dismissals(), 1);
    // The host only counts the signal and leaves the panel up, so the close button can still be
    // clicked after the backdrop and the count goes on to 2.
    h.click(h.require(QStringLiteral("shortcutHelpClose")));
    EXPECT_EQ(dismissals(), 2);
}

TEST_F(FileShortcutHelpPanelTest, ALowWindowScrollsTheListInAtLeast160Points)
{
    load(300);
    QQuickItem *list = h.require(QStringLiteral("shortcutHelpList"));
    EXPECT_EQ(list->height(), 160);
    EXPECT_GT(list->property("contentHeight").toDouble(), 160);
    h.writePng(QStringLiteral("FileShortcutHelpPanel-low-light"));
}
