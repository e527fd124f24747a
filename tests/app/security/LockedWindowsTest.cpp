// The application lock's hold on the program's other windows: hidden and emptied while it is
// closed, so that neither the screen nor the accessibility bus tells anything of them, and given
// back as they were at the unlock.
#include "tests/app/harness/Pending.h"
#include "tests/app/harness/ScreenHarness.h"

#include "Quorvel/shell/app/LockedWindows.h"
#include "Quorvel/foundation/ui/Alert.h"
#include "Quorvel/foundation/ui/SheetHost.h"

#include <QAccessible>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace quorvel::test {
namespace {

// A viewer's window as the lock finds it: its title and texts name a file, a field has the keys.
const QByteArray kViewer = R"(
    import QtQuick
    import QtQuick.Controls.Basic
    import Quorvel
    Rectangle {
        objectName: "viewerRoot"
        implicitWidth: 480; implicitHeight: 320; color: Colors.windowBackground
        Text {
            objectName: "fileName"; text: "readme.txt"; anchors.top: parent.top
            Accessible.role: Accessible.StaticText; Accessible.name: text
        }
        TextField { objectName: "field"; y: 60; width: parent.width / 2; Accessible.name: "备注" }
    })";

// Everything the accessibility bus is told of a window (the window's own name included).
QStringList told(QQuickWindow *window)
{
    QStringList names;
    std::function<void(QAccessibleInterface *)> walk = [&](QAccessibleInterface *node) {
        if (!node)
            return;
        if (const QString name = node->text(QAccessible::Name); !name.isEmpty())
            names << name;
        for (int i = 0; i < node->childCount(); ++i)
            walk(node->child(i));
    };
    walk(QAccessible::queryAccessibleInterface(window));
    return names;
}

// The window the lock covers, a dialog open in it over its dim: the lock's screen lies in the
// window's overlay, over the dialog. Once the lock's screen covers it, the window's page (the
// dialog's parent) leaves the window for an item of no window, as the root window's views do.
const QByteArray kCovered = R"(
    import QtQuick
    import QtQuick.Controls.Basic
    import QtQuick.Templates as T
    Rectangle {
        id: root
        property bool covers: false
        property Item lockedAway: Item {}
        implicitWidth: 480; implicitHeight: 320
        color: "#ffffff"
        Item {
            parent: root.covers ? root.lockedAway : root
            anchors.fill: parent
            Popup {
                objectName: "newFolder"; modal: true; dim: true; visible: true; x: 40; y: 40
                background: Rectangle { objectName: "newFolderSurface"; color: "#ffffff" }
                Column {
                    Text { text: "新建文件夹"; Accessible.role: Accessible.StaticText; Accessible.name: text }
                    TextField { objectName: "folderName"; width: 200; Accessible.name: "请输入文件夹名称" }
                    Button { text: "创建"; Accessible.name: text }
                }
            }
        }
        Item {
            objectName: "lockCover"
            parent: root.T.Overlay.overlay
            anchors.fill: parent
            z: 1000000
            Text { text: "已锁定"; Accessible.role: Accessible.Heading; Accessible.name: text }
            Popup { objectName: "lockTip"; Text { text: "忘记密码？"; Accessible.role: Accessible.StaticText; Accessible.name: text } }
        }
    })";

class LockedWindowsTest : public ::testing::Test {
protected:
    bool waitUntil(const std::function<bool()> &condition) { return QTest::qWaitFor(condition, 20000); }
    // The viewer's window, titled by its file.
    QQuickWindow *viewerWindow(const QString &title)
    {
        EXPECT_NE(h.loadQml(kViewer), nullptr);
        h.window()->setTitle(title);
        return h.window();
    }
    // An alert over the window that names the file.
    Pending<std::optional<int>> alertOver(QQuickWindow *window, const QString &file)
    {
        return Pending<std::optional<int>>(presentAlert(
            *SheetHost::of(window), Alert{UiText::key(QStringLiteral("删除文件？")), UiText::key(file),
                                          {{UiText::key(QStringLiteral("取消")), false}, {UiText::key(QStringLiteral("删除")), true}}}));
    }

    ScreenHarness h;

