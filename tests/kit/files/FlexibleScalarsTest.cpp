/*
 * JSON literals are parsed and handed to the lenient scalar decoders, and the decoded value is
 * compared with the expected one. Input that cannot be read as the wanted type yields a default
 * (0, empty text or false) and raises no error. The last test covers optional members, where null
 * and a missing key both count as absent.
 */
#include "CoreZarnKit/support/FlexibleScalars.h"

#include <gtest/gtest.h>

#include <cmath>

using nlohmann::json;

namespace {

json parse(const char *text)
{
    return json::parse(text);
}

} // namespace

TEST(FlexibleScalars, IntReadsNumbersAndNumericTexts)
{
    // Fractions are cut toward zero, so 42.9 gives 42 and -42.9 gives -42. A text must be readable
    // as a whole: a space on either side or a comma makes it 0, while hex and exponent forms are
    // accepted.
    const std::vector<std::pair<const char *, qint64>> cases = {
        {"42", 42}, {"42.9", 42}, {"-42.9", -42}, {"\"42\"", 42}, {"\"42.9\"", 42}, {"\"1e3\"", 1000},
        {"\"0x1A\"", 26}, {"\" 42\"", 0}, {"\"42 \"", 0}, {"\"1,000\"", 0}, {"\"abc\"", 0}, {"\"\"", 0},
        {"true", 0}, {"[1]", 0}, {"null", 0}, {"{}", 0}, {"\"-7\"", -7}, {"1e3", 1000},
        {"9223372036854775807", 9223372036854775807LL},
        // beyond the 64-bit range, infinite and NaN all read as 0
        {"18446744073709551615", 0}, {"18446744073709551616", 0}, {"1e30", 0}, {"\"1e30\"", 0},
        {"\"NaN\"", 0}, {"\"inf\"", 0}, {"\"TRUE\"", 0},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(czk::FlexibleInt::decode(parse(text)).value, expected) << text;
}

TEST(FlexibleScalars, StringAndIdKeepTextsAndWriteIntegers)
{
    // Fractions separate the two types: 12.7 becomes "12" as a string but stays empty as an id.
    // 18446744073709551616, one past the unsigned 64-bit range, likewise keeps its digits only as
    // a string.
    const std::vector<std::tuple<const char *, QString, QString>> cases = {
        // json, FlexibleString, FlexibleID
        {"\"abc\"", "abc", "abc"}, {"\"00123\"", "00123", "00123"}, {"12", "12", "12"}, {"-7", "-7", "-7"},
        {"12.7", "12", ""}, {"1.5", "1", ""}, {"true", "", ""}, {"false", "", ""}, {"null", "", ""},
        {"18446744073709551616", "18446744073709551616", ""}, {"[]", "", ""},
    };
    for (const auto &[text, string, id] : cases) {
        EXPECT_EQ(czk::FlexibleString::decode(parse(text)).value, string) << text;
        EXPECT_EQ(czk::FlexibleID::decode(parse(text)).value, id) << text;
    }
}

TEST(FlexibleScalars, DoubleAndBool)
{
    EXPECT_EQ(czk::FlexibleDouble::decode(parse("1.5")).value, 1.5);
    EXPECT_EQ(czk::FlexibleDouble::decode(parse("2")).value, 2.0);
    EXPECT_EQ(czk::FlexibleDouble::decode(parse("\"2.5\"")).value, 2.5);
    EXPECT_EQ(czk::FlexibleDouble::decode(parse("\"x\"")).value, 0.0);
    EXPECT_EQ(czk::FlexibleDouble::decode(parse("true")).value, 0.0);
    // texts read as strtod reads them, infinity and not-a-number included
    EXPECT_EQ(czk::FlexibleDouble::decode(parse("\"0x1p4\"")).value, 16.0);
    EXPECT_TRUE(std::isinf(czk::FlexibleDouble::decode(parse("\"-inf\"")).value));
    EXPECT_TRUE(std::isnan(czk::FlexibleDouble::decode(parse("\"NaN\"")).value));
    // Unlike strtod itself, which skips leading blanks, the decoder gives 0.0 for a text that
    // starts with one.
    EXPECT_EQ(czk::FlexibleDouble::decode(parse("\" 2.5\"")).value, 0.0);

    // Nonzero integers are true, negative ones too, but 1.5 is false. Texts are matched untrimmed,
    // so " true" fails while "TRUE" passes.
    const std::vector<std::pair<const char *, bool>> cases = {
        {"true", true}, {"0", false}, {"2", true}, {"-1", true}, {"\"1\"", true}, {"\"true\"", true},
        {"\"TRUE\"", true}, {"\"True\"", true}, {"\"0\"", false}, {"\"yes\"", false}, {"\" true\"", false},
        {"\"\"", false}, {"1.5", false}, {"null", false}, {"{}", false},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(czk::FlexibleBool::decode(parse(text)).value, expected) << text;
}

TEST(FlexibleScalars, OptionalMemberHoldingNullIsAbsent)
{
    const auto object = parse(R"({"a": null, "b": "5"})");
    EXPECT_FALSE(czk::decodeOptionalMember<czk::FlexibleInt>(object, "a").has_value());
    EXPECT_FALSE(czk::decodeOptionalMember<czk::FlexibleInt>(object, "missing").has_value());
    // ASSERT ends the test when the value is absent, because the next line dereferences the
    // optional.
    ASSERT_TRUE(czk::decodeOptionalMember<czk::FlexibleInt>(object, "b").has_value());
    EXPECT_EQ(czk::decodeOptionalMember<czk::FlexibleInt>(object, "b")->value, 5);
}
