// The application tests need a GUI application object for windows and Qt Quick.
#include "tests/support/TestApplication.h"

#include <QApplication>

namespace quorvel::test {

std::unique_ptr<QCoreApplication> makeTestApplication(int &argc, char **argv)
{
    return std::make_unique<QApplication>(argc, argv);
}

} // namespace quorvel::test