    // Covers a window of that name only (every window of this test but one is another), whose
    // overlay holds the lock's screen.
    LockedWindows lock{QStringLiteral("coveredWindow"), QStringLiteral("lockCover")};
};

} // namespace

TEST_F(LockedWindowsTest, AWindowHidesEmptyKeepsItsStateAndSheetAndComesBackAsItWas)
{
    QQuickWindow *window = viewerWindow(QStringLiteral("readme.txt"));
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    QQuickItem *field = h.require(QStringLiteral("field"));
    field->forceActiveFocus();
    field->setProperty("text", QStringLiteral("typed"));
    Pending<std::optional<int>> alert = alertOver(window, QStringLiteral("readme.txt"));
    h.settle();
    ASSERT_NE(SheetHost::of(window)->currentSheet(), nullptr);
    ASSERT_TRUE(told(window).contains(QStringLiteral("readme.txt")));
    const QPointer<QQuickItem> root = h.root();
    const QSizeF size = root->size();
    const QPointer<QQuickItem> focused = window->activeFocusItem();

    lock.setLocked(true);
    h.settle();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->title(), QString());
    EXPECT_EQ(told(window), QStringList()) << "the hidden window tells nothing: " << told(window).join(u',').toStdString();
    EXPECT_FALSE(alert.done()) << "the sheet stays for the unlock";
    ASSERT_TRUE(root);
    EXPECT_EQ(root->window(), nullptr);
    EXPECT_EQ(root->size(), size) << "what fills the window keeps its size away";
    // A title it takes meanwhile (its file changed) is kept for later, not shown.
    window->setTitle(QStringLiteral("file2.txt"));
    EXPECT_EQ(window->title(), QString());
    // An item that comes to it meanwhile goes away too.
    auto *late = new QQuickItem(window->contentItem());
    late->setObjectName(QStringLiteral("late"));
    h.settle();
    EXPECT_EQ(late->window(), nullptr);
    // Its own showing does not bring it back.
    window->show();
    EXPECT_TRUE(waitUntil([&] { return !window->isVisible(); }));
    lock.setLocked(false);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
    EXPECT_EQ(window->title(), QStringLiteral("file2.txt"));
    ASSERT_TRUE(root);
    EXPECT_EQ(root->window(), window);
    const QList<QQuickItem *> children = window->contentItem()->childItems();
    EXPECT_LT(children.indexOf(root.data()), children.indexOf(late)) << "in the order they had";
    EXPECT_TRUE(waitUntil([&] { return window->activeFocusItem() == focused.data(); })) << "the keys where they were";
    EXPECT_EQ(field->property("text").toString(), QStringLiteral("typed"));
    EXPECT_TRUE(told(window).contains(QStringLiteral("readme.txt")));
    ASSERT_NE(SheetHost::of(window)->currentSheet(), nullptr) << "the sheet shows again";
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([&] { return alert.done(); }));
}

// A window hidden before the lock (kept for later by its owner) is emptied as well and stays
// hidden at the unlock; no sheet opens in it while the lock holds.
TEST_F(LockedWindowsTest, AHiddenWindowIsEmptiedAndStaysHiddenAndSheetsWaitForTheUnlock)
{
    QQuickWindow *window = viewerWindow(QStringLiteral("IMG_0001.jpg"));
    window->hide();

    lock.setLocked(true);
    EXPECT_EQ(told(window), QStringList());
    Pending<std::optional<int>> alert = alertOver(window, QStringLiteral("IMG_0001.jpg"));
    h.settle();
    EXPECT_EQ(SheetHost::of(window)->currentSheet(), nullptr);
    EXPECT_EQ(told(window), QStringList());

    lock.setLocked(false);
    h.settle();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->title(), QStringLiteral("IMG_0001.jpg"));
    EXPECT_TRUE(told(window).contains(QStringLiteral("readme.txt")));
    SheetHost::of(window)->finishAll();
    EXPECT_TRUE(waitUntil([&] { return alert.done(); }));
}

