// The keys of a window while a modal popup shows (ModalKeys): a sheet of SheetHost and a popup a
// view draws itself take the keys as they open, on their default button, Return and Space press
// that button, a text field keeps its Return, Tab stays inside, nothing behind is pressed, and the
// control that had the keys has them back, with its mark, when the popup goes.
#include "tests/app/harness/Pending.h"
#include "tests/app/harness/ScreenHarness.h"

#include "Quorvel/foundation/ui/ModalKeys.h"
#include "Quorvel/foundation/ui/SheetHost.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include <gtest/gtest.h>

using namespace quorvel;
using quorvel::test::Pending;
using quorvel::test::ScreenHarness;

namespace {

// The page behind: a button that counts its presses and holds the keys by Tab.
const QByteArray kPage = R"(
    import QtQuick
    import QtQuick.Controls.Basic
    import Quorvel
    Rectangle {
        id: window_
        implicitWidth: 480; implicitHeight: 320; color: Colors.windowBackground
        property int pagePresses: 0
        property int sheetPresses: 0
        property bool withFocus: false
        PCModalButton { objectName: "page"; title: "分享"; onClicked: window_.pagePresses += 1 }
        Popup {
            objectName: "popup"
            anchors.centerIn: parent
            modal: true
            focus: window_.withFocus
            closePolicy: Popup.CloseOnEscape
            contentItem: Row {
                spacing: 10
                PCModalButton { objectName: "popupCancel"; title: "取消" }
                PCModalButton { objectName: "popupStart"; title: "开始下载"; primary: true; onClicked: window_.sheetPresses += 1 }
            }
        }
    })";

// A sheet's view: 取消 and the primary 开始下载, with a name field when asked.
const QByteArray kSheet = R"(
    import QtQuick
    import QtQuick.Controls.Basic
    import Quorvel
    Rectangle {
        id: root
        property bool withField: false
        signal answered(var answer)
        signal cancelled()
        implicitWidth: 300; implicitHeight: 120; color: Colors.surface
        Column {
            spacing: 8
            TextField { objectName: "sheetField"; visible: root.withField; focus: root.withField; width: 200; onAccepted: root.answered("field") }
            Row {
                spacing: 10
                PCModalButton { objectName: "sheetCancel"; title: "取消"; onClicked: root.cancelled() }
                PCModalButton { objectName: "sheetStart"; title: "开始下载"; primary: true; onClicked: root.answered("start") }
            }
        }
    })";

class ModalKeysTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(h.loadQml(kPage), nullptr);
        page = h.require(QStringLiteral("page"));
        page->forceActiveFocus(Qt::TabFocusReason);
        ASSERT_TRUE(m_folder.isValid());
        QFile file(m_folder.filePath(QStringLiteral("Sheet.qml")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kSheet);
        sheetView = QUrl::fromLocalFile(file.fileName());
    }
    bool waitUntil(const std::function<bool()> &condition) { return QTest::qWaitFor(condition, 20000); }
    QString focusedName() const
    {
        QQuickItem *focused = h.window()->activeFocusItem();
        return focused ? focused->objectName() : QString();
    }

    ScreenHarness h;
    QQuickItem *page = nullptr;
    QUrl sheetView;

private:
    QTemporaryDir m_folder;
};

} // namespace

TEST_F(ModalKeysTest, ASheetOpensOnItsDefaultButtonWhichReturnEnterAndSpacePress)
{
    SheetHost *host = SheetHost::of(h.window());
    const struct {
        Qt::Key key;
        bool withField;
        std::optional<QString> answer;
    } cases[] = {
        {Qt::Key_Return, false, QStringLiteral("start")},
        {Qt::Key_Enter, false, QStringLiteral("start")},
        {Qt::Key_Space, false, QStringLiteral("start")},
        {Qt::Key_Escape, false, std::nullopt},
        // A field keeps its Return: its own answer, not the default button's too.
        {Qt::Key_Return, true, QStringLiteral("field")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QKeySequence(c.key).toString().toStdString());
        Pending<std::optional<QString>> sheet(
            host->ask<QString>(sheetView, {{QStringLiteral("withField"), c.withField}}));
        ASSERT_TRUE(waitUntil([&] { return focusedName() == (c.withField ? "sheetField" : "sheetStart"); }))
            << "the keys are on " << focusedName().toStdString();
        EXPECT_TRUE(h.modalKeyFaults().isEmpty()) << h.modalKeyFaults().join('\n').toStdString();
        // modalKeyFaults went round with Tab and gave the keys back where they were.
        ASSERT_EQ(focusedName(), c.withField ? "sheetField" : "sheetStart");
        h.key(c.key);
        ASSERT_TRUE(waitUntil([&] { return sheet.done(); }));
        EXPECT_EQ(sheet.value(), c.answer);
        EXPECT_TRUE(waitUntil([&] { return page->hasActiveFocus(); })) << "the page has the keys back";
    }
    EXPECT_EQ(h.root()->property("pagePresses").toInt(), 0) << "no key reached the page behind the sheet";
}

