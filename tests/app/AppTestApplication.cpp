// The application tests need a GUI application object for windows and Qt Quick, set up as the
// program sets it up.
#include "tests/support/TestApplication.h"

#include "Quorvel/foundation/ui/QuickUi.h"
#include "platform/defaults/UserDefaults.h"

#include <QApplication>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <unistd.h>

namespace quorvel::test {

namespace {

// Whether Chromium runs in this process: Qt WebEngine starts it with the first web view or
// web profile, and its I/O thread is there from then on.
bool chromiumRuns()
{
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile name(tasks.filePath(task + QStringLiteral("/comm")));
        if (name.open(QIODevice::ReadOnly) && name.readAll().trimmed() == "Chrome_IOThread")
            return true;
    }
    return false;
}

// The screen tests draw offscreen, where a web view shows nothing: web views are tested on a
// real display (tests/app/xvfb, app_xvfb_tests), and a screen test of a view that holds one
// keeps it from loading. The test during which Qt WebEngine started fails, by name.
class WebEngineStartWatch : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo &) override
    {
        if (m_reported || !chromiumRuns())
            return;
        m_reported = true;
        ADD_FAILURE() << "Qt WebEngine started during this test: web views are tested on a real display "
                         "(tests/app/xvfb); a screen test keeps them from loading";
    }
    bool m_reported = false;
};

// Views store the text-size level in the standard preferences, which live in the test run's
// temporary folder: they are written before that folder goes.
class PreferencesWritten : public ::testing::Environment {
public:
    void TearDown() override { platform::UserDefaults::standard().flush(); }
};

} // namespace

std::unique_ptr<QCoreApplication> makeTestApplication(int &argc, char **argv)
{
    // Run as root, Chromium refuses to start with its sandbox on and ends the whole process with
    // exit(), under threads that go on running while the process's globals are destroyed (a
    // network thread then crashes on Qt's). Off, a web view that a test shows starts it, and the
    // test says what it showed. Set while this process has no other thread.
    if (::geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
#ifdef QUORVEL_TESTS_WITHOUT_WEB_ENGINE
    ::testing::UnitTest::GetInstance()->listeners().Append(new WebEngineStartWatch);
#endif
    QuickUi::prepareApplication();
    auto app = std::make_unique<QApplication>(argc, argv);
    QuickUi::installApplication(*app);
    ::testing::AddGlobalTestEnvironment(new PreferencesWritten);
    return app;
}

} // namespace quorvel::test
