#pragma once

#include "tests/app/harness/ScreenHarness.h"

#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <functional>

namespace quorvel::test {

// The controls Tab gives the focus to, in turn, from where the focus stands, until it comes
// round to one it gave it to before (at most `limit` presses).
inline QList<QQuickItem *> tabChain(ScreenHarness &h, int limit = 80)
{
    // On an X display the window holds the keyboard's focus only once it is active.
    if (!h.window()->isActive()) {
        h.window()->requestActivate();
        EXPECT_TRUE(QTest::qWaitForWindowActive(h.window(), 2000)) << "the window never became active";
        h.settle();
    }
    QList<QQuickItem *> chain;
    for (int press = 0; press < limit; ++press) {
        h.key(Qt::Key_Tab);
        QQuickItem *now = h.window()->activeFocusItem();
        if (!now || chain.contains(now))
            break;
        chain << now;
    }
    return chain;
}

// The controls under `scope` that take the focus from Tab and are seen: shown, enabled, of
// some size.
inline QList<QQuickItem *> tabStops(QQuickItem *scope)
{
    QList<QQuickItem *> stops;
    QList<QQuickItem *> queue{scope};
    while (!queue.isEmpty()) {
        QQuickItem *item = queue.takeFirst();
        if (!item->isVisible() || item->opacity() <= 0.01)
            continue;
        queue.append(item->childItems());
        if (item->activeFocusOnTab() && item->isEnabled() && item->width() > 0 && item->height() > 0)
            stops << item;
    }
    return stops;
}

// The objectNames of the items (their type's name where they have none), for messages.
inline QStringList namesOf(const QList<QQuickItem *> &items)
{
    QStringList names;
    for (const QQuickItem *item : items)
        names << (item->objectName().isEmpty() ? QString::fromLatin1(item->metaObject()->className()) : item->objectName());
    return names;
}

// Whether `later` comes after `earlier` as a person reads the screen: on a lower line, or on
// the same line (their heights overlap) further right.
inline bool readsAfter(const QQuickItem *earlier, const QQuickItem *later)
{
    const QRectF a = earlier->mapRectToScene(QRectF(0, 0, earlier->width(), earlier->height()));
    const QRectF b = later->mapRectToScene(QRectF(0, 0, later->width(), later->height()));
    const bool sameLine = b.top() < a.bottom() - 1 && a.top() < b.bottom() - 1;
    return sameLine ? b.left() >= a.left() : b.top() >= a.bottom() - 1;
}

} // namespace quorvel::test
