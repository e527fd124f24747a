#include "tests/app/harness/ScreenHarness.h"

#include "Quorvel/app/Application.h"

#include <QAccessible>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

QQuickItem *find(QQuickWindow *window, const QString &name)
{
    return quorvel::test::ScreenHarness::findItem(window, [&](QQuickItem *item) { return item->objectName() == name; });
}

} // namespace

TEST(MainWindow, OpensAtItsDefaultSizeOnTheIntroductionThenTheLoginPlaceholder)
{
    QStringList warnings;
    quorvel::Application application;
    QObject::connect(&application.engine(), &QQmlApplicationEngine::warnings, [&](const QList<QQmlError> &list) {
        for (const auto &e : list)
            warnings << e.toString();
    });
    ASSERT_TRUE(application.start());
    auto *window = qobject_cast<QQuickWindow *>(application.engine().rootObjects().first());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->title(), QStringLiteral("Quorvel"));
    EXPECT_EQ(window->width(), 1280);
    EXPECT_EQ(window->height(), 720);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window));

    for (int press = 0; press < 2; ++press) {
        QQuickItem *button = find(window, QStringLiteral("onboardingButton"));
        ASSERT_NE(button, nullptr);
        EXPECT_FALSE(find(window, QStringLiteral("loginPlaceholder"))->isVisible());
        QTest::mouseClick(window, Qt::LeftButton, {}, button->mapToScene(QPointF(button->width() / 2, 22)).toPoint());
    }
    QQuickItem *placeholder = find(window, QStringLiteral("loginPlaceholder"));
    ASSERT_NE(placeholder, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return placeholder->isVisible(); }, 2000));
    EXPECT_FALSE(find(window, QStringLiteral("onboardingButton"))->isVisible());
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
}
