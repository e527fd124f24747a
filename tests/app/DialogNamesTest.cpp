#include "Quorvel/ui/DialogNames.h"

#include <QAccessible>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>

#include <gtest/gtest.h>

namespace {

// An item whose accessible interface, when first asked for, destroys another item: what code
// an item runs to answer screen readers can do.
QPointer<QQuickItem> g_destroyedOnQuery;
QObject *g_trap = nullptr;

QAccessibleInterface *destroyingFactory(const QString &, QObject *object)
{
    if (object == g_trap && g_destroyedOnQuery)
        delete g_destroyedOnQuery.data();
    return nullptr;
}

// The heading is looked for in reading order; an item the walk had queued and that reading an
// earlier one destroyed is passed over, not read after it has gone.
TEST(DialogNamesTest, TheHeadingWalkPassesOverItemsDestroyedWhileItRuns)
{
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData(R"(
        import QtQuick
        Item {
            width: 200; height: 100
            Item { objectName: "trap"; y: 0; width: 10; height: 10 }
            Item { objectName: "destroyed"; y: 20; width: 10; height: 10 }
            Text { objectName: "heading"; y: 40; text: "共享设置"; Accessible.role: Accessible.Heading; Accessible.name: text }
        }
    )", QUrl());
    std::unique_ptr<QObject> made(component.create());
    auto *root = qobject_cast<QQuickItem *>(made.get());
    ASSERT_NE(root, nullptr) << component.errorString().toStdString();
    g_trap = root->findChild<QQuickItem *>(QStringLiteral("trap"));
    g_destroyedOnQuery = root->findChild<QQuickItem *>(QStringLiteral("destroyed"));
    ASSERT_TRUE(g_trap && g_destroyedOnQuery);
    QAccessible::installFactory(destroyingFactory);
    const QString heading = quorvel::DialogNames::headingOf(root);
    QAccessible::removeFactory(destroyingFactory);
    EXPECT_TRUE(g_destroyedOnQuery.isNull()) << "the trap's interface was asked for before the item it destroys";
    EXPECT_EQ(heading, QStringLiteral("共享设置"));
    g_trap = nullptr;
}

} // namespace
