// The main of every test binary: GoogleTest inside a QCoreApplication (or the application
// object a binary asks for), so that event loops, timers and sockets work in tests.
#include "tests/support/TestApplication.h"

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    auto app = quorvel::test::makeTestApplication(argc, argv);
    return RUN_ALL_TESTS();
}
