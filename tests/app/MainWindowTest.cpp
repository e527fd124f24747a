#include "Quorvel/app/Application.h"

#include <QQuickWindow>
#include <QtTest/QTest>

#include <gtest/gtest.h>

TEST(MainWindow, OpensAtItsDefaultSize)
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
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
}
