// The main of every test binary: GoogleTest inside a QCoreApplication (or the application
// object a binary asks for), so that event loops, timers and sockets work in tests. The
// user's own folders are never touched: configuration, data, cache and state folders point
// into a temporary folder for the life of the binary.
#include "platform/crypto/CryptoLifetime.h"
#include "tests/support/TestApplication.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <execinfo.h>
#include <unistd.h>
#include <vector>

namespace {

// A test that crashes the binary takes the rest of the run with it: name it, with the stack
// it died on, so that a crash seen once on a build machine can be found again.
char currentTest[512] = "";
volatile std::sig_atomic_t testRunning = 0;

class CurrentTestRecorder : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo &info) override
    {
        std::snprintf(currentTest, sizeof currentTest, "%s.%s", info.test_suite_name(), info.name());
        testRunning = 1;
    }
    void OnTestEnd(const ::testing::TestInfo &) override { testRunning = 0; }
};

void reportFatalSignal(int signal)
{
    const char *name = strsignal(signal);
    const auto put = [](const char *text) { (void)!write(STDERR_FILENO, text, std::strlen(text)); };
    put("\n*** ");
    put(name ? name : "fatal signal");
    put(testRunning ? " in " : " after ");
    put(currentTest[0] ? currentTest : "the start");
    put("\n");
    void *frames[64];
    backtrace_symbols_fd(frames, backtrace(frames, 64), STDERR_FILENO);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void reportFatalSignals()
{
#if !defined(__SANITIZE_ADDRESS__)
    void *warmUp[1];
    backtrace(warmUp, 1); // loads the unwinder now rather than inside the handler
    // A stack overflow leaves no stack to report on: the main thread's reports run on their own.
    static std::vector<char> reportStack(256 * 1024);
    stack_t alternate{};
    alternate.ss_sp = reportStack.data();
    alternate.ss_size = reportStack.size();
    sigaltstack(&alternate, nullptr);
    struct sigaction action{};
    action.sa_handler = reportFatalSignal;
    action.sa_flags = SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
        sigaction(signal, &action, nullptr);
#endif
}

} // namespace

int main(int argc, char **argv)
{
    platform::keepCryptoStateUntilExit();
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new CurrentTestRecorder);
    reportFatalSignals();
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
