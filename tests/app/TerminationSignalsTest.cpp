// The signals that ask the program to quit, each heard on the main thread as a quit request.
#include "Quorvel/shell/app/TerminationSignals.h"

#include "tests/support/WaitUntil.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <csignal>

namespace quorvel::test {
namespace {

TEST(TerminationSignals, TheSystemTheTerminalAndTheSessionsHangUpEachAskForTheQuit)
{
    // SIGHUP comes right after SIGTERM as the desktop session ends: left to its default, it
    // killed the program in the middle of its quit.
    for (const int number : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(number);
        TerminationSignals termination;
        QSignalSpy asked(&termination, &TerminationSignals::terminationRequested);
        ASSERT_EQ(std::raise(number), 0);
        ASSERT_TRUE(waitUntil([&] { return asked.size() == 1; }));
        EXPECT_EQ(asked.first().first().toInt(), number);
    }
}

} // namespace
} // namespace quorvel::test
