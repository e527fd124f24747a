/*
 * Makes a plain QCoreApplication by default; being weak, it yields to a binary's own factory.
 */
#include "tests/support/TestApplication.h"

namespace quorvel::test {

__attribute__((weak)) std::unique_ptr<QCoreApplication> makeTestApplication(int &argc, char **argv)
{
    return std::make_unique<QCoreApplication>(argc, argv);
}

} // namespace quorvel::test
