// What the accessibility bus is told of the program's windows: the application lists the shown
// ones only, and a minimised window stays listed without saying it is showing.
#include "tests/app/harness/ScreenHarness.h"

#include <QAccessible>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>

namespace quorvel::test {
namespace {

// A window a view declares and shows only now and then, as a sheet's window of its own: its
// button lies below an item that is on no accessible tree.
const QByteArray kSheetWindow = R"(
    import QtQuick
    import QtQuick.Controls.Basic
    Window {
        title: "重复文件"
        width: 320; height: 200
        property bool secure: false
        Rectangle {
            anchors.fill: parent
            Button { objectName: "close"; text: "关闭"; Accessible.name: text }
            // A field that turns secure: ignored from then on, its stand-in speaks for it.
            Text {
                objectName: "typed"; y: 40; text: "typed"
                Accessible.name: text; Accessible.ignored: parent.Window.window.secure
                Item { Accessible.role: Accessible.EditableText; Accessible.name: "密码" }
            }
        }
    })";

QStringList windowNames()
{
    QStringList names;
    QAccessibleInterface *application = QAccessible::queryAccessibleInterface(qApp);
    for (int i = 0; i < application->childCount(); ++i) {
        QAccessibleInterface *child = application->child(i);
        EXPECT_EQ(application->indexOfChild(child), i);
        if (child && child->role() == QAccessible::Window)
            names << child->text(QAccessible::Name);
    }
    return names;
}

} // namespace

TEST(WindowAccessibilityTest, AWindowIsListedOnlyWhileShownAndMinimisedItIsNotShowing)
{
    ScreenHarness h;
    QQmlComponent component(&h.engine());
    component.setData(kSheetWindow, QUrl(QStringLiteral("qrc:/tests/SheetWindow.qml")));
    std::unique_ptr<QQuickWindow> window(qobject_cast<QQuickWindow *>(component.create()));
    ASSERT_NE(window, nullptr) << component.errorString().toStdString();
    EXPECT_FALSE(windowNames().contains(QStringLiteral("重复文件"))) << "made, not shown";

    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    EXPECT_TRUE(windowNames().contains(QStringLiteral("重复文件")));
    QAccessibleInterface *frame = QAccessible::queryAccessibleInterface(window.get());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->parent(), QAccessible::queryAccessibleInterface(qApp));
    // Its children are the first accessible items below it, as Qt's own object has them: an item
    // ignored since its accessible object was made is looked through.
    const auto children = [frame] {
        QStringList names;
        for (int i = 0; i < frame->childCount(); ++i)
            names << frame->child(i)->text(QAccessible::Name);
        return names;
    };
    EXPECT_EQ(children(), (QStringList{QStringLiteral("关闭"), QStringLiteral("typed")}));
    EXPECT_EQ(frame->indexOfChild(frame->child(1)), 1);
    EXPECT_EQ(frame->child(0)->parent(), frame);
    window->setProperty("secure", true);
    EXPECT_EQ(children(), (QStringList{QStringLiteral("关闭"), QStringLiteral("密码")}));
    EXPECT_FALSE(frame->state().invisible);
    EXPECT_FALSE(frame->state().offscreen);

    window->showMinimized();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->windowStates().testFlag(Qt::WindowMinimized); }));
    EXPECT_TRUE(windowNames().contains(QStringLiteral("重复文件"))) << "still open";
    EXPECT_TRUE(frame->state().offscreen) << "not on the screen";
    EXPECT_FALSE(frame->state().invisible);
    window->showNormal();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->windowStates().testFlag(Qt::WindowMinimized); }));
    EXPECT_FALSE(frame->state().offscreen);

    window->hide();
    EXPECT_FALSE(windowNames().contains(QStringLiteral("重复文件"))) << "hidden, off the bus";
    EXPECT_EQ(QAccessible::queryAccessibleInterface(qApp)->indexOfChild(frame), -1);
}

} // namespace quorvel::test
