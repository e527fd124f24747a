/*
 * Checks the text that format builds from Apple-style %@ and positional specifiers, printf
 * conversions and log annotations such as %{public}, first with fitting arguments, then with ones
 * that are missing or of another type.
 */
#include "platform/text/Format.h"

#include <gtest/gtest.h>

using platform::format;

TEST(Format, AppleAndLogStyleConversions)
{
    EXPECT_EQ(format(QStringLiteral("共%lld个文件"), qint64(12)), QStringLiteral("共12个文件"));
    EXPECT_EQ(format(QStringLiteral("%@ 和 %@"), QStringLiteral("甲"), QStringLiteral("乙")), QStringLiteral("甲 和 乙"));
    EXPECT_EQ(format(QStringLiteral("%2$@-%1$@"), QStringLiteral("a"), QStringLiteral("b")), QStringLiteral("b-a"));
    EXPECT_EQ(format(QStringLiteral("%d%%"), 50), QStringLiteral("50%"));
    // The annotation leaves no trace in the output, and f without a precision gives six decimals,
    // so 2.0 becomes 2.000000.
    EXPECT_EQ(format(QStringLiteral("冷却 %{public}fs msg=%{public}s"), 2.0, "频繁"), QStringLiteral("冷却 2.000000s msg=频繁"));
    EXPECT_EQ(format(QStringLiteral("HTTP %{public}ld %{public}s"), 503, "GET"), QStringLiteral("HTTP 503 GET"));
    EXPECT_EQ(format(QStringLiteral("%.2f|%05d|%-4@|%x"), 3.14159, 42, "ab", 255), QStringLiteral("3.14|00042|ab  |ff"));
    EXPECT_EQ(format(QStringLiteral("token=%{private}@"), "secret"), QStringLiteral("token=<private>"));
    EXPECT_EQ(format(QStringLiteral("changed=%{bool}d/%{bool}d n=%ld"), true, false, 2), QStringLiteral("changed=true/false n=2"));
}

TEST(Format, MismatchedAndMissingArgumentsDoNotCrash)
{
    EXPECT_EQ(format(QStringLiteral("%@ %@"), "only"), QStringLiteral("only "));
    EXPECT_EQ(format(QStringLiteral("%d"), "12"), QStringLiteral("12"));
    EXPECT_EQ(format(QStringLiteral("%d"), "x"), QStringLiteral("0"));
    EXPECT_EQ(format(QStringLiteral("%@"), 1.5), QStringLiteral("1.5"));
    // 1e30 exceeds the 64-bit range, so the result stops at 2^63 - 1; a plain cast of such a
    // double is undefined in C++.
    EXPECT_EQ(format(QStringLiteral("%lld"), 1e30), QStringLiteral("9223372036854775807"));
    EXPECT_EQ(format(QStringLiteral("100%"), 1), QStringLiteral("100%"));
    // Position 3 is past the single argument, so it yields empty text.
    EXPECT_EQ(format(QStringLiteral("%3$@"), "a"), QString());
}
