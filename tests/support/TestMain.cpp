// The main of every test binary: GoogleTest inside a QCoreApplication (or the application
// object a binary asks for), so that event loops, timers and sockets work in tests. The
// user's own folders are never touched: configuration, data, cache and state folders point
// into a temporary folder for the life of the binary.
#include "tests/support/TestApplication.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QTemporaryDir home;
    if (home.isValid()) {
        for (const char *variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"}) {
            const QString path = home.filePath(QString::fromLatin1(variable).toLower());
            QDir().mkpath(path);
            qputenv(variable, path.toUtf8());
        }
    }
    auto app = quorvel::test::makeTestApplication(argc, argv);
    return RUN_ALL_TESTS();
}
