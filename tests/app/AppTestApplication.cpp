// The application tests need a GUI application object for windows and Qt Quick, set up as the
// program sets it up.
#include "tests/support/TestApplication.h"

#include "Quorvel/ui/QuickUi.h"

#include <QApplication>

namespace quorvel::test {

std::unique_ptr<QCoreApplication> makeTestApplication(int &argc, char **argv)
{
    QuickUi::prepareApplication();
    auto app = std::make_unique<QApplication>(argc, argv);
    QuickUi::installApplication(*app);
    return app;
}

} // namespace quorvel::test
