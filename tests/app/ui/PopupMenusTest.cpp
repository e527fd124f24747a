// Popup menus as screen readers meet them: named by their title, in the interface language, and
// open with the keyboard on their first item that can be chosen.
#include "tests/app/harness/ScreenHarness.h"

#include "Quorvel/foundation/ui/UiLanguage.h"

#include <QAccessible>
#include <QQuickItem>
#include <QtTest/QTest>

#include <gtest/gtest.h>

using quorvel::test::ScreenHarness;

namespace {

// Loads one QML scene holding five menus into a screen harness and opens them one at a time to
// check name, current item and focus. The menus are found by object name, so the names in the QML
// and in the tests must agree. Opening goes through the fixture's helper, except for the menu
// placed at one of its own items, which the scene's root function opens. After an action the tests
// settle the harness or poll until a value arrives, and only then read the state.
const QByteArray kMenus = R"(
    import QtQuick
    import QtQuick.Controls.Basic
    import Quorvel
    Rectangle {
        implicitWidth: 480; implicitHeight: 320; color: Colors.windowBackground
        function openPlaced() { placedMenu.popup(placedAt) }
        Menu {
            objectName: "fileMenu"
            title: qsTr("文件菜单")
            MenuItem { objectName: "open"; text: qsTr("打开") }
            MenuItem { text: qsTr("下载") }
        }
        Menu {
            objectName: "restoringMenu"
            title: qsTr("回收站菜单")
            MenuItem { text: qsTr("还原"); enabled: false }
            MenuSeparator {}
            MenuItem { objectName: "delete"; text: qsTr("彻底删除") }
        }
        Menu {
            objectName: "offMenu"
            title: qsTr("回收站菜单")
            MenuItem { objectName: "offRestore"; text: qsTr("还原"); enabled: false }
            MenuItem { text: qsTr("彻底删除"); enabled: false }
        }
        Menu {
            id: placedMenu
            objectName: "placedMenu"
            title: qsTr("文件菜单")
            MenuItem { text: qsTr("打开") }
            MenuItem { id: placedAt; objectName: "placedAt"; text: qsTr("下载") }
        }
        Menu {
            objectName: "untitledMenu"
            MenuItem { text: qsTr("打开") }
        }
    })";

class PopupMenusTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so the tests can use the scene
    // without checking it again.
    void SetUp() override { ASSERT_NE(h.loadQml(kMenus), nullptr); }

    // The menu's own item, which screen readers meet as the popup menu.
    static QQuickItem *popupItem(QObject *menu)
    {
        // A Menu is not itself an item: its contentItem is, and that item's parent is the popup's
        // own item. Null when the menu has no content item.
        auto *content = menu->property("contentItem").value<QQuickItem *>();
        return content ? content->parentItem() : nullptr;
    }
    QObject *open(const QString &name)
    {
        QObject *menu = h.object(name);
        EXPECT_NE(menu, nullptr) << name.toStdString();
        // ASSERT cannot be used in a function that returns a value, so a missing menu is recorded,
        // skipped here and returned as null; callers that go on to use the menu must check it.
        if (menu)
            QMetaObject::invokeMethod(menu, "open");
        h.settle();
        return menu;
    }
    QQuickItem *focused() const { return h.window()->activeFocusItem(); }

    ScreenHarness h;
};

} // namespace

TEST_F(PopupMenusTest, AMenuIsNamedByItsTitleInTheInterfaceLanguageAndOpensOnItsFirstItem)
{
    QObject *menu = open(QStringLiteral("fileMenu"));
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(h.settleUntil([&] { return ScreenHarness::accessibleName(popupItem(menu)) == QStringLiteral("文件菜单"); }))
        << ScreenHarness::accessibleName(popupItem(menu)).toStdString();
    EXPECT_EQ(ScreenHarness::accessibleRole(popupItem(menu)), QAccessible::PopupMenu);
    EXPECT_EQ(menu->property("currentIndex").toInt(), 0);
    EXPECT_EQ(focused(), h.item(QStringLiteral("open")));

    // The language changes while the menu is open, so the name has to follow without a reopening.
    h.setLanguage(QStringLiteral("en"));
    EXPECT_TRUE(h.settleUntil([&] { return ScreenHarness::accessibleName(popupItem(menu)) == QStringLiteral("File Menu"); }))
        << ScreenHarness::accessibleName(popupItem(menu)).toStdString();
    h.setLanguage(QStringLiteral("zh-Hans"));

    // The arrows go on from the first item; closed and opened again, it starts there again.
    QTest::keyClick(h.window(), Qt::Key_Down);
    h.settle();
    EXPECT_EQ(menu->property("currentIndex").toInt(), 1);
    QTest::keyClick(h.window(), Qt::Key_Escape);
    h.settle();
    // Fatal, because opening a menu that is still visible would not show where a fresh opening
    // starts.
    ASSERT_FALSE(menu->property("visible").toBool());
    open(QStringLiteral("fileMenu"));
    EXPECT_TRUE(h.settleUntil([&] { return menu->property("currentIndex").toInt() == 0; }));
    EXPECT_EQ(focused(), h.item(QStringLiteral("open")));
}

TEST_F(PopupMenusTest, TheKeyboardStartsOnTheFirstItemThatCanBeChosenOrTheFirstWhenNoneCan)
{
    // A separator is passed over; an item that is off takes no keyboard focus, but is current
    // (highlighted, read) where every item is off.
    struct Case {
        const char *menu;
        const char *current;
        int index;
        bool focused;
    };
    // In restoringMenu index 0 is off and index 1 is the separator, which counts as an entry, so
    // the start is index 2. In offMenu both are off, so index 0 is current without focus.
    for (const Case &c : {Case{"restoringMenu", "delete", 2, true}, Case{"offMenu", "offRestore", 0, false}}) {
        QObject *menu = open(QString::fromLatin1(c.menu));
        ASSERT_NE(menu, nullptr);
        EXPECT_TRUE(h.settleUntil([&] { return menu->property("currentIndex").toInt() == c.index; }))
            << c.menu << " opened at " << menu->property("currentIndex").toInt();
        EXPECT_TRUE(h.item(QString::fromLatin1(c.current))->property("highlighted").toBool()) << c.menu;
        // Compared both ways: for offMenu the check fails if the disabled item does have the
        // focus.
        EXPECT_EQ(focused() == h.item(QString::fromLatin1(c.current)), c.focused) << c.menu;
        // Closed before the next case, so that its menu opens with no other one showing.
        QMetaObject::invokeMethod(menu, "close");
        h.settle();
    }
}

TEST_F(PopupMenusTest, AMenuOpenedAtOneOfItsItemsKeepsItAndAnUntitledMenuIsAWarning)
{
    QObject *placed = h.object(QStringLiteral("placedMenu"));
    ASSERT_NE(placed, nullptr);
    QMetaObject::invokeMethod(h.root(), "openPlaced");
    h.settle();
    // placedAt is the second entry; a menu that went to its first item would give 0 here.
    EXPECT_EQ(placed->property("currentIndex").toInt(), 1);
    QMetaObject::invokeMethod(placed, "close");
    h.settle();

    open(QStringLiteral("untitledMenu"));
    // Filtered by the menu's object name, so an unrelated warning does not satisfy the wait.
    ASSERT_TRUE(h.settleUntil([&] { return !h.takeWarnings().filter(QStringLiteral("untitledMenu")).isEmpty(); }));
}
