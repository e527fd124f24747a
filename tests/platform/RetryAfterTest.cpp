// How long a server's Retry-After asks the client to wait.
#include "platform/net/RetryAfter.h"

#include <gtest/gtest.h>

namespace {

TEST(RetryAfterTest, SecondsAndDatesAreReadAndHeldToTheCap)
{
    // With the clock held at this moment the date rows are exact: 10:00:30 less 10:00:00 gives 30
    // seconds, and 1 January 2027 lies 172800 seconds ahead, which comes back as the cap.
    const QDateTime now = QDateTime::fromString(QStringLiteral("2026-12-30T10:00:00Z"), Qt::ISODate);
    struct Row {
        QByteArray value;
        // nullopt stands for a value that is no wait at all, kept apart from 0.0, a wait that was
        // read and is already over.
        std::optional<double> seconds;
    };
    // The long row of nines overflows a 64-bit integer, yet must give the cap and not nullopt.
    const Row rows[] = {
        {"7", 7.0},
        {" 0 ", 0.0},
        {"86400", platform::kRetryAfterCap},
        {"99999999999999999999999", platform::kRetryAfterCap},
        {"Wed, 30 Dec 2026 10:00:30 GMT", 30.0},
        {"Wednesday, 30-Dec-26 10:01:00 GMT", 60.0},
        {"Wed Dec 30 10:00:05 2026", 5.0},
        // A date already past asks for no wait; one days ahead for the cap.
        {"Wed, 30 Dec 2026 09:00:00 GMT", 0.0},
        {"Fri, 01 Jan 2027 10:00:00 GMT", platform::kRetryAfterCap},
        {"-5", std::nullopt},
        {"1.5", std::nullopt},
        {"soon", std::nullopt},
        {"", std::nullopt},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.value.toStdString());
        EXPECT_EQ(platform::retryAfterSeconds({{"Retry-After", row.value}}, now), row.seconds);
    }
    EXPECT_EQ(platform::retryAfterSeconds({{"Content-Type", "text/plain"}}, now), std::nullopt);
    EXPECT_EQ(platform::retryAfterSeconds({{"retry-after", "3"}}, now), 3.0) << "names compare without case";
}

} // namespace
