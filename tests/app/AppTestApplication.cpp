// The application tests need a GUI application object for windows and Qt Quick, set up as the
// program sets it up.
#include "tests/support/TestApplication.h"

#include "Quorvel/ui/QuickUi.h"
#include "platform/defaults/UserDefaults.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace quorvel::test {

namespace {

// Views store the text-size level in the standard preferences, which live in the test run's
// temporary folder: they are written before that folder goes.
class PreferencesWritten : public ::testing::Environment {
public:
    void TearDown() override { platform::UserDefaults::standard().flush(); }
};

} // namespace

std::unique_ptr<QCoreApplication> makeTestApplication(int &argc, char **argv)
{
    QuickUi::prepareApplication();
    auto app = std::make_unique<QApplication>(argc, argv);
    QuickUi::installApplication(*app);
    ::testing::AddGlobalTestEnvironment(new PreferencesWritten);
    return app;
}

} // namespace quorvel::test
