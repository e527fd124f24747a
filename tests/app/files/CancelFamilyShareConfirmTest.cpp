/*
 * Loads a small QML scene around the dialog that asks before a family share is cancelled, and
 * drives it by clicks, the Escape key and property writes. The scene's root holds the state both
 * sides share: giving its `target` a value opens the dialog, `dismissed` puts null back, and
 * `confirmed` appends the item's name to a list. The tests read these root properties back and
 * settle the scene after each step. A menu in the same scene checks that a ClosureMenuItem calls
 * its handler.
 */
#include "tests/app/harness/ScreenHarness.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace quorvel;
using quorvel::test::ScreenHarness;

namespace {

class CancelFamilyShareConfirmTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so the helpers below use the
        // root without checking it.
        ASSERT_NE(h.loadQml(R"qml(
import QtQuick
import QtQuick.Controls.Basic
import Quorvel
Rectangle {
    implicitWidth: 520
    implicitHeight: 320
    color: Colors.windowBackground
    property var target: null
    property var confirmedNames: []
    property int menuRuns: 0
    CancelFamilyShareConfirm {
        target: parent.target
        onConfirmed: (item) => parent.confirmedNames = parent.confirmedNames.concat([item.name])
        onDismissed: parent.target = null
    }
    Menu {
        id: menu
        objectName: "menu"
        title: "文件菜单"
        ClosureMenuItem { objectName: "closureItem"; text: "刷新"; handler: () => menu.parent.menuRuns++ }
    }
}
)qml"),
                  nullptr);
    }
    void show(const QString &name)
    {
        // The target is a map because the scene's onConfirmed handler reads `item.name` from what
        // the dialog hands back.
        h.root()->setProperty("target", QVariantMap{{QStringLiteral("name"), name}});
        h.settle();
    }
    QString text(const QString &name) { return h.require(name)->property("text").toString(); }
    QStringList confirmed() { return h.root()->property("confirmedNames").toStringList(); }
    // Tells from the root's `target`, not from what is drawn: it turns false once onDismissed has
    // put null back.
    bool open() { return !h.root()->property("target").isNull(); }

    ScreenHarness h;
};

} // namespace

TEST_F(CancelFamilyShareConfirmTest, ConfirmingRunsOnceAndAnyOtherWayClosesWithoutRunning)
{
    // `$&` and `$1` are replacement patterns in JavaScript's String.replace, so a text built that
    // way would alter this name; the title and the message must carry it verbatim.
    const QString name = QStringLiteral("家庭「相册」 \"2024\" $& $1");
    show(name);
    EXPECT_EQ(text(QStringLiteral("cancelShareTitle")), QStringLiteral("取消家庭共享「") + name + QStringLiteral("」？"));
    EXPECT_EQ(text(QStringLiteral("cancelShareMessage")),
              QStringLiteral("取消后，共享成员将无法再查看「") + name + QStringLiteral("」。"));
    h.writePng(QStringLiteral("CancelFamilyShareConfirm-light"));
    h.click(h.require(QStringLiteral("cancelShareConfirm")));
    h.settle();
    EXPECT_EQ(confirmed(), QStringList{name});
    EXPECT_FALSE(open());

    show(QStringLiteral("视频"));
    h.click(h.require(QStringLiteral("cancelShareCancel")));
    h.settle();
    EXPECT_FALSE(open());
    show(QStringLiteral("视频"));
    h.key(Qt::Key_Escape);
    h.settle();
    EXPECT_FALSE(open());
    // The list keeps growing over the whole test, so a size of 1 means that neither the cancel
    // button nor Escape added a name.
    EXPECT_EQ(confirmed().size(), 1);

    // Cleared from outside: the dialog closes.
    show(QStringLiteral("文档"));
    // The test empties `target` itself here, so open() would prove nothing; the button's
    // visibility shows whether the dialog followed.
    h.root()->setProperty("target", QVariant());
    h.settle();
    EXPECT_FALSE(h.require(QStringLiteral("cancelShareConfirm"))->isVisible());
}

TEST_F(CancelFamilyShareConfirmTest, AClosureMenuItemRunsItsHandlerEachTimeItIsChosen)
{
    QObject *menu = h.object(QStringLiteral("menu"));
    ASSERT_NE(menu, nullptr);
    for (int i = 0; i < 2; ++i) {
        // Choosing an item closes the menu, so each round opens it again.
        QMetaObject::invokeMethod(menu, "open");
        h.settle();
        h.click(h.require(QStringLiteral("closureItem")));
        h.settle();
    }
    EXPECT_EQ(h.root()->property("menuRuns").toInt(), 2);
}
