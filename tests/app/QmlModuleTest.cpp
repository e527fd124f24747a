// Every view of the module compiles in an engine set up as the program's, so the module's C++
// types reach both the program and its tests.
#include "Quorvel/foundation/ui/QuickUi.h"

#include <QDirIterator>
#include <QQmlComponent>
#include <QQmlEngine>

#include <gtest/gtest.h>

TEST(QmlModule, EveryViewCompiles)
{
    QQmlEngine engine;
    quorvel::QuickUi::setUpEngine(engine);
    int views = 0;
    QDirIterator files(QStringLiteral(":/Quorvel"), {QStringLiteral("*.qml")}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        QQmlComponent component(&engine, QUrl(QStringLiteral("qrc") + path));
        EXPECT_TRUE(component.isReady()) << path.toStdString() << ": " << component.errorString().toStdString();
        ++views;
    }
    EXPECT_GT(views, 20);
}