// A popup a view draws itself, opened without taking the keys (no `focus: true`): the first key
// brings them into it, and Return presses its default button, not the page's that had them.
TEST_F(ModalKeysTest, APopupThatOpenedWithoutTheKeysGetsThemAtTheFirstKeyAndGivesThemBack)
{
    int opened = 0;
    // (Opened with the keys first: a popup opened again puts them back on the control of it that
    // had them last, as a focus scope does.)
    for (const bool withFocus : {true, false}) {
        ++opened;
        SCOPED_TRACE(withFocus ? "focus: true" : "no focus");
        h.root()->setProperty("withFocus", withFocus);
        QObject *popup = h.object(QStringLiteral("popup"));
        QMetaObject::invokeMethod(popup, "open");
        h.settle();
        ASSERT_TRUE(ModalKeys::topModalPopupItem(h.window()));
        if (withFocus)
            EXPECT_EQ(focusedName(), QStringLiteral("popupStart")) << "it opens on its default button";
        else
            EXPECT_TRUE(h.modalKeyFaults().join('\n').contains("modal popup without the keys"))
                << "the harness tells a popup that opened without the keys";
        h.key(Qt::Key_Return);
        EXPECT_EQ(h.root()->property("sheetPresses").toInt(), opened);
        EXPECT_EQ(h.root()->property("pagePresses").toInt(), 0);
        for (int i = 0; i < 3; ++i) {
            h.key(Qt::Key_Tab);
            EXPECT_TRUE(focusedName().startsWith(QStringLiteral("popup"))) << "Tab went to " << focusedName().toStdString();
        }
        h.key(Qt::Key_Escape);
        EXPECT_TRUE(waitUntil([&] { return page->hasActiveFocus(); })) << "the page has the keys back";
        EXPECT_TRUE(page->property("visualFocus").toBool()) << "with the mark Tab had given it";
    }
}

// A menu command that opens a sheet once the menu has closed (the update check from the menu
// bar: its sheet opens at the loader's next turn): the control that had the keys before the menu
// takes none back from behind the open sheet. Taken back there, they went into the sheet again on
// its own item, away from the button the sheet's answer had given them to meanwhile, and stayed.
TEST(ModalKeysAfterMenu, TheControlBeforeAMenuTakesNoKeysFromBehindTheSheetItsCommandOpened)
{
    ScreenHarness h;
    ASSERT_NE(h.loadQml(R"(
        import QtQuick
        import QtQuick.Controls.Basic
        import Quorvel
        Rectangle {
            id: window_
            implicitWidth: 480; implicitHeight: 320; color: Colors.windowBackground
            property bool answered: false
            property int takenBehind: 0
            PCModalButton {
                objectName: "page"; title: "上传"
                // The sheet's answer comes as the keys are here (a busy program reads both at once).
                onActiveFocusChanged: if (activeFocus && sheet.visible) { window_.takenBehind += 1; window_.answered = true }
            }
            Menu {
                objectName: "menu"
                title: qsTr("应用菜单")
                MenuItem { text: qsTr("检查更新…"); onTriggered: opener.start() }
            }
            Timer { id: opener; interval: 0; onTriggered: sheet.open() }
            Popup {
                id: sheet
                objectName: "sheet"
                anchors.centerIn: parent
                modal: true
                focus: true
                closePolicy: Popup.CloseOnEscape
                contentItem: Row {
                    // As the update sheet's: the button its answer shows takes the keys the sheet holds.
                    PCModalButton {
                        objectName: "ok"; title: "好"; primary: true; visible: window_.answered
                        onVisibleChanged: if (visible && (Window.activeFocusItem === null || Window.activeFocusItem === sheet.contentItem.parent)) forceActiveFocus(Qt.PopupFocusReason)
                    }
                }
            }
        })"),
              nullptr);
    QQuickItem *page = h.require(QStringLiteral("page"));
    page->forceActiveFocus(Qt::TabFocusReason);
    QMetaObject::invokeMethod(h.object(QStringLiteral("menu")), "open");
    h.settle();
    h.key(Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ModalKeys::topModalPopupItem(h.window()) != nullptr; }, 20000));
    h.settle();
    h.root()->setProperty("answered", true);
    h.settle();
    EXPECT_EQ(h.root()->property("takenBehind").toInt(), 0) << "the control behind the sheet took the keys";
    QQuickItem *focused = h.window()->activeFocusItem();
    EXPECT_EQ(focused ? focused->objectName() : QString(), QStringLiteral("ok")) << "the answer's button has the keys";
}
