/*
 * Checks that cutting a text after a number of user-perceived characters gives a length that never
 * falls inside one of them.
 */
#include "CoreZarnKit/support/Graphemes.h"

#include <QString>

#include <gtest/gtest.h>

TEST(Graphemes, PrefixNeverSplitsACharacter)
{
    const struct {
        QString text;
        qsizetype count;
        // Counted in UTF-16 units: the joined emoji is 2 + 1 + 2 = 5 units but one character.
        qsizetype length;
    } cases[] = {
        {QStringLiteral("abcdef"), 3, 3},
        {QStringLiteral("e\u0301x"), 1, 2},                                  // combining accent
        {QString::fromUtf8("\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9x"), 1, 5}, // ZWJ sequence
        {QString::fromUtf8("\xF0\x9F\x98\x80y"), 1, 2},                      // surrogate pair
        {QStringLiteral("中文"), 5, 2},                                       // fewer than asked
        {QStringLiteral("abc"), 0, 0},
        {QString(), 3, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(czk::graphemePrefixLength(c.text, c.count), c.length);
    }
}