// A window that only draws a part of the one below it (a sheet's page in a window of its own)
// goes as that one does: over the lock's screen it shows, over another window it is held. A
// window that only stands over the lock's screen, without saying so, is held as any other.
TEST_F(LockedWindowsTest, AWindowThatIsPartOfTheOneBelowGoesAsThatOneDoes)
{
    QQuickWindow *viewer = viewerWindow(QStringLiteral("readme.txt"));
    QQuickWindow covered;
    covered.setObjectName(QStringLiteral("coveredWindow"));
    covered.resize(320, 240);
    covered.show();
    auto over = [](QWindow *below, bool part) {
        auto window = std::make_unique<QQuickWindow>();
        window->setTransientParent(below);
        if (part)
            window->setProperty("partOfTransientParent", true);
        window->resize(100, 80);
        return window;
    };
    const std::unique_ptr<QQuickWindow> lockPage = over(&covered, true);
    const std::unique_ptr<QQuickWindow> lockOther = over(&covered, false);
    const std::unique_ptr<QQuickWindow> viewerPage = over(viewer, true);

    lock.setLocked(true);
    for (QQuickWindow *window : {lockPage.get(), lockOther.get(), viewerPage.get()})
        window->show();
    h.settle();
    EXPECT_TRUE(waitUntil([&] { return !lockOther->isVisible() && !viewerPage->isVisible(); }));
    EXPECT_TRUE(lockPage->isVisible());
    EXPECT_TRUE(covered.isVisible());

    lock.setLocked(false);
    h.settle();
    EXPECT_TRUE(viewerPage->isVisible());
    EXPECT_TRUE(lockOther->isVisible());
}

// In the covered window the dialogs open under the lock's screen leave the bus while it holds and
// come back, with the keys, at the unlock, drawn over their dim as before; what the lock's screen
// opens meanwhile stays.
TEST_F(LockedWindowsTest, TheCoveredWindowsOpenDialogsLeaveTheBusUntilTheUnlock)
{
    ASSERT_NE(h.loadQml(kCovered), nullptr);
    QQuickWindow *window = h.window();
    window->setObjectName(QStringLiteral("coveredWindow"));
    QQuickItem *field = h.require(QStringLiteral("folderName"));
    field->forceActiveFocus();
    h.settle();
    ASSERT_TRUE(told(window).contains(QStringLiteral("创建")));
    QObject *dialog = h.object(QStringLiteral("newFolder"));
    QQuickItem *surface = h.require(QStringLiteral("newFolderSurface"));
    const auto drawn = [&] {
        return std::pair{h.pixel(surface, QPointF(4, 4)).name(), h.pixel(h.root(), QPointF(470, 310)).name()};
    };
    const auto before = drawn();
    ASSERT_EQ(before.first, QStringLiteral("#ffffff")) << "the dialog is drawn over its dim";
    ASSERT_NE(before.second, QStringLiteral("#ffffff")) << "the window behind it is dimmed";

    lock.setLocked(true);
    h.settle();
    h.root()->setProperty("covers", true);
    h.settle();
    EXPECT_TRUE(window->isVisible());
    const QStringList locked = told(window);
    EXPECT_TRUE(locked.contains(QStringLiteral("已锁定"))) << locked.join(u',').toStdString();
    for (const char *name : {"新建文件夹", "请输入文件夹名称", "创建"})
        EXPECT_FALSE(locked.contains(QString::fromUtf8(name))) << name << " stays under the lock";
    EXPECT_TRUE(dialog->property("opened").toBool()) << "the dialog stays open for the unlock";
    QMetaObject::invokeMethod(h.object(QStringLiteral("lockTip")), "open");
    h.settle();
    EXPECT_TRUE(told(window).contains(QStringLiteral("忘记密码？"))) << "the lock's own popup";

    // The window's page comes back first (the popup's item returns to the overlay with it), then
    // the lock lets the rest go.
    h.root()->setProperty("covers", false);
    lock.setLocked(false);
    h.settle();
    EXPECT_TRUE(told(window).contains(QStringLiteral("创建")));
    EXPECT_TRUE(waitUntil([&] { return window->activeFocusItem() == field; })) << "the keys where they were";
    EXPECT_EQ(drawn(), before) << "the dialog and its dim stacked as they were";
}

} // namespace quorvel::test

