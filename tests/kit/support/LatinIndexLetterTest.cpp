// The index letter of a name: the first character in Latin letters without diacritics.
#include "CoreZarnKit/support/LatinIndexLetter.h"

#include <gtest/gtest.h>

namespace czk {
namespace {

TEST(LatinIndexLetterTest, HanBecomesPinyinAccentsGoAndEverythingElseIsHash)
{
    const std::pair<const char *, const char *> cases[] = {
        {"周杰伦", "Z"}, {"adele", "A"}, {"Édith", "E"}, {"3 Doors Down", "#"}, {"", "#"},
        {"林", "L"},     {"ñu", "N"},    {"!!!", "#"},   {"Ωmega", "O"},        {"😀 band", "#"},
    };
    for (const auto &[name, letter] : cases)
        EXPECT_EQ(latinIndexLetter(QString::fromUtf8(name)), QString::fromUtf8(letter)) << name;
}

TEST(LatinIndexLetterTest, OnlyTheFirstUserPerceivedCharacterCounts)
{
    // "e" with a combining acute is one character; the rest of the name is never read.
    EXPECT_EQ(latinIndexLetter(QString::fromUtf8("e\u0301tude 周")), QStringLiteral("E"));
    EXPECT_EQ(latinIndexLetter(QString::fromUtf8("\u00D8\u0301ystein")), QStringLiteral("O"));
    EXPECT_EQ(latinIndexLetter(QString::fromUtf8("한국")), QStringLiteral("H"));
    EXPECT_EQ(latinAscii(QString::fromUtf8("Café 周")), QStringLiteral("Cafe zhou"));
}

} // namespace
} // namespace czk
