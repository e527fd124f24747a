/*
 * Checks the record that logCaught writes for an exception in flight: its category, level and
 * text. Each row of a table throws through logThrown, which catches, logs inside the handler and
 * hands back the captured record for comparison.
 */
#include "platform/async/CancelToken.h"
#include "platform/log/LogCaught.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace {

// Its what() is "bare", so "coded(42)" in a record can only come from the registered describer.
struct CodedError : std::runtime_error {
    CodedError() : std::runtime_error("bare") {}
};

platform::LogRecord logThrown(const std::function<void()> &thrower)
{
    static const platform::Logger log(QStringLiteral("com.zarn.quorvel.mac"), QStringLiteral("caught-test"));
    // In place before the throw, so that it sees the record.
    platform::LogCapture capture;
    try {
        thrower();
    } catch (...) {
        // No exception is passed, so this has to run inside the handler, where the current one can
        // still be reached.
        platform::logCaught(log, "loading the page");
    }
    const auto records = capture.records();
    EXPECT_EQ(records.size(), 1u);
    // An empty capture has already failed the check above; the default record avoids calling
    // front() on an empty vector.
    return records.empty() ? platform::LogRecord{} : records.front();
}

} // namespace

// A failure is written with where it was caught and what it was, a cancellation only at
// debug level; a subsystem's describer speaks for its own exceptions.
TEST(LogCaughtTest, DescribesTheFailureAtItsLevel)
{
    // A static local, so repeated runs in one process register the describer once.
    static const bool registered = [] {
        platform::registerFailureDescriber([](const std::exception &e) -> std::optional<QString> {
            if (dynamic_cast<const CodedError *>(&e))
                return QStringLiteral("coded(42)");
            // Declines other exceptions, which leaves "disk full" to be described by its own
            // what().
            return std::nullopt;
        });
        return true;
    }();
    (void)registered;

    struct Case {
        const char *name;
        std::function<void()> thrower;
        platform::LogLevel level;
        QString message;
    };
    const Case cases[] = {
        {"plain", [] { throw std::runtime_error("disk full"); }, platform::LogLevel::notice,
         QStringLiteral("loading the page: disk full")},
        {"cancelled", [] { throw platform::CancellationError(); }, platform::LogLevel::debug,
         QStringLiteral("loading the page: cancelled")},
        {"described", [] { throw CodedError(); }, platform::LogLevel::notice,
         QStringLiteral("loading the page: coded(42)")},
        {"no std::exception", [] { throw 7; }, platform::LogLevel::notice,
         QStringLiteral("loading the page: a failure that is no std::exception")},
    };
    for (const auto &c : cases) {
        const auto record = logThrown(c.thrower);
        EXPECT_EQ(record.category, QStringLiteral("caught-test")) << c.name;
        EXPECT_EQ(record.level, c.level) << c.name;
        EXPECT_EQ(record.message, c.message) << c.name;
    }
}
